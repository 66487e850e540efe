/*
 * Checks conversions by reading back both members and raw memory: addresses, capacity words and
 * the bytes of arrays. convert() drives a whole step between two named releases, while
 * convertWithRow() picks one class's row from a step's table and applies it against the registry
 * that a synthetic newer release returns. newFile() separates the conversions made within one
 * test, so that result() looks only at the latest object. CompressedAnimationTest wraps that
 * sequence in run() because its cases differ only in the animation's class and data, and two plain
 * tests call countTransformDofs() and quickSort() directly, without a file.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Compat/Support/tqStepsTo610Fixture.h"
#include "Common/Compat/updates/tqCompat_tq500b1_tq610r1Fields.h"

// The version functions of the steps from "Tarqo-6.0.0-b1" to "Tarqo-6.1.0-r1" and the last step's own
// function. The 6.x tables describe only part of these classes: where both releases' tables describe
// one, its real descriptors are used; otherwise synthetic releases hold the members the function reads
// and writes, and the step's own row (flags and function) is applied to them through the engine.

namespace
{
typedef tqClassMember M;

class UpdateSteps600b1To610Test : public tqStepsTo610Fixture
{
};

// Copies by memcpy, so the target needs no particular alignment; it must have room for four bytes
// per word. The words are stored in the host's byte order.
void putWords(char* at, const std::vector<tqUint32>& words)
{
    std::memcpy(at, words.data(), words.size() * sizeof(tqUint32));
}

// ---- 6.0.0-b1 to 6.0.0-b2

TEST_F(UpdateSteps600b1To610Test, BitFieldsShareTheirWordsAndDropTheFlagBit)
{
    // The top bit is the flag and the rest is the count: 0x80000021 without its top bit is 0x21 =
    // 33, while 0x40 has no flag and stays 64.
    const struct
    {
        tqUint32 m_numBitsAndFlags;
        tqInt32 m_numBits;
    } cases[] = {{0x80000021u, 33}, {0x00000040u, 64}};
    for (const auto& c : cases)
    {
        newFile();
        const tqVariant field = make("Tarqo-6.0.0-b1", "tqBitField", "field");
        char* words = fillArray(field, "words", 2, 4);
        tqPutAt<tqUint32>(field, "numBitsAndFlags", c.m_numBitsAndFlags);
        // The modifier holds the same structure as a nested member, so the conversion has to work
        // inside another object as well.
        const tqVariant bones = make("Tarqo-6.0.0-b1", "tqbKeyframeBonesModifier", "bones");
        char* boneWords = fillArray(bones, "keyframedBones.words", 1, 4);
        tqPutAt<tqUint32>(bones, "keyframedBones.numBitsAndFlags", c.m_numBitsAndFlags);
        ASSERT_EQ(convert("Tarqo-6.0.0-b1", "Tarqo-6.0.0-b2"), TQ_SUCCESS);

        const tqVariant n = result("tqBitField");
        EXPECT_EQ(tqGetAt<tqInt32>(n, "numBits"), c.m_numBits);
        EXPECT_EQ(arrayData(n, "words"), words);
        EXPECT_EQ(arraySize(n, "words"), 2);
        // The low 30 bits are the capacity, here 2, and the two top bits mark memory the array
        // does not own, so it must not free it.
        EXPECT_EQ(arrayCapacityWord(n, "words"), 0xC0000002u) << "the file's storage, not the array's";
        const tqVariant nb = result("tqbKeyframeBonesModifier");
        EXPECT_EQ(tqGetAt<tqInt32>(nb, "keyframedBones.numBits"), c.m_numBits);
        EXPECT_EQ(arrayData(nb, "keyframedBones.words"), boneWords);
        // The capacity follows the length of the words array, 1 here, and not the bit count.
        EXPECT_EQ(arrayCapacityWord(nb, "keyframedBones.words"), 0xC0000001u);
    }
}

// The two ragdoll modifiers share the keyframed-bones conversion; neither table describes them.
TEST_F(UpdateSteps600b1To610Test, RagdollModifiersKeyframedBones)
{
    for (const char* name : {"tqbPoweredRagdollModifier", "tqbRigidBodyRagdollModifier"})
    {
        newFile();
        tqSyntheticRelease older("Synthetic-6.0.0-b1");
        tqClass* oldField = older.addClass("tqBitField");
        // The older words array is a TYPE_SIMPLEARRAY and the newer one a TYPE_ARRAY, which has a
        // capacity word the step must fill in: three words give 0xC0000003.
        older.addMember(oldField, "words", M::TYPE_SIMPLEARRAY, M::TYPE_UINT32);
        older.addMember(oldField, "numBitsAndFlags", M::TYPE_INT32);
        tqClass* oldModifier = older.addClass(name);
        older.addMember(oldModifier, "keyframedBones", M::TYPE_STRUCT, M::TYPE_VOID, oldField);
        older.finish({oldField, oldModifier});
        tqSyntheticRelease newer("Synthetic-6.0.0-b2");
        tqClass* newField = newer.addClass("tqBitField");
        newer.addMember(newField, "words", M::TYPE_ARRAY, M::TYPE_UINT32);
        newer.addMember(newField, "numBits", M::TYPE_INT32);
        tqClass* newModifier = newer.addClass(name);
        newer.addMember(newModifier, "keyframedBones", M::TYPE_STRUCT, M::TYPE_VOID, newField);
        const tqClassNameRegistry& target = newer.finish({newField, newModifier});

        const tqVariant m = make(older.get(name), name);
        char* words = fillArray(m, "keyframedBones.words", 3, 4);
        tqPutAt<tqUint32>(m, "keyframedBones.numBitsAndFlags", 0x80000021u);
        // The row is looked up in the real step table, so its flags and function are the ones in
        // use; only the class layouts are synthetic.
        ASSERT_EQ(convertWithRow(tqCompat_tq600b1_tq600b2::Step, name, target), TQ_SUCCESS) << name;
        const tqVariant n = result(name);
        EXPECT_EQ(tqGetAt<tqInt32>(n, "keyframedBones.numBits"), 33) << name;
        EXPECT_EQ(arrayData(n, "keyframedBones.words"), words) << name;
        EXPECT_EQ(arraySize(n, "keyframedBones.words"), 3) << name;
        EXPECT_EQ(arrayCapacityWord(n, "keyframedBones.words"), 0xC0000003u) << name;
    }
}

TEST_F(UpdateSteps600b1To610Test, SelectorRotationFromAxisAndAngleAndZeroExtrusion)
{
    tqSyntheticRelease older("Synthetic-6.0.0-b1");
    tqClass* oldSelector = older.addClass("tqbPositionRelativeSelectorGenerator");
    older.addMember(oldSelector, "targetRotationAxis", M::TYPE_VECTOR4);
    older.addMember(oldSelector, "targetRotationAngle", M::TYPE_REAL);
    tqClass* oldCollection = older.addClass("tqpTriSampledHeightFieldCollection");
    // radius is in both releases and shows that ordinary members still come through;
    // triangleExtrusion exists only in the newer one and has to end as zero.
    older.addMember(oldCollection, "radius", M::TYPE_REAL);
    older.finish({oldSelector, oldCollection});
    tqSyntheticRelease newer("Synthetic-6.0.0-b2");
    tqClass* newSelector = newer.addClass("tqbPositionRelativeSelectorGenerator");
    newer.addMember(newSelector, "targetRotation", M::TYPE_VECTOR4);
    tqClass* newCollection = newer.addClass("tqpTriSampledHeightFieldCollection");
    newer.addMember(newCollection, "radius", M::TYPE_REAL);
    newer.addMember(newCollection, "triangleExtrusion", M::TYPE_VECTOR4);
    const tqClassNameRegistry& target = newer.finish({newSelector, newCollection});

    const tqVariant s = make(older.get("tqbPositionRelativeSelectorGenerator"), "selector");
    tqPutAt<tqTestVector>(s, "targetRotationAxis", {0, 0, 1, 0});
    // 1.5707964 is pi / 2. A quaternion uses the half angle, 45 degrees: the axis times sin 45
    // gives (0, 0, 0.7071) and cos 45 gives w = 0.7071.
    tqPutAt<float>(s, "targetRotationAngle", 1.5707964f);
    ASSERT_EQ(convertWithRow(tqCompat_tq600b1_tq600b2::Step, "tqbPositionRelativeSelectorGenerator", target),
              TQ_SUCCESS);
    const float h = 0.70710677f;
    tqExpectFloats(tqGetAt<tqTestVector>(result("tqbPositionRelativeSelectorGenerator"), "targetRotation"),
                   {0, 0, h, h}, "quarter turn about z");

    newFile();
    const tqVariant c = make(older.get("tqpTriSampledHeightFieldCollection"), "collection");
    tqPutAt<float>(c, "radius", 0.5f);
    ASSERT_EQ(convertWithRow(tqCompat_tq600b1_tq600b2::Step, "tqpTriSampledHeightFieldCollection", target),
              TQ_SUCCESS);
    const tqVariant nc = result("tqpTriSampledHeightFieldCollection");
    EXPECT_EQ(tqGetAt<float>(nc, "radius"), 0.5f);
    tqExpectFloats(tqGetAt<tqTestVector>(nc, "triangleExtrusion"), {0, 0, 0, 0}, "extrusion");
}

TEST(UpdateStep600b2CountsTest, TransformDofsFromMaskWords)
{
    // Each 16-bit mask covers one track of ten values. The two-bit fields at bits 0, 2 and 4 stand
    // for groups of 3, 4 and 3 values, and the value 2 marks a group as identity; bits 6 to 15
    // mark one dynamic value each. What remains is static: mask 0x0041 gives 10 - 1 = 9 static and
    // 1 dynamic, and masks 0 and 6 give 10 + 7 = 17 static.
    const struct
    {
        std::vector<tqUint8> m_bytes;
        // False takes the low byte first, so C0 FF is 0xFFC0; true exchanges the two, so FF C0
        // gives the same mask.
        bool m_swap;
        int m_static;
        int m_dynamic;
    } cases[] = {
        {{0x00, 0x00, 0x06, 0x00}, false, 17, 0}, // bits 0-1 of the second mask are 2: 3 identity values
        {{0x2A, 0x00}, false, 0, 0},              // 101010b: 3 + 4 + 3 identity values
        {{0xC0, 0xFF}, false, 0, 10},             // bits 6 to 15: ten dynamic values
        {{0xFF, 0xC0}, true, 0, 10},              // the same word, bytes exchanged
        {{0x41, 0x00}, false, 9, 1},              // bits 0-1 are 1: not identity; bit 6 dynamic
        {{}, false, 0, 0},
    };
    for (const auto& c : cases)
    {
        // Both start at -1, so the empty case proves that the function writes 0 even when there
        // are no masks to count.
        tqInt32 staticCount = -1;
        tqInt32 dynamicCount = -1;
        tqCompat_tq600b1_tq600b2::countTransformDofs(
            c.m_bytes.data(), c.m_swap, tqInt32(c.m_bytes.size() / 2), staticCount, dynamicCount);
        EXPECT_EQ(staticCount, c.m_static) << c.m_bytes.size() << " " << c.m_swap;
        EXPECT_EQ(dynamicCount, c.m_dynamic) << c.m_bytes.size() << " " << c.m_swap;
    }
}

// Compressed animations on synthetic releases: the masks at "staticMaskIdx" of the data buffer, and
// buffers that do not hold them, which change nothing and are reported.
class CompressedAnimationTest : public UpdateSteps600b1To610Test
{
protected:
    // Builds both releases for each test: a base class with the track count and two derived
    // classes. The older ones hold the mask offset and the data buffer, the newer ones only the
    // two counts, so the step has to compute the counts from the old object's bytes.
    void SetUp() override
    {
        UpdateSteps600b1To610Test::SetUp();
        for (tqSyntheticRelease* r : {&m_older, &m_newer})
        {
            // The track count is inherited, so the step has to find it through the parent of the
            // animation class.
            tqClass* base = r->addClass("tqaAnimation");
            r->addMember(base, "numberOfTransformTracks", M::TYPE_INT32);
            std::vector<const tqClass*> classes;
            for (const char* name : {"tqaWaveletCompressedAnimation", "tqaDeltaCompressedAnimation"})
            {
                tqClass* c = r->addClass(name, base);
                if (r == &m_older)
                {
                    r->addMember(c, "staticMaskIdx", M::TYPE_UINT32);
                    r->addMember(c, "dataBuffer", M::TYPE_SIMPLEARRAY, M::TYPE_UINT8);
                }
                else
                {
                    r->addMember(c, "numStaticTransformDOFs", M::TYPE_INT32);
                    r->addMember(c, "numDynamicTransformDOFs", M::TYPE_INT32);
                }
                classes.push_back(c);
            }
            // Runs once per release, and the newer one comes last in the list, so m_target ends as
            // its registry. The older release is finished here too, although its result is
            // overwritten.
            m_target = &r->finish({base, classes[0], classes[1]});
        }
    }

    // Converts one animation of the class; false when the test failed before reading.
    bool run(const char* name, tqUint32 tracks, tqUint32 maskIndex, const std::vector<tqUint8>& buffer)
    {
        newFile();
        // The reports would otherwise pile up over the cases of one test, and the callers check
        // for none or exactly one.
        m_system.m_reports.m_texts.clear();
        const tqVariant a = make(m_older.get(name), name);
        // Written unsigned into an INT32 member, so the case 0xFFFFFFFF is stored as -1.
        tqPutAt<tqUint32>(a, "numberOfTransformTracks", tracks);
        tqPutAt<tqUint32>(a, "staticMaskIdx", maskIndex);
        char* data = fillArray(a, "dataBuffer", int(buffer.size()), 1);
        // memcpy must not get a null pointer even for zero bytes, and an empty vector's data() may
        // be null.
        if (!buffer.empty())
        {
            std::memcpy(data, buffer.data(), buffer.size());
        }
        // EXPECT and not ASSERT: the ASSERT macros return without a value and do not compile in a
        // function that returns bool. The returned flag lets the caller stop instead.
        EXPECT_EQ(convertWithRow(tqCompat_tq600b1_tq600b2::Step, name, *m_target), TQ_SUCCESS) << name;
        m_result = result(name);
        return m_result.m_object != nullptr;
    }

    tqSyntheticRelease m_older{"Synthetic-6.0.0-b1"};
    tqSyntheticRelease m_newer{"Synthetic-6.0.0-b2"};
    const tqClassNameRegistry* m_target = nullptr;
    tqVariant m_result;
};

TEST_F(CompressedAnimationTest, CountsFromTheMasksInTheBuffer)
{
    // Traced for the second case: index 4 with a first byte of 1 means exchanged bytes, so 00 06
    // is 0x0006 and FF C0 is 0xFFC0. The first mask has one identity group of 3 and leaves 7
    // static values, the second has 10 dynamic ones: 7 and 10.
    const struct
    {
        tqUint32 m_tracks;
        tqUint32 m_maskIndex;
        std::vector<tqUint8> m_buffer;
        int m_static;
        int m_dynamic;
    } cases[] = {
        {2, 0, {0x00, 0x00, 0x06, 0x00}, 17, 0},
        {2, 4, {1, 0, 0, 0, 0x00, 0x06, 0xFF, 0xC0}, 7, 10}, // first byte not 0 at index 4: bytes exchanged
        {1, 4, {0, 9, 9, 9, 0x2A, 0x00}, 0, 0},              // first byte 0: as stored
        {1, 2, {7, 7, 0x00, 0x06}, 8, 2}, // exchanged only at index 4: 0x0600, bits 9 and 10 dynamic
        {0, 0, {}, 0, 0},
    };
    for (const char* name : {"tqaWaveletCompressedAnimation", "tqaDeltaCompressedAnimation"})
    {
        for (const auto& c : cases)
        {
            ASSERT_TRUE(run(name, c.m_tracks, c.m_maskIndex, c.m_buffer));
            EXPECT_EQ(tqGetAt<tqInt32>(m_result, "numStaticTransformDOFs"), c.m_static)
                << name << " " << c.m_maskIndex;
            EXPECT_EQ(tqGetAt<tqInt32>(m_result, "numDynamicTransformDOFs"), c.m_dynamic)
                << name << " " << c.m_maskIndex;
            EXPECT_TRUE(m_system.m_reports.m_texts.empty()) << name;
        }
    }
}

TEST_F(CompressedAnimationTest, MasksOutsideTheBufferChangeNothingAndAreReported)
{
    // A case fits only if the offset plus two bytes per track stays within the buffer. Cut word: 4
    // + 2 * 2 = 8 bytes needed, 7 present. Count too large: 2000 needed, 8 present. Near the top:
    // 0xFFFFFFFE + 2 wraps to 0 in 32 bits, so a sum taken in that width would pass. With index 4
    // and no bytes, the first byte that decides the byte order does not exist either.
    const struct
    {
        const char* m_what;
        tqUint32 m_tracks;
        tqUint32 m_maskIndex;
        std::vector<tqUint8> m_buffer;
    } cases[] = {
        {"offset past the end", 1, 10, {0, 0, 0, 0, 0, 0, 0, 0}},
        {"last word cut", 2, 4, {1, 0, 0, 0, 0, 6, 0}},
        {"count too large", 1000, 0, {0, 0, 0, 0, 0, 0, 0, 0}},
        {"empty buffer", 1, 0, {}},
        {"empty buffer, swap index", 0, 4, {}},
        {"negative count", 0xFFFFFFFFu, 0, {0, 0}},
        {"offset near the top of 32 bits", 1, 0xFFFFFFFEu, {0, 0, 0, 0}},
    };
    for (const auto& c : cases)
    {
        ASSERT_TRUE(run("tqaWaveletCompressedAnimation", c.m_tracks, c.m_maskIndex, c.m_buffer));
        // Both counts stay 0: masks that do lie inside the buffer must not be counted in part.
        EXPECT_EQ(tqGetAt<tqInt32>(m_result, "numStaticTransformDOFs"), 0) << c.m_what;
        EXPECT_EQ(tqGetAt<tqInt32>(m_result, "numDynamicTransformDOFs"), 0) << c.m_what;
        // The conversion itself still succeeds, as run() expects; the bad buffer shows up only as
        // this one report, which names the class.
        ASSERT_EQ(m_system.m_reports.m_texts.size(), 1u) << c.m_what;
        EXPECT_TRUE(m_system.m_reports.contains("tqaWaveletCompressedAnimation"))
            << m_system.m_reports.m_texts[0];
    }
}

// ---- 6.0.0-b2 to 6.0.0-r1

TEST_F(UpdateSteps600b1To610Test, RenamedAndReciprocalMembersOnTheRealTables)
{
    const tqVariant move = make("Tarqo-6.0.0-b2", "tqbMoveBoneTowardTargetModifier", "move");
    tqPutAt<tqTestVector>(move, "currentBoneRotationOut", {0.5f, 0.5f, 0.5f, 0.5f});
    const tqVariant slice = make("Tarqo-6.0.0-b2", "tqdSliceFracture", "slice");
    tqPutAt<float>(slice, "sliceThickness", 0.25f);
    const tqVariant deform = make("Tarqo-6.0.0-b2", "tqdDeformationController", "deform");
    tqPutAt<float>(deform, "deformationRestitution", 0.625f);
    ASSERT_EQ(convert("Tarqo-6.0.0-b2", "Tarqo-6.0.0-r1"), TQ_SUCCESS);
    tqExpectFloats(tqGetAt<tqTestVector>(result("tqbMoveBoneTowardTargetModifier"), "currentBoneRotationOut"),
                   {0.5f, 0.5f, 0.5f, 0.5f}, "rotation");
    // The thickness becomes its reciprocal, 1 / 0.25 = 4, which a float holds exactly, so no
    // tolerance is needed.
    EXPECT_EQ(tqGetAt<float>(result("tqdSliceFracture"), "numSubparts"), 4.0f);
    EXPECT_EQ(tqGetAt<float>(result("tqdDeformationController"), "softness"), 0.625f);
}

TEST_F(UpdateSteps600b1To610Test, RotationsAndGainsOnSyntheticNewerClasses)
{
    tqSyntheticRelease older("Synthetic-6.0.0-b2");
    tqSyntheticRelease newer("Synthetic-6.0.0-r1");
    const char* const rotated[] = {"tqbPositionRelativeSelectorGenerator",
                                   "tqbPoweredRagdollModifierKeyframeInfo"};
    const char* const rotationMember[] = {"targetRotation", "keyframedRotation"};
    const tqClassNameRegistry* target = nullptr;
    for (tqSyntheticRelease* r : {&older, &newer})
    {
        tqClass* selector = r->addClass(rotated[0]);
        // Only the member's type changes, from a four-float vector to a quaternion, so a copy that
        // goes by matching types would miss it.
        r->addMember(selector, "targetRotation", r == &older ? M::TYPE_VECTOR4 : M::TYPE_QUATERNION);
        tqClass* info = r->addClass(rotated[1]);
        r->addMember(info, "boneIndex", M::TYPE_INT16);
        r->addMember(info, "keyframedRotation", r == &older ? M::TYPE_VECTOR4 : M::TYPE_QUATERNION);
        tqClass* gains = r->addClass("tqbFootIkGains");
        r->addMember(gains, r == &older ? "worldFromModelFeedbackUpDownBias" : "errorUpDownBias",
                     M::TYPE_REAL);
        tqClass* footIk = r->addClass("tqbFootIkModifier");
        r->addMember(footIk, "gains", M::TYPE_STRUCT, M::TYPE_VOID, gains);
        target = &r->finish({selector, info, gains, footIk});
    }
    for (int i = 0; i < 2; ++i)
    {
        newFile();
        const tqVariant o = make(older.get(rotated[i]), rotated[i]);
        // 0.36 + 0.64 = 1, so this is a unit quaternion; its two non-zero parts differ, so an
        // exchange of them would show.
        tqPutAt<tqTestVector>(o, rotationMember[i], {0.0f, 0.6f, 0.0f, 0.8f});
        ASSERT_EQ(convertWithRow(tqCompat_tq600b2_tq600r1::Step, rotated[i], *target), TQ_SUCCESS);
        tqExpectFloats(tqGetAt<tqTestVector>(result(rotated[i]), rotationMember[i]), {0.0f, 0.6f, 0.0f, 0.8f},
                       rotated[i]);
    }
    newFile();
    const tqVariant f = make(older.get("tqbFootIkModifier"), "footIk");
    tqPutAt<float>(f, "gains.worldFromModelFeedbackUpDownBias", 0.375f);
    ASSERT_EQ(convertWithRow(tqCompat_tq600b2_tq600r1::Step, "tqbFootIkModifier", *target), TQ_SUCCESS);
    EXPECT_EQ(tqGetAt<float>(result("tqbFootIkModifier"), "gains.errorUpDownBias"), 0.375f);
}

// The row keeps the object's memory: the new form's heights are 8-bit, written over the old 32-bit ones.
TEST_F(UpdateSteps600b1To610Test, ConvexHeightFieldsQuantiseInPlace)
{
    tqSyntheticRelease older("Synthetic-6.0.0-b2");
    tqSyntheticRelease newer("Synthetic-6.0.0-r1");
    const tqClassNameRegistry* target = nullptr;
    for (tqSyntheticRelease* r : {&older, &newer})
    {
        tqClass* c = r->addClass("tqcConvexHeightFieldShape");
        r->addMember(c, "heights", M::TYPE_SIMPLEARRAY, r == &older ? M::TYPE_UINT32 : M::TYPE_UINT8);
        r->addMember(c, "localToMapScale", M::TYPE_VECTOR4);
        target = &r->finish({c});
    }
    const tqVariant s = make(older.get("tqcConvexHeightFieldShape"), "field");
    char* heights = fillArray(s, "heights", 5, 4);
    putWords(heights, {0x80000000u, 0u, 0xFFFFFFFFu, 0x01000000u, 0x02000000u});
    // The fourth component is 2^32 and has to come back as 255, the ratio of the heights' new
    // range to the old one; the other three stay.
    tqPutAt<tqTestVector>(s, "localToMapScale", {1, 2, 3, 4294967296.0f});
    ASSERT_EQ(convertWithRow(tqCompat_tq600b2_tq600r1::Step, "tqcConvexHeightFieldShape", *target),
              TQ_SUCCESS);

    const tqVariant n = result("tqcConvexHeightFieldShape");
    EXPECT_EQ(n.m_object, s.m_object);
    // The bytes are written into the storage the words are read from. That works only from the
    // front: byte i lies in word i / 4, which has been read by then, whereas going backwards byte
    // 4 would overwrite word 1 before it was read.
    EXPECT_EQ(arrayData(n, "heights"), heights);
    ASSERT_EQ(arraySize(n, "heights"), 5);
    // 2^31 / 2^32 * 255 = 127.5, 1 * 255, 2^24 / 2^32 * 255 = 0.996, twice that 1.99: truncated.
    const tqUint8 expected[] = {127, 0, 255, 0, 1};
    EXPECT_EQ(std::memcmp(heights, expected, sizeof(expected)), 0);
    tqExpectFloats(tqGetAt<tqTestVector>(n, "localToMapScale"), {1, 2, 3, 255.0f}, "scale", 1e-4f);
}

// Arrays whose element sizes are not the ones the conversions size their writes for are left alone.
TEST_F(UpdateSteps600b1To610Test, ShapesThatDoNotFitTheConversionsAreLeftAlone)
{
    tqSyntheticRelease older("Synthetic-6.0.0-b2");
    tqSyntheticRelease newer("Synthetic-6.0.0-r1");
    const tqClassNameRegistry* target = nullptr;
    for (tqSyntheticRelease* r : {&older, &newer})
    {
        tqClass* c = r->addClass("tqcConvexHeightFieldShape");
        // The newer heights are 16-bit here, where the conversion writes one byte each, so it has
        // to notice the mismatch and leave the words alone.
        r->addMember(c, "heights", M::TYPE_SIMPLEARRAY, r == &older ? M::TYPE_UINT32 : M::TYPE_UINT16);
        tqClass* triple = r->addClass("tqcBlendSomeVerticesOperatorVertexTriple");
        r->addMember(triple, "vertexIndex", M::TYPE_UINT32);
        r->addMember(triple, "blendWeight", M::TYPE_REAL);
        tqClass* blend = r->addClass("tqcBlendSomeVerticesOperator");
        for (const char* name : {"bufferIdx_A", "bufferIdx_B", "bufferIdx_C"})
        {
            r->addMember(blend, name, M::TYPE_UINT32);
        }
        r->addMember(blend, r == &older ? "vertexTriples" : "blendEntries", M::TYPE_ARRAY, M::TYPE_STRUCT,
                     triple);
        target = &r->finish({c, triple, blend});
    }
    const tqVariant s = make(older.get("tqcConvexHeightFieldShape"), "field");
    char* heights = fillArray(s, "heights", 2, 4);
    putWords(heights, {0x80000000u, 0x40000000u});
    ASSERT_EQ(convertWithRow(tqCompat_tq600b2_tq600r1::Step, "tqcConvexHeightFieldShape", *target),
              TQ_SUCCESS);
    const tqUint32 words[] = {0x80000000u, 0x40000000u};
    EXPECT_EQ(std::memcmp(heights, words, sizeof(words)), 0) << "16-bit heights are no form the step makes";

    newFile();
    const tqVariant b = make(older.get("tqcBlendSomeVerticesOperator"), "blend");
    // A equal to C is the case in which the step exchanges A and B and turns the weights round, so
    // an unchanged A shows that it did nothing.
    tqPutAt<tqUint32>(b, "bufferIdx_A", 1);
    tqPutAt<tqUint32>(b, "bufferIdx_C", 1);
    // Three triples of 8 bytes are 24 bytes in all; read as 16-byte triples they would take 48 and
    // run past the end.
    char* triples = fillArray(b, "vertexTriples", 3, 8);
    // This row comes from the next step's table, although the releases are named for the previous
    // one; the names play no part in choosing the row.
    ASSERT_EQ(convertWithRow(tqCompat_tq600r1_tq610r1::Step, "tqcBlendSomeVerticesOperator", *target),
              TQ_SUCCESS);
    const tqVariant n = result("tqcBlendSomeVerticesOperator");
    EXPECT_EQ(arrayData(n, "blendEntries"), triples) << "8-byte triples hold no weight at byte 12";
    EXPECT_EQ(tqGetAt<tqUint32>(n, "bufferIdx_A"), 1u);
}

// The walk of the release's quick sort: equal keys do not keep their order, and the end they take is
// the one worked out by hand for this walk (pivot the middle element, the left part first).
TEST_F(UpdateSteps600b1To610Test, LocalRangeConstraintsSortedBySecondWord)
{
    tqSyntheticRelease older("Synthetic-6.0.0-b2");
    tqSyntheticRelease newer("Synthetic-6.0.0-r1");
    const tqClassNameRegistry* target = nullptr;
    for (tqSyntheticRelease* r : {&older, &newer})
    {
        tqClass* e = r->addClass("tqcLocalRangeConstraintSetLocalConstraint");
        for (const char* name :
             {"tag", "particleIndex", "referenceVertex", "maximumDistance", "maxNormalDistance"})
        {
            // Five 4-byte members make the 20-byte element that fillArray() is given below;
            // particleIndex, the second, is the sort key.
            r->addMember(e, name, M::TYPE_UINT32);
        }
        tqClass* c = r->addClass("tqcLocalRangeConstraintSet");
        r->addMember(c, "localConstraints", M::TYPE_ARRAY, M::TYPE_STRUCT, e);
        target = &r->finish({e, c});
    }
    const tqVariant s = make(older.get("tqcLocalRangeConstraintSet"), "set");
    char* data = fillArray(s, "localConstraints", 7, 20);
    // First pass, pivot 1 from element 3: exchanging 0 with 6, 1 with 4 and 2 with 3 leaves the
    // original indices as 6 4 3 | 2 1 5 0. Sorting the left part gives 4 3 6 and the right part 1
    // 5 2 0, which is the tags table below.
    const tqUint32 keys[] = {5, 1, 3, 1, 0, 3, 1};
    for (tqUint32 i = 0; i < 7; ++i)
    {
        // The first word records the original position, so equal keys can still be told apart
        // after the sort.
        putWords(data + 20 * i, {i, keys[i], 0, 0, 0});
    }
    ASSERT_EQ(convertWithRow(tqCompat_tq600b2_tq600r1::Step, "tqcLocalRangeConstraintSet", *target),
              TQ_SUCCESS);
    const tqVariant n = result("tqcLocalRangeConstraintSet");
    EXPECT_EQ(arrayData(n, "localConstraints"), data);
    ASSERT_EQ(arraySize(n, "localConstraints"), 7);
    const tqUint32 tags[] = {4, 3, 6, 1, 5, 2, 0};
    for (int i = 0; i < 7; ++i)
    {
        tqUint32 word[2];
        std::memcpy(word, data + 20 * i, sizeof(word));
        EXPECT_EQ(word[0], tags[i]) << i;
        EXPECT_EQ(word[1], keys[tags[i]]) << i;
    }
}

// ---- 6.0.0-r1 to 6.1.0-r1

TEST_F(UpdateSteps600b1To610Test, MoveParticlePairsSortedByFirstWordUnsigned)
{
    tqSyntheticRelease older("Synthetic-6.0.0-r1");
    tqSyntheticRelease newer("Synthetic-6.1.0-r1");
    const tqClassNameRegistry* target = nullptr;
    for (tqSyntheticRelease* r : {&older, &newer})
    {
        tqClass* pair = r->addClass("tqcMoveParticlesOperatorVertexParticlePair");
        r->addMember(pair, "vertexIndex", M::TYPE_UINT32);
        r->addMember(pair, "particleIndex", M::TYPE_UINT32);
        tqClass* c = r->addClass("tqcMoveParticlesOperator");
        r->addMember(c, "vertexParticlePairs", M::TYPE_ARRAY, M::TYPE_STRUCT, pair);
        target = &r->finish({pair, c});
    }
    const tqVariant o = make(older.get("tqcMoveParticlesOperator"), "operator");
    char* data = fillArray(o, "vertexParticlePairs", 7, 8);
    // 0xFFFFFFFF must end last; compared as signed it would be -1 and come first. Key 3 ends with
    // 500 before 200 and key 7 with 100 before 300, so a stable sort would fail here.
    const tqUint32 pairs[][2] = {{7, 100}, {3, 200},           {7, 300}, {1, 400},
                                 {3, 500}, {0xFFFFFFFFu, 600}, {0, 700}};
    std::memcpy(data, pairs, sizeof(pairs));
    ASSERT_EQ(convertWithRow(tqCompat_tq600r1_tq610r1::Step, "tqcMoveParticlesOperator", *target),
              TQ_SUCCESS);
    const tqVariant n = result("tqcMoveParticlesOperator");
    EXPECT_EQ(arrayData(n, "vertexParticlePairs"), data);
    ASSERT_EQ(arraySize(n, "vertexParticlePairs"), 7);
    const tqUint32 sorted[][2] = {{0, 700}, {1, 400}, {3, 500},          {3, 200},
                                  {7, 100}, {7, 300}, {0xFFFFFFFFu, 600}};
    EXPECT_EQ(std::memcmp(data, sorted, sizeof(sorted)), 0);
}

TEST(UpdateStepQuickSortTest, SmallRangesAndOversizedElements)
{
    auto less = [](const void* a, const void* b) -> tqBool
    { return *static_cast<const tqUint32*>(a) < *static_cast<const tqUint32*>(b); };
    // The range is given by its first and last index, both included, so 0 and 0 is a single
    // element.
    std::vector<tqUint32> one = {9};
    tqCompat_tq500b1_tq610r1::quickSort(one.data(), 4, 0, 0, less);
    EXPECT_EQ(one, std::vector<tqUint32>({9}));
    std::vector<tqUint32> sorted = {1, 2, 3, 4, 5, 6, 7, 8};
    std::vector<tqUint32> reversed = {8, 7, 6, 5, 4, 3, 2, 1};
    tqCompat_tq500b1_tq610r1::quickSort(reversed.data(), 4, 0, 7, less);
    EXPECT_EQ(reversed, sorted);
    // A large run of equal keys: the depth stays small however the parts fall.
    std::vector<tqUint32> equal(100000, 5);
    tqCompat_tq500b1_tq610r1::quickSort(equal.data(), 4, 0, int(equal.size()) - 1, less);
    EXPECT_EQ(equal, std::vector<tqUint32>(100000, 5));
    // Two elements of 65 bytes. The first holds the larger key, so a sort would exchange them and
    // leave 0 in big[0].
    std::vector<char> big(2 * 65, 0);
    big[0] = 1;
    tqCompat_tq500b1_tq610r1::quickSort(big.data(), 65, 0, 1, less);
    EXPECT_EQ(big[0], 1) << "elements above 64 bytes are left alone";
}

// Shared memory again: the triples' header lies where the entries' header now is, so it is read first.
TEST_F(UpdateSteps600b1To610Test, BlendSomeVerticesEntriesFromTriples)
{
    tqSyntheticRelease older("Synthetic-6.0.0-r1");
    tqSyntheticRelease newer("Synthetic-6.1.0-r1");
    const tqClassNameRegistry* target = nullptr;
    for (tqSyntheticRelease* r : {&older, &newer})
    {
        // A triple is four 4-byte members with the weight at byte 12; an entry keeps only the
        // vertex index and the weight, 8 bytes.
        tqClass* e = r->addClass(r == &older ? "tqcBlendSomeVerticesOperatorVertexTriple"
                                             : "tqcBlendSomeVerticesOperatorBlendEntry");
        r->addMember(e, "vertexIndex", M::TYPE_UINT32);
        if (r == &older)
        {
            r->addMember(e, "b", M::TYPE_UINT32);
            r->addMember(e, "c", M::TYPE_UINT32);
        }
        r->addMember(e, "blendWeight", M::TYPE_REAL);
        tqClass* c = r->addClass("tqcBlendSomeVerticesOperator");
        r->addMember(c, "bufferIdx_A", M::TYPE_UINT32);
        r->addMember(c, "bufferIdx_B", M::TYPE_UINT32);
        r->addMember(c, "bufferIdx_C", M::TYPE_UINT32);
        r->addMember(c, r == &older ? "vertexTriples" : "blendEntries", M::TYPE_ARRAY, M::TYPE_STRUCT, e);
        target = &r->finish({e, c});
    }
    // The fields are C, then the expected A, B and weights, starting from A = 1 and B = 2. If C
    // equals A, A and B are exchanged and each weight w becomes 1 - w: 0.25 gives 0.75 and 0.625
    // gives 0.375. With C = 3 nothing changes.
    const struct
    {
        tqUint32 m_c;
        tqUint32 m_a;
        tqUint32 m_b;
        float m_weights[2];
    } cases[] = {{1, 2, 1, {0.75f, 0.375f}}, {3, 1, 2, {0.25f, 0.625f}}};
    for (const auto& c : cases)
    {
        newFile();
        const tqVariant o = make(older.get("tqcBlendSomeVerticesOperator"), "blend");
        tqPutAt<tqUint32>(o, "bufferIdx_A", 1);
        tqPutAt<tqUint32>(o, "bufferIdx_B", 2);
        tqPutAt<tqUint32>(o, "bufferIdx_C", c.m_c);
        char* triples = fillArray(o, "vertexTriples", 2, 16);
        const float weights[] = {0.25f, 0.625f};
        for (int i = 0; i < 2; ++i)
        {
            putWords(triples + 16 * i, {tqUint32(10 + i), 99, 98});
            std::memcpy(triples + 16 * i + 12, &weights[i], 4);
        }
        ASSERT_EQ(convertWithRow(tqCompat_tq600r1_tq610r1::Step, "tqcBlendSomeVerticesOperator", *target),
                  TQ_SUCCESS);
        const tqVariant n = result("tqcBlendSomeVerticesOperator");
        // The object stays at its address, while the entries get new storage: two of them take 16
        // bytes against 32 for the triples.
        EXPECT_EQ(n.m_object, o.m_object);
        EXPECT_EQ(tqGetAt<tqUint32>(n, "bufferIdx_A"), c.m_a) << c.m_c;
        EXPECT_EQ(tqGetAt<tqUint32>(n, "bufferIdx_B"), c.m_b) << c.m_c;
        EXPECT_EQ(tqGetAt<tqUint32>(n, "bufferIdx_C"), c.m_c) << c.m_c;
        ASSERT_EQ(arraySize(n, "blendEntries"), 2);
        EXPECT_NE(arrayData(n, "blendEntries"), triples) << "storage of its own size";
        EXPECT_EQ(arrayCapacityWord(n, "blendEntries") & 0x3FFFFFFFu, 2u);
        for (int i = 0; i < 2; ++i)
        {
            const tqVariant entry = element(n, "blendEntries", i);
            EXPECT_EQ(tqGetAt<tqUint32>(entry, "vertexIndex"), tqUint32(10 + i));
            EXPECT_EQ(tqGetAt<float>(entry, "blendWeight"), c.m_weights[i]) << c.m_c << " " << i;
        }
    }
}

TEST_F(UpdateSteps600b1To610Test, ListShapesClothMassAndBreakableShapes)
{
    tqSyntheticRelease older("Synthetic-6.0.0-r1");
    tqSyntheticRelease newer("Synthetic-6.1.0-r1");
    const tqClassNameRegistry* target = nullptr;
    for (tqSyntheticRelease* r : {&older, &newer})
    {
        const bool isOld = r == &older;
        tqClass* list = r->addClass("tqpListShape");
        r->addMember(list, "flags", isOld ? M::TYPE_UINT32 : M::TYPE_UINT16);
        if (!isOld)
        {
            r->addMember(list, "numDisabledChildren", M::TYPE_UINT16);
        }
        tqClass* particle = r->addClass("tqcSimClothDataParticleData");
        for (const char* name : {"mass", "invMass", "radius", "friction"})
        {
            r->addMember(particle, name, M::TYPE_REAL);
        }
        tqClass* cloth = r->addClass("tqcSimClothData");
        r->addMember(cloth, "particleDatas", M::TYPE_ARRAY, M::TYPE_STRUCT, particle);
        r->addMember(cloth, "totalMass", M::TYPE_REAL);
        tqClass* connection = r->addClass("tqdBreakableShapeConnection");
        // The renamed member sits in front of a vector, so the elements are larger than the value
        // moved and the second connection tests the stride.
        r->addMember(connection, isOld ? "strength" : "contactArea", M::TYPE_REAL);
        r->addMember(connection, "pivot", M::TYPE_VECTOR4);
        tqClass* shape = r->addClass("tqdBreakableShape");
        if (isOld)
        {
            r->addMember(shape, "findInitialContactPoints", M::TYPE_BOOL);
        }
        else
        {
            // The enum gives the bit its value: a true findInitialContactPoints must become 4, and
            // a false one 0, not the 1 of FLAG_NONE.
            const tqClassEnum* flags =
                r->addEnum(shape, "Flags", {{1, "FLAG_NONE"}, {4, "FLAG_FIND_INITIAL_CONTACT_POINTS"}});
            r->addMember(shape, "flags", M::TYPE_FLAGS, M::TYPE_UINT8, nullptr, 0, flags);
        }
        r->addMember(shape, "connections", M::TYPE_ARRAY, M::TYPE_STRUCT, connection);
        target = &r->finish({list, particle, cloth, connection, shape});
    }
    const tqVariant l = make(older.get("tqpListShape"), "list");
    // The flags narrow to 16 bits, 0x00012345 to 0x2345. The dropped 1 must not turn up in
    // numDisabledChildren, which is declared right after them.
    tqPutAt<tqUint32>(l, "flags", 0x00012345u);
    ASSERT_EQ(convertWithRow(tqCompat_tq600r1_tq610r1::Step, "tqpListShape", *target), TQ_SUCCESS);
    EXPECT_EQ(tqGetAt<tqUint16>(result("tqpListShape"), "flags"), 0x2345);
    EXPECT_EQ(tqGetAt<tqUint16>(result("tqpListShape"), "numDisabledChildren"), 0);

    newFile();
    const tqVariant c = make(older.get("tqcSimClothData"), "cloth");
    fillStructArray(c, "particleDatas", 3);
    // 1.5 + 2.25 + 0.25 = 4, exact in floats. The 100 in invMass would spoil the sum if the wrong
    // member were read.
    const float masses[] = {1.5f, 2.25f, 0.25f};
    for (int i = 0; i < 3; ++i)
    {
        tqPutAt<float>(element(c, "particleDatas", i), "mass", masses[i]);
        tqPutAt<float>(element(c, "particleDatas", i), "invMass", 100.0f);
    }
    ASSERT_EQ(convertWithRow(tqCompat_tq600r1_tq610r1::Step, "tqcSimClothData", *target), TQ_SUCCESS);
    EXPECT_EQ(tqGetAt<float>(result("tqcSimClothData"), "totalMass"), 4.0f);

    for (const bool find : {true, false})
    {
        newFile();
        const tqVariant s = make(older.get("tqdBreakableShape"), "shape");
        tqPutAt<tqBool>(s, "findInitialContactPoints", find);
        fillStructArray(s, "connections", 2);
        tqPutAt<float>(element(s, "connections", 0), "strength", 3.5f);
        tqPutAt<float>(element(s, "connections", 1), "strength", 7.0f);
        ASSERT_EQ(convertWithRow(tqCompat_tq600r1_tq610r1::Step, "tqdBreakableShape", *target), TQ_SUCCESS);
        const tqVariant n = result("tqdBreakableShape");
        EXPECT_EQ(tqGetAt<tqUint8>(n, "flags"), find ? 4 : 0) << find;
        ASSERT_EQ(arraySize(n, "connections"), 2);
        EXPECT_EQ(tqGetAt<float>(element(n, "connections", 0), "contactArea"), 3.5f);
        EXPECT_EQ(tqGetAt<float>(element(n, "connections", 1), "contactArea"), 7.0f);
    }
}

// The step's own function drops the bounding volumes, collidables (derived classes too) and shape
// connections, nulls every pointer to them, and keeps the other objects in their order.
TEST_F(UpdateSteps600b1To610Test, TheLastStepDropsCollidablesAndTheirDerivedClasses)
{
    // Ties the step table to the function under test; the remaining checks reach it through
    // convert().
    EXPECT_EQ(tqCompat_tq600r1_tq610r1::Step.m_customFunction, &tqCompat_tq600r1_tq610r1::update);
    tqSyntheticRelease loose("Synthetic-6.0.0-r1");
    tqClass* collidable = loose.addClass("tqpCollidable");
    loose.addMember(collidable, "ownerOffset", M::TYPE_INT8);
    // The child's class exists only in this synthetic release, so the step has to recognise it as
    // a collidable through its parent.
    tqClass* derived = loose.addClass("tqpTestCollidableChild", collidable);
    loose.addMember(derived, "extra", M::TYPE_REAL);
    loose.finish({collidable, derived});

    const tqVariant aabb = make("Tarqo-6.0.0-r1", "tqAabbUint32", "aabb");
    const tqVariant buffer = make("Tarqo-6.0.0-r1", "tqxVertexBuffer", "buffer");
    const tqVariant child = make(loose.get("tqpTestCollidableChild"), "child");
    const tqVariant description = make("Tarqo-6.0.0-r1", "tqxVertexDescription", "description");
    const tqVariant other = make("Tarqo-6.0.0-r1", "tqxVertexBuffer", "other");
    // Two kept buffers point at the two dropped objects, one at the derived collidable and one at
    // the bounding volume, so a pointer to either kind is covered.
    point(buffer, "vertexDesc", child.m_object);
    point(other, "vertexDesc", aabb.m_object);
    ASSERT_EQ(convert("Tarqo-6.0.0-r1", "Tarqo-6.1.0-r1"), TQ_SUCCESS);

    // Of aabb, buffer, child, description and other, the first and third are dropped; the rest
    // must close up without changing places.
    EXPECT_EQ(m_file->names(), std::vector<std::string>({"buffer", "description", "other"}));
    EXPECT_EQ(tqGetAt<void*>(result("tqxVertexBuffer", 0), "vertexDesc"), nullptr);
    EXPECT_EQ(tqGetAt<void*>(result("tqxVertexBuffer", 1), "vertexDesc"), nullptr);
    EXPECT_EQ(result("tqxVertexDescription").m_object, description.m_object);
}

TEST_F(UpdateSteps600b1To610Test, TheLastStepWithNothingToDrop)
{
    make("Tarqo-6.0.0-r1", "tqxVertexDescription", "a");
    make("Tarqo-6.0.0-r1", "tqxVertexBuffer", "b");
    ASSERT_EQ(convert("Tarqo-6.0.0-r1", "Tarqo-6.1.0-r1"), TQ_SUCCESS);
    EXPECT_EQ(m_file->names(), std::vector<std::string>({"a", "b"}));
    // Dropping nothing is not doing nothing: the objects must still be given the newer release's
    // classes.
    EXPECT_EQ(result("tqxVertexBuffer").m_class,
              m_versions->getClassNameRegistry("Tarqo-6.1.0-r1")->getClassByName("tqxVertexBuffer"));
}
} // namespace
