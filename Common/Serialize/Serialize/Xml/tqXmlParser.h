#pragma once
// A small pull parser for the subset of XML that XML packfiles use: elements, double-quoted attributes,
// the five named entities and numeric character references; processing instructions and comments are
// skipped. It turns a byte stream into one node per call (start tag with attributes, end tag or
// character data) and reads the stream in 32-byte blocks under a mark, so it never holds more than the
// current tag or run of text. It knows nothing of packfiles.
//
// The reader must support marks. Short reads are fine: every block is read until it is full or the
// stream ends, so a stream that hands out a few bytes per read parses exactly like one that hands out
// everything at once.

#include "Common/Base/tqBaseTypes.h"
#include "Common/Base/Container/Array/tqArray.h"
#include "Common/Base/Container/String/tqCharString.h"
#include "Common/Base/Memory/tqMemoryClasses.h"
#include "Common/Base/Object/tqReferencedObject.h"

class tqMemoryStreamReader;
class tqStreamReader;

class tqXmlParser : public tqReferencedObject
{
public:
    TQ_DECLARE_CLASS_ALLOCATOR(TQ_MEMORY_CLASS_SERIALIZE);

    enum NodeType
    {
        START_ELEMENT = 1,
        END_ELEMENT = 2,
        CHARACTERS = 3
    };

    // A node belongs to whoever took it from the parser; it is destroyed through its virtual destructor
    // (delete) and never shared.
    class Node : public tqReferencedObject
    {
    public:
        // Nodes come and go by the hundred thousand in a file, so new takes their blocks from the
        // calling thread's thread memory (memory class 1) itself, and a node built in such a block
        // records its size, as the class allocator would, without the bookkeeping that lets any
        // referenced object find its block while it is built. Null when the thread memory refuses.
        static void* operator new(std::size_t size) noexcept;
        static void operator delete(void* p, std::size_t size) noexcept;
        static void* operator new(std::size_t, void* place) noexcept { return place; }
        static void operator delete(void*, void*) noexcept {}

        explicit Node(NodeType type) : m_type(type) { claimBlock(); }

        NodeType getType() const { return NodeType(m_type); }
        // The element name, or the text of character data.
        const tqCharString& getName() const { return m_name; }

        tqInt32 m_type;
        tqCharString m_name;

    protected:
        // The name starts empty over bytes of the node's own, so that the parser fills a short one with
        // no allocation besides the node's.
        Node(NodeType type, tqCharString::InBuffer in, char* buffer, tqInt32 capacity)
            : m_type(type), m_name(in, buffer, capacity)
        {
            claimBlock();
        }

    private:
        // Records the size of the block new handed out for this node, if it did.
        void claimBlock();
    };

    struct Attribute
    {
        // Empty without storage until filled, so that a record made in place costs no allocation.
        tqCharString m_name{tqCharString::InBuffer(), nullptr, 0};
        tqCharString m_value{tqCharString::InBuffer(), nullptr, 0};
    };

    // The parser's nodes keep their name, text and the usual few attributes in the node itself: a node
    // is one block from the thread memory, where a string of its own per name and value would cost an
    // allocation and a release each. Longer contents move to storage of their own.
    class StartElement : public Node
    {
    public:
        StartElement()
            : Node(START_ELEMENT, tqCharString::InBuffer(), nullptr, 0),
              m_attributes(reinterpret_cast<Attribute*>(m_inlineAttributes), 0, INLINE_ATTRIBUTES)
        {
        }

        // The value of the first attribute of exactly that name, else defaultValue.
        const char* getAttribute(const char* name, const char* defaultValue) const;

        // n bytes of the node's own storage for its strings, or null when fewer are left.
        char* takeBytes(tqInt32 n)
        {
            if (n > INLINE_BYTES - m_bytesUsed)
            {
                return nullptr;
            }
            char* bytes = m_bytes + m_bytesUsed;
            m_bytesUsed += n;
            return bytes;
        }

        tqArray<Attribute> m_attributes; // in document order

    private:
        enum
        {
            INLINE_ATTRIBUTES = 4,
            INLINE_BYTES = 96
        };
        alignas(Attribute) unsigned char m_inlineAttributes[INLINE_ATTRIBUTES * sizeof(Attribute)];
        char m_bytes[INLINE_BYTES];
        tqInt32 m_bytesUsed = 0;
    };

    class EndElement : public Node
    {
    public:
        EndElement() : Node(END_ELEMENT, tqCharString::InBuffer(), m_bytes, INLINE_BYTES) {}

    private:
        enum
        {
            INLINE_BYTES = 24
        };
        char m_bytes[INLINE_BYTES];
    };

    class Characters : public Node
    {
    public:
        Characters() : Node(CHARACTERS, tqCharString::InBuffer(), m_bytes, INLINE_BYTES) {}

        // The text may hold 0 bytes (a reference such as "&#0;" stores one); its length is the array's.
        const tqCharString& getText() const { return m_name; }
        tqCharString& getText() { return m_name; }

        // Every run of blanks, tabs, line feeds, carriage returns and of the separator characters (may
        // be null) becomes one blank; leading ones vanish and a trailing blank is removed. Always
        // succeeds.
        tqResult canonicalize(const char* separators);

    private:
        enum
        {
            INLINE_BYTES = 80
        };
        char m_bytes[INLINE_BYTES];
    };

    // A tree of values of one size. Each node is one block: the links, then the value bytes. The
    // parser's trees hold node pointers.
    class Tree
    {
    public:
        struct Block
        {
            Block* m_firstChild;
            Block* m_lastChild;
            Block* m_nextSibling;
            Block* m_prevSibling;
            Block* m_parent;
        };
        typedef Block* Iter;
        typedef void (*DestroyFunction)(void* value);

        explicit Tree(tqInt32 valueSize);
        // Frees nothing: callers empty the tree first.
        ~Tree() {}

        Tree(const Tree&) = delete;
        Tree& operator=(const Tree&) = delete;

        Iter getFirstRoot() const { return m_firstRoot; }
        Iter getFirstChild(Iter node) const { return node != nullptr ? node->m_firstChild : nullptr; }
        Iter getNextSibling(Iter node) const { return node != nullptr ? node->m_nextSibling : nullptr; }
        Iter getParent(Iter node) const { return node != nullptr ? node->m_parent : nullptr; }
        void* getValue(Iter node) const { return reinterpret_cast<char*>(node) + sizeof(Block); }
        tqInt32 getValueSize() const { return m_valueSize; }
        // Parent links above the node: 0 for a root, -1 for null.
        int getDepth(Iter node) const;
        // Children of the node, or the number of roots for null.
        int getNumChildren(Iter node) const;
        // Depth-first successor: first child, else next sibling, else the next sibling of the nearest
        // ancestor that has one, else null.
        Iter iterNext(Iter node) const;
        // Copies size bytes of value (at most the value size; the rest is zeroed) into a new block, linked
        // as the last child of parent or as the last root when parent is null. Null when no memory.
        Iter appendChild(Iter parent, const void* value, tqInt32 size);
        // Unlinks the node and destroys its subtree without recursion, calling destroy (may be null) on
        // each value. Returns the removed node's next sibling, else its previous sibling, else null.
        Iter remove(Iter node, DestroyFunction destroy);

    private:
        tqInt32 blockSize() const { return tqInt32(sizeof(Block)) + m_valueSize; }

        Iter m_firstRoot;
        Iter m_lastRoot;
        tqInt32 m_valueSize;
    };

    // A tree of node pointers together with the function that destroys its values. Unlike the bare
    // tree it empties itself when it goes away, so that no path can leave nodes behind.
    struct TreeWithDestroy
    {
        TreeWithDestroy() : m_tree(tqInt32(sizeof(Node*))), m_destroy(&tqXmlParser::destroyNodeValue) {}
        ~TreeWithDestroy() { clear(); }

        void clear();
        // The node held by a block.
        Node* getNode(Tree::Iter node) const { return *static_cast<Node**>(m_tree.getValue(node)); }

        Tree m_tree;
        Tree::DestroyFunction m_destroy;
    };

    tqXmlParser();
    // Destroys the nodes still on the put-back stack.
    ~tqXmlParser() override;

    // The next node (owned by the caller), or TQ_FAILURE with the last error set. A put-back node comes
    // first, without touching the stream.
    virtual tqResult nextNode(Node*& node, tqStreamReader* reader);
    // The next nextNode returns this node (last pushed, first returned). The parser owns it meanwhile.
    virtual void putBack(Node* node);
    // Reads the rest of the element that start opened into the tree, which takes over start. On failure
    // the tree keeps what was built.
    virtual tqResult parse(Node* start, TreeWithDestroy& tree, tqStreamReader* reader);

    // The first node must be a start tag; then its element is parsed.
    tqResult parseDocument(TreeWithDestroy& tree, tqStreamReader* reader);

    const char* getLastError() const { return m_lastError.cString(); }
    // Whether a read failed for want of memory rather than for the stream's bytes.
    tqBool ranOutOfMemory() const { return m_outOfMemory; }

    // The destroy function of node trees: deletes the node whose pointer is the value.
    static void destroyNodeValue(void* value);

    // Expands entity and character references of text in place (the result is never longer) and
    // returns the new length, or -1 for a malformed reference.
    static tqInt32 expandEntities(char* text, tqInt32 length);

protected:
    void setError(const char* text) { m_lastError = text; }
    // Fails the read for want of memory: unlike a malformed or ended stream, a reason to fail a load.
    tqResult outOfMemory()
    {
        setError("Out of memory");
        m_outOfMemory = true;
        return TQ_FAILURE;
    }

    // nextNode on a stream read block by block, which every reader allows.
    tqResult readBlockwise(tqStreamReader* reader, Node*& node);
    // The readers of nextNode, one per kind of markup. buffer holds the n bytes read at the stream's
    // mark; each reader leaves the stream after what it took.
    // The next block at a mark: copied into storage, or for a memory reader every unread byte in place
    // (a block of any length is read the same way). False, with the error set, when none is left.
    tqBool refill(tqStreamReader* reader, char* storage, const char*& buffer, int& n);
    tqResult appendText(tqStreamReader* reader, const char* buffer, int n, tqArray<char>& text);
    tqResult skipProcessingInstruction(tqStreamReader* reader, char* storage, const char* buffer, int n);
    tqResult skipComment(tqStreamReader* reader, char* storage, const char* buffer, int n);
    tqResult makeCharacters(tqArray<char>& text, Node*& node);
    tqResult readTag(tqStreamReader* reader, char* storage, const char* buffer, int n, Node*& node);
    tqResult makeTag(const char* tag, tqInt32 length, Node*& node);

    // The common markup of a memory reader read where it lies, without marks: DONE with the node, or
    // GO_ON after taking at most skipped blanks, comments and processing instructions, which leaves
    // the stream where the block-wise reading starts in the same state (anything rarer, and every
    // failure, is left to it), or FAILED for want of memory.
    enum InPlaceResult
    {
        IN_PLACE_DONE,
        IN_PLACE_GO_ON,
        IN_PLACE_FAILED
    };
    InPlaceResult readInPlace(tqMemoryStreamReader* memory, Node*& node);
    // references: whether the text holds an '&'.
    InPlaceResult charactersInPlace(const char* data, int length, tqBool references, Node*& node);
    static tqBool isBlank(const tqArray<char>& text);

    tqArray<Node*> m_putBack;
    tqCharString m_lastError;
    // The text and the tag being gathered, kept from node to node so that their storage is reused.
    tqArray<char> m_text;
    tqArray<char> m_tag;
    // A node given back could not be kept for want of memory: the stream has lost it, so every later
    // read fails.
    tqBool m_lostNode = false;
    tqBool m_outOfMemory = false;
};
