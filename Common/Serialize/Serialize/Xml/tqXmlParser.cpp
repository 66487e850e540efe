#include "Common/Serialize/Serialize/Xml/tqXmlParser.h"

#include "Common/Base/Memory/tqThreadMemory.h"
#include "Common/Base/System/Io/Reader/Memory/tqMemoryStreamReader.h"
#include "Common/Base/System/Io/Reader/tqStreamReader.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstring>

namespace
{
const int BLOCK_SIZE = 32;

// Fills buffer from the stream until it holds n bytes or a read returns nothing, so that a stream
// that hands out a few bytes per read gives the same blocks as one that hands out all it has.
int readBlock(tqStreamReader* reader, char* buffer, int n)
{
    int got = 0;
    while (got < n)
    {
        const int k = reader->read(buffer + got, n - got);
        if (k <= 0)
        {
            break;
        }
        got += k;
    }
    return got;
}

// The next block at a mark, its length returned: BLOCK_SIZE bytes (fewer at the end) copied into
// storage, or for a memory reader every unread byte where it lies. A block of any length reads the same:
// callers find their delimiter in it, go back to the mark and skip to just past the markup.
int nextBlock(tqStreamReader* reader, char* storage, const char*& buffer)
{
    reader->setMark(BLOCK_SIZE);
    tqMemoryStreamReader* memory = reader->getMemoryReader();
    if (memory != nullptr)
    {
        const int n = memory->peek(buffer);
        if (n > 0)
        {
            memory->skip(n);
            return n;
        }
    }
    buffer = storage;
    return readBlock(reader, storage, BLOCK_SIZE);
}

tqBool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The index of the first of two bytes in [start, n), or -1. Sixteen bytes a step where that many are
// left, inline: most names, values and tags are short, where a library call costs more than the search.
int indexOfEither(const char* buffer, int n, char a, char b, int start = 0)
{
    int i = start;
    const __m128i first = _mm_set1_epi8(a);
    const __m128i second = _mm_set1_epi8(b);
    for (; i + 16 <= n; i += 16)
    {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(buffer + i));
        const int found =
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, first), _mm_cmpeq_epi8(bytes, second)));
        if (found != 0)
        {
            return i + __builtin_ctz(unsigned(found));
        }
    }
    for (; i < n; i++)
    {
        if (buffer[i] == a || buffer[i] == b)
        {
            return i;
        }
    }
    return -1;
}

int indexOf(const char* buffer, int n, char c, int start = 0)
{
    if (start >= n)
    {
        return -1;
    }
    const void* found = std::memchr(buffer + start, c, size_t(n - start));
    return found != nullptr ? int(static_cast<const char*>(found) - buffer) : -1;
}

tqBool isBlankBytes(const char* bytes, int n)
{
    for (int i = 0; i < n; i++)
    {
        if (!isSpace(bytes[i]))
        {
            return false;
        }
    }
    return true;
}

// Markup at buffer, n bytes, opens a comment.
tqBool isCommentStart(const char* buffer, int n)
{
    return n >= 4 && buffer[1] == '!' && buffer[2] == '-' && buffer[3] == '-';
}

// The index of the '>' that ends a comment within buffer, or -1 with matched carrying the progress
// into the next block. A byte equal to the next expected one advances the match, a byte that is not
// '-' resets it and a '-' that does not match keeps it, so any number of dashes may precede the '>'.
int commentEnd(const char* buffer, int n, int& matched)
{
    static const char closing[3] = {'-', '-', '>'};
    for (int i = 0; i < n; i++)
    {
        if (buffer[i] == closing[matched])
        {
            if (++matched == 3)
            {
                return i;
            }
        }
        else if (buffer[i] != '-')
        {
            matched = 0;
        }
    }
    return -1;
}

int commentEnd(const char* buffer, int n)
{
    int matched = 0;
    return commentEnd(buffer, n, matched);
}

// Appends raw bytes (0 bytes included) to a byte accumulator.
tqResult appendBytes(tqArray<char>& to, const char* bytes, int n)
{
    if (n <= 0)
    {
        return TQ_SUCCESS;
    }
    char* dst = to.expandBy(n);
    if (dst == nullptr)
    {
        return TQ_FAILURE;
    }
    std::memcpy(dst, bytes, size_t(n));
    return TQ_SUCCESS;
}

// Copies the n bytes of a name or short text and its NUL: the short ones, most of them, with a few
// fixed-size moves instead of a call.
void copyTerminated(char* dst, const char* src, int n)
{
    if (n >= 8 && n <= 16)
    {
        std::memcpy(dst, src, 8);
        std::memcpy(dst + n - 8, src + n - 8, 8);
    }
    else if (n >= 4 && n < 8)
    {
        std::memcpy(dst, src, 4);
        std::memcpy(dst + n - 4, src + n - 4, 4);
    }
    else if (n > 0)
    {
        std::memcpy(dst, src, size_t(n));
    }
    dst[n] = 0;
}

// Makes the string hold exactly these bytes, 0 bytes included.
tqResult assignBytes(tqCharString& s, const char* bytes, int n)
{
    tqArray<char>& a = s.getArray();
    if (n >= a.getCapacity() && n < tqArrayBase::CAPACITY_MASK)
    {
        // Fresh strings hold only their NUL: storage of the exact size replaces it, with nothing to move.
        char* storage = static_cast<char*>(tqArrayUtil::allocate(n + 1, 1, TQ_MEMORY_CLASS_ARRAY));
        if (storage != nullptr)
        {
            a.setDataAutoFree(storage, n + 1, n + 1);
        }
    }
    if (a.setSize(n + 1) != TQ_SUCCESS)
    {
        s = "";
        return TQ_FAILURE;
    }
    copyTerminated(a.begin(), bytes, n);
    return TQ_SUCCESS;
}

// A node of these bytes, 0 bytes included, kept in the node's own storage when they fit.
template <typename N> N* makeNode(const char* bytes, int n)
{
    N* node = new N();
    if (node != nullptr && assignBytes(node->m_name, bytes, n) != TQ_SUCCESS)
    {
        delete node;
        node = nullptr;
    }
    return node;
}

// A start tag's strings share the node's storage.
tqResult assignPlaced(tqXmlParser::StartElement& start, tqCharString& s, const char* bytes, int n)
{
    char* placed = start.takeBytes(n + 1);
    if (placed == nullptr)
    {
        return assignBytes(s, bytes, n);
    }
    copyTerminated(placed, bytes, n);
    s.getArray().setDataUserFree(placed, n + 1, n + 1);
    return TQ_SUCCESS;
}

// Names may hold 0 bytes, so they are compared by length and bytes.
tqBool sameBytes(const tqCharString& a, const tqCharString& b)
{
    return a.getLength() == b.getLength() &&
           std::memcmp(a.cString(), b.cString(), size_t(a.getLength())) == 0;
}

struct NamedEntity
{
    const char* m_name;
    int m_length;
    char m_char;
};

const NamedEntity s_entities[] = {
    {"lt", 2, '<'}, {"gt", 2, '>'}, {"amp", 3, '&'}, {"quot", 4, '"'}, {"apos", 4, '\''},
};

// Parses the attributes of a tag from its first blank on. Parsing stops quietly at the first thing
// that is not a complete name="value" pair; what came before is kept. TQ_FAILURE when an attribute
// could not be stored for want of memory.
tqResult parseAttributes(const char* text, int n, tqXmlParser::StartElement& start)
{
    int i = 0;
    for (;;)
    {
        while (i < n && isSpace(text[i]))
        {
            i++;
        }
        if (i >= n)
        {
            return TQ_SUCCESS;
        }
        const int nameStart = i;
        while (i < n && !isSpace(text[i]) && text[i] != '=')
        {
            i++;
        }
        if (i >= n)
        {
            return TQ_SUCCESS;
        }
        const int nameEnd = i;
        while (i < n && isSpace(text[i]))
        {
            i++;
        }
        if (i >= n || text[i] != '=')
        {
            return TQ_SUCCESS;
        }
        i++;
        while (i < n && isSpace(text[i]))
        {
            i++;
        }
        if (i >= n || text[i] != '"')
        {
            return TQ_SUCCESS;
        }
        i++;
        const int valueStart = i;
        const int valueEnd = indexOfEither(text, n, '"', '"', i);
        if (valueEnd < 0)
        {
            return TQ_SUCCESS;
        }
        i = valueEnd + 1; // past the closing quote

        tqXmlParser::Attribute* a = start.m_attributes.expandBy(1);
        if (a == nullptr ||
            assignPlaced(start, a->m_name, text + nameStart, nameEnd - nameStart) != TQ_SUCCESS ||
            assignPlaced(start, a->m_value, text + valueStart, valueEnd - valueStart) != TQ_SUCCESS)
        {
            return TQ_FAILURE;
        }
    }
}
} // namespace

namespace
{
// The block the node allocator handed out last, and its size, until the node built in it claims them.
thread_local void* t_newNodeBlock = nullptr;
thread_local std::size_t t_newNodeSize = 0;
} // namespace

void* tqXmlParser::Node::operator new(std::size_t size) noexcept
{
    tqThreadMemory* memory = tqThreadMemory::s_tlsIndex;
    if (memory == nullptr)
    {
        return nullptr;
    }
    void* block = memory->allocateChunk(tqInt32(size), TQ_MEMORY_CLASS_BASE);
    t_newNodeBlock = block;
    t_newNodeSize = size;
    return block;
}

void tqXmlParser::Node::operator delete(void* p, std::size_t size) noexcept
{
    if (p == nullptr)
    {
        return;
    }
    if (p == t_newNodeBlock)
    {
        t_newNodeBlock = nullptr; // never claimed
    }
    tqThreadMemory::getInstance().deallocateChunk(p, tqInt32(size), TQ_MEMORY_CLASS_BASE);
}

void tqXmlParser::Node::claimBlock()
{
    if (static_cast<void*>(this) == t_newNodeBlock)
    {
        // The field has 16 bits; nodes are far smaller.
        m_memSizeAndFlags = tqUint16(t_newNodeSize);
        t_newNodeBlock = nullptr;
    }
}

const char* tqXmlParser::StartElement::getAttribute(const char* name, const char* defaultValue) const
{
    for (const Attribute& a : m_attributes)
    {
        if (name != nullptr && tqCharString::strCmp(a.m_name.cString(), name) == 0)
        {
            return a.m_value.cString();
        }
    }
    return defaultValue;
}

tqXmlParser::tqXmlParser() : m_lastError("") {}

tqXmlParser::~tqXmlParser()
{
    m_text.clearAndDeallocate();
    m_tag.clearAndDeallocate();
    for (Node* node : m_putBack)
    {
        delete node;
    }
}

void tqXmlParser::destroyNodeValue(void* value)
{
    Node* node = *static_cast<Node**>(value);
    delete node;
}

void tqXmlParser::putBack(Node* node)
{
    if (m_putBack.tryPushBack(node) != TQ_SUCCESS)
    {
        delete node;
        m_lostNode = true;
    }
}

tqInt32 tqXmlParser::expandEntities(char* text, tqInt32 length)
{
    // Most texts hold no reference: up to the first one nothing moves.
    const void* first = length > 0 ? std::memchr(text, '&', size_t(length)) : nullptr;
    if (first == nullptr)
    {
        return length > 0 ? length : 0;
    }
    tqInt32 out = tqInt32(static_cast<const char*>(first) - text);
    for (tqInt32 i = out; i < length; i++)
    {
        if (text[i] != '&')
        {
            text[out++] = text[i];
            continue;
        }
        const int semicolon = indexOf(text, length, ';', i + 1);
        if (semicolon < 0)
        {
            return -1;
        }
        const char* ref = text + i + 1;
        const int refLength = semicolon - (i + 1);
        char value;
        if (refLength > 0 && ref[0] == '#')
        {
            const int digits = refLength - 1;
            if (digits >= 10)
            {
                return -1;
            }
            char number[10];
            std::memcpy(number, ref + 1, size_t(digits));
            number[digits] = 0;
            value = char(tqCharString::atoi(number, 0) & 0xFF);
        }
        else
        {
            const NamedEntity* match = nullptr;
            for (const NamedEntity& e : s_entities)
            {
                // The name is compared as a prefix of the reference, so "ltx" reads as "lt".
                if (refLength >= e.m_length && std::memcmp(ref, e.m_name, size_t(e.m_length)) == 0)
                {
                    match = &e;
                    break;
                }
            }
            if (match == nullptr)
            {
                return -1;
            }
            value = match->m_char;
        }
        text[out++] = value;
        i = semicolon;
    }
    return out;
}

tqResult tqXmlParser::nextNode(Node*& node, tqStreamReader* reader)
{
    if (m_putBack.getSize() > 0)
    {
        node = m_putBack.back();
        m_putBack.popBack();
        return TQ_SUCCESS;
    }

    node = nullptr;
    if (m_lostNode)
    {
        return outOfMemory();
    }
    if (reader == nullptr || !reader->isOk())
    {
        setError("End of stream");
        return TQ_FAILURE;
    }

    tqMemoryStreamReader* memory = reader->getMemoryReader();
    if (memory != nullptr)
    {
        const InPlaceResult inPlace = readInPlace(memory, node);
        if (inPlace != IN_PLACE_GO_ON)
        {
            return inPlace == IN_PLACE_DONE ? TQ_SUCCESS : TQ_FAILURE;
        }
    }

    return readBlockwise(reader, node);
}

tqResult tqXmlParser::readBlockwise(tqStreamReader* reader, Node*& node)
{
    // Every block is read at a mark, so that a reader can step back to where its markup ends.
    tqArray<char>& text = m_text;
    text.clear();
    char storage[BLOCK_SIZE];
    for (;;)
    {
        const char* buffer = nullptr;
        int n = 0;
        if (!refill(reader, storage, buffer, n))
        {
            return TQ_FAILURE;
        }
        if (buffer[0] != '<')
        {
            if (appendText(reader, buffer, n, text) != TQ_SUCCESS)
            {
                return TQ_FAILURE;
            }
            continue;
        }
        if (n == 1)
        {
            setError("premature end of stream");
            return TQ_FAILURE;
        }
        if (buffer[1] == '?')
        {
            if (skipProcessingInstruction(reader, storage, buffer, n) != TQ_SUCCESS)
            {
                return TQ_FAILURE;
            }
            continue;
        }
        if (isCommentStart(buffer, n))
        {
            if (skipComment(reader, storage, buffer, n) != TQ_SUCCESS)
            {
                return TQ_FAILURE;
            }
            continue;
        }
        // A tag. Text gathered before it is returned first; the tag is read again by the next call.
        if (text.getSize() > 0)
        {
            reader->rewindToMark();
            if (isBlank(text))
            {
                text.clear();
                continue;
            }
            return makeCharacters(text, node);
        }
        return readTag(reader, storage, buffer, n, node);
    }
}

tqXmlParser::InPlaceResult tqXmlParser::readInPlace(tqMemoryStreamReader* memory, Node*& node)
{
    const char* data = nullptr;
    const int n = memory->peek(data);
    // What is taken, stepped over once at the end.
    int taken = 0;
    InPlaceResult result = IN_PLACE_GO_ON;
    while (n - taken >= 2)
    {
        const char* at = data + taken;
        const int left = n - taken;
        if (at[0] != '<')
        {
            int lt = indexOfEither(at, left, '<', '&');
            const tqBool references = lt >= 0 && at[lt] == '&';
            if (references)
            {
                lt = indexOf(at, left, '<', lt);
            }
            // Text before a comment or processing instruction joins the text after it.
            if (lt < 0 || lt + 1 >= left || at[lt + 1] == '?' || isCommentStart(at + lt, left - lt))
            {
                break;
            }
            if (isBlankBytes(at, lt))
            {
                taken += lt;
                continue;
            }
            result = charactersInPlace(at, lt, references, node);
            taken += result != IN_PLACE_GO_ON ? lt : 0;
            break;
        }
        if (at[1] == '?' || isCommentStart(at, left))
        {
            const int end = at[1] == '?' ? indexOf(at, left, '>') : commentEnd(at, left);
            if (end < 0)
            {
                break;
            }
            taken += end + 1;
            continue;
        }
        // A reference in the tag is left to the block-wise reading, which expands it.
        const int gt = indexOfEither(at, left, '>', '&');
        if (gt < 0 || at[gt] == '&')
        {
            break;
        }
        // Taken whether or not the node can be made, as the block-wise reading does.
        taken += gt + 1;
        result = makeTag(at, gt, node) == TQ_SUCCESS ? IN_PLACE_DONE : IN_PLACE_FAILED;
        break;
    }
    if (taken > 0)
    {
        memory->skip(taken);
    }
    return result;
}

// Text up to a tag at length, a copy of it with its references expanded; a malformed reference is left
// to the block-wise reading, which reports it. The text is taken unless it is left.
tqXmlParser::InPlaceResult tqXmlParser::charactersInPlace(const char* data, int length, tqBool references,
                                                          Node*& node)
{
    Characters* characters = makeNode<Characters>(data, length);
    if (characters == nullptr)
    {
        outOfMemory();
        return IN_PLACE_FAILED;
    }
    if (!references)
    {
        node = characters;
        return IN_PLACE_DONE;
    }
    tqArray<char>& text = characters->m_name.getArray();
    const tqInt32 expanded = expandEntities(text.begin(), length);
    if (expanded < 0)
    {
        delete characters;
        return IN_PLACE_GO_ON;
    }
    text.setSize(expanded + 1); // never longer
    text[expanded] = 0;
    node = characters;
    return IN_PLACE_DONE;
}

tqBool tqXmlParser::refill(tqStreamReader* reader, char* storage, const char*& buffer, int& n)
{
    n = nextBlock(reader, storage, buffer);
    if (n == 0)
    {
        setError("premature end of stream");
        return false;
    }
    return true;
}

// Character data up to the next '<' (not consumed) joins text.
tqResult tqXmlParser::appendText(tqStreamReader* reader, const char* buffer, int n, tqArray<char>& text)
{
    const int lt = indexOf(buffer, n, '<');
    if (lt < 0)
    {
        return appendBytes(text, buffer, n) == TQ_SUCCESS ? TQ_SUCCESS : outOfMemory();
    }
    if (appendBytes(text, buffer, lt) != TQ_SUCCESS)
    {
        return outOfMemory();
    }
    reader->rewindToMark();
    reader->skip(lt);
    return TQ_SUCCESS;
}

// A processing instruction: skipped through the first '>'.
tqResult tqXmlParser::skipProcessingInstruction(tqStreamReader* reader, char* storage, const char* buffer,
                                                int n)
{
    int gt = indexOf(buffer, n, '>');
    while (gt < 0)
    {
        if (!refill(reader, storage, buffer, n))
        {
            return TQ_FAILURE;
        }
        gt = indexOf(buffer, n, '>');
    }
    reader->rewindToMark();
    reader->skip(gt + 1);
    return TQ_SUCCESS;
}

// A comment: skipped through its "-->", whose match survives block boundaries.
tqResult tqXmlParser::skipComment(tqStreamReader* reader, char* storage, const char* buffer, int n)
{
    int matched = 0;
    int end = commentEnd(buffer, n, matched);
    while (end < 0)
    {
        if (!refill(reader, storage, buffer, n))
        {
            return TQ_FAILURE;
        }
        end = commentEnd(buffer, n, matched);
    }
    reader->rewindToMark();
    reader->skip(end + 1);
    return TQ_SUCCESS;
}

tqBool tqXmlParser::isBlank(const tqArray<char>& text)
{
    return isBlankBytes(text.begin(), text.getSize());
}

// The gathered text, its references expanded, as a character data node.
tqResult tqXmlParser::makeCharacters(tqArray<char>& text, Node*& node)
{
    const tqInt32 length = expandEntities(text.begin(), text.getSize());
    if (length < 0)
    {
        setError("Bad entity reference in text");
        return TQ_FAILURE;
    }
    Characters* characters = makeNode<Characters>(text.begin(), length);
    if (characters == nullptr)
    {
        return outOfMemory();
    }
    node = characters;
    return TQ_SUCCESS;
}

// A tag through its '>' (consumed); the end of the stream ends it too. An end tag, or a start tag with
// its attributes; a self-closing tag puts its end tag back for the next read.
tqResult tqXmlParser::readTag(tqStreamReader* reader, char* storage, const char* buffer, int n, Node*& node)
{
    tqArray<char>& tag = m_tag;
    tag.clear();
    tqBool tagKept = true;
    for (;;)
    {
        const int gt = indexOf(buffer, n, '>');
        if (gt >= 0)
        {
            tagKept = appendBytes(tag, buffer, gt) == TQ_SUCCESS && tagKept;
            reader->rewindToMark();
            reader->skip(gt + 1);
            break;
        }
        tagKept = appendBytes(tag, buffer, n) == TQ_SUCCESS && tagKept;
        // The end of the stream ends the tag too.
        n = nextBlock(reader, storage, buffer);
        if (n == 0)
        {
            break;
        }
    }
    if (!tagKept)
    {
        return outOfMemory();
    }
    const tqInt32 length = expandEntities(tag.begin(), tag.getSize());
    if (length < 0)
    {
        setError("Bad tag");
        return TQ_FAILURE;
    }
    return makeTag(tag.begin(), length, node);
}

// The node of a tag's bytes (its '<' included, its '>' not, references expanded).
tqResult tqXmlParser::makeTag(const char* t, tqInt32 length, Node*& node)
{
    if (length >= 2 && t[1] == '/')
    {
        EndElement* end = makeNode<EndElement>(t + 2, length - 2);
        if (end == nullptr)
        {
            return outOfMemory();
        }
        node = end;
        return TQ_SUCCESS;
    }
    tqBool selfClosing = false;
    if (length >= 2 && t[length - 1] == '/')
    {
        selfClosing = true;
        length--;
    }
    int nameEnd = indexOfEither(t, length, ' ', ' ', 1);
    if (nameEnd < 0)
    {
        nameEnd = length;
    }
    StartElement* start = new StartElement();
    if (start == nullptr)
    {
        return outOfMemory();
    }
    if (assignPlaced(*start, start->m_name, t + 1, nameEnd - 1 > 0 ? nameEnd - 1 : 0) != TQ_SUCCESS ||
        parseAttributes(t + nameEnd, length - nameEnd, *start) != TQ_SUCCESS)
    {
        delete start;
        return outOfMemory();
    }
    if (selfClosing)
    {
        EndElement* end = makeNode<EndElement>(start->m_name.cString(), start->m_name.getLength());
        if (end == nullptr ||
            m_putBack.tryPushBack(end) != TQ_SUCCESS) // not the virtual putBack: no caller gave it back
        {
            delete end;
            delete start;
            return outOfMemory();
        }
    }
    node = start;
    return TQ_SUCCESS;
}

tqResult tqXmlParser::parse(Node* start, TreeWithDestroy& tree, tqStreamReader* reader)
{
    tree.clear();
    Tree& t = tree.m_tree;
    Tree::Iter current = t.appendChild(nullptr, &start, tqInt32(sizeof(Node*)));
    if (current == nullptr)
    {
        delete start;
        return outOfMemory();
    }

    for (;;)
    {
        Node* node = nullptr;
        if (nextNode(node, reader) != TQ_SUCCESS)
        {
            tqCharString message;
            message.printf("Missing closing tag of '%s'", tree.getNode(current)->getName().cString());
            m_lastError = message;
            return TQ_FAILURE;
        }
        if (node == nullptr)
        {
            continue;
        }
        switch (node->getType())
        {
        case START_ELEMENT:
        {
            Tree::Iter child = t.appendChild(current, &node, tqInt32(sizeof(Node*)));
            if (child == nullptr)
            {
                delete node;
                return outOfMemory();
            }
            current = child;
            break;
        }
        case CHARACTERS:
            if (t.appendChild(current, &node, tqInt32(sizeof(Node*))) == nullptr)
            {
                delete node;
                return outOfMemory();
            }
            break;
        case END_ELEMENT:
        {
            const Node* open = tree.getNode(current);
            if (open->getType() != START_ELEMENT)
            {
                tqCharString message;
                message.printf("Unexpected end tag '%s'", node->getName().cString());
                m_lastError = message;
                delete node;
                return TQ_FAILURE;
            }
            if (!sameBytes(open->getName(), node->getName()))
            {
                tqCharString message;
                message.printf("Expected tag to end '%s' but got '%s'", open->getName().cString(),
                               node->getName().cString());
                m_lastError = message;
                delete node;
                return TQ_FAILURE;
            }
            delete node;
            current = t.getParent(current);
            if (current == nullptr)
            {
                return TQ_SUCCESS;
            }
            break;
        }
        default:
            delete node;
            break;
        }
    }
}

tqResult tqXmlParser::parseDocument(TreeWithDestroy& tree, tqStreamReader* reader)
{
    Node* node = nullptr;
    if (nextNode(node, reader) != TQ_SUCCESS)
    {
        return TQ_FAILURE;
    }
    if (node == nullptr)
    {
        return TQ_SUCCESS;
    }
    if (node->getType() != START_ELEMENT)
    {
        setError("Document does not start with an element.");
        // The caller never sees the node, so it goes here rather than being lost.
        delete node;
        return TQ_FAILURE;
    }
    return parse(node, tree, reader);
}
