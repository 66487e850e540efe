// Timer tree nodes and the operations that combine and walk trees.

#include <cstring>

#include "Common/Base/Memory/tqMemoryClasses.h"
#include "Common/Base/Memory/tqThreadMemory.h"
#include "Common/Base/Monitor/tqMonitorStreamAnalyzer.h"

// Timer trees are built from nodes that append themselves to their parent's child array, which
// then owns them, so deleting a root frees its whole tree. Nodes are matched by name among
// siblings, and the summing and blending code walks two trees in step on that basis, creating what
// the destination lacks. Each node holds NUM_VALUES pairs of value and count, the columns that
// blending fills one at a time. Navigation treats the tree as a list of visible rows, where
// FLAG_EXPANDED decides whether children show.
typedef tqMonitorStreamAnalyzer::Node Node;

// Being noexcept, a null result makes the new expression yield null without running the
// constructor, which is what the null tests after new rely on.
void* Node::operator new(std::size_t size) noexcept
{
    return tqThreadMemory::getInstance().allocateChunk(tqInt32(size), TQ_MEMORY_CLASS_MONITOR);
}

void Node::operator delete(void* p, std::size_t size)
{
    tqThreadMemory::getInstance().deallocateChunk(p, tqInt32(size), TQ_MEMORY_CLASS_MONITOR);
}

Node::Node(Node* parent, const char* name, tqUint32 type)
{
    for (int i = 0; i < NUM_VALUES; i++)
    {
        m_value[i] = 0.0f;
        m_count[i] = 0;
    }
    m_absoluteStartTime = 0.0;
    m_parent = parent;
    m_name = name;
    m_userFlags = 0;
    m_type = type;
    // A node with a parent belongs to it from here on. A node without one is a root, and its
    // creator must destroy it.
    if (parent != nullptr)
    {
        parent->m_children.pushBack(this);
    }
}

// Children go first, recursively. The node does not take itself out of its parent's array, so a
// tree is deleted from its root.
Node::~Node()
{
    for (Node* child : m_children)
    {
        delete child;
    }
    m_children.clearAndDeallocate();
}

// Bit 0 of flags decides whether the storage is freed too. Without it the node is only destroyed
// and the memory stays with the caller.
Node* Node::deletingDestructor(tqUint32 flags)
{
    this->~Node();
    if ((flags & 1) != 0)
    {
        Node::operator delete(this, sizeof(Node));
    }
    return this;
}

// Two null names are equal; a null name never equals a text, not even an empty one.
static bool namesEqual(const char* a, const char* b)
{
    if (a == b)
    {
        return true;
    }
    return a != nullptr && b != nullptr && std::strcmp(a, b) == 0;
}

// The type is not compared when merging, so it matters only for a new node. Without merge,
// siblings of the same name can arise.
Node* tqMonitorStreamAnalyzer::getOrCreateChild(Node* parent, const char* name, tqUint32 type, tqBool merge)
{
    if (merge)
    {
        for (Node* child : parent->m_children)
        {
            if (namesEqual(child->m_name, name))
            {
                return child;
            }
        }
    }
    return new Node(parent, name, type);
}

Node* tqMonitorStreamAnalyzer::findChildByName(const Node* parent, const char* name, tqBool firstIfNone)
{
    for (Node* child : parent->m_children)
    {
        if (namesEqual(child->m_name, name))
        {
            return child;
        }
    }
    if (firstIfNone && parent->m_children.getSize() > 0)
    {
        return parent->m_children[0];
    }
    return nullptr;
}

// Resumes behind after, so that repeated calls visit siblings sharing a name; a node that is not a
// child of parent gives null.
Node* tqMonitorStreamAnalyzer::findNextChildByName(const Node* parent, const char* name, const Node* after)
{
    const tqArray<Node*>& children = parent->m_children;
    tqInt32 i = children.indexOf(const_cast<Node*>(after));
    if (i < 0)
    {
        return nullptr;
    }
    for (i++; i < children.getSize(); i++)
    {
        if (namesEqual(children[i]->m_name, name))
        {
            return children[i];
        }
    }
    return nullptr;
}

// Only the children of source are added, not its own values. Source siblings of one name fold
// together: two with value 1 and 2 and count 1 each become one child with value 3 and count 2.
void tqMonitorStreamAnalyzer::sumTrees(Node* destination, const Node* source)
{
    for (const Node* sourceChild : source->m_children)
    {
        Node* child = findChildByName(destination, sourceChild->m_name, false);
        if (child == nullptr)
        {
            child = new Node(destination, sourceChild->m_name, sourceChild->m_type);
            if (child == nullptr)
            {
                // Without memory this subtree is left out and the remaining siblings are still
                // summed.
                continue;
            }
        }
        for (int i = 0; i < NUM_VALUES; i++)
        {
            child->m_value[i] += sourceChild->m_value[i];
            child->m_count[i] = tqUint16(child->m_count[i] + sourceChild->m_count[i]);
        }
        sumTrees(child, sourceChild);
    }
}

void tqMonitorStreamAnalyzer::scaleColumn(Node* node, tqInt32 column, tqReal factor)
{
    if (column < 0 || column >= NUM_VALUES)
    {
        return;
    }
    node->m_value[column] *= factor;
    // A blend sets the count again for nodes the source has; the others stay at 0, which printTree
    // takes as no sample.
    node->m_count[column] = 0;
    for (Node* child : node->m_children)
    {
        scaleColumn(child, column, factor);
    }
}

// Expects the column to be scaled by keep already. With keep 0.75, an old value of 4 is 3 by now,
// and a source value of 8 adds 2, giving 5.
static void blendChildren(Node* destination, const Node* source, int column, int sourceColumn, tqReal keep)
{
    tqInt32 hint = 0;
    for (const Node* sourceChild : source->m_children)
    {
        // Trees of consecutive frames mostly have their children in the same order.
        tqArray<Node*>& children = destination->m_children;
        Node* child = nullptr;
        if (hint < children.getSize() && namesEqual(children[hint]->m_name, sourceChild->m_name))
        {
            child = children[hint];
        }
        else
        {
            for (tqInt32 i = 0; i < children.getSize(); i++)
            {
                if (namesEqual(children[i]->m_name, sourceChild->m_name))
                {
                    child = children[i];
                    hint = i;
                    break;
                }
            }
        }
        if (child == nullptr)
        {
            child = new Node(destination, sourceChild->m_name, sourceChild->m_type);
            if (child == nullptr)
            {
                continue;
            }
            // The constructor appended the new node, so it is the last child.
            hint = children.getSize() - 1;
        }
        hint++;
        child->m_value[column] += (1.0f - keep) * sourceChild->m_value[sourceColumn];
        child->m_count[column] = sourceChild->m_count[sourceColumn];
        blendChildren(child, sourceChild, column, sourceColumn, keep);
    }
}

void tqMonitorStreamAnalyzer::blendTreeIntoColumn(Node* destination, const Node* source,
                                                  tqInt32 destinationColumn, tqInt32 sourceColumn,
                                                  tqReal factor)
{
    // The whole tree is scaled before blending, so timers missing from the source fade as well. A
    // factor of 0 replaces the column by the source's.
    scaleColumn(destination, destinationColumn, factor);
    if (destinationColumn < 0 || sourceColumn < 0 || sourceColumn >= NUM_VALUES)
    {
        return;
    }
    const int column = destinationColumn < 6 ? destinationColumn : 6;
    blendChildren(destination, source, column, sourceColumn, factor);
}

static bool isExpanded(const Node* node)
{
    return (node->m_userFlags & Node::FLAG_EXPANDED) != 0;
}

static bool isRoot(const Node* node)
{
    return node->m_parent == nullptr;
}

// The row above is the last visible descendant of the previous sibling, or else the parent. The
// root is no row, so its first child stays where it is.
static Node* navigateUp(Node* node)
{
    Node* parent = node->m_parent;
    if (parent == nullptr)
    {
        return node;
    }
    const tqInt32 index = parent->m_children.indexOf(node);
    if (index > 0)
    {
        Node* n = parent->m_children[index - 1];
        while (n->m_children.getSize() > 0 && isExpanded(n))
        {
            n = n->m_children.back();
        }
        return n;
    }
    return isRoot(parent) ? node : parent;
}

static Node* navigateDown(Node* node)
{
    if (node->m_children.getSize() > 0 && isExpanded(node))
    {
        return node->m_children[0];
    }
    // Climbs until some ancestor has a next sibling; on the last row there is none and the node
    // stays.
    for (Node* n = node; n->m_parent != nullptr; n = n->m_parent)
    {
        const tqArray<Node*>& siblings = n->m_parent->m_children;
        const tqInt32 index = siblings.indexOf(n);
        if (index >= 0 && index + 1 < siblings.getSize())
        {
            return siblings[index + 1];
        }
    }
    return node;
}

static Node* navigateLeft(Node* node)
{
    if (isExpanded(node))
    {
        node->m_userFlags &= ~tqUint32(Node::FLAG_EXPANDED);
        return node;
    }
    Node* parent = node->m_parent;
    if (parent == nullptr || isRoot(parent))
    {
        return node;
    }
    // An already collapsed node passes the step on to its parent, unless that is the root.
    parent->m_userFlags &= ~tqUint32(Node::FLAG_EXPANDED);
    return parent;
}

// The steps run in this order, each from the node the one before gave. Right only expands and does
// not move.
Node* tqMonitorStreamAnalyzer::navigate(tqBool up, tqBool down, tqBool left, tqBool right, Node* node)
{
    if (node == nullptr)
    {
        return nullptr;
    }
    if (up)
    {
        node = navigateUp(node);
    }
    if (down)
    {
        node = navigateDown(node);
    }
    if (left)
    {
        node = navigateLeft(node);
    }
    if (right)
    {
        node->m_userFlags |= Node::FLAG_EXPANDED;
    }
    return node;
}

// Both divisions truncate: for 100, 8, 2, 5, 1 it is 12, then 10 / 5 = 2, then 1. A zero divisor
// gives 0.
tqInt32 tqMonitorStreamAnalyzer::offsetQuotient(tqInt32 a, tqInt32 b, tqInt32 c, tqInt32 d, tqInt32 e)
{
    if (b == 0 || d == 0)
    {
        return 0;
    }
    // 64-bit steps, so that no quotient of 32-bit values overflows (INT_MIN / -1).
    const tqInt64 q = (tqInt64(a) / b - c) / d - e;
    return tqInt32(q);
}

// 5 gives 8, 8 stays 8, and anything below 2 gives 1. The limit keeps the shift from overflowing,
// so n above 1 << 30 gives 1 << 30.
tqInt32 tqMonitorStreamAnalyzer::nextPowerOfTwo(tqInt32 n)
{
    tqInt32 p = 1;
    while (p < n && p < (1 << 30))
    {
        p <<= 1;
    }
    return p;
}
