/*
 * Pulls nodes from the XML parser and turns a tqobject element into object bytes in a growing
 * buffer. The public read methods build a Context that carries the parser, stream, buffer,
 * relocations and nesting depth, and readMembersAt then matches each child element to a class
 * member and lets readValue store it. Embedded structs and array elements come back through
 * readNestedMembers, which counts the depth. Places are kept as buffer offsets, not pointers,
 * because the buffer can move when data is appended during a read.
 */
#include "Common/Serialize/Serialize/Xml/tqXmlObjectReader.h"

#include "Common/Base/Container/String/tqCharString.h"
#include "Common/Base/Memory/tqThreadMemory.h"
#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Base/System/Error/tqError.h"
#include "Common/Base/System/Io/Reader/tqStreamReader.h"
#include "Common/Serialize/Serialize/Xml/tqXmlObjectReaderInternal.h"
#include "Common/Serialize/Util/tqRelocationInfo.h"

#include <cstring>

using namespace tqXmlObjectReaderDetail;

namespace
{
// The lengths are compared first, so memcmp stays inside both strings.
tqBool sameName(const tqCharString& a, const tqCharString& b)
{
    return a.getLength() == b.getLength() &&
           std::memcmp(a.cString(), b.cString(), size_t(a.getLength())) == 0;
}

// Reads the members of an object, or of one embedded struct or array element, up to the end tag of
// start.
tqResult readMembersAt(Context& ctx, const tqClass& klass, int objectOffset,
                       const tqXmlParser::StartElement& start)
{
    // The outermost object is read at depth 0, so 64 nested levels pass and the 65th fails.
    if (ctx.m_depth > tqXmlObjectReader::MAX_NESTING)
    {
        return TQ_FAILURE;
    }
    // Upper bound for the values of this object: readValue gets it with every member, so that a
    // value cannot run into what follows in the buffer.
    const int regionEnd = objectOffset + klass.getObjectSize();
    for (;;)
    {
        tqXmlParser::Node* node = nullptr;
        if (ctx.m_parser.nextNode(node, ctx.m_reader) != TQ_SUCCESS)
        {
            return TQ_FAILURE;
        }
        if (node == nullptr)
        {
            continue;
        }
        if (node->getType() == tqXmlParser::END_ELEMENT)
        {
            // The names must be compared before the node is deleted. Children consume their own
            // end tags below, so a matching name here closes start itself; end tags with another
            // name are passed over.
            const tqBool closes = sameName(node->getName(), start.getName());
            delete node;
            if (closes)
            {
                return TQ_SUCCESS;
            }
            continue;
        }
        if (node->getType() != tqXmlParser::START_ELEMENT)
        {
            delete node;
            continue;
        }

        auto* element = static_cast<tqXmlParser::StartElement*>(node);
        // An element without a name attribute is treated like one with an unknown name and
        // skipped.
        const char* memberName = element->getAttribute("name", nullptr);
        const tqClassMember* member = memberName != nullptr ? klass.getMemberByName(memberName) : nullptr;
        // Members ignored for serialization are not taken from a file either: they hold run-time state
        // (reference counts, allocation sizes) that a file must not set.
        if (member == nullptr || (member->getFlags() & tqClassMember::SERIALIZE_IGNORED) != 0)
        {
            // Members this class does not have are skipped whole, nested elements and all.
            tqXmlParser::TreeWithDestroy scratch;
            if (ctx.m_parser.parse(element, scratch, ctx.m_reader) != TQ_SUCCESS)
            {
                return TQ_FAILURE;
            }
            continue;
        }

        tqResult result = readValue(ctx, *member, objectOffset + member->getOffset(), regionEnd, *element);
        if (result == TQ_SUCCESS)
        {
            // The member's end tag must come right after its value. Text or elements that
            // readValue left unread therefore fail the object instead of being taken for the next
            // member.
            tqXmlParser::Node* end = nullptr;
            result = ctx.m_parser.nextNode(end, ctx.m_reader);
            if (result == TQ_SUCCESS && (end == nullptr || end->getType() != tqXmlParser::END_ELEMENT ||
                                         !sameName(end->getName(), element->getName())))
            {
                result = TQ_FAILURE;
            }
            // Also reached with a null end, for which delete does nothing.
            delete end;
        }
        delete element;
        if (result != TQ_SUCCESS)
        {
            return TQ_FAILURE;
        }
    }
}
} // namespace

// The depth goes back down on failure too, and siblings do not add up: an array of 1000 structs
// uses one level, a struct within a struct two.
tqResult tqXmlObjectReaderDetail::readNestedMembers(Context& ctx, const tqClass& klass, int objectOffset,
                                                    const tqXmlParser::StartElement& start)
{
    ctx.m_depth++;
    const tqResult result = readMembersAt(ctx, klass, objectOffset, start);
    ctx.m_depth--;
    return result;
}

// With the end at 500 and the position at 120 this gives 380. A position past the end gives 0, so
// -1 keeps its one meaning, unknown, and callers can tell it from an exhausted stream.
tqInt64 tqXmlObjectReader::Context::bytesLeft() const
{
    if (m_streamEnd < 0)
    {
        return -1;
    }
    const int position = m_reader->tell();
    if (position < 0)
    {
        return -1;
    }
    return m_streamEnd > position ? m_streamEnd - position : 0;
}

// Either branch leaves the reader with one parser reference, which the destructor gives back.
tqXmlObjectReader::tqXmlObjectReader(tqXmlParser* parser, const tqStringMap* nameToObject)
    : m_parser(parser), m_nameToObject(nameToObject), m_resolver(nullptr), m_endReader(nullptr),
      m_streamEnd(-1)
{
    if (m_parser != nullptr)
    {
        m_parser->addReference();
    }
    else
    {
        m_parser = new tqXmlParser();
    }
}

tqXmlObjectReader::~tqXmlObjectReader()
{
    if (m_parser != nullptr)
    {
        m_parser->removeReference();
    }
}

// Measures by seeking to the end and back, so the current position has to be taken first. A stream
// that cannot seek or tell gives -1, which turns off the checks against the input left.
tqInt64 tqXmlObjectReader::findStreamEnd(tqStreamReader* reader)
{
    if (reader == nullptr || !reader->seekTellSupported())
    {
        return -1;
    }
    const int position = reader->tell();
    if (position < 0 || reader->seek(0, tqStreamReader::STREAM_END) != TQ_SUCCESS)
    {
        return -1;
    }
    const int end = reader->tell();
    if (reader->seek(position, tqStreamReader::STREAM_SET) != TQ_SUCCESS)
    {
        return -1;
    }
    return end >= position ? end : -1;
}

// The end is remembered together with its reader; a read from any other stream still measures its
// own.
void tqXmlObjectReader::beginStream(tqStreamReader* reader)
{
    m_endReader = reader;
    m_streamEnd = findStreamEnd(reader);
}

// Forgetting the reader matters as well as the end: a later stream at the same address would
// otherwise match and get the old end.
void tqXmlObjectReader::endStream()
{
    m_endReader = nullptr;
    m_streamEnd = -1;
}

tqInt64 tqXmlObjectReader::getBytesLeft(tqStreamReader* reader)
{
    // Context needs a buffer and relocations to refer to; bytesLeft uses neither. A null reader
    // ends up with an unknown end and gives -1 before tell is called.
    tqArray<char> none;
    tqRelocationInfo noRelocations;
    Context ctx{*this, *m_parser,     reader,
                none,  noRelocations, reader == m_endReader ? m_streamEnd : findStreamEnd(reader),
                0};
    return ctx.bytesLeft();
}

// On failure the node already taken is not put back, and the buffer and relocations keep what was
// added so far, so the caller has to discard them.
tqResult tqXmlObjectReader::readObjectElement(tqStreamReader* reader, tqArray<char>& buffer,
                                              const tqClass& klass, tqRelocationInfo& relocations)
{
    if (m_parser == nullptr || reader == nullptr)
    {
        return TQ_FAILURE;
    }
    const tqInt64 streamEnd = reader == m_endReader ? m_streamEnd : findStreamEnd(reader);
    Context ctx{*this, *m_parser, reader, buffer, relocations, streamEnd, 0};

    tqXmlParser::Node* node = nullptr;
    if (m_parser->nextNode(node, reader) != TQ_SUCCESS || node == nullptr)
    {
        return TQ_FAILURE;
    }
    tqResult result = TQ_FAILURE;
    switch (node->getType())
    {
    case tqXmlParser::START_ELEMENT:
        if (node->getName() == "tqobject")
        {
            // Space for the object comes before its members, so strings and array data land behind
            // it. With 32 bytes in the buffer and a class of 40, the object starts at 32 and the
            // next piece at 80, after padding.
            const int objectOffset = appendZeroed(buffer, klass.getObjectSize());
            if (objectOffset >= 0)
            {
                relocations.addVirtual(objectOffset, klass.getName());
                result =
                    readMembersAt(ctx, klass, objectOffset, *static_cast<tqXmlParser::StartElement*>(node));
            }
        }
        break;
    // An end tag or text in place of the object fails quietly; only a node type not known here is
    // reported.
    case tqXmlParser::END_ELEMENT:
    case tqXmlParser::CHARACTERS:
        break;
    default:
        TQ_ERROR(0x6A858EC3, "Common/Serialize/Serialize/Xml/tqXmlObjectReader.cpp", __LINE__,
                 "Unknown element type returned from XML parser.");
        break;
    }
    delete node;
    return result;
}

// For a caller that has already taken the start tag and made room for the object: nothing is
// appended for the object itself and no virtual fixup is recorded. The depth starts again at 0.
tqResult tqXmlObjectReader::readMembers(const tqClass& klass, int objectOffset, tqArray<char>& buffer,
                                        const tqXmlParser::StartElement& start, tqStreamReader* reader,
                                        tqRelocationInfo& relocations)
{
    if (m_parser == nullptr || reader == nullptr)
    {
        return TQ_FAILURE;
    }
    const tqInt64 streamEnd = reader == m_endReader ? m_streamEnd : findStreamEnd(reader);
    Context ctx{*this, *m_parser, reader, buffer, relocations, streamEnd, 0};
    return readMembersAt(ctx, klass, objectOffset, start);
}

// Reads into a temporary buffer first, because the final size is known only after the strings and
// arrays are in. The result is that whole size, or -1.
int tqXmlObjectReader::readObject(tqStreamReader* reader, void* destination, int destinationSize,
                                  const tqClass& klass, tqRelocationInfo& relocations)
{
    tqArray<char> buffer;
    if (readObjectElement(reader, buffer, klass, relocations) != TQ_SUCCESS)
    {
        return -1;
    }
    // destinationSize must cover the object and all data behind it, not just the class size. When
    // it is too small, the element has still been consumed and the relocations filled.
    if (destination == nullptr || buffer.getSize() > destinationSize)
    {
        return -1;
    }
    // Relocation offsets count from the buffer's start, so they hold unchanged from destination.
    // Pointers in the copy are not set until the caller applies them.
    std::memcpy(destination, buffer.begin(), size_t(buffer.getSize()));
    return buffer.getSize();
}
