// Members whose type, name or place changed between two releases keep their values through the real
// update steps, with objects built from the real descriptors of both releases; and the values that a
// newer release has no place for are reported, once per class and member for the load.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Common/Base/Math/Quantizer/tqFloatQuantizer.h"
#include "Compat/Support/tqSteps450To500TestUtil.h"

namespace
{
// The first entry of the quantization table that is not below value.
int byteIndexOf(float value)
{
    // Scans from index 0, so the lowest matching index wins. The result matches a
    // nearest-not-below lookup only because the table's entries ascend.
    for (int i = 0; i < 256; ++i)
    {
        if (tqQuantizationTable[i] >= value)
        {
            return i;
        }
    }
    // A value above the whole table, or a NaN, which fails each comparison, gets the last index
    // instead of running off the end.
    return 255;
}

// Expected angle for a stored cosine: 0.5 gives about 60 degrees and 1.0 gives 0. The factor is
// 180 divided by pi. A cosine outside -1 to 1 would give NaN.
float degreesOf(float cosine)
{
    return std::acos(cosine) * 57.295776f;
}

// One loaded file to convert, with the helpers that fill its objects' arrays.
class Conversion
{
public:
    // A loaded object of the release's class holding its defaults, as a file that writes every member
    // holds them where the test sets no value.
    tqVariant add(const char* tag, const char* className, const char* name)
    {
        const tqVariant object = m_file.add(tag, className, name);
        // The default writing needs the class for its size and its descriptor, so a variant
        // without a class is handed back as it came.
        if (object.m_class != nullptr)
        {
            // Runs before the caller sets its own values. Done later, it would overwrite them, and
            // a value left at zero could differ from the default and be taken for real data.
            tqVersionUtil::writeDefaults(object.m_object, object.m_class->getObjectSize(), *object.m_class);
        }
        return object;
    }
    // count elements of the release's class holding their defaults, as the array (or simple array)
    // member's storage.
    tqVariant fill(const tqVariant& object, const char* name, const char* tag, const char* className,
                   int count)
    {
        // The elements live in storage obtained from m_file, so the caller frees nothing and must
        // not use them after the Conversion is gone.
        void* data = m_file.elements(tag, className, count);
        // The member is pointed at the elements before they hold their defaults. That order is
        // harmless, since the loop below writes to the same memory.
        setArrayOf(object, name, data, count);
        const tqVariant first(data, m_file.classOf(tag, className));
        // The class is tested in the loop condition, so an element class that was not found means
        // no pass at all rather than a null dereference.
        for (int i = 0; first.m_class != nullptr && i < count; ++i)
        {
            // The stride is the size that the old release's descriptor gives. No C++ type with
            // that layout exists here, so sizeof could not supply it.
            const tqInt32 size = first.m_class->getObjectSize();
            tqVersionUtil::writeDefaults(static_cast<char*>(data) + std::ptrdiff_t(i) * size, size,
                                         *first.m_class);
        }
        // Stands for element 0. Callers reach the others with at(first, i), which needs the class
        // carried in this variant.
        return first;
    }
    // count zeroed plain elements of bytes each.
    void* fillPlain(const tqVariant& object, const char* name, int bytes, int count)
    {
        // bytes is the size of one element, so 48 and 3 ask for 144 bytes.
        void* data = m_file.storage(bytes * count);
        // The array's size is the number of elements, not of bytes. A test that passes 48 and 3
        // gets an array of size 3.
        setArrayOf(object, name, data, count);
        return data;
    }

    // The loaded object of that class after the conversion.
    tqVariant converted(const char* className) const
    {
        // Returns the first match in the file's order, so className must be the name in the newer
        // release, and a file with two objects of one class needs m_file.object(i) for the second.
        for (int i = 0; i < m_file.m_file.m_objects.getSize(); ++i)
        {
            const tqVariant& v = m_file.object(i);
            // The class is tested first because an entry may lack one, and its name is read
            // through it.
            if (v.m_class != nullptr && std::strcmp(v.m_class->getName(), className) == 0)
            {
                return v;
            }
        }
        // A non-fatal failure, because the fatal assertions of the test library only compile in
        // functions that return void. The caller goes on with the empty variant below.
        ADD_FAILURE() << "no " << className << " after the conversion";
        return tqVariant();
    }

    // Public because the tests also run the conversion, reach objects by index and use the pointer
    // tracker through it.
    tqStepsTestFile m_file;
};

class UpdateStepMemberValuesTest : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running, so no test converts anything on a
    // system that did not start.
    void SetUp() override { ASSERT_TRUE(m_system.isStarted()); }

    // Reports that say Class::member lost its value.
    int reportsOf(const std::string& classMember) const
    {
        // Counts reports, not lost values: several objects that lose the same member should still
        // give 1.
        int n = 0;
        for (const std::string& text : m_system.m_reports.m_texts)
        {
            // The text after the member's name is part of the search, so a member whose name
            // merely begins with the one asked for is not counted.
            n += text.find(classMember + " loses its value") != std::string::npos ? 1 : 0;
        }
        return n;
    }

    // Collects the reports of all conversions in a test, so a test that runs several clears
    // m_reports.m_texts between them.
    tqCompatTestSystem m_system;
};

} // namespace

// One row per member that a step could lose: the old object is filled with real values and converted
// from its release to the next; the new object holds the values, and no report names the member.
TEST_F(UpdateStepMemberValuesTest, EveryChangedMemberKeepsItsValue)
{
    // The two functions share nothing but the Conversion passed to them: m_setUp builds objects of
    // release m_from, and m_check reads them once they have become objects of m_to.
    struct Case
    {
        const char* m_what;
        const char* m_from;
        const char* m_to;
        std::function<void(Conversion&)> m_setUp;
        std::function<void(Conversion&)> m_check;
    };
    const Case cases[] = {
        {"step 0: the interleaved animation's poses are its transforms", "Tarqo-3.0.0", "Tarqo-3.1.0",
         [](Conversion& t)
         {
             const tqVariant a = t.add("Tarqo-3.0.0", "tqInterleavedAnimation", "animation");
             // A pose of 48 bytes is twelve floats, so three poses are the 36 floats filled below.
             float* poses = static_cast<float*>(t.fillPlain(a, "poses", 48, 3));
             for (int i = 0; i < 36; ++i)
             {
                 poses[i] = float(i) * 0.5f;
             }
         },
         [](Conversion& t)
         {
             // The class is renamed in this step as well, so the object is looked up by its new
             // name.
             const tqVariant a = t.converted("tqInterleavedSkeletalAnimation");
             const tqMemberAccess::SimpleArray transforms = member(a, "transforms").asSimpleArray();
             // Leaves this lambda only, before the data is read. The loop over the cases still
             // goes on to the next one.
             ASSERT_EQ(transforms.m_size, 3);
             // The last float, 35 times 0.5, shows that the whole block of 144 bytes came across
             // and not just its first elements.
             EXPECT_EQ(static_cast<const float*>(transforms.m_data)[35], 17.5f);
         }},
        {"step 0: a wavelet animation's 16-bit counts widen, unsigned", "Tarqo-3.0.0", "Tarqo-3.1.0",
         [](Conversion& t)
         {
             const tqVariant a = t.add("Tarqo-3.0.0", "tqWaveletCompressedAnimation", "animation");
             // Above 32767 on purpose: widened as a signed 16-bit value it would arrive as -25536.
             member(a, "numberOfPoses").asUint16() = 40000;
             member(a, "blockSize").asUint16() = 16;
         },
         [](Conversion& t)
         {
             const tqVariant a = t.converted("tqWaveletSkeletalAnimation");
             EXPECT_EQ(member(a, "numberOfPoses").asInt32(), 40000);
             EXPECT_EQ(member(a, "blockSize").asInt32(), 16);
         }},
        {"step 7: the powered ragdoll's motor settings go into its controls", "Tarqo-4.0.0-b1",
         "Tarqo-4.0.0-b2",
         [](Conversion& t)
         {
             const tqVariant m = t.add("Tarqo-4.0.0-b1", "tqbPoweredRagdollModifier", "modifier");
             member(m, "maxForce").asReal() = 250.0f;
             member(m, "tau").asReal() = 0.8f;
             member(m, "damping").asReal() = 0.6f;
             member(m, "proportionalRecoveryVelocity").asReal() = 2.0f;
             member(m, "constantRecoveryVelocity").asReal() = 1.5f;
         },
         [](Conversion& t)
         {
             // The five settings lay directly in the old modifier. In the new one they are members
             // of a nested structure, so they are read through controls.
             const tqMemberAccess controls = member(t.converted("tqbPoweredRagdollModifier"), "controls");
             EXPECT_EQ(controls.member("maxForce").asReal(), 250.0f);
             EXPECT_EQ(controls.member("tau").asReal(), 0.8f);
             EXPECT_EQ(controls.member("damping").asReal(), 0.6f);
             EXPECT_EQ(controls.member("proportionalRecoveryVelocity").asReal(), 2.0f);
             EXPECT_EQ(controls.member("constantRecoveryVelocity").asReal(), 1.5f);
         }},
        {"step 11: a delta animation's block says how large its parts are", "Tarqo-4.0.3-r1",
         "Tarqo-4.1.0-b1",
         [](Conversion& t)
         {
             const tqVariant a = t.add("Tarqo-4.0.3-r1", "tqDeltaCompressedSkeletalAnimation", "animation");
             t.fillPlain(a, "staticMask", 2, 3);
             t.fillPlain(a, "staticDOFs", 4, 5);
             t.fillPlain(a, "quantizedData", 1, 10);
         },
         [](Conversion& t)
         {
             const tqVariant a = t.converted("tqDeltaCompressedSkeletalAnimation");
             EXPECT_EQ(member(a, "staticMaskSize").asUint32(), 3u);
             EXPECT_EQ(member(a, "staticDOFsSize").asUint32(), 5u);
             // The mask and the reals are counted in elements, but the ten data bytes come out as
             // 12, rounded up to a multiple of four.
             EXPECT_EQ(member(a, "quantizedDataSize").asUint32(), 12u);
             // The parts follow each other in the block, each on four bytes: mask 8, reals 20, data.
             EXPECT_EQ(member(a, "staticMaskIdx").asUint32() + 8, member(a, "quantizedDataIdx").asUint32());
         }},
        {"step 13: the mesh's radius is its triangle radius", "Tarqo-4.1.0-r1", "Tarqo-4.5.0-b1",
         [](Conversion& t)
         {
             const tqVariant s = t.add("Tarqo-4.1.0-r1", "tqExtendedMeshShape", "shape");
             member(s, "radius").asReal() = 0.05f;
         },
         [](Conversion& t)
         { EXPECT_EQ(member(t.converted("tqExtendedMeshShape"), "triangleRadius").asReal(), 0.05f); }},
        {"step 17: subparts in arrays become simple arrays of the new subparts", "Tarqo-4.5.2-r1",
         "Tarqo-4.6.0-b1",
         [](Conversion& t)
         {
             const tqVariant s = t.add("Tarqo-4.5.2-r1", "tqStorageExtendedMeshShape", "shape");
             const tqVariant triangles =
                 t.fill(s, "trianglesSubparts", "Tarqo-4.5.2-r1", "tqExtendedMeshShapeTrianglesSubpart", 2);
             const tqVariant shapes =
                 t.fill(s, "shapesSubparts", "Tarqo-4.5.2-r1", "tqExtendedMeshShapeShapesSubpart", 1);
             // The two elements get different values: 10 and offset 0 for the first, 11 and offset
             // 100 for the second, with a striding of 8 in both.
             for (int i = 0; i < 2; ++i)
             {
                 member(at(triangles, i), "numTriangleShapes").asInt32() = 10 + i;
                 member(at(triangles, i), "materialStriding").asInt32() = 8;
                 member(at(triangles, i), "triangleOffset").asInt32() = 100 * i;
             }
             // shapes is the variant of the array's first element, and the array has just one, so
             // no at() is needed.
             member(shapes, "numMaterials").asInt32() = 5;
         },
         [](Conversion& t)
         {
             const tqVariant s = t.converted("tqStorageExtendedMeshShape");
             ASSERT_EQ(member(s, "trianglesSubparts").asSimpleArray().m_size, 2);
             ASSERT_EQ(member(s, "shapesSubparts").asSimpleArray().m_size, 1);
             // Checks the second element, because a step that mixed up the old and new element
             // sizes could still get the first one right.
             const tqVariant second = elementOf(s, "trianglesSubparts", 1);
             EXPECT_EQ(member(second, "numTriangleShapes").asInt32(), 11);
             EXPECT_EQ(member(second, "materialStriding").asInt32(), 8);
             EXPECT_EQ(member(second, "triangleOffset").asInt32(), 100);
             EXPECT_EQ(member(elementOf(s, "shapesSubparts", 0), "numMaterials").asInt32(), 5);
         }},
        {"step 18: storage reals become vectors by their subpart's stride; narrowed members keep values",
         "Tarqo-4.6.0-b1", "Tarqo-4.6.0-b2",
         [](Conversion& t)
         {
             const char* r = "Tarqo-4.6.0-b1";
             const tqVariant read = t.add(r, "tqStorageExtendedMeshShapeMeshSubpartStorage", "read");
             float* four = static_cast<float*>(t.fillPlain(read, "vertices", 4, 8));
             // A second storage that no subpart refers to, so the step finds no stride for it and
             // has to fall back on three reals per vertex.
             const tqVariant unread = t.add(r, "tqStorageExtendedMeshShapeMeshSubpartStorage", "unread");
             float* three = static_cast<float*>(t.fillPlain(unread, "vertices", 4, 6));
             for (int i = 0; i < 8; ++i)
             {
                 four[i] = float(i + 1);
                 // The loop runs to 8 for the other array, while this one has six reals. The
                 // remainder keeps the index in range, and the last two passes write 10 and 11
                 // again to the same places.
                 three[i % 6] = float(10 + i % 6);
             }
             const tqVariant s = t.add(r, "tqStorageExtendedMeshShape", "shape");
             void** storages = static_cast<void**>(t.fillPlain(s, "meshstorage", sizeof(void*), 1));
             // Ties the shape's single slot to the storage named read. The other storage gets no
             // such link, which is what makes it unread.
             t.m_file.m_file.m_tracker->objectPointedBy(read.m_object, &storages[0]);
             const tqVariant subpart =
                 t.fill(s, "trianglesSubparts", r, "tqExtendedMeshShapeTrianglesSubpart", 1);
             // Sixteen bytes are four reals per vertex, so the eight reals 1 to 8 must become the
             // vectors (1, 2, 3, 4) and (5, 6, 7, 8).
             member(subpart, "vertexStriding").asInt32() = 16;
             member(subpart, "materialStriding").asInt32() = 8;
             member(subpart, "numMaterials").asInt32() = 5;
             member(subpart, "flipAlternateTriangles").asInt32() = 1;
         },
         [](Conversion& t)
         {
             // Both storages have the same class, so converted() would return the first for both.
             // They are taken by index, in the order they were added.
             const tqArray<tqVector4>& four = member(t.m_file.object(0), "vertices").asArray<tqVector4>();
             ASSERT_EQ(four.getSize(), 2);
             EXPECT_EQ(four[1](0), 5.0f);
             EXPECT_EQ(four[1](3), 8.0f);
             // Three reals per vertex turn 10 to 15 into (10, 11, 12, 0) and (13, 14, 15, 0), with
             // the fourth component filled with zero.
             const tqArray<tqVector4>& three = member(t.m_file.object(1), "vertices").asArray<tqVector4>();
             ASSERT_EQ(three.getSize(), 2);
             EXPECT_EQ(three[1](0), 13.0f);
             EXPECT_EQ(three[1](2), 15.0f);
             EXPECT_EQ(three[1](3), 0.0f);
             const tqVariant subpart =
                 elementOf(t.converted("tqStorageExtendedMeshShape"), "trianglesSubparts", 0);
             // The vertex striding stays 32 bits wide. The three members below it narrow to signed
             // 16, unsigned 16 and signed 8 bits, and must be read at those widths.
             EXPECT_EQ(member(subpart, "vertexStriding").asInt32(), 16);
             EXPECT_EQ(member(subpart, "materialStriding").asInt16(), 8);
             EXPECT_EQ(member(subpart, "numMaterials").asUint16(), 5);
             EXPECT_EQ(member(subpart, "flipAlternateTriangles").asInt8(), 1);
         }},
        {"step 19: a contact point's property bytes go to their three parts", "Tarqo-4.6.0-b2",
         "Tarqo-4.6.0-r1",
         [](Conversion& t)
         {
             const tqVariant b =
                 t.add("Tarqo-4.6.0-b2", "tqSerializedContactPointPropertiesBlock", "properties");
             for (int i = 0; i < 20; ++i)
             {
                 // Byte i holds i + 1, so a value read back tells which old byte it came from.
                 member(b, "data").asUint8(i) = tqUint8(i + 1);
             }
         },
         [](Conversion& t)
         {
             const tqVariant b = t.converted("tqSerializedContactPointPropertiesBlock");
             // The first part takes the old bytes 0 to 11, so its last byte is 12.
             EXPECT_EQ(member(b, "data0").asUint8(11), 12);
             // Old bytes 12 to 15 hold 0x0D to 0x10 and are read as one little-endian number.
             // Where tqUlong is wider than four bytes, its upper bytes must be zero.
             EXPECT_EQ(member(b, "data1").asUlong(), tqUlong(0x100F0E0Du));
             // The last four old bytes, 16 to 19, form the third part, which ends with 20.
             EXPECT_EQ(member(b, "data2").asUint8(3), 20);
         }},
        {"step 21: a loose keyframed motion's state and an entity's saved quality", "Tarqo-4.6.1-r1",
         "Tarqo-5.0.0-b1",
         [](Conversion& t)
         {
             const tqVariant m = t.add("Tarqo-4.6.1-r1", "tqKeyframedRigidMotion", "motion");
             member(m, "motionState").member("maxLinearVelocity").asReal() = 200.0f;
             member(m, "motionState").member("deactivationClass").asUint16() = 3;
             member(m, "savedQualityTypeIndex").asInt32() = 6;
             // Here the motion is embedded in an entity rather than an object of its own, so the
             // conversion has to reach the same member by another path.
             const tqVariant e = t.add("Tarqo-4.6.1-r1", "tqEntity", "entity");
             member(e, "motion").member("savedQualityTypeIndex").asInt32() = 3;
         },
         [](Conversion& t)
         {
             const tqVariant m = t.converted("tqpKeyframedRigidMotion");
             // The velocity is now a byte that indexes the quantization table. The expected index
             // is worked out from the table, so the test does not depend on a fixed number.
             EXPECT_EQ(member(m, "motionState").member("maxLinearVelocity").asUint8(), byteIndexOf(200.0f));
             EXPECT_EQ(member(m, "motionState").member("deactivationClass").asUint8(), 3);
             EXPECT_EQ(member(m, "savedQualityTypeIndex").asUint16(), 6);
             EXPECT_EQ(member(t.converted("tqpEntity"), "motion").member("savedQualityTypeIndex").asUint16(),
                       3);
         }},
        {"step 26: elbow limits in degrees; the reach modifier's hands", "Tarqo-5.5.0-b2", "Tarqo-5.5.0-r1",
         [](Conversion& t)
         {
             const tqVariant m = t.add("Tarqo-5.5.0-b2", "tqbHandIkModifier", "hands");
             const tqVariant hands = t.fill(m, "hands", "Tarqo-5.5.0-b2", "tqbHandIkModifierHand", 2);
             // Only the second hand is given angles. The first keeps its defaults and serves to
             // place the second one in the array.
             member(at(hands, 1), "cosineMaxElbowAngle").asReal() = 0.5f;
             member(at(hands, 1), "cosineMinElbowAngle").asReal() = 1.0f;
             const tqVariant r = t.add("Tarqo-5.5.0-b2", "tqbReachModifier", "reach");
             member(r, "handIndex").asInt16(0) = 7;
             member(r, "handIndex").asInt16(1) = 9;
             member(r, "isHandEnabled").asBool(0) = true;
             member(r, "isHandEnabled").asBool(1) = true;
         },
         [](Conversion& t)
         {
             const tqVariant hand = elementOf(t.converted("tqbHandIkModifier"), "hands", 1);
             // The arc cosine of 0.5 is subject to rounding, so the comparison allows a few units
             // in the last place. The cosine 1.0 below gives exactly 0 and is compared exactly.
             EXPECT_FLOAT_EQ(member(hand, "maxElbowAngleDegrees").asReal(), degreesOf(0.5f));
             EXPECT_EQ(member(hand, "minElbowAngleDegrees").asReal(), 0.0f);
             const tqVariant r = t.converted("tqbReachModifier");
             // Just the size is read, so the element type named here does not matter. The two
             // entries of the old fixed arrays become two elements.
             ASSERT_EQ(member(r, "hands").asArray<char>().getSize(), 2);
             EXPECT_EQ(member(elementOf(r, "hands", 0), "boneIndex").asInt16(), 7);
             EXPECT_EQ(member(elementOf(r, "hands", 1), "boneIndex").asInt16(), 9);
             EXPECT_EQ(member(elementOf(r, "hands", 1), "handIkTrackIndex").asInt16(), -1); // its default
             // The set-up assigns no sensing radius, so this value has to come from the conversion
             // itself.
             EXPECT_EQ(member(elementOf(r, "hands", 1), "sensingRadius").asReal(), 0.4f);
         }},
        {"step 27: bone indices narrow to 16 bits; the look-at's gain is both gains", "Tarqo-5.5.0-r1",
         "Tarqo-6.0.0-b1",
         [](Conversion& t)
         {
             const tqVariant m = t.add("Tarqo-5.5.0-r1", "tqbMoveBoneTowardTargetModifier", "move");
             member(m, "ragdollBoneIndex").asInt32() = 7;
             member(m, "animationBoneIndex").asInt32() = 9;
             const tqVariant l = t.add("Tarqo-5.5.0-r1", "tqbLookAtModifier", "lookAt");
             // One old member feeds two new ones, so both gains are checked.
             member(l, "onOffGain").asReal() = 0.3f;
             const tqVariant s = t.add("Tarqo-5.5.0-r1", "tqxMaterialTextureStage", "stage");
             member(s, "usageHint").asInt32() = 2;
         },
         [](Conversion& t)
         {
             const tqVariant m = t.converted("tqbMoveBoneTowardTargetModifier");
             EXPECT_EQ(member(m, "ragdollBoneIndex").asInt16(), 7);
             EXPECT_EQ(member(m, "animationBoneIndex").asInt16(), 9);
             const tqVariant l = t.converted("tqbLookAtModifier");
             EXPECT_EQ(member(l, "onGain").asReal(), 0.3f);
             EXPECT_EQ(member(l, "offGain").asReal(), 0.3f);
             EXPECT_EQ(member(t.converted("tqxMaterialTextureStage"), "usageHint").asInt32(), 2);
         }},
        {"steps 28, 29: renamed hand IK targets and handle names", "Tarqo-6.0.0-b1", "Tarqo-6.0.0-r1",
         [](Conversion& t)
         {
             const tqVariant c = t.add("Tarqo-6.0.0-b1", "tqbHandIkControlData", "control");
             member(c, "targetPositionInWS").asVector4().set(1, 2, 3, 0);
             // This single fraction must arrive in both the position's and the normal's fraction.
             member(c, "onFraction").asReal() = 0.25f;
             // Two durations merge into one. They are equal here, so the check holds whichever of
             // them the steps take.
             member(c, "fadeOutPositionDuration").asReal() = 0.5f;
             member(c, "fadeOutNormalDuration").asReal() = 0.5f;
             const tqVariant s = t.add("Tarqo-6.0.0-b1", "tqbSenseHandleModifier", "sense");
             // The member's type is a non-const char pointer, hence the cast. The text is a
             // literal, so nothing may write through it.
             member(s, "handleName").asCstring() = const_cast<char*>("grip");
         },
         [](Conversion& t)
         {
             const tqVariant c = t.converted("tqbHandIkControlData");
             EXPECT_EQ(member(c, "targetPosition").asVector4()(2), 3.0f);
             EXPECT_EQ(member(c, "positionOnFraction").asReal(), 0.25f);
             EXPECT_EQ(member(c, "normalOnFraction").asReal(), 0.25f);
             EXPECT_EQ(member(c, "fadeOutDuration").asReal(), 0.5f);
             // Compares the characters, not the addresses, so it holds whether or not the string
             // was copied.
             EXPECT_STREQ(member(t.converted("tqbSenseHandleModifier"), "localFrameName").asCstring(),
                          "grip");
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_what);
        // A new file for each case, so converted() cannot find an object left by an earlier one.
        Conversion conversion;
        // The reports belong to the fixture and outlive the Conversion. Without this, a loss in
        // one case would also fail those after it.
        m_system.m_reports.m_texts.clear();
        c.m_setUp(conversion);
        // A failed run ends the whole test, since checking objects that were left half converted
        // would say nothing. The trace names the case.
        ASSERT_EQ(conversion.m_file.run(c.m_from, c.m_to), TQ_SUCCESS);
        c.m_check(conversion);
        for (const std::string& text : m_system.m_reports.m_texts)
        {
            // Stricter than looking for the members under test: a loss reported for some other
            // member fails the case too.
            EXPECT_EQ(text.find("loses its value"), std::string::npos) << text;
        }
    }
}

// A value that does not fit its narrower member is saturated and said so; a value that the newer release
// has no place for is said to be lost, once for all the objects of a load that lose it.
TEST_F(UpdateStepMemberValuesTest, ValuesThatCannotBeKeptAreReportedOncePerClassAndMember)
{
    const char* r = "Tarqo-4.6.0-b1";
    Conversion narrowing;
    // Two objects with two subparts each give four values that do not fit, and together they may
    // cause one report.
    for (int i = 0; i < 2; ++i)
    {
        const tqVariant s = narrowing.add(r, "tqExtendedMeshShape", "shape");
        const tqVariant subpart =
            narrowing.fill(s, "trianglesSubparts", r, "tqExtendedMeshShapeTrianglesSubpart", 2);
        // Too large for 16 unsigned bits. Plain truncation would leave 70000 - 65536 = 4464
        // instead of the limit.
        member(subpart, "numMaterials").asInt32() = 70000;
        member(at(subpart, 1), "numMaterials").asInt32() = 80000;
    }
    ASSERT_EQ(narrowing.m_file.run(r, "Tarqo-4.6.0-b2"), TQ_SUCCESS);
    const tqVariant second = narrowing.m_file.object(1);
    // Looks at the last of the four values, 80000, to show that values without a report of their
    // own are saturated as well.
    EXPECT_EQ(member(elementOf(second, "trianglesSubparts", 1), "numMaterials").asUint16(), 65535);
    ASSERT_EQ(reportsOf("tqExtendedMeshShapeTrianglesSubpart::numMaterials"), 1);
    // The report quotes 70000, the value of the first subpart, as the one that triggered it. The
    // later ones add nothing to the text.
    EXPECT_TRUE(
        m_system.m_reports.contains("From Tarqo-4.6.0-b1 to Tarqo-4.6.0-b2, "
                                    "tqExtendedMeshShapeTrianglesSubpart::numMaterials loses its value: "
                                    "the value 70000 does not fit and is saturated to 65535."));

    // Through two steps in one load: each class and member once.
    m_system.m_reports.m_texts.clear();
    // A second Conversion, so the subparts above take no part in this load.
    Conversion dropping;
    for (int i = 0; i < 3; ++i)
    {
        const tqVariant setup = dropping.add("Tarqo-6.0.0-b2", "tqbAttachmentSetup", "setup");
        member(setup, "name").asCstring() = const_cast<char*>("hand");
        // Set to something other than its default, because a member that still holds its default
        // is not reported as lost.
        member(setup, "attacherBoneIndex").asInt16() = 4;
    }
    const tqVariant world = dropping.add("Tarqo-6.0.0-b2", "tqpWorldCinfo", "world");
    member(world, "lowFrequencyDeactivationPeriod").asReal() = 0.2f;
    ASSERT_EQ(dropping.m_file.run("Tarqo-6.0.0-b2", "Tarqo-6.1.0-r1"), TQ_SUCCESS);
    // Three setups lose their name, yet the load reports it once.
    EXPECT_EQ(reportsOf("tqbAttachmentSetup::name"), 1);
    EXPECT_EQ(reportsOf("tqbAttachmentSetup::attacherBoneIndex"), 1);
    EXPECT_EQ(reportsOf("tqbAttachmentSetup::attacheeBoneIndex"), 0); // it held its default
    // Of the world's two periods just this one was given a value. The other, checked below, kept
    // its default and must stay unreported.
    EXPECT_EQ(reportsOf("tqpWorldCinfo::lowFrequencyDeactivationPeriod"), 1);
    EXPECT_EQ(reportsOf("tqpWorldCinfo::highFrequencyDeactivationPeriod"), 0);
}
