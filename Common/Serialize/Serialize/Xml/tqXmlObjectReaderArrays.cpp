// Array members of the XML object reader: arrays, in-place and simple arrays of every element type, and
// homogeneous arrays with their element class.

#include "Common/Base/Container/String/tqCharString.h"
#include "Common/Base/Container/StringMap/tqStringMap.h"
#include "Common/Base/Memory/tqThreadMemory.h"
#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Base/Reflection/Layout/tqStructureLayout.h"
#include "Common/Base/System/Error/tqError.h"
#include "Common/Serialize/Copier/tqClassOfClasses.h"
#include "Common/Serialize/Serialize/Xml/tqXmlObjectReaderInternal.h"
#include "Common/Serialize/Util/tqRelocationInfo.h"

#include <cstring>

namespace tqXmlObjectReaderDetail
{
namespace
{
const char REPORT_FILE[] = "Common/Serialize/Serialize/Xml/tqXmlObjectReaderArrays.cpp";
const tqInt32 NOT_OWNED_FLAGS = tqArrayBase::DONT_DEALLOCATE_FLAG | tqArrayBase::KEPT_FLAG;

tqBool isScalarType(int type)
{
    return (type >= tqClassMember::TYPE_BOOL && type <= tqClassMember::TYPE_TRANSFORM) ||
           type == tqClassMember::TYPE_ULONG;
}

// The count a numelements attribute may ask for: the input must be able to hold that many elements.
tqResult checkedCount(const Context& ctx, const tqXmlParser::StartElement& element, tqInt64 elementSize,
                      tqInt32& count)
{
    const tqInt64 n = elementCount(element);
    const tqInt64 most = maxElementsLeft(ctx);
    if ((most >= 0 && n > most) || elementSize < 0 ||
        tqInt64(ctx.m_buffer.getSize()) + n * elementSize + 16 > tqArrayBase::CAPACITY_MASK)
    {
        return TQ_FAILURE;
    }
    count = tqInt32(n);
    return TQ_SUCCESS;
}

// Writes the array header at the member: data (fixed up to dataOffset when there are elements), count,
// and for tqArray forms the capacity word with the not-owned bits.
tqResult writeHeader(Context& ctx, int type, int memberOffset, int regionEnd, int dataOffset, tqInt32 count)
{
    const int headerSize = type == tqClassMember::TYPE_SIMPLEARRAY ? POINTER_SIZE + 4 : POINTER_SIZE + 8;
    if (!fits(ctx, memberOffset, headerSize, regionEnd))
    {
        return TQ_FAILURE;
    }
    writePointerSlot(ctx, memberOffset);
    writeBytes(ctx, memberOffset + POINTER_SIZE, &count, 4);
    if (type != tqClassMember::TYPE_SIMPLEARRAY)
    {
        const tqInt32 capacity = count | NOT_OWNED_FLAGS;
        writeBytes(ctx, memberOffset + POINTER_SIZE + 4, &capacity, 4);
    }
    if (count > 0)
    {
        ctx.m_relocations.addLocal(memberOffset, dataOffset);
    }
    return TQ_SUCCESS;
}

// count struct elements of klass at dataOffset, each from its own start tag.
tqResult readStructElements(Context& ctx, const tqClass& klass, int dataOffset, tqInt32 count)
{
    const int size = klass.getObjectSize();
    for (tqInt32 i = 0; i < count; i++)
    {
        tqXmlParser::Node* node = nullptr;
        if (ctx.m_parser.nextNode(node, ctx.m_reader) != TQ_SUCCESS || node == nullptr)
        {
            return TQ_FAILURE;
        }
        // Fewer element tags than the count promised fails the object here, without reading on to the
        // end of the stream.
        tqResult result = TQ_FAILURE;
        if (node->getType() == tqXmlParser::START_ELEMENT)
        {
            result = readNestedMembers(ctx, klass, dataOffset + i * size,
                                       *static_cast<tqXmlParser::StartElement*>(node));
        }
        delete node;
        if (result != TQ_SUCCESS)
        {
            return TQ_FAILURE;
        }
    }
    return TQ_SUCCESS;
}

tqResult readStringElements(Context& ctx, int dataOffset, tqInt32 count)
{
    for (tqInt32 i = 0; i < count; i++)
    {
        tqXmlParser::Node* start = nullptr;
        if (ctx.m_parser.nextNode(start, ctx.m_reader) != TQ_SUCCESS || start == nullptr)
        {
            return TQ_FAILURE;
        }
        const tqBool isStart = start->getType() == tqXmlParser::START_ELEMENT;
        delete start;
        if (!isStart)
        {
            return TQ_FAILURE;
        }
        tqXmlParser::Characters* text = nullptr;
        if (takeText(ctx, text) != TQ_SUCCESS)
        {
            return TQ_FAILURE;
        }
        const tqResult stored = storeString(ctx, dataOffset + i * POINTER_SIZE, text);
        delete text;
        tqXmlParser::Node* end = nullptr;
        if (stored != TQ_SUCCESS || ctx.m_parser.nextNode(end, ctx.m_reader) != TQ_SUCCESS || end == nullptr)
        {
            return TQ_FAILURE;
        }
        const tqBool isEnd = end->getType() == tqXmlParser::END_ELEMENT;
        delete end;
        if (!isEnd)
        {
            return TQ_FAILURE;
        }
    }
    return TQ_SUCCESS;
}

// Element types read from the member's canonical text: scalars, pointers and variants.
tqResult readTextElements(Context& ctx, const tqClassMember& member, int& dataOffset, tqInt32& count)
{
    dataOffset = 0;
    count = 0;
    const int subtype = member.getSubType();
    Tokens::Form form = Tokens::CANONICAL;
    tqXmlParser::Characters* text = nullptr;
    if (takeTextFor(ctx, subtype, text, form) != TQ_SUCCESS)
    {
        return TQ_FAILURE;
    }
    if (text == nullptr)
    {
        return TQ_SUCCESS;
    }
    const char* bytes = text->getText().cString();
    const int length = text->getText().getLength();
    Tokens tokens(bytes, length, form);
    tqResult result = TQ_SUCCESS;

    if (isScalarType(subtype))
    {
        const int elementSize = member.getArrayMemberSize();
        // Values are read until the text runs out; an upper bound first, so the space is one piece.
        const tqInt64 most = tokens.count();
        if (elementSize <= 0 ||
            tqInt64(ctx.m_buffer.getSize()) + most * elementSize + 16 > tqArrayBase::CAPACITY_MASK)
        {
            delete text;
            return TQ_FAILURE;
        }
        dataOffset = appendZeroed(ctx.m_buffer, most * elementSize);
        if (dataOffset < 0)
        {
            delete text;
            return TQ_FAILURE;
        }
        ValueReader values(bytes, length, form);
        tqInplaceArray<char, 64> element;
        if (element.setSize(elementSize) != TQ_SUCCESS)
        {
            delete text;
            return TQ_FAILURE;
        }
        while (!values.atEnd() && count < most)
        {
            std::memset(element.begin(), 0, size_t(elementSize));
            values.readElement(subtype, element.begin(), elementSize);
            writeBytes(ctx, dataOffset + count * elementSize, element.begin(), elementSize);
            count++;
        }
    }
    else if (subtype == tqClassMember::TYPE_POINTER || subtype == tqClassMember::TYPE_FUNCTIONPOINTER ||
             subtype == tqClassMember::TYPE_VARIANT)
    {
        const int perElement = subtype == tqClassMember::TYPE_VARIANT ? 2 : 1;
        const tqBool link = subtype != tqClassMember::TYPE_FUNCTIONPOINTER; // nothing in a file is code
        const tqInt32 n = tokens.count() / perElement;
        dataOffset = appendZeroed(ctx.m_buffer, tqInt64(n) * perElement * POINTER_SIZE);
        if (dataOffset < 0)
        {
            delete text;
            return TQ_FAILURE;
        }
        const char* start;
        int tokenLength;
        for (tqInt32 i = 0; link && i < n * perElement && tokens.next(start, tokenLength); i++)
        {
            TokenText name(start, tokenLength);
            ctx.m_relocations.addImport(dataOffset + i * POINTER_SIZE, name.get());
        }
        count = n;
    }
    delete text;
    return result;
}
} // namespace

tqResult readArray(Context& ctx, const tqClassMember& member, int memberOffset, int regionEnd,
                   const tqXmlParser::StartElement& element)
{
    const int type = member.getType();
    const int subtype = member.getSubType();
    int dataOffset = 0;
    tqInt32 count = 0;

    switch (subtype)
    {
    case tqClassMember::TYPE_STRUCT:
    {
        const tqClass* klass = member.getStructClass();
        if (klass == nullptr)
        {
            if (skipContent(ctx) != TQ_SUCCESS)
            {
                return TQ_FAILURE;
            }
            break;
        }
        if (checkedCount(ctx, element, klass->getObjectSize(), count) != TQ_SUCCESS)
        {
            return TQ_FAILURE;
        }
        dataOffset = appendZeroed(ctx.m_buffer, tqInt64(count) * klass->getObjectSize());
        if (dataOffset < 0 || readStructElements(ctx, *klass, dataOffset, count) != TQ_SUCCESS)
        {
            return TQ_FAILURE;
        }
        break;
    }
    case tqClassMember::TYPE_CSTRING:
        if (checkedCount(ctx, element, POINTER_SIZE, count) != TQ_SUCCESS)
        {
            return TQ_FAILURE;
        }
        dataOffset = appendZeroed(ctx.m_buffer, tqInt64(count) * POINTER_SIZE);
        if (dataOffset < 0 || readStringElements(ctx, dataOffset, count) != TQ_SUCCESS)
        {
            return TQ_FAILURE;
        }
        break;
    case tqClassMember::TYPE_VOID:
        if (skipContent(ctx) != TQ_SUCCESS)
        {
            return TQ_FAILURE;
        }
        break;
    case tqClassMember::TYPE_ENUM:
    case tqClassMember::TYPE_FLAGS:
        // Not readable: an empty element gives an empty array, any text fails the object because the
        // member's end tag is not where it must be.
        break;
    default:
        if (readTextElements(ctx, member, dataOffset, count) != TQ_SUCCESS)
        {
            return TQ_FAILURE;
        }
        break;
    }
    return writeHeader(ctx, type, memberOffset, regionEnd, dataOffset, count);
}

namespace
{
// A class description written inline as the element class: read into scratch memory that lives while
// the elements are read, checked and laid out for this host, and copied to the buffer's end. Only
// self-contained descriptions (no references to other objects) are usable, because nothing here
// resolves names.
class InlineClass
{
public:
    enum
    {
        SCRATCH_SIZE = 1024
    };

    InlineClass() : m_memory(tqThreadMemory::getInstance())
    {
        m_stack = static_cast<char*>(m_memory.allocateStack(SCRATCH_SIZE));
        if (m_stack != nullptr)
        {
            m_scratch.setDataUserFree(m_stack, 0, SCRATCH_SIZE);
        }
    }
    ~InlineClass()
    {
        m_scratch.clearAndDeallocate();
        if (m_stack != nullptr)
        {
            m_memory.deallocateStack(m_stack);
        }
    }

    // Reads the description whose start tag is next; the class, or null. copyOffset receives the
    // place of the copy in the caller's buffer.
    const tqClass* read(Context& ctx, int& copyOffset)
    {
        const tqClass* classOfClasses = tqGetClassOfClasses();
        if (classOfClasses == nullptr)
        {
            return nullptr;
        }
        tqRelocationInfo relocations;
        Context inner{ctx.m_owner, ctx.m_parser,    ctx.m_reader, m_scratch,
                      relocations, ctx.m_streamEnd, ctx.m_depth};
        tqXmlParser::Node* node = nullptr;
        if (ctx.m_parser.nextNode(node, ctx.m_reader) != TQ_SUCCESS || node == nullptr)
        {
            return nullptr;
        }
        tqResult ok = TQ_FAILURE;
        if (node->getType() == tqXmlParser::START_ELEMENT &&
            appendZeroed(m_scratch, classOfClasses->getObjectSize()) == 0)
        {
            ok = readNestedMembers(inner, *classOfClasses, 0, *static_cast<tqXmlParser::StartElement*>(node));
        }
        delete node;
        if (ok != TQ_SUCCESS || relocations.m_global.getSize() != 0)
        {
            return nullptr;
        }
        for (const tqRelocationInfo::Import& import : relocations.m_imports)
        {
            if (tqCharString::strCmp(import.m_identifier, "null") != 0)
            {
                return nullptr;
            }
        }
        relocations.applyLocalAndGlobal(m_scratch.begin());
        tqClass* klass = reinterpret_cast<tqClass*>(m_scratch.begin());
        if (!isUsable(*klass))
        {
            return nullptr;
        }
        tqPtrHashMap done;
        if (tqStructureLayout::computeMemberOffsetsInplace(*klass, tqStructureLayout::s_hostLayoutRules,
                                                           done) != TQ_SUCCESS)
        {
            return nullptr;
        }
        // The copy that outlives this read: the laid-out bytes with every pointer slot zeroed again, and
        // the fixups that set them once the copy is placed.
        copyOffset = appendZeroed(ctx.m_buffer, m_scratch.getSize());
        if (copyOffset < 0)
        {
            return nullptr;
        }
        writeBytes(ctx, copyOffset, m_scratch.begin(), m_scratch.getSize());
        for (const tqRelocationInfo::Local& local : relocations.m_local)
        {
            writePointerSlot(ctx, copyOffset + local.m_fromOffset);
            ctx.m_relocations.addLocal(copyOffset + local.m_fromOffset, copyOffset + local.m_toOffset);
        }
        return klass;
    }

private:
    // Counts in range, known type codes, nothing that needs another class, no references kept.
    static tqBool isUsable(tqClass& klass)
    {
        klass.m_parent = nullptr;
        klass.m_defaults = nullptr;
        klass.m_attributes = nullptr;
        if (klass.m_name == nullptr || klass.m_numDeclaredMembers < 0 || klass.m_numDeclaredEnums < 0 ||
            klass.m_numImplementedInterfaces < 0 || klass.m_numImplementedInterfaces > 0xFFFF ||
            (klass.m_numDeclaredMembers > 0 && klass.m_declaredMembers == nullptr))
        {
            return false;
        }
        // Enums described with the class are not kept: its members name none.
        klass.m_numDeclaredEnums = 0;
        klass.m_declaredEnums = nullptr;
        for (int i = 0; i < klass.m_numDeclaredMembers; i++)
        {
            tqClassMember& m = klass.m_declaredMembers[i];
            m.m_attributes = nullptr;
            m.m_class = nullptr;
            m.m_enum = nullptr;
            if (m.m_name == nullptr || m.m_type >= tqClassMember::TYPE_MAX ||
                m.m_subtype >= tqClassMember::TYPE_MAX || m.m_cArraySize < 0 ||
                m.m_type == tqClassMember::TYPE_STRUCT || m.m_subtype == tqClassMember::TYPE_STRUCT)
            {
                return false;
            }
        }
        return true;
    }

    tqThreadMemory& m_memory;
    char* m_stack;
    tqArray<char> m_scratch;
};

tqResult readClasslessArray(Context& ctx, int memberOffset, const tqXmlParser::StartElement& element)
{
    if (elementCount(element) != 0)
    {
        TQ_WARN(0x2B6C41D1, REPORT_FILE, __LINE__, "A homogeneous array without a class has elements");
        return TQ_FAILURE;
    }
    const tqInt32 count = 0;
    writePointerSlot(ctx, memberOffset);
    writePointerSlot(ctx, memberOffset + POINTER_SIZE);
    writeBytes(ctx, memberOffset + 2 * POINTER_SIZE, &count, 4);
    return TQ_SUCCESS;
}

// The element class that the text before the elements names, with the import of its name. On success
// a null elementClass means the array is complete: the writer's "null" for an array without a class.
tqResult readNamedElementClass(Context& ctx, int memberOffset, const tqXmlParser::StartElement& element,
                               const tqClass*& elementClass)
{
    elementClass = nullptr;
    tqXmlParser::Characters* text = nullptr;
    if (takeCanonicalText(ctx, text) != TQ_SUCCESS || text == nullptr)
    {
        delete text;
        return TQ_FAILURE;
    }
    const char* name = text->getText().cString();
    if (tqCharString::strCmp(name, "null") == 0)
    {
        // The writer's form of an array without a class: empty, or refused when it claims elements.
        delete text;
        return readClasslessArray(ctx, memberOffset, element);
    }
    tqXmlObjectReader::ClassResolver* resolver = ctx.m_owner.getClassResolver();
    if (resolver != nullptr)
    {
        elementClass = resolver->getClassOfObjectName(name);
    }
    else if (ctx.m_owner.getNameMap() != nullptr)
    {
        elementClass = reinterpret_cast<const tqClass*>(ctx.m_owner.getNameMap()->getWithDefault(name, 0));
    }
    if (elementClass != nullptr)
    {
        ctx.m_relocations.addImport(memberOffset, name);
    }
    delete text;
    if (elementClass == nullptr)
    {
        // Without its class the size of an element is unknown.
        TQ_WARN(0x2B6C41D0, REPORT_FILE, __LINE__, "Unknown class of a homogeneous array");
        return TQ_FAILURE;
    }
    return TQ_SUCCESS;
}

// The elements, appended to the buffer, and the header's data pointer and count.
tqResult readHomogeneousElements(Context& ctx, const tqClass& elementClass, int memberOffset,
                                 const tqXmlParser::StartElement& element)
{
    tqInt32 count = 0;
    const int elementSize = elementClass.getObjectSize();
    if (checkedCount(ctx, element, elementSize, count) != TQ_SUCCESS)
    {
        return TQ_FAILURE;
    }
    const int dataOffset = appendZeroed(ctx.m_buffer, tqInt64(count) * elementSize);
    if (dataOffset < 0 || readStructElements(ctx, elementClass, dataOffset, count) != TQ_SUCCESS)
    {
        return TQ_FAILURE;
    }
    writePointerSlot(ctx, memberOffset + POINTER_SIZE);
    writeBytes(ctx, memberOffset + 2 * POINTER_SIZE, &count, 4);
    if (count > 0)
    {
        ctx.m_relocations.addLocal(memberOffset + POINTER_SIZE, dataOffset);
    }
    return TQ_SUCCESS;
}
} // namespace

tqResult readHomogeneousArray(Context& ctx, const tqClassMember& member, int memberOffset, int regionEnd,
                              const tqXmlParser::StartElement& element)
{
    (void)member; // the element class comes with the data, not with the member
    const int headerSize = 2 * POINTER_SIZE + 4;
    if (!fits(ctx, memberOffset, headerSize, regionEnd))
    {
        return TQ_FAILURE;
    }
    tqXmlParser::Node* next = nullptr;
    if (ctx.m_parser.nextNode(next, ctx.m_reader) != TQ_SUCCESS || next == nullptr)
    {
        return TQ_FAILURE;
    }
    const int nextType = next->getType();
    ctx.m_parser.putBack(next);
    if (nextType == tqXmlParser::END_ELEMENT)
    {
        return TQ_SUCCESS;
    }

    // An inline class lives until its elements are read.
    InlineClass inlineClass;
    const tqClass* elementClass = nullptr;
    if (nextType == tqXmlParser::START_ELEMENT)
    {
        int copyOffset = -1;
        elementClass = inlineClass.read(ctx, copyOffset);
        if (elementClass == nullptr)
        {
            return TQ_FAILURE;
        }
        ctx.m_relocations.addLocal(memberOffset, copyOffset);
    }
    else if (nextType == tqXmlParser::CHARACTERS)
    {
        if (readNamedElementClass(ctx, memberOffset, element, elementClass) != TQ_SUCCESS)
        {
            return TQ_FAILURE;
        }
        if (elementClass == nullptr)
        {
            return TQ_SUCCESS;
        }
    }
    else
    {
        return TQ_FAILURE;
    }
    return readHomogeneousElements(ctx, *elementClass, memberOffset, element);
}
} // namespace tqXmlObjectReaderDetail
