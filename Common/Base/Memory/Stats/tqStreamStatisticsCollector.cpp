/*
 * Writes reports as a compact byte stream and later turns such a stream into a tree of named nodes
 * with summed sizes. Objects, groups and chunks all end up in appendRecord as tagged records: 'P'
 * opens a group, 'C' adds sizes inside it and 'p' closes it. A table of addresses shared by both
 * object methods lets each address be reported once. buildNodeTree replays the records with a
 * stack of open groups and then totals the nodes from the leaves up; the stream may also come from
 * setStreamData. Call reset before collecting the same objects again.
 */
#include "Common/Base/Memory/Stats/tqStreamStatisticsCollector.h"

#include <cstring>
#include <new>

#include "Common/Base/Container/String/tqCharString.h"
#include "Common/Base/Memory/tqMemoryClasses.h"
#include "Common/Base/Memory/tqThreadMemory.h"
#include "Common/Base/Reflection/Class/tqClass.h"

typedef tqMonitorStreamAnalyzer::Node Node;

namespace
{
const char* const SELF_NAME = "self";

// Recorded sizes have 16 bits. Larger ones stay at the maximum instead of wrapping to a small
// number, and negative ones become 0.
tqUint16 saturate(tqInt64 size)
{
    if (size <= 0)
    {
        return 0;
    }
    return size >= tqStreamStatisticsCollector::MAX_RECORDED_SIZE
               ? tqUint16(tqStreamStatisticsCollector::MAX_RECORDED_SIZE)
               : tqUint16(size);
}

tqUint16 readSize(const char* p)
{
    // The low byte comes first, whatever the machine: 0x34 0x12 gives 0x1234. The casts to
    // unsigned keep a byte of 0x80 or more from being sign-extended.
    return tqUint16(tqUint8(p[0]) | (tqUint8(p[1]) << 8));
}

// Adds sizes to the child of that name, made (as a group) when there is none.
Node* addSizes(Node* parent, const char* name, tqInt64 used, tqInt64 allocated,
               tqArray<tqCharString*>* nameCopies, bool* created)
{
    *created = false;
    // An allocated size of 0 in a record means it was not given, so the used size stands in for
    // it.
    if (allocated == 0)
    {
        allocated = used;
    }
    // Siblings of the same name share one node: two chunks "data" of 100 and 50 bytes become one
    // child with 150 used bytes and a count of 2.
    Node* child = nullptr;
    for (Node* c : parent->m_children)
    {
        if (c->m_name != nullptr && std::strcmp(c->m_name, name) == 0)
        {
            child = c;
            break;
        }
    }
    if (child == nullptr)
    {
        const char* nodeName = name;
        // Without a list of copies the node is given the caller's pointer, which for replayed
        // records points into m_records and is good only as long as that buffer is unchanged. With
        // a list, the text lives until deleteNameCopies.
        if (nameCopies != nullptr)
        {
            void* block = tqThreadMemory::getInstance().allocateChunk(tqInt32(sizeof(tqCharString)),
                                                                      TQ_MEMORY_CLASS_STRING);
            if (block == nullptr)
            {
                return nullptr;
            }
            tqCharString* copy = new (block) tqCharString(name);
            nameCopies->pushBack(copy);
            nodeName = copy->cString();
        }
        child = new Node(parent, nodeName, tqMonitorStreamAnalyzer::NODE_GROUP);
        if (child == nullptr)
        {
            return nullptr;
        }
        *created = true;
    }
    child->m_value[0] += tqReal(used);
    child->m_value[1] += tqReal(allocated);
    child->m_count[0]++;
    child->m_count[1]++;
    return child;
}

// Works from the leaves up. A node with children first hands its own sizes to a child named "self"
// and then takes the sum of its children: an object of 64 bytes owning a chunk of 100 gets a
// "self" of 64 and a total of 164. Leaves keep their values.
void finish(Node* node, tqArray<tqCharString*>* nameCopies)
{
    tqArray<Node*>& children = node->m_children;
    if (children.getSize() == 0)
    {
        return;
    }
    for (Node* child : children)
    {
        finish(child, nameCopies);
    }
    if (node->m_value[0] != 0.0f)
    {
        bool created;
        Node* self = addSizes(node, SELF_NAME, tqInt64(node->m_value[0]), tqInt64(node->m_value[1]),
                              nameCopies, &created);
        // A newly made child was appended last and moves to the front. If a child named "self"
        // already existed, the sizes were added to it and it keeps its place.
        if (created && self == children.back())
        {
            children.popBack();
            children.insertAt(0, self);
        }
    }
    tqReal used = 0.0f;
    tqReal allocated = 0.0f;
    for (const Node* child : children)
    {
        used += child->m_value[0];
        allocated += child->m_value[1];
    }
    node->m_value[0] = used;
    node->m_value[1] = allocated;
}
} // namespace

tqStreamStatisticsCollector::tqStreamStatisticsCollector(const tqVtableClassRegistry* registry,
                                                         tqInt32 initialCapacity)
    : tqStatisticsCollector(registry)
{
    if (initialCapacity > 0)
    {
        m_records.reserveExactly(initialCapacity);
    }
}

tqStreamStatisticsCollector::~tqStreamStatisticsCollector() {}

// Failure is silent: without room or memory the record is dropped and the caller is not told.
void tqStreamStatisticsCollector::appendRecord(char tag, const char* name, tqInt64 usedSize,
                                               tqInt64 allocatedSize)
{
    if (!hasRoom())
    {
        return;
    }
    tqInt32 nameLength = 0;
    tqInt32 n = 0;
    if (name != nullptr)
    {
        while (nameLength < MAX_NAME_LENGTH && name[nameLength] != 0)
        {
            nameLength++;
        }
        // Counts the terminator and rounds up to an even length, so records keep their 16-bit
        // sizes at even offsets: 3 letters take 4 bytes, 4 letters take 6. A null name takes none,
        // while an empty one takes 2.
        n = (nameLength + 1 + 1) & ~1;
    }
    const tqInt32 recordSize = RECORD_HEADER_SIZE + n;
    if (recordSize > RECORD_ROOM)
    {
        const tqInt32 need = m_records.getSize() + recordSize;
        // Growing to at least twice the capacity keeps repeated appends from copying the buffer
        // each time.
        const tqInt32 twice = 2 * m_records.getCapacity();
        if (m_records.reserveExactly(need > twice ? need : twice) != TQ_SUCCESS)
        {
            return;
        }
    }
    char* p = m_records.expandBy(recordSize);
    if (p == nullptr)
    {
        return;
    }
    const tqUint16 used = saturate(usedSize);
    const tqUint16 allocated = saturate(allocatedSize);
    p[0] = tag;
    // The padded name length has a single byte, so MAX_NAME_LENGTH must keep it at 255 or below.
    p[1] = char(tqUint8(n));
    p[2] = char(used & 0xFF);
    p[3] = char(used >> 8);
    p[4] = char(allocated & 0xFF);
    p[5] = char(allocated >> 8);
    if (n > 0)
    {
        std::memcpy(p + RECORD_HEADER_SIZE, name, std::size_t(nameLength));
        // Fills the rest with zeros; at least one is written, which buildNodeTree requires of
        // every name.
        std::memset(p + RECORD_HEADER_SIZE + nameLength, 0, std::size_t(n - nameLength));
    }
}

void tqStreamStatisticsCollector::addChunk(MemoryType, const char* name, const void*, tqInt32 usedSize,
                                           tqInt32 allocatedSize)
{
    if (!hasRoom() || (usedSize == 0 && allocatedSize == 0))
    {
        return;
    }
    // The type and address are not recorded. A missing allocated size stays 0 so that addSizes can
    // replace it on replay.
    appendRecord('C', name, usedSize, allocatedSize != 0 ? getAllocatedSize(allocatedSize) : 0);
}

void tqStreamStatisticsCollector::pushGroup(const char* name)
{
    appendRecord('P', name, 0, 0);
}

void tqStreamStatisticsCollector::popGroup()
{
    appendRecord('p', nullptr, 0, 0);
}

void tqStreamStatisticsCollector::addReferencedObject(const char* name, const tqReferencedObject* object,
                                                      tqInt32 flags)
{
    if (!hasRoom() || object == nullptr)
    {
        return;
    }
    const tqUint64 key = tqUint64(reinterpret_cast<tqUlong>(object));
    // A found key gives an index below the capacity; anything else means the object is new.
    if (m_reportedObjects.findKey(key) < m_reportedObjects.getCapacity())
    {
        return;
    }
    // Must come before the descent into the object: with two objects pointing at each other, the
    // second would otherwise report the first again without end.
    m_reportedObjects.insert(key, 1);
    // An embedded object opens no group and records no size; what it owns goes to the group that
    // is open now.
    if ((flags & FLAG_EMBEDDED) != 0)
    {
        object->collectMemoryStatistics(this, getObjectClass(object));
        return;
    }
    const tqInt32 size = getObjectSize(object);
    // The opening record carries the object's own size, and everything its collectMemoryStatistics
    // reports falls between it and the closing record.
    appendRecord('P', name, size, getAllocatedSize(size));
    object->collectMemoryStatistics(this, getObjectClass(object));
    popGroup();
}

void tqStreamStatisticsCollector::addObject(const tqClass* cls, const char* name, const void* object,
                                            tqInt32 flags)
{
    if (!hasRoom() || object == nullptr || cls == nullptr)
    {
        return;
    }
    const tqUint64 key = tqUint64(reinterpret_cast<tqUlong>(object));
    if (m_reportedObjects.findKey(key) < m_reportedObjects.getCapacity())
    {
        return;
    }
    // The same table as in addReferencedObject, so an address reported by either method is skipped
    // by both.
    m_reportedObjects.insert(key, 1);
    if ((flags & FLAG_EMBEDDED) != 0)
    {
        collectMembers(object, cls);
        return;
    }
    // Without a header to ask, the size comes from the class descriptor, and the reflected members
    // take the place of the virtual call.
    const tqInt32 size = cls->getObjectSize();
    appendRecord('P', name, size, getAllocatedSize(size));
    collectMembers(object, cls);
    popGroup();
}

void tqStreamStatisticsCollector::setStreamData(const void* data, tqInt32 size, tqBool byteSwap)
{
    m_records.clear();
    if (data == nullptr || size <= 0 || m_records.setSize(size) != TQ_SUCCESS)
    {
        return;
    }
    std::memcpy(m_records.begin(), data, std::size_t(size));
    if (!byteSwap)
    {
        return;
    }
    // Only the two 16-bit sizes of each record depend on byte order; the tag, name length and name
    // are single bytes.
    char* p = m_records.begin();
    for (tqInt32 at = 0; size - at >= RECORD_HEADER_SIZE;)
    {
        const tqInt32 n = tqUint8(p[at + 1]);
        // A record cut off by the end of the data stops the swapping, and buildNodeTree stops at
        // the same record.
        if (size - at - RECORD_HEADER_SIZE < n)
        {
            break;
        }
        char t = p[at + 2];
        p[at + 2] = p[at + 3];
        p[at + 3] = t;
        t = p[at + 4];
        p[at + 4] = p[at + 5];
        p[at + 5] = t;
        at += RECORD_HEADER_SIZE + n;
    }
}

void tqStreamStatisticsCollector::reset()
{
    // Addresses left in the table would make the next collection skip those objects.
    m_reportedObjects.clear();
    m_records.clear();
}

void tqStreamStatisticsCollector::buildNodeTree(tqArray<Node*>& roots,
                                                tqArray<tqCharString*>* nameCopies) const
{
    if (roots.getSize() == 0)
    {
        Node* root = new Node(nullptr, "/", tqMonitorStreamAnalyzer::NODE_GROUP);
        if (root == nullptr)
        {
            return;
        }
        roots.pushBack(root);
    }
    // Only the first root is kept, with whatever it already holds; the caller owns it.
    while (roots.getSize() > 1)
    {
        delete roots.back();
        roots.popBack();
    }

    tqInplaceArray<Node*, 32> stack;
    stack.pushBack(roots[0]);
    const char* p = m_records.begin();
    const tqInt32 size = m_records.getSize();
    for (tqInt32 at = 0; at < size;)
    {
        if (size - at < RECORD_HEADER_SIZE)
        {
            return;
        }
        const char tag = p[at];
        const tqInt32 n = tqUint8(p[at + 1]);
        // Malformed data ends the replay here without the totals of finish, so the nodes made so
        // far keep just their own sizes.
        if (size - at - RECORD_HEADER_SIZE < n || (tag != 'C' && tag != 'P' && tag != 'p'))
        {
            return;
        }
        const char* name = "?";
        if (n > 0)
        {
            name = p + at + RECORD_HEADER_SIZE;
            if (std::memchr(name, 0, std::size_t(n)) == nullptr)
            {
                return; // the name would run into the next record
            }
        }
        const tqUint16 used = readSize(p + at + 2);
        const tqUint16 allocated = readSize(p + at + 4);
        if (tag == 'p')
        {
            // The root at the bottom is not popped, so surplus closing records have no effect.
            if (stack.getSize() > 1)
            {
                stack.popBack();
            }
        }
        else
        {
            // Bounds the depth of the tree, and with it the recursion in finish.
            if (tag == 'P' && stack.getSize() > tqMonitorStreamAnalyzer::MAX_TREE_DEPTH)
            {
                return;
            }
            bool created;
            Node* child = addSizes(stack.back(), name, used, allocated, nameCopies, &created);
            if (child == nullptr)
            {
                return;
            }
            if (tag == 'P')
            {
                stack.pushBack(child);
            }
        }
        at += RECORD_HEADER_SIZE + n;
    }
    finish(roots[0], nameCopies);
}

void tqStreamStatisticsCollector::deleteNameCopies(tqArray<tqCharString*>& nameCopies)
{
    for (tqCharString* copy : nameCopies)
    {
        // The copies were built by placement new in addSizes, so the destructor is called by hand
        // and the chunk goes back with the same size and memory class.
        copy->~tqCharString();
        tqThreadMemory::getInstance().deallocateChunk(copy, tqInt32(sizeof(tqCharString)),
                                                      TQ_MEMORY_CLASS_STRING);
    }
    nameCopies.clearAndDeallocate();
}
