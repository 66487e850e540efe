// The seven oldest update steps, "Tarqo-3.0.0" to "Tarqo-4.0.0-b1", over objects built from the real
// descriptors of their releases and run through the engine as a loaded file would be. Expected values are
// written out by hand.

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Compat/updates/tqCompatSteps.h"
#include "Compat/Support/tqCompatTestSystem.h"
#include "Compat/Support/tqMiniReleases.h"

namespace
{
typedef tqVersionRegistry R;

// Each test fills m_file with objects of an older release's classes, calls run() to convert them,
// and then reads the results back through object(). The index given to object() follows the order
// of the add() calls. Memory made with addElements(), and objects added with loaded set to false,
// take no index, so inserting another loaded object shifts the later ones.
class OldestUpdateStepsTest : public ::testing::Test
{
protected:
    // Members are initialised in declaration order, so m_system is fully built before the
    // singleton is dereferenced here. Keep m_system as the first member.
    OldestUpdateStepsTest() : m_versions(*tqSingleton<tqVersionRegistry>::s_instance) {}

    // Looks a class up in the registry of one release, so the same name gives a different class
    // object, and possibly a different layout, for another release. A name that a known release
    // lacks fails the test without stopping it. Since a reference has to be returned, that
    // release's tqBone then stands in.
    const tqClass& cls(const char* release, const char* name)
    {
        const tqClassNameRegistry* registry = m_versions.getClassNameRegistry(release);
        const tqClass* klass = registry != nullptr ? registry->getClassByName(name) : nullptr;
        EXPECT_NE(klass, nullptr) << release << " " << name;
        return klass != nullptr ? *klass
                                : *m_versions.getClassNameRegistry(release)->getClassByName("tqBone");
    }

    // A zeroed loaded object of the release's class.
    void* add(const char* release, const char* name, const char* label, bool loaded = true)
    {
        return m_file.add(&cls(release, name), label, loaded);
    }

    // For raw memory whose class the caller knows: old objects before the update, and elements
    // inside arrays, which have no variant of their own. A member the class lacks is reported here
    // with class and member name, so a misspelt name shows up at its source.
    static tqMemberAccess at(void* object, const tqClass& klass, const char* member)
    {
        tqMemberAccess access(object, klass, member);
        EXPECT_TRUE(access.isOk()) << klass.getName() << "::" << member;
        return access;
    }
    // Takes the class from the variant itself. After run() that is the newer release's class, so
    // the member has to be given by its new name, for instance "duration" where the old object had
    // "period".
    static tqMemberAccess at(const tqVariant& object, const char* member)
    {
        tqMemberAccess access(object, member);
        EXPECT_TRUE(access.isOk()) << (object.m_class ? object.m_class->getName() : "?") << "::" << member;
        return access;
    }

    // Updates the objects of m_file through every step between the two releases. The entries of
    // m_objects are rewritten during this, so a pointer kept from add() may still name the old
    // memory afterwards, while object() gives the current one.
    tqResult run(const char* from, const char* to)
    {
        return tqVersionUtil::updateBetweenVersions(m_file.m_objects, *m_file.m_tracker, m_versions, from,
                                                    to);
    }

    // The loaded object now in the place of the index-th one added.
    const tqVariant& object(int index) { return m_file.m_objects[index]; }

    tqCompatTestSystem m_system;
    tqVersionRegistry& m_versions;
    tqMiniFile m_file;
};

// A simple array over caller-owned storage, as the loader lays one out.
void setSimpleArray(const tqMemberAccess& member, void* data, int count)
{
    // The count is in elements of the member's type, not in bytes or floats. Only the pointer is
    // stored, so the storage has to live until the last check that reads it.
    member.asSimpleArray() = tqMemberAccess::SimpleArray(data, count);
}
// Lays out a full array over the caller's storage. The flag shares a field with the capacity and
// keeps the array from freeing memory it did not allocate. The char element type only serves to
// reach the base fields: count still means real elements.
void setArray(const tqMemberAccess& member, void* data, int count)
{
    tqArrayBase& a = member.asArray<char>();
    a.m_data = data;
    a.m_size = count;
    a.m_capacityAndFlags = tqArrayBase::DONT_DEALLOCATE_FLAG | count;
}

std::vector<tqInt16> int16s(const tqMemberAccess& member)
{
    const tqMemberAccess::SimpleArray a = member.asSimpleArray();
    const tqInt16* p = static_cast<const tqInt16*>(a.m_data);
    // A null data pointer gives an empty vector whatever the size says, so a member that was never
    // filled shows up as a plain mismatch instead of a crash.
    return p != nullptr ? std::vector<tqInt16>(p, p + a.m_size) : std::vector<tqInt16>();
}
} // namespace

// Guards the shape of the static tables themselves, without converting anything. Adding, removing
// or moving a row in a step table means the row numbers, the row counts and the total below have
// to be changed with it.
TEST(OldestUpdateStepsTables, VersionFunctionsStandOnTheMarkedRowsAndStep6HasItsOwnFunction)
{
    // Rows (1-based) that carry a version function, per step: those the steps' tables mark, and those
    // whose functions say that a renamed or dropped member's value is lost (rows 3, 5 and 9 of steps 0, 1
    // and 4).
    const std::set<int> marked[7] = {{3, 7, 9, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 36, 40},
                                     {1, 2, 4, 5, 9, 10, 12, 15},
                                     {2},
                                     {1, 2, 3},
                                     {9},
                                     {},
                                     {5, 6, 17, 18, 19, 20, 21, 26, 27, 28, 29}};
    // The length of each table. Without it a table that had lost its last rows could pass
    // unnoticed, because the loop would never reach the marked rows that are gone.
    const int rows[7] = {42, 30, 20, 20, 11, 9, 31};
    int functions = 0;
    for (int i = 0; i < 7; ++i)
    {
        const tqVersionRegistry::VersionStep& step = *R::StaticSteps[i];
        // Only the last of the seven steps, index 6, has a function for the step as a whole. The
        // others work through their tables alone.
        EXPECT_EQ(step.m_customFunction != nullptr, i == 6) << "step " << i;
        const tqVersionRegistry::ClassPatch* patches = step.m_stepTable->m_patches;
        int r = 0;
        // The tables carry no length. They end at the first row with a null old class name, which
        // is not counted in r.
        for (; patches[r].m_oldClassName != nullptr; ++r)
        {
            // r counts from 0 and the marked sets from 1, hence r + 1. The check goes both ways: a
            // marked row without a function fails, and so does a function on a row that is not
            // marked.
            EXPECT_EQ(patches[r].m_versionFunction != nullptr, marked[i].count(r + 1) == 1)
                << "step " << i << " row " << r + 1 << " " << patches[r].m_oldClassName;
            functions += patches[r].m_versionFunction != nullptr ? 1 : 0;
        }
        EXPECT_EQ(r, rows[i]) << "step " << i;
    }
    // The sum of the marked sets: 15 + 8 + 1 + 3 + 1 + 0 + 11 = 39.
    EXPECT_EQ(functions, 39);
    EXPECT_EQ(R::StaticSteps[6]->m_customFunction, &tqCompat_tq330r1_tq400b1::update);
}

// Covers a class that changes its name, two members that change theirs and counts that grow from
// 16 to 32 bits. Because the widths differ, the counts have to be converted as numbers and cannot
// simply be copied as bytes.
TEST_F(OldestUpdateStepsTest, ADeltaCompressedAnimationOf300WidensItsCountsAndIsRenamed)
{
    const char* A = "Tarqo-3.0.0";
    const tqClass& oldClass = cls(A, "tqDeltaCompressedAnimation");
    void* old = add(A, "tqDeltaCompressedAnimation", "delta");
    // 300 is 0x012C, so both bytes of the 16-bit member are in use and a conversion that kept just
    // the low byte would give 44.
    at(old, oldClass, "numberOfPoses").asUint16() = 300;
    at(old, oldClass, "blockSize").asUint16() = 16;
    at(old, oldClass, "period").asReal() = 2.5f;
    at(old, oldClass, "numberOfBoneTracks").asUint16() = 12;

    ASSERT_EQ(run(A, "Tarqo-3.1.0"), TQ_SUCCESS);
    const tqVariant& result = object(0);
    EXPECT_STREQ(result.m_class->getName(), "tqDeltaCompressedSkeletalAnimation");
    // The type is checked before the value is read as 32 bits. The reads below would mean nothing
    // if the member were still 16 bits wide.
    EXPECT_EQ(at(result, "numberOfPoses").getClassMember().getType(), tqClassMember::TYPE_INT32);
    EXPECT_EQ(at(result, "numberOfPoses").asInt32(), 300);
    EXPECT_EQ(at(result, "blockSize").asInt32(), 16);
    EXPECT_EQ(at(result, "duration").asReal(), 2.5f);
    EXPECT_EQ(at(result, "numberOfTracks").asInt32(), 12);
}

// The animation function over each class that has it, the in-place base class included.
TEST_F(OldestUpdateStepsTest, EveryAnimationClassTakesItsDurationTracksAndCount)
{
    const char* A = "Tarqo-3.0.0";
    struct Case
    {
        const char* m_old;
        const char* m_new;
    };
    const Case cases[] = {{"tqInterleavedAnimation", "tqInterleavedSkeletalAnimation"},
                          {"tqWaveletCompressedAnimation", "tqWaveletSkeletalAnimation"},
                          {"tqSkeletalAnimation", "tqSkeletalAnimation"}};
    // The pointers in here are never followed. What counts is the address of the array, which all
    // three objects share and which each result has to hand on under the new member name.
    void* tracks[2] = {nullptr, nullptr};
    for (const Case& c : cases)
    {
        const tqClass& oldClass = cls(A, c.m_old);
        // The cases are added in table order, so case i is object(i) in the second loop.
        void* old = add(A, c.m_old, c.m_old);
        at(old, oldClass, "period").asReal() = 4.0f;
        at(old, oldClass, "numberOfBoneTracks").asUint16() = 5;
        setSimpleArray(at(old, oldClass, "animationTracks"), tracks, 2);
    }
    ASSERT_EQ(run(A, "Tarqo-3.1.0"), TQ_SUCCESS);
    for (int i = 0; i < 3; ++i)
    {
        const tqVariant& result = object(i);
        EXPECT_STREQ(result.m_class->getName(), cases[i].m_new);
        EXPECT_EQ(at(result, "duration").asReal(), 4.0f) << cases[i].m_new;
        EXPECT_EQ(at(result, "numberOfTracks").asInt32(), 5) << cases[i].m_new;
        // The same address as before, which shows that the track array is taken over and not
        // copied.
        EXPECT_EQ(at(result, "annotationTracks").asSimpleArray().m_data, static_cast<void*>(tracks));
        EXPECT_EQ(at(result, "annotationTracks").asSimpleArray().m_size, 2);
    }
}

// The inverse lists, for each bone that some track maps to, the first track that does so. For {2,
// 0, 1}, bone 0 is found at index 1, bone 1 at index 2 and bone 2 at index 0, which gives {1, 2,
// 0}. A bone without a track leaves no gap, so the result can be shorter than the mapping, and its
// positions then no longer equal bone numbers.
TEST_F(OldestUpdateStepsTest, AnAnimationBindingGetsTheInverseOfItsMapping)
{
    struct Case
    {
        std::vector<tqInt16> m_mapping;
        std::vector<tqInt16> m_expected;
    };
    const Case cases[] = {
        {{2, 0, 1}, {1, 2, 0}},
        {{1, 1}, {0}},                // no track maps to bone 0; the first one equal to 1 stands at 0
        {{0, 5, -1, 0}, {0}},         // values outside the bones name none
        {{3, 2, 1, 0}, {3, 2, 1, 0}}, // a reversal is its own inverse
    };
    const char* A = "Tarqo-3.0.0";
    const tqClass& oldClass = cls(A, "tqAnimationBinding");
    // The update writes the inverse over the mapping's own memory, so each object gets a writable
    // copy and the cases stay as they are for the comparison.
    std::vector<std::vector<tqInt16>> storage;
    for (const Case& c : cases)
    {
        storage.push_back(c.m_mapping);
    }
    for (std::vector<tqInt16>& s : storage)
    {
        void* old = add(A, "tqAnimationBinding", "binding");
        // The object keeps this raw pointer, so the inner vectors must not be resized or destroyed
        // before the checks are done.
        setSimpleArray(at(old, oldClass, "mapping"), s.data(), int(s.size()));
    }
    ASSERT_EQ(run(A, "Tarqo-3.1.0"), TQ_SUCCESS);
    for (int i = 0; i < 4; ++i)
    {
        const tqMemberAccess inverse = at(object(i), "animationTrackToBoneIndices");
        EXPECT_EQ(int16s(inverse), cases[i].m_expected) << "case " << i;
        // The result is never longer than the mapping, so it fits into the old array and no new
        // memory has to be found for it.
        EXPECT_EQ(inverse.asSimpleArray().m_data, static_cast<void*>(storage[i].data())) << "shared storage";
    }
}

// Three bones with distinct initial transforms; the skeleton stands before them or after them.
TEST_F(OldestUpdateStepsTest, ASkeletonTakesItsReferencePoseFromItsBonesInEitherOrder)
{
    const char* A = "Tarqo-3.0.0";
    // The order decides whether the skeleton is converted before or after the bones it reads from.
    // Both orders have to give the same pose.
    for (bool skeletonFirst : {true, false})
    {
        void* boneSlots[3] = {nullptr, nullptr, nullptr}; // outlives the file that records them
        // A file of its own for each order, in place of m_file, so that the second round does not
        // start with the objects of the first.
        tqMiniFile file;
        const tqClass& boneClass = cls(A, "tqBone");
        const tqClass& skeletonClass = cls(A, "tqSkeleton");
        void* skeleton = skeletonFirst ? file.add(&skeletonClass, "skeleton") : nullptr;
        void* bones[3];
        std::vector<char> before[3];
        for (int b = 0; b < 3; ++b)
        {
            bones[b] = file.add(&boneClass, "bone");
            float* t = static_cast<float*>(at(bones[b], boneClass, "initialTransform").getAddress());
            for (int k = 0; k < 12; ++k)
            {
                // Bone 0 gets 100 to 111, bone 1 gets 200 to 211 and bone 2 gets 300 to 311. As no
                // value occurs twice, a swapped bone or a shifted float shows up directly in the
                // failing number.
                t[k] = float(100 * (b + 1) + k);
            }
            // Only the middle bone is locked, so the flag also shows whether the bones have kept
            // their order.
            at(bones[b], boneClass, "lockTranslation").asBool() = b == 1;
            // Taken after the members above are written, as the later comparison covers the whole
            // object.
            before[b].assign(static_cast<char*>(bones[b]),
                             static_cast<char*>(bones[b]) + boneClass.getObjectSize());
        }
        if (!skeletonFirst)
        {
            skeleton = file.add(&skeletonClass, "skeleton");
        }
        tqInt16 hierarchy[3] = {-1, 0, 1};
        setSimpleArray(at(skeleton, skeletonClass, "hierarchy"), hierarchy, 3);
        tqMemberAccess bonesMember = at(skeleton, skeletonClass, "bones");
        setSimpleArray(bonesMember, boneSlots, 3);
        for (int b = 0; b < 3; ++b)
        {
            // Tells the tracker that the slot points to this bone. Through this record the slot
            // can be brought up to date when the bone is replaced by its converted copy, which the
            // end of the test checks.
            file.m_tracker->objectPointedBy(bones[b], &boneSlots[b]);
        }

        ASSERT_EQ(tqVersionUtil::updateBetweenVersions(file.m_objects, *file.m_tracker, m_versions, A,
                                                       "Tarqo-3.1.0"),
                  TQ_SUCCESS);
        // With the skeleton first the order is skeleton 0, bones 1 to 3. Otherwise the bones are 0
        // to 2 and the skeleton is 3. The bone lookups below follow the same rule.
        const tqVariant& converted = file.m_objects[skeletonFirst ? 0 : 3];
        ASSERT_STREQ(converted.m_class->getName(), "tqSkeleton");
        const tqMemberAccess::SimpleArray pose = at(converted, "referencePose").asSimpleArray();
        ASSERT_EQ(pose.m_size, 3);
        ASSERT_NE(pose.m_data, nullptr);
        const float* p = static_cast<const float*>(pose.m_data);
        for (int b = 0; b < 3; ++b)
        {
            for (int k = 0; k < 12; ++k)
            {
                // The pose is one packed run of 12 floats per bone, so float k of bone b stands at
                // 12 * b + k. Float 2 of bone 1 is p[14] and has to be 202.
                EXPECT_EQ(p[12 * b + k], float(100 * (b + 1) + k)) << "bone " << b << " float " << k;
            }
            // bones[b] still names the memory from before the update. The pose is drawn from the
            // bones' transforms, so converting a bone must leave its old memory as it was.
            EXPECT_EQ(std::memcmp(bones[b], before[b].data(), before[b].size()), 0) << "old bone unchanged";
            const tqVariant& bone = file.m_objects[skeletonFirst ? b + 1 : b];
            EXPECT_EQ(at(bone, "lockTranslation").asBool(), b == 1 ? 1 : 0);
        }
        EXPECT_EQ(int16s(at(converted, "parentIndices")), (std::vector<tqInt16>{-1, 0, 1}));
        // The copy's bone pointers follow the bones' copies.
        void* const* newBones = static_cast<void* const*>(at(converted, "bones").asSimpleArray().m_data);
        for (int b = 0; b < 3; ++b)
        {
            EXPECT_EQ(newBones[b], file.m_objects[skeletonFirst ? b + 1 : b].m_object);
        }
    }
}

// One object for each remaining kind of change in the step, all converted in a single run. The
// indices are: world 0, attachment 1, motion 2, mesh binding 3, physics system 4, ragdoll 5,
// ragdoll data 6 and node 7.
TEST_F(OldestUpdateStepsTest, Step0CarriesTheOtherMembersOverByName)
{
    const char* A = "Tarqo-3.0.0";
    // tqWorldCinfo (in place)
    add(A, "tqWorldCinfo", "world");
    // tqBoneAttachment: a 32-bit index of which the low 16 bits survive
    const tqClass& attachmentClass = cls(A, "tqBoneAttachment");
    void* attachment = add(A, "tqBoneAttachment", "attachment");
    // The upper half is deliberately not zero. Narrowing to 16 bits drops the 1 and leaves 0x2345.
    at(attachment, attachmentClass, "boneIndex").asInt32() = 0x00012345;
    float* world = static_cast<float*>(at(attachment, attachmentClass, "parentWorld").getAddress());
    for (int k = 0; k < 16; ++k)
    {
        world[k] = float(k) + 0.5f;
    }
    // tqDefaultExtractedMotion
    const tqClass& motionClass = cls(A, "tqDefaultExtractedMotion");
    void* motion = add(A, "tqDefaultExtractedMotion", "motion");
    at(motion, motionClass, "period").asReal() = 1.25f;
    float samples[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // Two elements over eight floats, so one element is four floats wide. The size check further
    // down expects 2, not 8.
    setSimpleArray(at(motion, motionClass, "motionTrack"), samples, 2);
    // tqMeshBinding (in place): the old mapping becomes the one element of mappings
    const tqClass& meshBindingClass = cls(A, "tqMeshBinding");
    void* meshBinding = add(A, "tqMeshBinding", "meshBinding");
    tqInt16 mapping[4] = {3, 1, 2, 0};
    setSimpleArray(at(meshBinding, meshBindingClass, "mapping"), mapping, 4);
    // tqRagdollInstance: the physics system's rigid bodies and constraints
    const tqClass& systemClass = cls(A, "tqPhysicsSystem");
    void* system = add(A, "tqPhysicsSystem", "system");
    void* bodies[2] = {nullptr, nullptr};
    void* constraints[1] = {nullptr};
    setArray(at(system, systemClass, "rigidBodies"), bodies, 2);
    setArray(at(system, systemClass, "constraints"), constraints, 1);
    const tqClass& ragdollClass = cls(A, "tqRagdollInstance");
    void* ragdoll = add(A, "tqRagdollInstance", "ragdoll");
    // The ragdoll has no arrays of its own to fill here. The step has to follow this pointer to
    // find the bodies and constraints.
    m_file.point(ragdoll, &ragdollClass, "physicsSystem", system);
    // tqRagdollConstraintData (in place): the stored angles are kept
    const tqClass& ragdollDataClass = cls(A, "tqRagdollConstraintData");
    void* ragdollData = add(A, "tqRagdollConstraintData", "ragdollData");
    at(ragdollData, ragdollDataClass, "coneMinAngle").asReal() = 0.5f;
    at(ragdollData, ragdollDataClass, "planeMinAngle").asReal() = -0.25f;
    at(ragdollData, ragdollDataClass, "planeMaxAngle").asReal() = 0.75f;
    // tqxNode (manual): keys are keyFrames
    const tqClass& nodeClass = cls(A, "tqxNode");
    void* node = add(A, "tqxNode", "node");
    float keys[16] = {};
    setSimpleArray(at(node, nodeClass, "keys"), keys, 1);

    ASSERT_EQ(run(A, "Tarqo-3.1.0"), TQ_SUCCESS);
    // Each entry is replaced in its place and none is added or dropped, which is what makes the
    // fixed indices below valid.
    ASSERT_EQ(m_file.m_objects.getSize(), 8);

    // Compared as bits, so that the expected value is exact and does not depend on how a decimal
    // constant is rounded.
    tqUint32 restingBits = 0;
    std::memcpy(&restingBits, &at(object(0), "contactRestingVelocity").asReal(), 4);
    EXPECT_EQ(restingBits, 0x7F7FFFEEu);

    EXPECT_EQ(at(object(1), "boneIndex").asInt16(), 0x2345);
    const float* boneFromAttachment =
        static_cast<const float*>(at(object(1), "boneFromAttachment").getAddress());
    for (int k = 0; k < 16; ++k)
    {
        EXPECT_EQ(boneFromAttachment[k], float(k) + 0.5f);
    }

    EXPECT_STREQ(object(2).m_class->getName(), "tqDefaultAnimatedReferenceFrame");
    EXPECT_EQ(at(object(2), "duration").asReal(), 1.25f);
    EXPECT_EQ(at(object(2), "referenceFrameSamples").asSimpleArray().m_data, static_cast<void*>(samples));
    EXPECT_EQ(at(object(2), "referenceFrameSamples").asSimpleArray().m_size, 2);

    const tqMemberAccess mappings = at(object(3), "mappings");
    ASSERT_EQ(mappings.asSimpleArray().m_size, 1);
    // The element class comes from the array member itself, since mappings holds structures and a
    // raw element carries no class.
    const tqClass* mappingClass = mappings.getClassMember().getStructClass();
    ASSERT_NE(mappingClass, nullptr);
    const tqMemberAccess inner = at(mappings.asSimpleArray().m_data, *mappingClass, "mapping");
    EXPECT_EQ(inner.asSimpleArray().m_data, static_cast<void*>(mapping));
    EXPECT_EQ(inner.asSimpleArray().m_size, 4);

    const tqArray<void*>& ragdollBodies = at(object(5), "rigidBodies").asArray<void*>();
    const tqArray<void*>& ragdollConstraints = at(object(5), "constraints").asArray<void*>();
    EXPECT_EQ(ragdollBodies.m_data, static_cast<void*>(bodies));
    EXPECT_EQ(ragdollBodies.getSize(), 2);
    EXPECT_EQ(ragdollConstraints.m_data, static_cast<void*>(constraints));
    EXPECT_EQ(ragdollConstraints.getSize(), 1);
    // Ragdoll and physics system now point to the same storage. If the ragdoll's arrays counted as
    // owners too, that memory could be released twice.
    EXPECT_FALSE(ragdollBodies.isOwned()) << "the storage stays the physics system's";
    EXPECT_FALSE(ragdollConstraints.isOwned());

    EXPECT_EQ(at(object(6), "anglesAreNotStoredInTarqo30Format").asBool(), 0);
    EXPECT_EQ(at(object(6), "coneMinAngle").asReal(), 0.5f);
    EXPECT_EQ(at(object(6), "planeMinAngle").asReal(), -0.25f);
    EXPECT_EQ(at(object(6), "planeMaxAngle").asReal(), 0.75f);

    EXPECT_EQ(at(object(7), "keyFrames").asSimpleArray().m_data, static_cast<void*>(keys));
    EXPECT_EQ(at(object(7), "keyFrames").asSimpleArray().m_size, 1);
}

// Two steps in one run, as the start and end releases are two apart. All the pointers that have to
// be cleared aim at the same bone, object 0, so that one replacement at the end can test whether
// the tracker still knows them.
TEST_F(OldestUpdateStepsTest, Steps1And2ClearUserDataAndContactBodiesAndRenameTau)
{
    const char* A = "Tarqo-3.1.0";
    const tqClass& materialClass = cls(A, "tqContactPointMaterial");
    const tqClass& systemClass = cls(A, "tqPhysicsSystem");
    const tqClass& vehicleClass = cls(A, "tqVehicleInstance");
    const tqClass& wheelClass = cls(A, "tqVehicleInstanceWheelInfo");
    void* target = add(A, "tqBone", "some object");
    void* material = add(A, "tqContactPointMaterial", "material");
    void* system = add(A, "tqPhysicsSystem", "system");
    m_file.point(material, &materialClass, "userData", target);
    m_file.point(system, &systemClass, "userData", target);
    void* vehicle = add(A, "tqVehicleInstance", "vehicle");
    // The wheels are array elements and take no index. The vehicle is object 3 and the next object
    // added is 4.
    char* wheels = static_cast<char*>(m_file.addElements(&wheelClass, 2, "wheels"));
    for (int w = 0; w < 2; ++w)
    {
        // The stride is the size the class descriptor reports, as there is no C++ type for the old
        // layout to step by.
        m_file.point(wheels + w * wheelClass.getObjectSize(), &wheelClass, "contactBody", target);
    }
    setArray(at(vehicle, vehicleClass, "wheelsInfo"), wheels, 2);
    // Classes of the world-object chain, in place, copied and by their base's row, and a loose wheel.
    const char* worldObjects[] = {"tqAabbPhantom", "tqEntity", "tqWorldObject"};
    for (const char* name : worldObjects)
    {
        m_file.point(add(A, name, name), &cls(A, name), "userData", target);
    }
    m_file.point(add(A, "tqVehicleInstanceWheelInfo", "wheel"), &wheelClass, "contactBody", target);
    const tqClass& malleableClass = cls(A, "tqMalleableConstraintData");
    void* malleable = add(A, "tqMalleableConstraintData", "malleable");
    at(malleable, malleableClass, "tau").asReal() = 0.625f;

    ASSERT_EQ(run(A, "Tarqo-3.3.0-a2"), TQ_SUCCESS);
    EXPECT_EQ(at(object(1), "userData").asPointer(), nullptr);
    EXPECT_EQ(at(object(2), "userData").asPointer(), nullptr);
    const tqMemberAccess newWheels = at(object(3), "wheelsInfo");
    // The element class and its size are read again from the converted member. Stepping with the
    // old wheel class would miss the second wheel if the size has changed.
    const tqClass& newWheelClass = *newWheels.getClassMember().getStructClass();
    ASSERT_EQ(newWheels.asArray<char>().getSize(), 2);
    for (int w = 0; w < 2; ++w)
    {
        char* wheel = newWheels.asArray<char>().begin() + w * newWheelClass.getObjectSize();
        EXPECT_EQ(at(wheel, newWheelClass, "contactBody").asPointer(), nullptr) << "wheel " << w;
    }
    for (int i = 4; i < 7; ++i)
    {
        EXPECT_EQ(at(object(i), "userData").asPointer(), nullptr) << worldObjects[i - 4];
    }
    EXPECT_EQ(at(object(7), "contactBody").asPointer(), nullptr);
    EXPECT_EQ(at(object(8), "strength").asReal(), 0.625f);
    // A later replacement of the object they named must not bring the pointers back.
    m_file.m_tracker->replaceObject(object(0).m_object, system, nullptr);
    EXPECT_EQ(at(object(1), "userData").asPointer(), nullptr);
}

// The position motor had a single limit, which becomes a symmetric range: 5 gives -5 to 5. The
// other two already had both limits, and these are only renamed. maxNegForce is stored as a
// negative number, so -7.5 becomes minForce without a change of sign.
TEST_F(OldestUpdateStepsTest, Step3GivesTheMotorsTheirForceRange)
{
    const char* A = "Tarqo-3.3.0-a2";
    const tqClass& position = cls(A, "tqPositionConstraintMotor");
    const tqClass& velocity = cls(A, "tqVelocityConstraintMotor");
    const tqClass& spring = cls(A, "tqSpringDamperConstraintMotor");
    at(add(A, "tqPositionConstraintMotor", "position"), position, "maxForce").asReal() = 5.0f;
    void* v = add(A, "tqVelocityConstraintMotor", "velocity");
    at(v, velocity, "maxNegForce").asReal() = -2.0f;
    at(v, velocity, "maxPosForce").asReal() = 3.0f;
    void* s = add(A, "tqSpringDamperConstraintMotor", "spring");
    at(s, spring, "maxNegForce").asReal() = -7.5f;
    at(s, spring, "maxPosForce").asReal() = 1.5f;

    ASSERT_EQ(run(A, "Tarqo-3.3.0-b1"), TQ_SUCCESS);
    const float expected[3][2] = {{-5.0f, 5.0f}, {-2.0f, 3.0f}, {-7.5f, 1.5f}};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(at(object(i), "minForce").asReal(), expected[i][0]) << object(i).m_class->getName();
        EXPECT_EQ(at(object(i), "maxForce").asReal(), expected[i][1]) << object(i).m_class->getName();
    }
}

// Step 5 exchanges classes only: memory stays byte for byte, held variants get the newer release's class.
TEST_F(OldestUpdateStepsTest, Step5ChangesNoObjectMemory)
{
    const char* A = "Tarqo-3.3.0-b2";
    const char* B = "Tarqo-3.3.0-r1";
    const tqClass& rootClass = cls(A, "tqRootLevelContainer");
    const tqClass& entryClass = cls(A, "tqRootLevelContainerNamedVariant");
    void* scene = add(A, "tqxScene", "scene");
    at(scene, cls(A, "tqxScene"), "sceneLength").asReal() = 3.0f;
    void* camera = add(A, "tqxCamera", "camera");
    at(camera, cls(A, "tqxCamera"), "fov").asReal() = 0.5f;
    void* root = add(A, "tqRootLevelContainer", "root");
    void* entry = m_file.addElements(&entryClass, 1, "entry");
    char name[] = "Scene Data";
    at(entry, entryClass, "name").asCstring() = name;
    m_file.holdVariant(entry, &entryClass, "variant", scene, &cls(A, "tqxScene"));
    setSimpleArray(at(root, rootClass, "namedVariants"), entry, 1);

    std::vector<std::vector<char>> before;
    std::vector<void*> addresses;
    // The copies are sized by the old classes, so they have to be taken before the run exchanges
    // the class pointers.
    for (const tqVariant& v : m_file.m_objects)
    {
        addresses.push_back(v.m_object);
        before.emplace_back(static_cast<char*>(v.m_object),
                            static_cast<char*>(v.m_object) + v.m_class->getObjectSize());
    }
    // The entry was made with addElements() and is not in m_objects, so the loop above does not
    // cover it.
    const std::vector<char> entryBefore(static_cast<char*>(entry),
                                        static_cast<char*>(entry) + entryClass.getObjectSize());

    ASSERT_EQ(run(A, B), TQ_SUCCESS);
    const tqClassNameRegistry* target = m_versions.getClassNameRegistry(B);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(object(i).m_object, addresses[i]);
        // The names are the same in both releases, so comparing names would prove nothing. The
        // pointer has to be the class object of the target release's registry.
        EXPECT_EQ(object(i).m_class, target->getClassByName(object(i).m_class->getName()));
        EXPECT_EQ(std::memcmp(object(i).m_object, before[i].data(), before[i].size()), 0)
            << object(i).m_class->getName();
    }
    // Only the held class changed: the entry's bytes outside the variant's class pointer are as they were.
    tqVariant& held = at(entry, entryClass, "variant").asVariant();
    EXPECT_EQ(held.m_class, target->getClassByName("tqxScene"));
    // Makes sure that the two releases have separate class objects. If they shared one, the check
    // above would pass without any exchange.
    EXPECT_NE(held.m_class, &cls(A, "tqxScene"));
    // Puts the old class back so that the whole entry can be compared in one go. The checks on the
    // new class therefore have to come first.
    held.m_class = &cls(A, "tqxScene");
    EXPECT_EQ(std::memcmp(entry, entryBefore.data(), entryBefore.size()), 0);
}

// Entries of a 3.3.0-r1 container: one holding a loaded scene without a class, one holding an object
// that was not loaded, one whose variant names its class.
TEST_F(OldestUpdateStepsTest, Step6NamesTheClassesOfTheContainerEntries)
{
    const char* A = "Tarqo-3.3.0-r1";
    const tqClass& rootClass = cls(A, "tqRootLevelContainer");
    const tqClass& entryClass = cls(A, "tqRootLevelContainerNamedVariant");
    void* scene = add(A, "tqxScene", "scene");
    void* camera = add(A, "tqxCamera", "camera");
    // Gets no index, so the container is object 2 and the loose entry object 3.
    void* stray = add(A, "tqxScene", "not loaded", false);
    void* root = add(A, "tqRootLevelContainer", "root");
    char* entries = static_cast<char*>(m_file.addElements(&entryClass, 3, "entries"));
    void* held[3] = {scene, stray, camera};
    // Entry 0 can be named only through the loaded object it points to, entry 2 through the class
    // it carries. Entry 1 offers neither, so its className has to stay null.
    const tqClass* heldClass[3] = {nullptr, nullptr, &cls(A, "tqxCamera")};
    for (int e = 0; e < 3; ++e)
    {
        m_file.holdVariant(entries + e * entryClass.getObjectSize(), &entryClass, "variant", held[e],
                           heldClass[e]);
    }
    setSimpleArray(at(root, rootClass, "namedVariants"), entries, 3);
    // An entry added as an object in its own right, outside any container, has to be named as
    // well.
    void* loose = add(A, "tqRootLevelContainerNamedVariant", "loose entry");
    m_file.holdVariant(loose, &entryClass, "variant", camera, &cls(A, "tqxCamera"));

    ASSERT_EQ(run(A, "Tarqo-4.0.0-b1"), TQ_SUCCESS);
    EXPECT_STREQ(at(object(3), "className").asCstring(), "tqxCamera") << "a loose entry";
    const tqVariant& container = object(2);
    ASSERT_STREQ(container.m_class->getName(), "tqRootLevelContainer");
    EXPECT_NE(container.m_object, root) << "copied";
    const tqMemberAccess named = at(container, "namedVariants");
    ASSERT_EQ(named.asSimpleArray().m_size, 3);
    const tqClass& newEntryClass = *named.getClassMember().getStructClass();
    char* newEntries = static_cast<char*>(named.asSimpleArray().m_data);
    // Wraps one element of the new array in a variant. The stride is that of the new entry class,
    // which has gained className.
    auto entryAt = [&](int e)
    { return tqVariant(newEntries + e * newEntryClass.getObjectSize(), &newEntryClass); };

    EXPECT_STREQ(at(entryAt(0), "className").asCstring(), "tqxScene");
    // Finding the name does not fill in the class: the variant is left without one, as it was
    // loaded.
    EXPECT_EQ(at(entryAt(0), "variant").asVariant().m_class, nullptr);
    // The scene is looked up afresh, so the entry has to point to wherever the scene is after the
    // update.
    EXPECT_EQ(at(entryAt(0), "variant").asVariant().m_object, object(0).m_object);
    EXPECT_EQ(at(entryAt(1), "className").asCstring(), nullptr);
    EXPECT_EQ(at(entryAt(1), "variant").asVariant().m_class, nullptr);
    EXPECT_STREQ(at(entryAt(2), "className").asCstring(), "tqxCamera");
    EXPECT_EQ(at(entryAt(2), "variant").asVariant().m_class,
              m_versions.getClassNameRegistry("Tarqo-4.0.0-b1")->getClassByName("tqxCamera"));
}

// Calls the step's function directly and not through run(), so the failure it returns is seen as
// it is. Entries must not be named once the table part has failed.
TEST_F(OldestUpdateStepsTest, Step6FailsWithoutNamingEntriesWhenTheTableFails)
{
    const char* A = "Tarqo-3.3.0-r1";
    const tqClass& entryClass = cls(A, "tqRootLevelContainerNamedVariant");
    void* scene = add(A, "tqxScene", "scene");
    void* entry = m_file.addElements(&entryClass, 1, "entry");
    m_file.holdVariant(entry, &entryClass, "variant", scene, nullptr);
    void* root = add(A, "tqRootLevelContainer", "root");
    setSimpleArray(at(root, cls(A, "tqRootLevelContainer"), "namedVariants"), entry, 1);
    tqTestClassSet set;
    tqClass* unknown = set.addClass("tqNoReleaseHasThisClass");
    set.addMember(unknown, "value", tqClassMember::TYPE_INT32);
    std::vector<const tqClass*> list = set.list({unknown});
    tqVersionUtil::prepareClassList(list.data(), 6);
    // An object whose class is in no release's table is what makes the table part fail. The
    // container and its entry are otherwise in order.
    m_file.add(unknown, "unknown");

    EXPECT_EQ(tqCompat_tq330r1_tq400b1::update(m_file.m_objects, *m_file.m_tracker), TQ_FAILURE);
    for (const tqVariant& v : m_file.m_objects)
    {
        // After a failure the container may be found with its old or its new class, so it is
        // searched for by name and not by index. Entries whose class pointer is null are skipped.
        if (v.m_class != nullptr && std::strcmp(v.m_class->getName(), "tqRootLevelContainer") == 0 &&
            v.m_class->getMemberByName("namedVariants") != nullptr)
        {
            const tqMemberAccess named = at(v, "namedVariants");
            const tqClass* klass = named.getClassMember().getStructClass();
            // Built directly and not through at(), which would report a missing member as an
            // error. Here a missing className is a valid outcome: the entry still has the old
            // layout.
            tqMemberAccess className(named.asSimpleArray().m_data, *klass, "className");
            EXPECT_TRUE(!className.isOk() || className.asCstring() == nullptr);
        }
    }
}

// totalBlockSize = offsets x (((S - P) x B + 7) / 8 + P x 4), worked out by hand per row.
TEST_F(OldestUpdateStepsTest, Step6GivesDeltaCompressedAnimationsTheirTotalBlockSize)
{
    // The part in brackets is the size of one block. Values that are not preserved take B bits
    // each, rounded up to whole bytes by the + 7, and preserved ones take 4 bytes. In the first
    // row 157 / 8 is cut to 19, and 8 x 23 = 184.
    struct Case
    {
        int m_blockSize;
        int m_preserved;
        int m_bitWidth;
        int m_offsets;
        tqUint32 m_total;
    };
    const Case cases[] = {
        {16, 1, 10, 8, 184}, // 8 x ((15 x 10 + 7) / 8 + 4) = 8 x (19 + 4)
        {8, 0, 12, 3, 36},   // 3 x ((96 + 7) / 8) = 3 x 12
        {4, 4, 16, 2, 32},   // 2 x (7 / 8 + 16)
        {1, 0, 1, 0, 0},     // no offsets
    };
    const char* A = "Tarqo-3.3.0-r1";
    const tqClass& deltaClass = cls(A, "tqDeltaCompressedSkeletalAnimation");
    // Shared by all the cases, with room for the largest offset count, 8. Only the number of
    // offsets enters the formula, so the contents can stay zero.
    float offsets[8] = {};
    for (const Case& c : cases)
    {
        void* delta = add(A, "tqDeltaCompressedSkeletalAnimation", "delta");
        at(delta, deltaClass, "blockSize").asInt32() = c.m_blockSize;
        const tqMemberAccess format = at(delta, deltaClass, "qFormat");
        format.member("bitWidth").asUint8() = tqUint8(c.m_bitWidth);
        format.member("preserved").asUint8() = tqUint8(c.m_preserved);
        setArray(format.member("offset"), offsets, c.m_offsets);
    }
    const tqClass& waveletClass = cls(A, "tqWaveletSkeletalAnimation");
    void* wavelet = add(A, "tqWaveletSkeletalAnimation", "wavelet");
    // For this class just the renaming of bitWidth to maxBitWidth is checked. The value differs
    // from the bit widths above, so a mix-up would be noticed.
    at(wavelet, waveletClass, "qFormat").member("bitWidth").asUint8() = 13;

    ASSERT_EQ(run(A, "Tarqo-4.0.0-b1"), TQ_SUCCESS);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(at(object(i), "totalBlockSize").asUint32(), cases[i].m_total) << "case " << i;
        EXPECT_EQ(at(object(i), "qFormat").member("maxBitWidth").asUint8(), cases[i].m_bitWidth);
    }
    EXPECT_EQ(at(object(4), "qFormat").member("maxBitWidth").asUint8(), 13);
}

// Single children move into the embedded container and follow their own copy.
TEST_F(OldestUpdateStepsTest, Step6PutsChildShapesIntoTheirContainers)
{
    const char* A = "Tarqo-3.3.0-r1";
    void* child = add(A, "tqCapsuleShape", "capsule"); // copied by the step itself
    const char* holders[] = {"tqBvShape", "tqConvexTransformShape", "tqConvexTranslateShape",
                             "tqTransformShape", "tqBvTreeShape"};
    for (const char* h : holders)
    {
        const tqClass& klass = cls(A, h);
        void* holder = add(A, h, h);
        // The tree shape names its child differently before and after the step: shapeCollection
        // becomes child. The other four keep the name childShape, but the member turns from a
        // pointer into a structure.
        m_file.point(holder, &klass, std::strcmp(h, "tqBvTreeShape") == 0 ? "shapeCollection" : "childShape",
                     child);
    }
    ASSERT_EQ(run(A, "Tarqo-4.0.0-b1"), TQ_SUCCESS);
    // Has to hold before the loop means anything. If the capsule had stayed where it was, a
    // pointer that nobody updated would still match.
    ASSERT_NE(object(0).m_object, child);
    for (int i = 1; i <= 5; ++i)
    {
        const char* member = i == 5 ? "child" : "childShape";
        const tqMemberAccess container = at(object(i), member);
        ASSERT_EQ(container.getClassMember().getType(), tqClassMember::TYPE_STRUCT) << holders[i - 1];
        // The embedded container has a childShape member of its own, so for four of the holders
        // the same name occurs on both levels.
        EXPECT_EQ(container.member("childShape").asPointer(), object(0).m_object) << holders[i - 1];
    }
}
