// Local frames: transforms to the root, the nearby-frame search and reference handling, on frames built
// in code and on frames finished in place the way loaded data is.

#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Common/Base/Math/Quaternion/tqQuaternion.h"
#include "Common/Base/Types/LocalFrame/tqLocalFrameCollector.h"
#include "Common/Base/Types/LocalFrame/tqLocalFrameGroup.h"
#include "Common/Base/Types/LocalFrame/tqSimpleLocalFrame.h"
#include "Tests/Base/Support/tqTestMemory.h"

// Loaded frames are written field by field before their virtual table is installed.
#pragma GCC diagnostic ignored "-Winvalid-offsetof"

namespace
{
// The pointer holds no reference, so a result may be read only while the frame tree is alive.
struct Found
{
    const tqLocalFrame* m_frame;
    tqReal m_distance;
};

// Keeps the frames in the order in which the search reports them, so the tests can check the
// traversal order as well as the distances.
class RecordingCollector : public tqLocalFrameCollector
{
public:
    void addFrame(const tqLocalFrame* frame, tqReal distance) override
    {
        m_found.push_back({frame, distance});
    }

    std::vector<std::string> names() const
    {
        std::vector<std::string> result;
        for (const Found& f : m_found)
        {
            result.push_back(f.m_frame->getName());
        }
        return result;
    }

    std::vector<Found> m_found;
};

// The angle is in radians and the callers pass axes of unit length. The result rotates first and
// then translates.
tqTransform makeTransform(const tqVector4& axis, tqReal angle, const tqVector4& translation)
{
    tqQuaternion q;
    q.setAxisAngle(axis, angle);
    return tqTransform(q, translation);
}

class LocalFrameTest : public ::testing::Test
{
protected:
    // A heap frame (so that its references are counted) attached under parent, which takes over the
    // creator's reference.
    tqSimpleLocalFrame* makeFrame(const char* name, const tqTransform& transform, tqSimpleLocalFrame* parent)
    {
        // A new frame starts with one reference, which belongs to its creator.
        tqSimpleLocalFrame* frame = new tqSimpleLocalFrame();
        frame->m_name = name;
        frame->setLocalTransform(transform);
        if (parent != nullptr)
        {
            // Both links are needed: the nearby search goes down through the children, while the
            // transform to the root goes up through the parent pointers. The push adds no
            // reference, it hands over the creator's, so the parent's destruction releases the
            // child.
            parent->m_children.pushBack(frame);
            frame->setParentFrame(parent);
        }
        // With a parent the returned pointer is only borrowed, and the test releases just the
        // root. Without one the caller has to release the frame.
        return frame;
    }

    tqTestMemory m_memory;
};

TEST_F(LocalFrameTest, RootFrameGivesItsLocalTransformExactly)
{
    const tqTransform t = makeTransform(tqVector4(0, 0, 1), 0.7f, tqVector4(1.5f, -2.0f, 3.25f));
    tqSimpleLocalFrame* root = makeFrame("root", t, nullptr);
    tqTransform toRoot;
    root->getTransformToRoot(toRoot);
    // Compared byte by byte: a frame without a parent must hand back its transform as stored,
    // since even a multiplication by identity could change bits.
    EXPECT_EQ(std::memcmp(&toRoot, &t, sizeof(t)), 0);
    tqVector4 position;
    root->getPositionInRoot(position);
    EXPECT_EQ(position(0), 1.5f);
    EXPECT_EQ(position(1), -2.0f);
    EXPECT_EQ(position(2), 3.25f);
    root->getLocalPosition(position);
    EXPECT_EQ(position(2), 3.25f);
    root->removeReference();
}

TEST_F(LocalFrameTest, TransformsComposeFromTheRootDown)
{
    // 1.5707964 is a quarter turn in radians.
    const tqTransform rootT = makeTransform(tqVector4(0, 0, 1), 1.5707964f, tqVector4(10, 0, 0));
    const tqTransform midT = makeTransform(tqVector4(1, 0, 0), 0.5f, tqVector4(0, 2, 0));
    const tqTransform leafT = makeTransform(tqVector4(0, 1, 0), -0.8f, tqVector4(0, 0, 3));
    tqSimpleLocalFrame* root = makeFrame("root", rootT, nullptr);
    tqSimpleLocalFrame* mid = makeFrame("mid", midT, root);
    tqSimpleLocalFrame* leaf = makeFrame("leaf", leafT, mid);

    tqTransform toRoot;
    leaf->getTransformToRoot(toRoot);
    // The product is built as (root * mid) * leaf. Grouping it as root * (mid * leaf) is equal in
    // mathematics but may round differently, and the byte comparison below would notice.
    tqTransform rootMid;
    rootMid.setMul(rootT, midT);
    tqTransform expected;
    expected.setMul(rootMid, leafT);
    EXPECT_EQ(std::memcmp(&toRoot, &expected, sizeof(expected)), 0) << "root first, then down the chain";

    // A point of the leaf's space lands where applying the frames one by one, leaf first, puts it.
    const tqVector4 p(0.25f, -1.0f, 2.0f);
    tqVector4 stepwise = p;
    for (const tqTransform* t : {&leafT, &midT, &rootT})
    {
        tqVector4 next;
        next.setTransformedPoint(*t, stepwise);
        stepwise = next;
    }
    tqVector4 direct;
    direct.setTransformedPoint(toRoot, p);
    for (int i = 0; i < 3; ++i)
    {
        // A tolerance is needed here, because transforming a point three times rounds differently
        // from using the combined transform once.
        EXPECT_NEAR(direct(i), stepwise(i), 1e-5f) << i;
    }

    tqVector4 position;
    leaf->getPositionInRoot(position);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_NEAR(position(i), toRoot.getTranslation()(i), 1e-5f) << i;
    }
    // The fourth component has to be cleared and not left with whatever the calculation produced.
    EXPECT_EQ(position(3), 0.0f);
    root->removeReference();
}

TEST_F(LocalFrameTest, NearbyFramesComeDepthFirstWithParentSpaceDistances)
{
    // The root turns its space a quarter turn about z: its x axis points along the parent's y axis.
    tqSimpleLocalFrame* root =
        makeFrame("root", makeTransform(tqVector4(0, 0, 1), 1.5707964f, tqVector4(10, 0, 0)), nullptr);
    // In the root's space a sits at (1, 0, 0), exactly on the query point. Its child a1 shares
    // that place and a2 is 0.5 away along z; b is at the root's origin, 1 away, and far is 49
    // away.
    tqSimpleLocalFrame* a = makeFrame("a", makeTransform(tqVector4(0, 0, 1), 0, tqVector4(1, 0, 0)), root);
    makeFrame("a1", makeTransform(tqVector4(0, 0, 1), 0, tqVector4(0, 0, 0)), a);
    makeFrame("a2", makeTransform(tqVector4(0, 0, 1), 0, tqVector4(0, 0, 0.5f)), a);
    makeFrame("b", makeTransform(tqVector4(0, 0, 1), 0, tqVector4(0, 0, 0)), root);
    makeFrame("far", makeTransform(tqVector4(0, 0, 1), 0, tqVector4(50, 0, 0)), root);

    // (10, 1, 0) in the root's parent space is (1, 0, 0) in the root's space.
    RecordingCollector collector;
    // The query point is given in the space of the root's parent, the same space as the root's own
    // translation: (10, 1, 0) is 1 away from (10, 0, 0). For each level below, the search has to
    // convert the point into that frame's space.
    root->getNearbyFrames(tqVector4(10, 1, 0), 1.0f, collector);
    // A frame comes before its children, and all of a's children come before its sibling b.
    const std::vector<std::string> expected = {"root", "a", "a1", "a2", "b"};
    ASSERT_EQ(collector.names(), expected);
    EXPECT_NEAR(collector.m_found[0].m_distance, 1.0f, 1e-6f) << "exactly at the limit still counts";
    EXPECT_NEAR(collector.m_found[1].m_distance, 0.0f, 1e-6f);
    EXPECT_NEAR(collector.m_found[2].m_distance, 0.0f, 1e-6f);
    EXPECT_NEAR(collector.m_found[3].m_distance, 0.5f, 1e-6f);
    EXPECT_NEAR(collector.m_found[4].m_distance, 1.0f, 1e-6f);

    RecordingCollector tight;
    // With the limit 0.25 the root itself, 1 away, is left out, yet a and a1 are found: a frame
    // out of range must not end the search below it.
    root->getNearbyFrames(tqVector4(10, 1, 0), 0.25f, tight);
    EXPECT_EQ(tight.names(), (std::vector<std::string>{"a", "a1"}));
    root->removeReference();
}

TEST_F(LocalFrameTest, NearbyFramesEdgeCases)
{
    tqSimpleLocalFrame* leaf =
        makeFrame("leaf", makeTransform(tqVector4(0, 0, 1), 0, tqVector4(3, 4, 0)), nullptr);
    RecordingCollector exact;
    // From (0, 0, 0) to (3, 4, 0) the distance is exactly 5. If the 99 in w were counted, the
    // point would be far outside the limit.
    leaf->getNearbyFrames(tqVector4(0, 0, 0, 99), 5.0f, exact);
    ASSERT_EQ(exact.m_found.size(), 1u) << "w is ignored; a point at the limit counts";
    EXPECT_EQ(exact.m_found[0].m_distance, 5.0f);

    RecordingCollector outside;
    leaf->getNearbyFrames(tqVector4(0, 0, 0), 4.999f, outside);
    EXPECT_TRUE(outside.m_found.empty());

    RecordingCollector unordered;
    // Comparisons with NaN are false, so the search must accept a frame for being within the
    // limit. Rejecting it for being beyond the limit would let NaN through.
    leaf->getNearbyFrames(tqVector4(std::nanf(""), 0, 0), 1e30f, unordered);
    EXPECT_TRUE(unordered.m_found.empty()) << "a NaN distance does not qualify";
    leaf->removeReference();
}

TEST_F(LocalFrameTest, ParentDropsOneReferenceFromEachChildAndItsGroup)
{
    tqSimpleLocalFrame* parent = makeFrame("parent", tqTransform::getIdentity(), nullptr);
    tqSimpleLocalFrame* child = makeFrame("child", tqTransform::getIdentity(), parent);
    tqSimpleLocalFrame* other = makeFrame("other", tqTransform::getIdentity(), parent);
    tqLocalFrameGroup* group = new tqLocalFrameGroup("bones");
    EXPECT_STREQ(group->getName(), "bones");

    // The child now has two references, the parent's and the test's, so it can still be examined
    // once the parent is gone.
    child->addReference();
    parent->setGroup(group);
    // One reference is the creator's and one belongs to the parent frame.
    EXPECT_EQ(group->getReferenceCount(), 2);
    EXPECT_EQ(parent->getNumChildFrames(), 2);
    EXPECT_EQ(parent->getChildFrame(1), other);
    EXPECT_EQ(child->getParentFrame(), parent);

    // This destroys the parent and with it the frame called other, whose only reference was the
    // parent's. Its pointer must not be used after this line.
    parent->removeReference();
    EXPECT_EQ(child->getReferenceCount(), 1) << "the test's own reference is left";
    EXPECT_EQ(group->getReferenceCount(), 1);
    child->removeReference();
    group->removeReference();
}

TEST_F(LocalFrameTest, SetGroupCountsReferences)
{
    tqSimpleLocalFrame* frame = makeFrame("frame", tqTransform::getIdentity(), nullptr);
    tqLocalFrameGroup* first = new tqLocalFrameGroup("first");
    tqLocalFrameGroup* second = new tqLocalFrameGroup("second");

    frame->setGroup(first);
    EXPECT_EQ(frame->getGroup(), first);
    EXPECT_EQ(first->getReferenceCount(), 2);
    // Releasing the old group before taking the new one would be dangerous here if the frame held
    // the last reference, so the same group is the case to watch.
    frame->setGroup(first);
    EXPECT_EQ(first->getReferenceCount(), 2) << "setting the same group again changes nothing";
    // Replacing the group gives back the reference to the old one, 2 to 1, and takes one on the
    // new one, 1 to 2.
    frame->setGroup(second);
    EXPECT_EQ(first->getReferenceCount(), 1);
    EXPECT_EQ(second->getReferenceCount(), 2);
    // Null is a valid argument and only releases the current group.
    frame->setGroup(nullptr);
    EXPECT_EQ(second->getReferenceCount(), 1);
    EXPECT_EQ(frame->getGroup(), nullptr);

    first->removeReference();
    second->removeReference();
    frame->removeReference();
}

TEST_F(LocalFrameTest, SetParentFrameTouchesNoReferences)
{
    tqSimpleLocalFrame* a = makeFrame("a", tqTransform::getIdentity(), nullptr);
    tqSimpleLocalFrame* b = makeFrame("b", tqTransform::getIdentity(), nullptr);
    // The parent pointer owns nothing. Counting it as well would make parent and child keep each
    // other alive.
    b->setParentFrame(a);
    EXPECT_EQ(b->getParentFrame(), a);
    EXPECT_EQ(a->getReferenceCount(), 1);
    EXPECT_EQ(b->getReferenceCount(), 1);
    EXPECT_EQ(a->getNumChildFrames(), 0) << "the parent's children are not changed";
    // The link is cleared before a is destroyed, so b is not left with a pointer to a dead frame.
    b->setParentFrame(nullptr);
    a->removeReference();
    b->removeReference();
}

// A frame implementation that keeps only a transform, to check the interface's own operations.
class BareFrame : public tqLocalFrame
{
public:
    void getLocalTransform(tqTransform& transform) const override { transform = m_transform; }
    void setLocalTransform(const tqTransform& transform) override { m_transform = transform; }
    void getNearbyFrames(const tqVector4&, tqReal, tqLocalFrameCollector&) const override {}
    const char* getName() const override { return "bare"; }
    tqLocalFrame* getParentFrame() const override { return m_parent; }
    void setParentFrame(tqLocalFrame* parent) override { m_parent = parent; }
    int getNumChildFrames() const override { return 0; }
    tqLocalFrame* getChildFrame(int) const override { return nullptr; }
    tqLocalFrameGroup* getGroup() const override { return nullptr; }
    void setGroup(tqLocalFrameGroup*) override {}

    tqTransform m_transform = tqTransform::getIdentity();
    tqLocalFrame* m_parent = nullptr;
};

TEST_F(LocalFrameTest, InterfaceOperationsWorkOnAnyImplementation)
{
    // This frame lives on the stack, so it must outlive the child that points to it below.
    BareFrame bare;
    bare.m_transform.setTranslation(tqVector4(7, 8, 9));
    tqVector4 position;
    bare.getLocalPosition(position);
    EXPECT_EQ(position(0), 7.0f);
    EXPECT_EQ(position(2), 9.0f);

    tqSimpleLocalFrame* child =
        makeFrame("child", makeTransform(tqVector4(0, 0, 1), 0, tqVector4(1, 0, 0)), nullptr);
    child->setParentFrame(&bare);
    // The walk reaches a parent of another class, so it can use only the virtual interface: (1, 0,
    // 0) moved by (7, 8, 9) gives (8, 8, 9).
    child->getPositionInRoot(position);
    EXPECT_EQ(position(0), 8.0f);
    EXPECT_EQ(position(1), 8.0f);
    EXPECT_EQ(position(2), 9.0f);
    child->removeReference();
}

// Cyclic parent or child pointers, possible only in damaged loaded data, end the walks.
TEST_F(LocalFrameTest, CyclesInLoadedTreesEndTheWalks)
{
    tqSimpleLocalFrame a;
    tqSimpleLocalFrame b;
    a.m_name = "a";
    b.m_name = "b";
    // Each frame is the other's parent, so following the pointers never meets a null; the walk
    // needs a limit of its own to return.
    a.setParentFrame(&b);
    b.setParentFrame(&a);
    tqTransform toRoot;
    a.getTransformToRoot(toRoot);
    tqVector4 position;
    a.getPositionInRoot(position);
    // Both frames are left without a transform of their own, so the position stays 0 however many
    // steps are taken before the walk stops.
    EXPECT_EQ(position(0), 0.0f);

    a.m_children.pushBack(&a); // a stack frame is never counted, so the self-reference is harmless
    RecordingCollector collector;
    a.getNearbyFrames(tqVector4(0, 0, 0), 1.0f, collector);
    // With itself as its only child, the frame is reported once per level: once at depth 0 and
    // once at each depth up to MAX_FRAME_DEPTH, hence the + 1.
    EXPECT_EQ(collector.m_found.size(), size_t(tqLocalFrame::MAX_FRAME_DEPTH + 1));
    // The list is emptied while the frame is still whole; otherwise its destructor would call the
    // frame itself as its own child.
    a.m_children.clearAndDeallocate();
}

// A frame tree as a packfile load leaves it: raw bytes in a block that the load owns, arrays marked as
// not owned, counted with size 0; finishing installs the virtual tables.
TEST_F(LocalFrameTest, LoadedFramesAreFinishedAndCleanedUpInPlace)
{
    // Raw storage with the size and the 16-byte alignment for a frame, but no constructor run, so
    // the fields exist only as bytes.
    struct alignas(16) Block
    {
        unsigned char m_bytes[sizeof(tqSimpleLocalFrame)];
    };
    Block frames[2];
    struct alignas(16) GroupBlock
    {
        unsigned char m_bytes[sizeof(tqLocalFrameGroup)];
    };
    GroupBlock groupBlock;
    // Fields not written below stay zero, among them the root's parent pointer, which ends the
    // upward walk, and the child's empty list of children.
    std::memset(frames, 0, sizeof(frames));
    std::memset(&groupBlock, 0, sizeof(groupBlock));

    // Copies bytes to a field's offset, because no object has been constructed here whose members
    // could be assigned.
    auto put = [](void* block, std::size_t offset, const void* value, std::size_t size)
    { std::memcpy(static_cast<unsigned char*>(block) + offset, value, size); };
    const tqInt16 one = 1;
    tqLocalFrame* childList[1] = {reinterpret_cast<tqLocalFrame*>(&frames[1])};
    const char* names[2] = {"loadedRoot", "loadedChild"};
    tqLocalFrameGroup* group = reinterpret_cast<tqLocalFrameGroup*>(&groupBlock);
    const char* groupName = "loadedGroup";
    // The size 2 is that of tqInt16; it has to match the type of the value copied.
    put(&groupBlock, offsetof(tqLocalFrameGroup, m_referenceCount), &one, 2);
    put(&groupBlock, offsetof(tqLocalFrameGroup, m_name), &groupName, sizeof(groupName));
    for (int i = 0; i < 2; ++i)
    {
        tqTransform t = tqTransform::getIdentity();
        // The root is moved by 1 along x and the child by 2, so the child's position in the root's
        // outer space should be 3. Both frames share the one group.
        t.setTranslation(tqVector4(tqReal(i + 1), 0, 0));
        put(&frames[i], offsetof(tqSimpleLocalFrame, m_referenceCount), &one, 2);
        put(&frames[i], offsetof(tqSimpleLocalFrame, m_transform), &t, sizeof(t));
        put(&frames[i], offsetof(tqSimpleLocalFrame, m_name), &names[i], sizeof(names[i]));
        put(&frames[i], offsetof(tqSimpleLocalFrame, m_group), &group, sizeof(group));
    }
    tqArrayBase children;
    children.m_data = childList;
    children.m_size = 1;
    // The flag sits in the same field as the capacity, here 1. It keeps the array from freeing
    // childList, which is on the stack.
    children.m_capacityAndFlags = tqArrayBase::DONT_DEALLOCATE_FLAG | 1;
    put(&frames[0], offsetof(tqSimpleLocalFrame, m_children), &children, sizeof(children));
    tqLocalFrame* parentPointer = reinterpret_cast<tqLocalFrame*>(&frames[0]);
    put(&frames[1], offsetof(tqSimpleLocalFrame, m_parentFrame), &parentPointer, sizeof(parentPointer));

    // Finishing must come before the first virtual call, since the table pointers are still zero.
    // It has to leave the fields already written as they are.
    tqSimpleLocalFrame::finishLoadedObject(&frames[0], 1);
    tqSimpleLocalFrame::finishLoadedObject(&frames[1], 1);
    tqLocalFrameGroup::finishLoadedObject(&groupBlock, 1);
    tqSimpleLocalFrame::finishLoadedObject(nullptr, 1);
    tqLocalFrameGroup::finishLoadedObject(nullptr, 1);

    {
        tqSimpleLocalFrame live;
        const void* liveTable;
        // Reads the table pointer from the first bytes of a normally constructed frame. A finished
        // block must get this same table to behave like one.
        std::memcpy(&liveTable, static_cast<const void*>(&live), sizeof(liveTable));
        EXPECT_EQ(tqSimpleLocalFrame::getVtable(), liveTable);
    }
    EXPECT_NE(tqSimpleLocalFrame::getVtable(), tqLocalFrameGroup::getVtable());

    tqLocalFrame* root = reinterpret_cast<tqSimpleLocalFrame*>(&frames[0]);
    ASSERT_EQ(root->getNumChildFrames(), 1);
    tqLocalFrame* child = root->getChildFrame(0);
    EXPECT_STREQ(child->getName(), "loadedChild");
    EXPECT_STREQ(child->getGroup()->getName(), "loadedGroup");
    tqVector4 position;
    child->getPositionInRoot(position);
    // The child's 2 plus the root's 1; this also shows that finishing kept the transforms and the
    // parent pointer.
    EXPECT_EQ(position(0), 3.0f);

    RecordingCollector collector;
    // The point lies on the root, at distance 0. In the root's space it is the origin, 2 away from
    // the child, so both are within 10.
    root->getNearbyFrames(tqVector4(1, 0, 0), 10.0f, collector);
    EXPECT_EQ(collector.names(), (std::vector<std::string>{"loadedRoot", "loadedChild"}));

    // Loaded objects are never counted, so cleaning up releases nothing and leaves the not-owned array
    // storage alone. A frame's destructor still calls its children and its group, so those are cleaned
    // up after it.
    tqSimpleLocalFrame::cleanupLoadedObject(&frames[0]);
    tqSimpleLocalFrame::cleanupLoadedObject(&frames[1]);
    tqLocalFrameGroup::cleanupLoadedObject(&groupBlock);
    // The entry is unchanged, so cleaning up did not write to the array's storage.
    EXPECT_EQ(childList[0], reinterpret_cast<tqLocalFrame*>(&frames[1]));
}
} // namespace
