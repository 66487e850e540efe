// The update step from "Tarqo-4.5.2-r1" to "Tarqo-4.6.0-b1": its class renames and its patch rows, in table
// order, and their version functions.

#include "Common/Compat/updates/tqCompatSteps.h"

#include <cstring>
#include <iterator>

#include "Common/Base/Math/Quantizer/tqFloatQuantizer.h"
#include "Common/Base/Reflection/Access/tqMemberAccess.h"
#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Compat/tqConversionLosses.h"
#include "Common/Compat/tqTarqoAllClasses.h"
#include "Common/Compat/tqVersionUtil.h"
#include "Common/Compat/updates/tqCompatSteps450To500.h"

namespace tqCompat_tq452r1_tq460b1
{
namespace
{
// Describes how objects of 4.5.2-r1 become objects of 4.6.0-b1. Step names the two versions and
// points to the step table, which ties together the renames, the patch rows and the class registry
// of the newer version. A row may carry a version function, which receives the old and the new
// object and fills in by member name what a plain layout copy cannot derive. These functions test
// that a member exists before they touch it and otherwise leave the new object as it stands.
// Arrays they create are allocated through the tracker passed to them.
typedef tqVersionRegistry R;
// Fills both signature fields of the rows below; only the removal rows and the terminator hold 0
// there.
const tqUint32 SIGNATURE_TO_COMPUTE = 0xFFFFFFFFu;

// The old friction is a fixed-point value with 8 fraction bits.
const tqReal FRICTION_UNIT = 1.0f / 256.0f;
// The hand modifier of 4.5.2-r1 holds its two hands in parallel two-element members.
const int NUM_HANDS = 2;

// Bone i is driven by rigid body i, as the old instances assumed.
void Update_tqRagdollInstance(tqVariant&, tqVariant& newObject, tqObjectUpdateTracker& tracker)
{
    // Both members are looked up on the new object, so the map is sized by the bodies already
    // present there, not by the old object.
    tqMemberAccess bodies(newObject, "rigidBodies");
    tqMemberAccess map(newObject, "boneToRigidBodyMap");
    // The type test has to precede asArray below, which views the member's memory as an array.
    if (!bodies.isOk() || !map.isOk() || bodies.getClassMember().getType() != tqClassMember::TYPE_ARRAY)
    {
        return;
    }
    // The element type char is only a placeholder: the size is read here and no element is
    // accessed, so the real element type does not matter.
    const tqInt32 count = bodies.asArray<char>().getSize();
    tqInt32* indices = static_cast<tqInt32*>(
        tqCompatSteps450To500::allocateTrackedArray(map, count, tqInt32(sizeof(tqInt32)), tracker));
    // A null allocation result skips the loop. With three bodies the map becomes 0, 1, 2; with
    // none it stays empty.
    for (tqInt32 i = 0; indices != nullptr && i < count; ++i)
    {
        indices[i] = i;
    }
}

// Turns the fixed-point friction into a real and then into the byte index of the quantizer. If the
// old member cannot be read as an integer, the new friction is left untouched.
void Update_tqContactPointMaterial(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&)
{
    // Has no value until readInteger succeeds, so it may be used only inside the branch.
    tqInt64 fixedPoint;
    if (tqCompatSteps450To500::readInteger(oldObject, "friction", fixedPoint))
    {
        // The cast to 16 bits restores the sign, whichever way the integer was widened: raw 128
        // gives 128 / 256 = 0.5, and raw 0xFF80 is taken as -128 and gives -0.5.
        const tqReal friction = tqReal(tqInt16(fixedPoint)) * FRICTION_UNIT;
        // What is stored is the quantizer's index, not the friction itself, hence the integer
        // write to a member of the same name.
        tqCompatSteps450To500::writeInteger(newObject, "friction", tqQuantizeToByteIndex(friction));
    }
}

// Every child starts enabled.
void Update_tqListShape(tqVariant&, tqVariant& newObject, tqObjectUpdateTracker&)
{
    // This access serves for the existence test and the element count; the writes below look the
    // member up again by name.
    tqMemberAccess enabled(newObject, "enabledChildren");
    if (!enabled.isOk())
    {
        return;
    }
    // The bound comes from the new class's own description, so the loop follows the declared
    // number of words.
    for (int i = 0; i < enabled.getClassMember().getCstyleArraySize(); ++i)
    {
        // Sets all 32 bits of word i. Widening the unsigned constant yields 4294967295 and not -1,
        // so the value passed on is positive.
        tqCompatSteps450To500::writeInteger(newObject, "enabledChildren", tqInt64(0xFFFFFFFFu), i);
    }
}

// The subparts became simple arrays of another element layout in 4.6.0-b1. The layout copy converts them
// element by element into storage of their own (the old elements are of the old layout and cannot be
// shared), so nothing is left to do here.
void Update_tqExtendedMeshShape(tqVariant&, tqVariant&, tqObjectUpdateTracker&) {}

// The box's lower corner became a struct of three reals and a 32-bit word: the corner keeps its
// coordinates. The word holds no real, so an old fourth component other than 0 is reported.
void Update_tqPackedConvexVerticesShape(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&)
{
    // The member has the same name in both versions but another type, so each side needs its own
    // access and its own type test.
    tqMemberAccess oldCorner(oldObject, "aabbMin");
    tqMemberAccess newCorner(newObject, "aabbMin");
    // asVector4 and the lookup of x, y and z below depend on these exact types; with any other
    // pairing nothing is copied and nothing is reported.
    if (!oldCorner.isOk() || !newCorner.isOk() ||
        oldCorner.getClassMember().getType() != tqClassMember::TYPE_VECTOR4 ||
        newCorner.getClassMember().getType() != tqClassMember::TYPE_STRUCT)
    {
        return;
    }
    const tqVector4& corner = oldCorner.asVector4();
    const char* const axes[] = {"x", "y", "z"};
    for (int i = 0; i < 3; ++i)
    {
        tqMemberAccess axis = newCorner.member(axes[i]);
        // Each axis is tested by itself, so one that is missing or not a real is skipped while the
        // others are still copied.
        if (axis.isOk() && axis.getClassMember().getType() == tqClassMember::TYPE_REAL)
        {
            axis.asReal() = corner(i);
        }
    }
    // A corner of (1, 2, 3, 0) passes silently, as does a negative zero, which compares equal to
    // 0. A NaN compares unequal and is reported.
    if (corner(3) != 0.0f)
    {
        tqVersionUtil::reportLostValue(oldObject.m_class->getName(), "aabbMin",
                                       "its fourth component has no place in the new corner");
    }
}

// One hand element of the new modifier from element h of the old parallel members, written by member
// name so that the element's own layout decides where each value goes.
void copyHand(const tqVariant& oldObject, const tqVariant& hand, int h)
{
    // The old members belong to the modifier and are indexed by h; the new ones belong to a single
    // hand and are not. The four pairs are handled independently, so a missing one does not hold
    // back the rest.
    tqMemberAccess oldAxis(oldObject, "elbowAxisLS");
    tqMemberAccess oldNormal(oldObject, "backHandNormalInHandSpace");
    tqMemberAccess oldMax(oldObject, "cosineMaxElbowAngle");
    tqMemberAccess oldMin(oldObject, "cosineMinElbowAngle");
    tqMemberAccess axis(hand, "elbowAxisLS");
    tqMemberAccess normal(hand, "backHandNormalInHandSpace");
    tqMemberAccess maxAngle(hand, "cosineMaxElbowAngle");
    tqMemberAccess minAngle(hand, "cosineMinElbowAngle");
    // The size test keeps the read inside the old member: for h = 1 it must have at least two
    // elements.
    if (oldAxis.isOk() && axis.isOk() && oldAxis.getClassMember().getCstyleArraySize() > h)
    {
        // Copies the vector's bytes unchanged, all four components included.
        std::memcpy(&axis.asVector4(), &oldAxis.asVector4(h), sizeof(tqVector4));
    }
    if (oldNormal.isOk() && normal.isOk() && oldNormal.getClassMember().getCstyleArraySize() > h)
    {
        std::memcpy(&normal.asVector4(), &oldNormal.asVector4(h), sizeof(tqVector4));
    }
    if (oldMax.isOk() && maxAngle.isOk() && oldMax.getClassMember().getCstyleArraySize() > h)
    {
        maxAngle.asReal() = oldMax.asReal(h);
    }
    if (oldMin.isOk() && minAngle.isOk() && oldMin.getClassMember().getCstyleArraySize() > h)
    {
        minAngle.asReal() = oldMin.asReal(h);
    }
    // Records which old element the hand came from, 0 or 1, since the hand no longer sits in
    // parallel members.
    tqCompatSteps450To500::writeInteger(hand, "handIndex", h);
}

// The modifier keeps hands of its own now; what it aimed at and how fast it faded the hands out, it
// no longer keeps in file members.
void Update_tqbHandIkModifier(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker& tracker)
{
    const char* const gone[] = {"currentTargetInMS", "currentTargetHandNormalInMS",
                                "currentGains",      "currentRotationFraction",
                                "fadeOutGainSpeed",  "fadeOutRotationFractionSpeed"};
    // Runs before the early return below, so these losses are examined even when no hands can be
    // built.
    tqVersionUtil::reportIfValuesLost(oldObject, gone, int(std::size(gone)),
                                      "4.6.0-b1 has no member that holds it");
    tqMemberAccess hands(newObject, "hands");
    // The element class is taken from the new member's description; it is null when the member is
    // absent, and the next test catches that.
    const tqClass* handClass = hands.isOk() ? hands.getClassMember().getStructClass() : nullptr;
    // A size of 0 would put both hands at the same address, so it is refused along with a missing
    // class.
    if (handClass == nullptr || handClass->getObjectSize() <= 0)
    {
        return;
    }
    const tqInt32 handSize = handClass->getObjectSize();
    // Room for both hands is requested in one block, laid out with the size the class description
    // gives.
    char* storage =
        static_cast<char*>(tqCompatSteps450To500::allocateTrackedArray(hands, NUM_HANDS, handSize, tracker));
    for (int h = 0; storage != nullptr && h < NUM_HANDS; ++h)
    {
        // Hand h starts h * handSize bytes into the block: with a size of 64, hand 0 is at 0 and
        // hand 1 at 64. The variant only points there, so copyHand writes straight into the new
        // array.
        copyHand(oldObject, tqVariant(storage + std::ptrdiff_t(h) * handSize, handClass), h);
    }
}

// No class changes its name in this step; the null pair is the terminator alone.
const R::RenameEntry s_renames[] = {{nullptr, nullptr}};

// Where the last field is null, the row has no version function and relies on its patch kind
// alone. Both hand control data classes are removed. The row with a null name ends the table, so
// new rows belong before it.
const R::ClassPatch s_patches[] = {
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqClass", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqClassMember", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_VARIANTS, "tqBoneAttachment", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_VARIANTS, "tqRootLevelContainer", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_VARIANTS, "tqRootLevelContainerNamedVariant",
     nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_VARIANTS, "tqxMaterial", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_VARIANTS, "tqxAttribute", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_VARIANTS, "tqxAttributeGroup", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_VARIANTS, "tqxNode", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_VARIANTS, "tqxMaterialTextureStage", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_VARIANTS, "tqxMesh", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_VARIANTS, "tqxMeshSection", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_VARIANTS, "tqxMeshUserChannelInfo", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_VARIANTS, "tqxAttributeHolder", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_HOMOGENEOUS_ARRAYS, "tqxVertexBuffer", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqRagdollInstance",
     Update_tqRagdollInstance},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqEntity", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqContactPointMaterial",
     Update_tqContactPointMaterial},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqListShape", Update_tqListShape},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqListShapeChildInfo", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqExtendedMeshShape",
     Update_tqExtendedMeshShape},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqMosaBvTreeShape", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqPackedConvexVerticesShape",
     Update_tqPackedConvexVerticesShape},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqVehicleData", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqExtendedMeshShapeShapesSubpart", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqExtendedMeshShapeTrianglesSubpart",
     nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqMeshShapeSubpart", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqWeldingUtility", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqMeshShape", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqSkeletalAnimation", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbBlenderGeneratorChild", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbBlenderGenerator", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbContext", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbDemoConfig", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbGeneratorOutput", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbHandIkModifier",
     Update_tqbHandIkModifier},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbReachModifier", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbVariableBindingSetBinding", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbVariableBindingSet", nullptr},
    {0, 0, R::PATCH_REMOVE, "tqbHandIkControlNormalData", nullptr},
    {0, 0, R::PATCH_REMOVE, "tqbHandIkControlPositionData", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqFxClothBodySubsystemCollection", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqFxParticleBodySubSystemCollection",
     nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqFxParticle", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqFxPhysicsCollection", nullptr},
    {0, 0, 0, nullptr, nullptr}};

// The registry is that of the newer version, the one whose layouts the new objects take.
R::StepTable s_stepTable = {s_renames, s_patches, &tqTarqo460b1Classes::ClassNameRegistry, nullptr};
} // namespace

// Lies outside the unnamed namespace so that other source files can refer to it. The second name
// must equal the first name of the step that follows, which starts from "Tarqo-4.6.0-b1". The
// final null says that this step has no function of its own.
R::VersionStep Step = {"Tarqo-4.5.2-r1", "Tarqo-4.6.0-b1", &s_stepTable, nullptr};
} // namespace tqCompat_tq452r1_tq460b1
