// Building one frame's timer tree from its records.

#include "Common/Base/Monitor/tqMonitorStream.h"
#include "Common/Base/Monitor/tqMonitorStreamAnalyzer.h"
#include "Common/Base/Monitor/tqMonitorStreamRecords.h"

using namespace tqMonitorStreamRecords;

typedef tqMonitorStreamAnalyzer::Node Node;

namespace
{
struct BeginRecord
{
    const char* m_command; // the command string
    tqUint32 m_timer0;
    tqUint32 m_timer1;
};

// Elapsed ticks between two readings of a 32-bit counter: one wrap-around is absorbed.
tqReal elapsed(tqUint32 begin, tqUint32 end)
{
    tqReal d = tqReal(tqInt32(end - begin));
    if (d < 0.0f)
    {
        d += 4294967296.0f;
    }
    return d;
}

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
        const tqInt32 size = m_stack.getSize();
        m_stack.pushBack(r);
        return m_stack.getSize() == size + 1;
    }

    const tqMonitorStreamFrameInfo& m_info;
    tqBool m_merge;
    int m_depth;
    tqInplaceArray<BeginRecord, 16> m_stack;
};
} // namespace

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
    tqInplaceArray<BeginRecord, 16>& stack = b.m_stack;
    Node* current = root;

    const char* p = start;
    while (p != nullptr && fits(p, end, 4))
    {
        const tqUint32 word = readWord(p);
        if (word < tqMonitorStream::FIRST_COMMAND_WORD)
        {
            p += 4;
            continue;
        }
        const char* command = names.getName(word);
        if (command == nullptr)
        {
            break;
        }
        const char letter = command[0];
        const int size = getRecordSize(letter);
        if (size == 0 || !fits(p, end, size))
        {
            break;
        }
        const char* name = getCommandName(command);
        const tqUint32 t0 = size >= 12 ? readWord(p + 4) : 0;
        const tqUint32 t1 = size >= 12 ? readWord(p + 8) : 0;

        bool ok = true;
        switch (letter)
        {
        case 'T':
            ok = b.descend(current, name, NODE_TIMER) && b.push(command, t0, t1);
            break;
        case 'E':
            if (stack.getSize() == 0 ||
                (name[0] != 0 && !namesEqual(name, getCommandName(stack.back().m_command))))
            {
                ok = false;
                break;
            }
            receiveTime(current, frameInfo, stack.back(), t0, t1);
            stack.popBack();
            ok = b.ascend(current);
            break;
        case 'L':
        {
            const char* split = names.getName(readWord(p + 12));
            if (split == nullptr || !b.push(command, t0, t1) || !b.descend(current, name, NODE_TIMER) ||
                !b.push(split, t0, t1) || !b.descend(current, getCommandName(split), NODE_TIMER))
            {
                ok = false;
            }
            break;
        }
        case 'S':
        {
            Node* list = current->m_parent;
            if (stack.getSize() == 0 || list == nullptr)
            {
                ok = false;
                break;
            }
            receiveTime(current, frameInfo, stack.back(), t0, t1);
            b.ascend(current);
            ok = b.descend(current, name, NODE_TIMER);
            const BeginRecord r = {command, t0, t1};
            stack.back() = r;
            break;
        }
        case 'l':
        {
            const tqInt32 n = stack.getSize();
            if (n < 2 || stack.back().m_command[0] != 'S' || current->m_parent == nullptr)
            {
                ok = false;
                break;
            }
            receiveTime(current, frameInfo, stack.back(), t0, t1);
            stack.popBack();
            b.ascend(current);
            receiveTime(current, frameInfo, stack.back(), t0, t1);
            stack.popBack();
            ok = b.ascend(current);
            break;
        }
        case 'M':
        {
            Node* value = nullptr;
            if (b.m_depth < MAX_TREE_DEPTH)
            {
                value = getOrCreateChild(current, name, NODE_VALUE, merge);
            }
            if (value == nullptr)
            {
                ok = false;
                break;
            }
            tqReal sample;
            std::memcpy(&sample, p + 4, 4);
            value->m_value[0] += sample;
            value->m_count[0]++;
            break;
        }
        case 'P':
            ok = b.descend(current, name, NODE_GROUP);
            break;
        case 'p':
            ok = b.ascend(current);
            break;
        default: // 'N' and 'F' carry nothing
            break;
        }
        if (!ok)
        {
            break;
        }
        p += size;
    }
    return root;
}
