#pragma once
// A balanced binary search tree of pointer-wide values (usually pointers) ordered by a caller's compare
// function. Every node keeps a level number (a level-balanced tree kept by skew and split rotations),
// and one sentinel node per tree stands for every empty link. Equal values are allowed. Iterators
// walk in order with a stack of their own, so nodes need no parent links.

#include "Common/Base/tqBaseTypes.h"

class tqOrderedTree
{
public:
    typedef tqUlong Value;
    // Negative, 0 or positive as a is below, equal to or above b.
    typedef int (*CompareFunc)(Value a, Value b);
    // The value to store for an inserted one.
    typedef Value (*CopyFunc)(Value v);
    // Called once for every stored value that leaves the tree.
    typedef void (*DestroyFunc)(Value v);

    // Deeper than any tree whose count fits in 32 bits can grow.
    static constexpr int MAX_DEPTH = 64;

    struct Node
    {
        tqInt32 m_level; // 1 for a leaf, 0 for the sentinel
        Value m_value;
        Node* m_left;
        Node* m_right;
    };

    // Null callbacks take the defaults: a three-way comparison of the values, the value itself as
    // the copy, nothing on destruction.
    explicit tqOrderedTree(CompareFunc compare = nullptr, CopyFunc copy = nullptr,
                           DestroyFunc destroy = nullptr);
    ~tqOrderedTree();

    tqOrderedTree(const tqOrderedTree&) = delete;
    tqOrderedTree& operator=(const tqOrderedTree&) = delete;

    // Stores copy (value) in a new node; false only when no node could be allocated. A value equal to
    // a node's goes into its left subtree.
    tqBool insert(Value value);
    // Removes one stored value that compares equal; false when none does.
    tqBool remove(Value value);
    // The stored value that compares equal to key, or 0 when none does.
    Value find(Value key) const;
    // Destroys every value and frees every node, without recursion.
    void clear();

    tqInt32 getSize() const { return m_count; }

    static int defaultCompare(Value a, Value b) { return a < b ? -1 : (a > b ? 1 : 0); }

    class Iterator
    {
    public:
        enum Direction
        {
            FORWARD = 0, // from the smallest value up
            BACKWARD = 1 // from the largest value down
        };

        Iterator() : m_tree(nullptr), m_current(nullptr), m_depth(0) {}

        // The first value in that direction; 0 when the tree is empty.
        Value begin(const tqOrderedTree& tree, int direction);
        // The next value in that direction; 0 at the end.
        Value next(int direction);
        // False once the walk has passed its last value (tells a stored 0 from the end).
        tqBool isValid() const { return m_tree != nullptr && m_current != m_tree->m_nil; }

    private:
        void pushExtreme(Node* node, int direction);

        const tqOrderedTree* m_tree;
        Node* m_current;
        Node* m_stack[MAX_DEPTH];
        tqInt32 m_depth;
    };

protected:
    friend class Iterator;
    friend struct tqOrderedTreeTestAccess;

    // The nodes from the root down to a place in the tree, and the side taken below each.
    struct Path
    {
        Node* m_nodes[MAX_DEPTH];
        tqBool m_wentRight[MAX_DEPTH];
        int m_depth;
    };
    // Steps down from node to the side given; false when the path is as deep as it can be.
    static tqBool stepDown(Path& path, Node* node, tqBool right);
    // Hangs child where the path's node at depth hangs (the root at depth 0).
    void setChild(const Path& path, int depth, Node* child);
    // The node holding a value equal to value, with the path to it; the sentinel when none does (or
    // none within MAX_DEPTH).
    Node* findPath(Value value, Path& path) const;
    // Takes node out of the tree, its value destroyed; false, with nothing changed, when the heir of a
    // node with two children lies deeper than MAX_DEPTH. The path ends above the node freed.
    tqBool unlink(Node* node, Path& path);
    // Restores the levels along the path, bottom up, after a removal below it.
    void rebalanceAfterRemoval(const Path& path);

    Node* skew(Node* node) const;
    Node* split(Node* node) const;
    Node* newNode(Value value);
    void freeNode(Node* node);

    Node* m_root;
    Node* m_nil; // level 0, value 0, both links to itself
    CompareFunc m_compare;
    CopyFunc m_copy;
    DestroyFunc m_destroy;
    tqInt32 m_count;
    Node m_nilNode;
};
