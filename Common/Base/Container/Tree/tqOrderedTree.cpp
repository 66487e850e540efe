/*
 * Keeps values in a balanced binary search tree ordered by a compare callback, with copy and
 * destroy callbacks for what the values refer to. Each node has a level: 1 at the bottom, 0 for
 * the sentinel that stands for every missing child, and skew and split restore the level rules by
 * rotation. Insertion and removal record the path down from the root, change one link near the
 * bottom, then walk the path back up, rebalancing and relinking each subtree. The iterator keeps
 * its own stack of nodes, so the tree must not change while one is in use.
 */
#include "Common/Base/Container/Tree/tqOrderedTree.h"

#include "Common/Base/Memory/tqMemoryClasses.h"
#include "Common/Base/Memory/tqThreadMemory.h"

namespace
{
tqOrderedTree::Value copyIdentity(tqOrderedTree::Value v)
{
    return v;
}
} // namespace

tqOrderedTree::tqOrderedTree(CompareFunc compare, CopyFunc copy, DestroyFunc destroy)
{
    // The sentinel links to itself, so code may read the level of a child or grandchild without
    // testing for an end first. Its value 0 is what find and the iterator return when there is
    // nothing to give.
    m_nilNode.m_level = 0;
    m_nilNode.m_value = 0;
    m_nilNode.m_left = &m_nilNode;
    m_nilNode.m_right = &m_nilNode;
    m_nil = &m_nilNode;
    m_root = m_nil;
    m_compare = compare != nullptr ? compare : defaultCompare;
    m_copy = copy != nullptr ? copy : copyIdentity;
    m_destroy = destroy;
    m_count = 0;
}

tqOrderedTree::~tqOrderedTree()
{
    clear();
}

tqOrderedTree::Node* tqOrderedTree::newNode(Value value)
{
    Node* node =
        static_cast<Node*>(tqThreadMemory::getInstance().allocateChunk(sizeof(Node), TQ_MEMORY_CLASS_TREE));
    if (node != nullptr)
    {
        // New nodes always enter at the bottom, hence level 1 with both children the sentinel.
        node->m_level = 1;
        node->m_value = m_copy(value);
        node->m_left = m_nil;
        node->m_right = m_nil;
    }
    return node;
}

void tqOrderedTree::freeNode(Node* node)
{
    tqThreadMemory::getInstance().deallocateChunk(node, sizeof(Node), TQ_MEMORY_CLASS_TREE);
}

// A left child on the same level becomes the parent.
tqOrderedTree::Node* tqOrderedTree::skew(Node* node) const
{
    if (node != m_nil && node->m_left->m_level == node->m_level)
    {
        Node* left = node->m_left;
        node->m_left = left->m_right;
        left->m_right = node;
        return left;
    }
    return node;
}

// Two right links in a row on the same level: the middle node moves up a level.
tqOrderedTree::Node* tqOrderedTree::split(Node* node) const
{
    // Inserting 1, 2, 3 gives a chain of right links on level 1; at node 1 this makes 2 the parent
    // on level 2, with 1 and 3 below it. The sentinel must be excluded: its links lead to itself
    // on an equal level, so its own level would be raised.
    if (node != m_nil && node->m_right->m_right->m_level == node->m_level)
    {
        Node* right = node->m_right;
        node->m_right = right->m_left;
        right->m_left = node;
        right->m_level++;
        return right;
    }
    return node;
}

tqBool tqOrderedTree::insert(Value value)
{
    Node* path[MAX_DEPTH];
    tqBool wentRight[MAX_DEPTH];
    int depth = 0;
    for (Node* node = m_root; node != m_nil;)
    {
        // Checked before anything is allocated or copied, so a refused insertion leaves the tree
        // as it was.
        if (depth == MAX_DEPTH)
        {
            return false;
        }
        // Equal values go left and are stored again; duplicates are not rejected.
        const tqBool right = m_compare(node->m_value, value) < 0;
        path[depth] = node;
        wentRight[depth] = right;
        depth++;
        node = right ? node->m_right : node->m_left;
    }

    Node* node = newNode(value);
    if (node == nullptr)
    {
        return false;
    }
    if (depth == 0)
    {
        m_root = node;
    }
    else if (wentRight[depth - 1])
    {
        path[depth - 1]->m_right = node;
    }
    else
    {
        path[depth - 1]->m_left = node;
    }

    for (int i = depth - 1; i >= 0; i--)
    {
        // Skew comes first because turning a left link into a right one can create the double
        // right link that split resolves. The walk goes upwards since a split raises a level that
        // the parent must then see.
        Node* top = split(skew(path[i]));
        if (i == 0)
        {
            m_root = top;
        }
        else if (wentRight[i - 1])
        {
            path[i - 1]->m_right = top;
        }
        else
        {
            path[i - 1]->m_left = top;
        }
    }
    m_count++;
    return true;
}

tqBool tqOrderedTree::remove(Value value)
{
    Path path;
    // With several equal values, only the first one met on the way down is removed.
    Node* node = findPath(value, path);
    if (node == m_nil || !unlink(node, path))
    {
        return false;
    }
    rebalanceAfterRemoval(path);
    m_count--;
    return true;
}

tqBool tqOrderedTree::stepDown(Path& path, Node* node, tqBool right)
{
    if (path.m_depth == MAX_DEPTH)
    {
        return false;
    }
    path.m_nodes[path.m_depth] = node;
    path.m_wentRight[path.m_depth] = right;
    path.m_depth++;
    return true;
}

void tqOrderedTree::setChild(const Path& path, int depth, Node* child)
{
    // Depth i names the link that leads to the path's entry i, so m_depth itself names the link
    // below the last recorded node; 0 is the root.
    if (depth == 0)
    {
        m_root = child;
    }
    else if (path.m_wentRight[depth - 1])
    {
        path.m_nodes[depth - 1]->m_right = child;
    }
    else
    {
        path.m_nodes[depth - 1]->m_left = child;
    }
}

// On success the path holds the ancestors of the node found, not the node itself. A path that
// would exceed MAX_DEPTH gives the same result as an absent value.
tqOrderedTree::Node* tqOrderedTree::findPath(Value value, Path& path) const
{
    path.m_depth = 0;
    Node* node = m_root;
    while (node != m_nil)
    {
        const int c = m_compare(node->m_value, value);
        if (c == 0)
        {
            return node;
        }
        if (!stepDown(path, node, c < 0))
        {
            return m_nil;
        }
        node = c < 0 ? node->m_right : node->m_left;
    }
    return m_nil;
}

tqBool tqOrderedTree::unlink(Node* node, Path& path)
{
    if (node->m_left != m_nil && node->m_right != m_nil)
    {
        // The heir is the smallest value above: the leftmost node of the right subtree.
        Node* heir = node->m_right;
        // The node joins the path because it stays in place and needs rebalancing too. Both depth
        // checks come before any change, so a failure leaves the tree intact.
        if (!stepDown(path, node, true))
        {
            return false;
        }
        while (heir->m_left != m_nil)
        {
            if (!stepDown(path, heir, false))
            {
                return false;
            }
            heir = heir->m_left;
        }
        if (m_destroy != nullptr)
        {
            m_destroy(node->m_value);
        }
        // The heir's value changes owner without a copy, so the heir is freed without calling
        // m_destroy on it.
        node->m_value = heir->m_value;
        setChild(path, path.m_depth, heir->m_right);
        freeNode(heir);
        return true;
    }
    // At most one child is real here; for a leaf this links in the sentinel.
    setChild(path, path.m_depth, node->m_left != m_nil ? node->m_left : node->m_right);
    if (m_destroy != nullptr)
    {
        m_destroy(node->m_value);
    }
    freeNode(node);
    return true;
}

void tqOrderedTree::rebalanceAfterRemoval(const Path& path)
{
    for (int i = path.m_depth - 1; i >= 0; i--)
    {
        Node* top = path.m_nodes[i];
        // A child may be at most one level below its parent. Removing 1 from the tree 2 (level 2)
        // over 1 and 3 leaves a left child of level 0, so 2 drops to level 1 and keeps 3 as a
        // right link on the same level.
        if (top->m_left->m_level < top->m_level - 1 || top->m_right->m_level < top->m_level - 1)
        {
            top->m_level--;
            if (top->m_right->m_level > top->m_level)
            {
                top->m_right->m_level = top->m_level;
            }
            // Lowering the levels can leave left links on equal levels at the top and at the next
            // two nodes to the right; once these are turned right, two splits break up the
            // resulting chain.
            top = skew(top);
            top->m_right = skew(top->m_right);
            top->m_right->m_right = skew(top->m_right->m_right);
            top = split(top);
            top->m_right = split(top->m_right);
        }
        setChild(path, i, top);
    }
}

tqOrderedTree::Value tqOrderedTree::find(Value key) const
{
    for (Node* node = m_root; node != m_nil;)
    {
        const int c = m_compare(node->m_value, key);
        if (c == 0)
        {
            return node->m_value;
        }
        node = c < 0 ? node->m_right : node->m_left;
    }
    return m_nil->m_value;
}

void tqOrderedTree::clear()
{
    // Rotating right until the root has no left child visits every node without a stack.
    while (m_root != m_nil)
    {
        Node* root = m_root;
        if (root->m_left == m_nil)
        {
            // The root moves on before the node is freed, as its right link is unreadable
            // afterwards.
            m_root = root->m_right;
            if (m_destroy != nullptr)
            {
                m_destroy(root->m_value);
            }
            freeNode(root);
        }
        else
        {
            Node* left = root->m_left;
            root->m_left = left->m_right;
            left->m_right = root;
            m_root = left;
        }
    }
    m_count = 0;
}

// Stacks the node and its descendants along the near side, so the value due first ends on top.
void tqOrderedTree::Iterator::pushExtreme(Node* node, int direction)
{
    while (node != m_tree->m_nil && m_depth < MAX_DEPTH)
    {
        m_stack[m_depth++] = node;
        node = direction == FORWARD ? node->m_left : node->m_right;
    }
}

tqOrderedTree::Value tqOrderedTree::Iterator::begin(const tqOrderedTree& tree, int direction)
{
    m_tree = &tree;
    m_depth = 0;
    pushExtreme(tree.m_root, direction);
    m_current = m_depth > 0 ? m_stack[--m_depth] : tree.m_nil;
    return m_current->m_value;
}

// The direction must be the one given to begin, since the stacked ancestors are those still to
// come in that direction only. A stored value of 0 looks the same as the end.
tqOrderedTree::Value tqOrderedTree::Iterator::next(int direction)
{
    if (m_tree == nullptr || m_current == m_tree->m_nil)
    {
        return 0;
    }
    // After a node come the values of its subtree on the far side, nearest first, then the ancestors
    // still on the stack.
    pushExtreme(direction == FORWARD ? m_current->m_right : m_current->m_left, direction);
    m_current = m_depth > 0 ? m_stack[--m_depth] : m_tree->m_nil;
    return m_current->m_value;
}
