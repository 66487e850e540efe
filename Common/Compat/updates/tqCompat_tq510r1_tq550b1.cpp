// The update step from "Tarqo-5.1.0-r1" to "Tarqo-5.5.0-b1": its class renames, its patch rows in table
// order and their version functions. Release 5.5.0-b1 turned the events of the catch-fall and timer
// modifiers into plain ids and the catch-fall hand pair into two structs, gave hand IK hands their own
// track index, stored extended-mesh shape parts as a quaternion and a translation, and told transform
// tracks from float tracks.

#include <cstring>

#include "Common/Compat/updates/tqCompatSteps.h"

#include "Common/Base/Math/Matrix/tqMatrix3.h"
#include "Common/Base/Math/Quaternion/tqQuaternion.h"
#include "Common/Base/System/Error/tqError.h"
#include "Common/Compat/tqConversionLosses.h"
#include "Common/Compat/tqTarqoAllClasses.h"
#include "Common/Compat/tqVersionMemberValues.h"
#include "Common/Compat/tqVersionUtil.h"
#include "Common/Compat/updates/tqCompat_tq500b1_tq610r1Fields.h"

namespace tqCompat_tq510r1_tq550b1
{
namespace
{
// Converts objects by pairing patch rows with small functions that get the old object, the new
// object and a tracker. Step leads to the step table, whose rows name the function for a class
// where one is needed. A function reads a member of the old object by name and writes it to the
// new one only if the read succeeded, so an absent member leaves the new object untouched. Arrays
// of structs are walked in pairs with a function per element, and values without a destination are
// passed to the loss reports.
typedef tqVersionRegistry R;
// Stands in both signature fields of every class row except the PATCH_REMOVE rows, which hold 0
// like the closing row.
const tqUint32 SIGNATURE_TO_COMPUTE = 0xFFFFFFFFu;

using namespace tqCompat_tq500b1_tq610r1;

// The report of a version function that must not run; its site is the one this step has always named.
const char* const REPORT_FILE = "tqCompat_tq510r1_tq550b1";
// A fixed number instead of __LINE__, so that edits further up do not move the reported site.
const int NEVER_CALLED_LINE = 192;
const tqUint32 NEVER_CALLED_ID = 0x2D9A6F3Eu;

using tqVersionUtil::keepAsItIs;

// The reason given to the loss reports when a value has no destination at all; a value lost for
// another reason gets its own text, as in updateSequence.
const char* const NO_SUCH_MEMBER = "5.5.0-b1 has no member that holds it";

// The part's transform becomes a quaternion and a translation. The quaternion is taken from the
// matrix whose column j holds component j of the old rotation's three columns, as the release did. The
// padding behind the transform went with it.
int updateShapesSubpartElement(tqVariant& oldObject, tqVariant& newObject, void*)
{
    // Comes before the transform is looked up, so the padding is checked even when the transform
    // turns out to be unreadable and the function leaves early.
    tqVersionUtil::reportIfValueLost(oldObject, "pad", NO_SUCH_MEMBER);
    // Asks for exactly 64 bytes, which is the sixteen 4-byte floats copied below; a member of
    // another type or size fails the check that follows.
    tqMemberAccess transform =
        tqVersionMembers::typedMember(oldObject, "transform", tqClassMember::TYPE_TRANSFORM, 64);
    // Leaves translation and rotation in the new object as they were. The result is 0 here as well
    // as after a full conversion, so it does not tell the two apart.
    if (!transform.isOk())
    {
        return 0;
    }
    // Four columns of four floats: t[0], t[4] and t[8] start the rotation columns and t[12] starts
    // the translation. The copy into a local array avoids reading the member through a pointer of
    // another type.
    float t[16];
    std::memcpy(t, transform.getAddress(), sizeof(t));
    // The fourth component, t[15], is carried along although only the first three give a position,
    // so all 16 bytes of the member come from the old file.
    writeVector(newObject, "translation", tqVector4(t[12], t[13], t[14], t[15]));
    tqMatrix3 rotation;
    for (int j = 0; j < 3; ++j)
    {
        // This transposes the rotation, and the transpose of a rotation is its inverse. For 90
        // degrees about z the old columns are (0,1,0), (-1,0,0), (0,0,1), so t[1] = 1 and t[4] =
        // -1; column 0 becomes (0,-1,0) and column 1 becomes (1,0,0), a turn of -90 degrees.
        // Copying the columns straight across would flip the sign of the quaternion's imaginary
        // part and no longer match the release's output.
        rotation.setColumn(j, tqVector4(t[j], t[4 + j], t[8 + j], 0.0f));
    }
    tqQuaternion q;
    q.setFromRotation(rotation);
    const tqReal* v = q.getImag().m_quad;
    // Stored as x, y, z, w with the real part last; the fourth lane of the imaginary vector is not
    // used.
    writeVector(newObject, "rotation", tqVector4(v[0], v[1], v[2], q.getReal()));
    return 0;
}

// Serves a subpart that is met as an object of its own, with the same conversion that the shape
// applies to the elements of its array.
void updateShapesSubpart(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&)
{
    // The element function ignores its third argument, so null will do, and its result carries
    // nothing to pass on.
    updateShapesSubpartElement(oldObject, newObject, nullptr);
}

// Converts the subparts embedded in the shape, which are reached through the array member and not
// through the subpart's own row.
void updateExtendedMeshShape(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker& tracker)
{
    // Both releases call the array shapesSubparts, so an old element and its new counterpart are
    // handed over together. The tracker fills the callback's untyped argument, which this callback
    // does not use.
    tqVersionUtil::forEachElementPair(tqMemberAccess(oldObject, "shapesSubparts"),
                                      tqMemberAccess(newObject, "shapesSubparts"),
                                      &updateShapesSubpartElement, &tracker);
}

// Fills one of the two hand structs from the single index that the old modifier kept per hand. If
// the new object has no struct of that name, the variant is empty and every write below does
// nothing.
void updateCatchFallHand(const tqVariant& newObject, const char* hand, tqUint32 handIndex)
{
    const tqVariant h = structMember(newObject, hand);
    writeUint(h, "handIndex", handIndex);
    // The old index served both purposes, so the track index starts out equal to the hand index;
    // with handIndex 3 both members become 3.
    writeUint(h, "handIkTrackIndex", handIndex);
    // The old modifier supplies nothing for these three bones. The value sets all bits of a 16-bit
    // member, which reads as -1 if that member is signed, so it cannot be mistaken for bone 0.
    writeUint(h, "animShoulderIndex", 0xFFFF);
    writeUint(h, "ragdollShoulderIndex", 0xFFFF);
    writeUint(h, "ragdollAnkleIndex", 0xFFFF);
}

// Each member is carried over on its own, so one that is absent does not stop the others. The
// shared variable keeps its earlier content after a failed read, which is why every write sits
// inside its own check.
void updateCatchFallModifier(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&)
{
    tqUint32 value = 0;
    if (readEventId(oldObject, "catchFallDoneEvent", value))
    {
        writeUint(newObject, "catchFallDoneEventId", value);
    }
    // Going through a 32-bit value lets the old and new members differ in width. Only the low
    // bytes are stored, so a 32-bit -1 (0xFFFFFFFF) becomes 0xFFFF in a 16-bit member and is still
    // -1 there, while an index above 65535 would not survive.
    if (readUint(oldObject, "catchFallDirectionRagdollBone", value))
    {
        writeUint(newObject, "catchFallDirectionRagdollBoneIndex", value);
    }
    if (readUint(oldObject, "velocityRagdollBoneIndex", value))
    {
        writeUint(newObject, "velocityRagdollBoneIndex", value);
    }
    if (readUint(oldObject, "raycastLayer", value))
    {
        writeUint(newObject, "raycastLayer", value);
    }
    tqUint32 left = 0;
    tqUint32 right = 0;
    // Element 0 is the left hand and element 1 the right. Both must be readable before either
    // struct is written, so an old member with a single element leaves both hands as they were.
    if (readUint(oldObject, "handIndex", left, 0) && readUint(oldObject, "handIndex", right, 1))
    {
        updateCatchFallHand(newObject, "leftHand", left);
        updateCatchFallHand(newObject, "rightHand", right);
    }
}

// Gives the new track index the old hand index as its value, the same rule that the catch-fall
// hands follow. The handIndex member of the new hand is not written here.
int updateHandIkHandElement(tqVariant& oldObject, tqVariant& newObject, void*)
{
    tqUint32 index = 0;
    if (readUint(oldObject, "handIndex", index))
    {
        writeUint(newObject, "handIkTrackIndex", index);
    }
    return 0;
}

// The hands are an array of structs inside the modifier, so they are converted here pair by pair
// and do not depend on the row for the hand class.
void updateHandIkModifier(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker& tracker)
{
    tqVersionUtil::forEachElementPair(tqMemberAccess(oldObject, "hands"), tqMemberAccess(newObject, "hands"),
                                      &updateHandIkHandElement, &tracker);
}

// Hands live inside their modifier, which converts them; a hand met on its own is reported and kept.
void updateHandIkModifierHand(tqVariant&, tqVariant&, tqObjectUpdateTracker&)
{
    // Neither object is touched. The row for the hand class still names this function, so that a
    // hand arriving by that way leaves a trace in the error output.
    TQ_ERROR(NEVER_CALLED_ID, REPORT_FILE, NEVER_CALLED_LINE, "This function should never be called.");
}

// The bone-length fractions became the elongation and compression limits; the bone lengths themselves
// have no counterpart.
void updateJigglerGroup(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&)
{
    const char* const lengths[] = {"maxBoneLength", "minBoneLength"};
    // The count must match the number of names in the array above.
    tqVersionUtil::reportIfValuesLost(oldObject, lengths, 2, NO_SUCH_MEMBER);
    tqReal value = 0.0f;
    // The fractions are copied unchanged, without turning them into a difference from 1: a
    // minBoneLengthFraction of 0.8 arrives as a maxCompression of 0.8. The two reads are
    // independent of each other.
    if (readReal(oldObject, "maxBoneLengthFraction", value))
    {
        writeReal(newObject, "maxElongation", value);
    }
    if (readReal(oldObject, "minBoneLengthFraction", value))
    {
        writeReal(newObject, "maxCompression", value);
    }
}

// The new array shares the old one's storage, which belongs to the loaded file.
void updateAnimationBinding(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&)
{
    // Has no initial values, so its fields may be read only after readArray has returned true.
    ArrayContents old;
    if (readArray(oldObject, "animationTrackToBoneIndices", old))
    {
        // Only the address and the element count are handed over, so the elements of both members
        // must have the same size. No index is copied, and the data must outlive the new object.
        shareArray(newObject, "transformTrackToBoneIndices", old.m_data, old.m_size);
    }
}

// Named by the rows of both tqaSkeletalAnimation and tqaInterleavedSkeletalAnimation. The old
// total is taken as the number of transform tracks; no count of float tracks is written.
void updateSkeletalAnimation(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&)
{
    tqUint32 tracks = 0;
    if (readUint(oldObject, "numberOfTracks", tracks))
    {
        writeUint(newObject, "numberOfTransformTracks", tracks);
    }
}

// The one list of sequenced data became a list per kind of data. Which kind an entry is only its object's
// own class tells, and a version function sees no more than the pointer's class.
void updateSequence(tqVariant& oldObject, tqVariant&, tqObjectUpdateTracker&)
{
    // The new object is an unnamed parameter because nothing is stored in it: the per-kind lists
    // stay as they were before the call, and the report is the only result.
    tqVersionUtil::reportIfValueLost(
        oldObject, "sequencedData",
        "its entries go to one list per kind in 5.5.0-b1, which a pointer does not say");
}

// The collision filter pads before and after its type now, where it padded behind it.
void updateCollisionFilter(tqVariant& oldObject, tqVariant&, tqObjectUpdateTracker&)
{
    tqVersionUtil::reportIfValueLost(oldObject, "pad", NO_SUCH_MEMBER);
}

// The output's track buffer and the tracks' own fraction and type went to track headers, which are set up
// at run time.
void updateGeneratorOutput(tqVariant& oldObject, tqVariant&, tqObjectUpdateTracker&)
{
    tqVersionUtil::reportIfValueLost(oldObject, "trackBuffer", NO_SUCH_MEMBER);
}

void updateGeneratorOutputTrack(tqVariant& oldObject, tqVariant&, tqObjectUpdateTracker&)
{
    // Both names share one reason, and the count passed below has to follow the length of this
    // list.
    const char* const described[] = {"onFraction", "type"};
    tqVersionUtil::reportIfValuesLost(oldObject, described, 2, "5.5.0-b1 keeps it in a track header");
}

// The timer sends the event by its id, as the catch-fall modifier does.
void updateTimerModifier(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&)
{
    // The 0 is never stored unless it was read from the file, so a timer without a readable event
    // does not end up sending event 0.
    tqUint32 id = 0;
    if (readEventId(oldObject, "eventToSend", id))
    {
        writeUint(newObject, "eventIdToSend", id);
    }
}

// Only the closing pair of nulls, so no class changes its name in this step; renamed members are
// handled by the functions above.
const R::RenameEntry s_renames[] = {{nullptr, nullptr}};

// Only PATCH_COPY rows name a version function, and many of them have none. PATCH_MANUAL rows list
// a class without giving a function for it, and PATCH_REMOVE rows name classes to be dropped. A
// struct embedded in another class can have a row besides its owner's, as the mesh subpart and the
// IK hand do; changing such a struct means looking at both functions. The row with a null class
// name ends the table, so additions go before it.
const R::ClassPatch s_patches[] = {
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_VARIANTS, "tqaBoneAttachment", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_VARIANTS, "tqRootLevelContainer", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_VARIANTS, "tqRootLevelContainerNamedVariant",
     nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_VARIANTS, "tqxMaterial", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_VARIANTS, "tqxAttribute", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_VARIANTS, "tqxAttributeGroup", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqpConvexVerticesShape", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_VARIANTS, "tqxNode", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_VARIANTS, "tqxMaterialTextureStage", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_VARIANTS, "tqxMesh", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_VARIANTS, "tqxMeshSection", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_VARIANTS, "tqxMeshUserChannelInfo", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_VARIANTS, "tqxAttributeHolder", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_VARIANTS, "tqCustomAttributesAttribute",
     nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_VARIANTS, "tqCustomAttributes", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_HOMOGENEOUS_ARRAYS, "tqxVertexBuffer", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqClass", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqClassMember", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqClassEnum", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqpBallAndSocketConstraintDataAtoms",
     nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqpBallAndSocketConstraintData", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqpBallSocketChainData", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqpBreakableConstraintData", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqpBridgeAtoms", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqpGenericConstraintData", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqpHingeConstraintDataAtoms", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqpHingeConstraintData", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqpHingeLimitsDataAtoms", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqpHingeLimitsData", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqpLimitedHingeConstraintDataAtoms",
     nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqpLimitedHingeConstraintData", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqpMalleableConstraintData", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqpPointToPathConstraintData", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqpPointToPlaneConstraintDataAtoms",
     nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqpPointToPlaneConstraintData", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqpPoweredChainData", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqpPrismaticConstraintDataAtoms", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqpPrismaticConstraintData", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqpPulleyConstraintDataAtoms", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqpPulleyConstraintData", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqpRagdollConstraintDataAtoms", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqpRagdollConstraintData", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqpRagdollLimitsDataAtoms", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqpRagdollLimitsData", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqpRotationalConstraintDataAtoms",
     nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqpRotationalConstraintData", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqpSerializedAgentNnEntry", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqpStiffSpringChainData", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqpStiffSpringConstraintDataAtoms",
     nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqpStiffSpringConstraintData", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqpWheelConstraintDataAtoms", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqpWheelConstraintData", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqpConstraintAtom", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqpConstraintData", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqpExtendedMeshShapeShapesSubpart",
     &updateShapesSubpart},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqpExtendedMeshShape",
     &updateExtendedMeshShape},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqpWorldCinfo", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqpCollisionFilter", &updateCollisionFilter},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL,
     "tqpVehicleSuspensionSuspensionWheelParameters", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqpVehicleSuspension", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqpVehicleInstanceWheelInfo", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqpVehicleInstance", nullptr},
    {0, 0, R::PATCH_REMOVE, "tqpMosaEmbeddedShape", nullptr},
    {0, 0, R::PATCH_REMOVE, "tqpPackedConvexVerticesShape", nullptr},
    {0, 0, R::PATCH_REMOVE, "tqpPackedConvexVerticesShapeFourVectors", nullptr},
    {0, 0, R::PATCH_REMOVE, "tqpPackedConvexVerticesShapeVector4IntW", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbBehaviorGraph", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbBlenderGeneratorChild", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbBlendingTransitionEffect", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbCharacter", &keepAsItIs},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbClimbMountingPredicate", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbContext", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbCatchFallModifier",
     &updateCatchFallModifier},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbGeneratorOutput", &updateGeneratorOutput},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbGeneratorOutputTrack",
     &updateGeneratorOutputTrack},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbGeneratorTransitionEffect", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbHandIkModifier", &updateHandIkModifier},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbHandIkModifierHand",
     &updateHandIkModifierHand},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbJigglerGroup", &updateJigglerGroup},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbMirrorModifier", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbRotateCharacterModifier", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbSequence", &updateSequence},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbTarget", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbTimerModifier", &updateTimerModifier},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbDemoConfig", nullptr},
    {0, 0, R::PATCH_REMOVE, "tqbCharacterFakeQueue", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqaAnimationBinding",
     &updateAnimationBinding},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqaInterleavedSkeletalAnimation",
     &updateSkeletalAnimation},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqaSkeletalAnimation",
     &updateSkeletalAnimation},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqaSkeleton", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY,
     "tqaWaveletSkeletalAnimationCompressionParams", nullptr},
    {0, 0, 0, nullptr, nullptr}};

// Names the class registry of 5.5.0-b1, the release the new objects belong to.
R::StepTable s_stepTable = {s_renames, s_patches, &tqTarqo550b1Classes::ClassNameRegistry, nullptr};
} // namespace

// The only object here that other source files can link to. Its strings have to equal those of the
// neighbouring steps: 5.1.0-r1 is where the previous step ends and 5.5.0-b1 is where the next one
// starts.
R::VersionStep Step = {"Tarqo-5.1.0-r1", "Tarqo-5.5.0-b1", &s_stepTable, nullptr};
} // namespace tqCompat_tq510r1_tq550b1
