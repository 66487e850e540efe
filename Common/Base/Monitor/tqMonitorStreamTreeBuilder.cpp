// Building one frame's timer tree from its records.

#include "Common/Base/Monitor/tqMonitorStream.h"
#include "Common/Base/Monitor/tqMonitorStreamAnalyzer.h"
#include "Common/Base/Monitor/tqMonitorStreamRecords.h"

using namespace tqMonitorStreamRecords;

typedef tqMonitorStreamAnalyzer::Node Node;

namespace
{
// The raw counter readings of a timer that is still open. The command string is pointed to, not
// copied, so it must stay alive during the parse.
struct BeginRecord
{
    const char* m_command; // the command string
    tqUint32 m_timer0;
    tqUint32 m_timer1;
};

// Elapsed ticks between two readings of a 32-bit counter: one wrap-around is absorbed.
tqReal elapsed(tqUint32 begin, tqUint32 end)
{
    // The unsigned difference is taken modulo 2^32, so begin 0xFFFFFFF0 and end 0x10 give 32. Read
    // as signed, a difference of 2^31 or more turns negative, and the addition restores it:
    // 3000000000 reads as -1294967296.
    tqReal d = tqReal(tqInt32(end - begin));
    if (d < 0.0f)
    {
        d += 4294967296.0f;
    }
    return d;
}

// Runs when a timer ends. Times and counts add up, so a merged node holds totals, while its start
// time is overwritten and ends up as that of the last call. A counter whose index is out of range
// is skipped.
void receiveTime(Node* node, const tqMonitorStreamFrameInfo& info, const BeginRecord& begin, tqUint32 end0,
                 tqUint32 end1)
{
    const tqInt32 i0 = info.m_indexOfTimer0;
    if (i0 >= 0 && i0 < tqMonitorStreamAnalyzer::NUM_VALUES)
    {
        node->m_value[i0] += elapsed(begin.m_timer0, end0) * info.m_timerFactor0;
        node->m_count[i0]++;
    }
    const tqInt32 i1 = info.m_indexOfTimer1;
    if (i1 >= 0 && i1 < tqMonitorStreamAnalyzer::NUM_VALUES)
    {
        node->m_value[i1] += elapsed(begin.m_timer1, end1) * info.m_timerFactor1;
        node->m_count[i1]++;
    }
    if (info.m_absoluteTimeCounter == tqMonitorStreamFrameInfo::ABSOLUTE_TIME_TIMER_0)
    {
        node->m_absoluteStartTime = tqDouble64(begin.m_timer0) * tqDouble64(info.m_timerFactor0);
    }
    else if (info.m_absoluteTimeCounter == tqMonitorStreamFrameInfo::ABSOLUTE_TIME_TIMER_1)
    {
        node->m_absoluteStartTime = tqDouble64(begin.m_timer1) * tqDouble64(info.m_timerFactor1);
    }
}

bool namesEqual(const char* a, const char* b)
{
    while (*a != 0 && *a == *b)
    {
        a++;
        b++;
    }
    return *a == *b;
}

// The caller's current node walks the tree while m_stack holds the open begin records; groups
// change the depth but have no stack entry. After a step returns false the two may disagree, so
// the parse must stop.
class TreeBuilder
{
public:
    TreeBuilder(const tqMonitorStreamFrameInfo& info, tqBool merge) : m_info(info), m_merge(merge), m_depth(0)
    {
    }

    // Steps into a child of current; false when the tree would grow too deep or no memory is left.
    bool descend(Node*& current, const char* name, tqUint32 type)
    {
        if (m_depth >= tqMonitorStreamAnalyzer::MAX_TREE_DEPTH)
        {
            return false;
        }
        Node* child = tqMonitorStreamAnalyzer::getOrCreateChild(current, name, type, m_merge);
        if (child == nullptr)
        {
            return false;
        }
        current = child;
        m_depth++;
        return true;
    }

    // False at the root, so an end record with no matching begin ends the parse.
    bool ascend(Node*& current)
    {
        if (current->m_parent == nullptr)
        {
            return false;
        }
        current = current->m_parent;
        m_depth--;
        return true;
    }

    bool push(const char* command, tqUint32 t0, tqUint32 t1)
    {
        const BeginRecord r = {command, t0, t1};
        // Whether pushBack succeeded is seen from the size alone.
        const tqInt32 size = m_stack.getSize();
        m_stack.pushBack(r);
        return m_stack.getSize() == size + 1;
    }

    // Applies the record of size bytes at p, whose command string is command, to the tree; false when
    // it does not fit the tree as built so far, which ends the parse.
    bool apply(Node*& current, const char* command, const char* p, int size,
               const tqMonitorStreamNameTable& names)
    {
        typedef tqMonitorStreamAnalyzer A;
        const char* name = getCommandName(command);
        const tqUint32 t0 = size >= 12 ? readWord(p + 4) : 0;
        const tqUint32 t1 = size >= 12 ? readWord(p + 8) : 0;
        switch (command[0])
        {
        case 'T':
            return descend(current, name, A::NODE_TIMER) && push(command, t0, t1);
        case 'E':
            return endTimer(current, name, t0, t1);
        case 'L':
        {
            // An 'L' record also names the list's first part, so it opens two levels and two stack
            // entries with the same readings; 'l' closes both.
            const char* split = names.getName(readWord(p + 12));
            return split != nullptr && push(command, t0, t1) && descend(current, name, A::NODE_TIMER) &&
                   push(split, t0, t1) && descend(current, getCommandName(split), A::NODE_TIMER);
        }
        case 'S':
            return splitList(current, command, name, t0, t1);
        case 'l':
            return endList(current, t0, t1);
        case 'M':
            return addValue(current, name, p);
        case 'P':
            return descend(current, name, A::NODE_GROUP);
        case 'p':
            return ascend(current);
        default: // 'N' and 'F' carry nothing
            return true;
        }
    }

    // 'E': the open timer, whose name the record repeats unless it is empty, receives its time.
    bool endTimer(Node*& current, const char* name, tqUint32 t0, tqUint32 t1)
    {
        // Checked before anything changes, so a mismatch leaves the tree as it was.
        if (m_stack.getSize() == 0 ||
            (name[0] != 0 && !namesEqual(name, getCommandName(m_stack.back().m_command))))
        {
            return false;
        }
        receiveTime(current, m_info, m_stack.back(), t0, t1);
        m_stack.popBack();
        return ascend(current);
    }

    // 'S': the list's open part receives its time and the next part opens beside it.
    bool splitList(Node*& current, const char* command, const char* name, tqUint32 t0, tqUint32 t1)
    {
        if (m_stack.getSize() == 0 || current->m_parent == nullptr)
        {
            return false;
        }
        receiveTime(current, m_info, m_stack.back(), t0, t1);
        ascend(current);
        const bool ok = descend(current, name, tqMonitorStreamAnalyzer::NODE_TIMER);
        // The next part starts with the readings that ended the last, so no time is lost between
        // parts. The stack entry is replaced in place, since the number of open records stays the
        // same.
        const BeginRecord r = {command, t0, t1};
        m_stack.back() = r;
        return ok;
    }

    // 'l': the open part and then the list receive their times.
    bool endList(Node*& current, tqUint32 t0, tqUint32 t1)
    {
        // The list and its part must both be open, the top entry being an 'S'. With list start
        // 100, split 150 and end 180, the parts get 50 and 30 and the list 80.
        if (m_stack.getSize() < 2 || m_stack.back().m_command[0] != 'S' || current->m_parent == nullptr)
        {
            return false;
        }
        receiveTime(current, m_info, m_stack.back(), t0, t1);
        m_stack.popBack();
        ascend(current);
        receiveTime(current, m_info, m_stack.back(), t0, t1);
        m_stack.popBack();
        return ascend(current);
    }

    // 'M': a sample added to the value node of that name.
    bool addValue(Node* current, const char* name, const char* p)
    {
        Node* value = nullptr;
        if (m_depth < tqMonitorStreamAnalyzer::MAX_TREE_DEPTH)
        {
            // A value node is a leaf: current does not move and the depth does not change.
            value = tqMonitorStreamAnalyzer::getOrCreateChild(current, name,
                                                              tqMonitorStreamAnalyzer::NODE_VALUE, m_merge);
        }
        if (value == nullptr)
        {
            return false;
        }
        tqReal sample;
        // Copied bytewise because the record need not be aligned for a float.
        std::memcpy(&sample, p + 4, 4);
        value->m_value[0] += sample;
        value->m_count[0]++;
        return true;
    }

    const tqMonitorStreamFrameInfo& m_info;
    tqBool m_merge;
    int m_depth;
    tqInplaceArray<BeginRecord, 16> m_stack;
};
} // namespace

// Returns the tree built up to the point where parsing stopped, be it the end of the data or a
// record that does not fit. The caller owns the root. Timers still open at that point have not
// received their time.
Node* tqMonitorStreamAnalyzer::makeTreeForFrame(const char* start, const char* end,
                                                const tqMonitorStreamFrameInfo& frameInfo,
                                                const char* rootName, tqBool merge,
                                                const tqMonitorStreamNameTable& names)
{
    Node* root = new Node(nullptr, rootName, NODE_GROUP);
    if (root == nullptr)
    {
        return nullptr;
    }
    TreeBuilder b(frameInfo, merge);
    Node* current = root;
    const char* p = start;
    while (p != nullptr && fits(p, end, 4))
    {
        const tqUint32 word = readWord(p);
        if (word < tqMonitorStream::FIRST_COMMAND_WORD)
        {
            // Words below the first command value are not records and are stepped over one at a
            // time.
            p += 4;
            continue;
        }
        const char* command = names.getName(word);
        if (command == nullptr)
        {
            break;
        }
        const int size = getRecordSize(command[0]);
        // The order matters: a zero size would never advance p, and the record must lie within the
        // data before apply reads it.
        if (size == 0 || !fits(p, end, size) || !b.apply(current, command, p, size, names))
        {
            break;
        }
        p += size;
    }
    return root;
}
