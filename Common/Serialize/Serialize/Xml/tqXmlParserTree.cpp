// The parser's value tree and the whitespace normalisation of character data.

#include "Common/Serialize/Serialize/Xml/tqXmlParser.h"

#include "Common/Base/Memory/tqThreadMemory.h"

#include <cstring>

tqXmlParser::Tree::Tree(tqInt32 valueSize)
    : m_firstRoot(nullptr), m_lastRoot(nullptr), m_valueSize(valueSize > 0 ? valueSize : 0)
{
}

int tqXmlParser::Tree::getDepth(Iter node) const
{
    if (node == nullptr)
    {
        return -1;
    }
    int depth = 0;
    for (Iter p = node->m_parent; p != nullptr; p = p->m_parent)
    {
        depth++;
    }
    return depth;
}

int tqXmlParser::Tree::getNumChildren(Iter node) const
{
    int n = 0;
    for (Iter c = node != nullptr ? node->m_firstChild : m_firstRoot; c != nullptr; c = c->m_nextSibling)
    {
        n++;
    }
    return n;
}

tqXmlParser::Tree::Iter tqXmlParser::Tree::iterNext(Iter node) const
{
    if (node == nullptr)
    {
        return nullptr;
    }
    if (node->m_firstChild != nullptr)
    {
        return node->m_firstChild;
    }
    for (Iter n = node; n != nullptr; n = n->m_parent)
    {
        if (n->m_nextSibling != nullptr)
        {
            return n->m_nextSibling;
        }
    }
    return nullptr;
}

tqXmlParser::Tree::Iter tqXmlParser::Tree::appendChild(Iter parent, const void* value, tqInt32 size)
{
    Block* block =
        static_cast<Block*>(tqThreadMemory::getInstance().allocateChunk(blockSize(), TQ_MEMORY_CLASS_ARRAY));
    if (block == nullptr)
    {
        return nullptr;
    }
    std::memset(static_cast<void*>(block), 0, size_t(blockSize()));
    const tqInt32 n = size < m_valueSize ? size : m_valueSize;
    if (value != nullptr && n > 0)
    {
        std::memcpy(getValue(block), value, size_t(n));
    }

    block->m_parent = parent;
    Iter& first = parent != nullptr ? parent->m_firstChild : m_firstRoot;
    Iter& last = parent != nullptr ? parent->m_lastChild : m_lastRoot;
    block->m_prevSibling = last;
    if (last != nullptr)
    {
        last->m_nextSibling = block;
    }
    else
    {
        first = block;
    }
    last = block;
    return block;
}

tqXmlParser::Tree::Iter tqXmlParser::Tree::remove(Iter node, DestroyFunction destroy)
{
    if (node == nullptr)
    {
        return nullptr;
    }
    Iter result = node->m_nextSibling != nullptr ? node->m_nextSibling : node->m_prevSibling;

    Iter& first = node->m_parent != nullptr ? node->m_parent->m_firstChild : m_firstRoot;
    Iter& last = node->m_parent != nullptr ? node->m_parent->m_lastChild : m_lastRoot;
    if (node->m_prevSibling != nullptr)
    {
        node->m_prevSibling->m_nextSibling = node->m_nextSibling;
    }
    else
    {
        first = node->m_nextSibling;
    }
    if (node->m_nextSibling != nullptr)
    {
        node->m_nextSibling->m_prevSibling = node->m_prevSibling;
    }
    else
    {
        last = node->m_prevSibling;
    }
    node->m_parent = nullptr;
    node->m_nextSibling = nullptr;
    node->m_prevSibling = nullptr;

    // A work list instead of recursion: documents from files may nest arbitrarily deep.
    tqArray<Block*> work;
    work.pushBack(node);
    while (work.getSize() > 0)
    {
        Block* b = work.back();
        work.popBack();
        for (Block* c = b->m_firstChild; c != nullptr; c = c->m_nextSibling)
        {
            work.pushBack(c);
        }
        if (destroy != nullptr)
        {
            destroy(getValue(b));
        }
        tqThreadMemory::getInstance().deallocateChunk(b, blockSize(), TQ_MEMORY_CLASS_ARRAY);
    }
    return result;
}

void tqXmlParser::TreeWithDestroy::clear()
{
    while (m_tree.getFirstRoot() != nullptr)
    {
        m_tree.remove(m_tree.getFirstRoot(), m_destroy);
    }
}

tqResult tqXmlParser::Characters::canonicalize(const char* separators)
{
    tqArray<char>& a = m_name.getArray();
    const tqInt32 length = m_name.getLength();
    if (length == 0)
    {
        return TQ_SUCCESS;
    }

    // What separates, as a table looked up once a byte instead of a search of separators every byte.
    tqUint8 isSeparator[256] = {};
    isSeparator[tqUint8(' ')] = isSeparator[tqUint8('\t')] = isSeparator[tqUint8('\n')] =
        isSeparator[tqUint8('\r')] = 1;
    for (const char* s = separators; s != nullptr && *s != 0; ++s)
    {
        isSeparator[tqUint8(*s)] = 1;
    }

    // Into scratch memory (the result is never longer) and back, so that no write can stand in the way
    // of the reads. Without branches, as separators come every few bytes in the texts of numbers: once
    // the leading ones are gone, a blank is written ahead of every byte and kept where a run of
    // separators ends, and the byte is kept when it separates nothing; a trailing run thus leaves no
    // blank. Each step's advance depends on the bytes alone, not on the previous position.
    char* text = a.begin();
    tqInt32 i = 0;
    while (i < length && isSeparator[tqUint8(text[i])] != 0)
    {
        i++;
    }
    char local[512];
    tqThreadMemory* memory = nullptr;
    char* scratch = local;
    if (length - i + 1 > tqInt32(sizeof local))
    {
        memory = &tqThreadMemory::getInstance();
        scratch = static_cast<char*>(memory->allocateStack(((length + 15) & ~15) + 16));
        if (scratch == nullptr)
        {
            return TQ_SUCCESS;
        }
    }
    tqInt32 out = 0;
    tqInt32 previousSeparates = 0;
    for (; i < length; i++)
    {
        const char c = text[i];
        const tqInt32 kept = isSeparator[tqUint8(c)] ^ 1;
        scratch[out] = ' ';
        out += previousSeparates & kept;
        scratch[out] = c;
        out += kept;
        previousSeparates = kept ^ 1;
    }
    std::memcpy(text, scratch, size_t(out));
    if (memory != nullptr)
    {
        memory->deallocateStack(scratch);
    }
    a.setSize(out + 1); // never larger
    a[out] = 0;
    return TQ_SUCCESS;
}
