// The update step from "Tarqo-4.1.0-r1" to "Tarqo-4.5.0-b1": its class renames, its patch rows in table
// order and their version functions. Fixed-size arrays become growable arrays, index lists bit fields
// and parallel arrays arrays of pairs; the storage made for them belongs to the loaded file.

#include "Common/Compat/updates/tqCompatSteps.h"

#include <cstring>
#include <initializer_list>
#include <iterator>

#include "Common/Base/Memory/tqMemoryClasses.h"
#include "Common/Base/Reflection/Access/tqMemberAccess.h"
#include "Common/Base/Reflection/Variant/tqVariant.h"
#include "Common/Compat/tqConversionLosses.h"
#include "Common/Compat/tqTarqoAllClasses.h"
#include "Common/Compat/tqVersionMemberValues.h"
#include "Common/Compat/tqVersionUtil.h"
#include "Common/Compat/updates/tqCompat_tq410r1_tq450b1Routines.h"

namespace tqCompat_tq410r1_tq450b1
{
namespace
{
// Carries objects forward one version where members were renamed, merged, split or given another
// storage form. Step leads to s_stepTable, which joins the class renames, the patch rows and the
// registry of the new classes; a row may name a version function that gets the old object, the new
// object and the tracker. Those functions look members up by name, check type and element size
// before touching raw memory, and skip what does not match. Structs embedded in others go through
// shared convert functions, so they are handled like objects of their own. Arrays made on the way
// are registered with the tracker, and values without a destination are reported.
typedef tqVersionRegistry R;
// Fills both signature columns of every row except the removals and the closing row, which hold 0
// there.
const tqUint32 SIGNATURE_TO_COMPUTE = 0xFFFFFFFFu;

typedef tqVersionMembers::ArrayContents Contents;

using tqVersionUtil::keepAsItIs;

using tqVersionMembers::arrayOf;
using tqVersionMembers::integerOf;
using tqVersionMembers::setInteger;

const char* const NO_SUCH_MEMBER = "4.5.0-b1 has no member that holds it";

// The names are members of the old object. The array behind the initializer list lives only until
// the calling expression ends, so the pointer handed on here must not be kept.
void reportLost(const tqVariant& oldObject, std::initializer_list<const char*> members, const char* reason)
{
    tqVersionUtil::reportIfValuesLost(oldObject, members.begin(), int(members.size()), reason);
}

// The words the bit field had are all in use.
void updateBitField(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&)
{
    Contents words;
    // When the old object has no readable words array, numBitsAndFlags is left as it is.
    if (tqVersionMembers::getArrayContents(tqMemberAccess(oldObject, "words"), words))
    {
        // Three words give 3 * 32 = 96 bits. The product is formed in unsigned 32-bit arithmetic
        // and widened afterwards, so the stored value never exceeds 32 bits.
        setInteger(newObject, "numBitsAndFlags", tqInt64(tqUint32(words.m_count) * 32u));
    }
}

// The radius was renamed: the new object has no member of the old name, so the value comes from the old
// object.
void updateExtendedMeshShape(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&)
{
    tqVersionUtil::copyMember(oldObject, "radius", newObject, "triangleRadius");
}

// Works on the new object alone: the command list must already be in it when this runs, and it is
// filtered in place.
void updateGenericConstraintData(tqVariant&, tqVariant& newObject, tqObjectUpdateTracker&)
{
    tqMemberAccess commands(tqVersionMembers::embeddedStruct(newObject, "scheme"), "commands");
    // The type and the element size are checked before asArray reinterprets the member; with
    // elements of another width, the filter would step through the commands at wrong offsets.
    if (!commands.isOk() || commands.getClassMember().getType() != tqClassMember::TYPE_ARRAY ||
        commands.getClassMember().getArrayMemberSize() != int(sizeof(tqInt32)))
    {
        return;
    }
    // Has to be a reference: the new length must reach the object's own array, not a copy of it.
    tqArray<tqInt32>& program = commands.asArray<tqInt32>();
    // The filter works on the existing storage and its result becomes the length. Only m_size
    // changes, so nothing is allocated or freed, and the result must not be larger than the count
    // passed in.
    program.m_size = filterConstraintCommands(program.begin(), program.getSize());
}

// Two parallel arrays become one array of pairs. An attribute without an index (or an index without
// an attribute) names no assignment, so only the pairs both arrays hold are kept.
void updateAttributeModifier(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker& tracker)
{
    const Contents values = arrayOf(oldObject, "attributes");
    const Contents indices = arrayOf(oldObject, "attributeIndices");
    tqMemberAccess assignments(newObject, "assignments");
    // The class of the pairs comes from the new member's reflection data; it stays null when the
    // new object has no assignments member, and the function then gives up below.
    const tqClass* pairClass = assignments.isOk() ? assignments.getClassMember().getStructClass() : nullptr;
    // The copies below step through both old arrays four bytes at a time, so elements of any other
    // width end the conversion before an array is made.
    if (pairClass == nullptr || values.m_elementSize != 4 || indices.m_elementSize != 4)
    {
        return;
    }
    // The shorter array decides: five attributes with three indices make three pairs, and the last
    // two attributes are dropped.
    const tqInt32 count = values.m_count < indices.m_count ? values.m_count : indices.m_count;
    char* pairs = static_cast<char*>(
        tqVersionMembers::makeTrackedArray(assignments, count, TQ_MEMORY_CLASS_ARRAY, tracker));
    // The distance between pairs is taken from reflection rather than assumed to be 4 + 4 bytes,
    // so padding or further members in the pair do no harm.
    const std::ptrdiff_t stride = assignments.getClassMember().getArrayMemberSize();
    // The null test in the loop condition covers the case that no array was made; no pair is
    // written then.
    for (tqInt32 i = 0; pairs != nullptr && i < count; ++i)
    {
        // Wrapping each element in a variant lets its two members be found by name, so their order
        // inside the pair does not matter.
        const tqVariant pair(pairs + i * stride, pairClass);
        tqMemberAccess index(pair, "attributeIndex");
        tqMemberAccess value(pair, "attributeValue");
        // Index and value are checked separately, so one that is missing or not four bytes wide
        // does not keep the other from being filled.
        if (index.isOk() && index.getClassMember().getSizeInBytes() == 4)
        {
            std::memcpy(index.getAddress(), indices.m_data + i * 4, 4);
        }
        if (value.isOk() && value.getClassMember().getSizeInBytes() == 4)
        {
            // Copies the four bytes unchanged, without converting them, so the bit pattern
            // survives whatever type the attribute has.
            std::memcpy(value.getAddress(), values.m_data + i * 4, 4);
        }
    }
}

// FLAG_SYNC (1) and FLAG_AUTO_COMPUTE_SECOND_GENERATOR_WEIGHT (2) replace the two booleans.
void updateBlenderGenerator(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&)
{
    tqInt64 flags = 0;
    // Starts from the flags the new object already holds, so bits other than the two set below
    // survive. Without a readable flags member there is nowhere to put the booleans, and the
    // function ends.
    if (!tqVersionMembers::readInteger(tqMemberAccess(newObject, "flags"), flags))
    {
        return;
    }
    if (integerOf(oldObject, "sync") != 0)
    {
        flags |= 1;
    }
    // The two bits are independent: starting from 0, sync alone gives 1, this boolean alone gives
    // 2, both give 3. A false boolean leaves its bit as it was rather than clearing it.
    if (integerOf(oldObject, "autoComputeSecondGeneratorWeight") != 0)
    {
        flags |= 2;
    }
    setInteger(newObject, "flags", flags);
}

// Each fixed pair of bone indices becomes an array with the same elements.
void convertBoneInfo(const tqVariant& oldInfo, const tqVariant& newInfo, tqObjectUpdateTracker& tracker)
{
    // The seven members have the same names on both sides. They are handled one by one, so a
    // member that does not fit is skipped and the others are still converted.
    for (const char* name : {"clavicleIndex", "shoulderIndex", "elbowIndex", "wristIndex", "hipIndex",
                             "kneeIndex", "ankleIndex"})
    {
        tqMemberAccess from(oldInfo, name);
        tqMemberAccess to(newInfo, name);
        // The new member must be a growable array of 16-bit elements, because the storage made for
        // it below is written as tqInt16.
        if (!from.isOk() || !to.isOk() || to.getClassMember().getType() != tqClassMember::TYPE_ARRAY ||
            to.getClassMember().getArrayMemberSize() != int(sizeof(tqInt16)))
        {
            continue;
        }
        // A member that is not a fixed-size array reports no array size and counts as one element;
        // a pair gives 2.
        const int count =
            from.getClassMember().getCstyleArraySize() > 0 ? from.getClassMember().getCstyleArraySize() : 1;
        tqInt16* bones = static_cast<tqInt16*>(
            tqVersionMembers::makeTrackedArray(to, count, TQ_MEMORY_CLASS_ARRAY, tracker));
        // Nothing is written when no storage was made.
        for (int i = 0; bones != nullptr && i < count; ++i)
        {
            // Set anew for every element, so an index that cannot be read becomes 0 instead of
            // repeating the one before it.
            tqInt64 bone = 0;
            tqVersionMembers::readInteger(from, bone, i);
            // Only the low 16 bits are kept, so a stored -1 stays -1 whether it was widened to -1
            // or to 65535.
            bones[i] = tqInt16(bone);
        }
    }
}

// Serves bone infos that are objects of their own; those embedded in a character setup reach
// convertBoneInfo through updateCharacterSetup.
void updateCharacterBoneInfo(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker& tracker)
{
    convertBoneInfo(oldObject, newObject, tracker);
}

// The attribute defaults went to the behavior data, and the character names its ragdoll in its string
// data; the bone infos keep their limbs.
void updateCharacterSetup(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker& tracker)
{
    // Reported apart from the ragdoll skeleton because the two losses have different reasons.
    reportLost(oldObject, {"attributeDefaults"}, "4.5.0-b1 keeps attribute defaults in the behavior data");
    reportLost(oldObject, {"ragdollSkeleton"}, NO_SUCH_MEMBER);
    // Both infos are embedded structs with the same name in the old and the new class, so one name
    // finds each pair.
    for (const char* info : {"animationBoneInfo", "ragdollBoneInfo"})
    {
        convertBoneInfo(tqVersionMembers::embeddedStruct(oldObject, info),
                        tqVersionMembers::embeddedStruct(newObject, info), tracker);
    }
}

// The animation is named by the file it came from; the text stays with the loaded file.
void updateClipGenerator(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&)
{
    tqMemberAccess filename(oldObject, "filename");
    tqMemberAccess animationName(newObject, "animationName");
    // Both members must exist and be C strings before asCstring is used on them; otherwise
    // animationName keeps what it has.
    if (filename.isOk() && animationName.isOk() &&
        filename.getClassMember().getType() == tqClassMember::TYPE_CSTRING &&
        animationName.getClassMember().getType() == tqClassMember::TYPE_CSTRING)
    {
        animationName.asCstring() = filename.asCstring();
    }
    if (integerOf(oldObject, "continueMotionAtEnd") != 0)
    {
        // Written only when the old boolean was set; flags is then given the value 1 as a whole,
        // not combined with earlier bits.
        setInteger(newObject, "flags", 1); // FLAG_CONTINUE_MOTION_AT_END
    }
}

// The ascending and descending gains are the ground's now; the new gains of feet and hips come without a
// counterpart, and standing ascent has none of its own.
void convertFootIkGains(const tqVariant& oldGains, const tqVariant& newGains)
{
    // Source object and name come first, then target object and name. The names differ between the
    // versions, so each pair has to be spelled out.
    tqVersionUtil::copyMember(oldGains, "ascendingGain", newGains, "groundAscendingGain");
    tqVersionUtil::copyMember(oldGains, "descendingGain", newGains, "groundDescendingGain");
    reportLost(oldGains, {"standAscendingGain"}, NO_SUCH_MEMBER);
}

// Takes anything that holds a member "gains", whether the control data itself or a modifier, and
// leaves the gains to convertFootIkGains.
void convertFootIkControlData(const tqVariant& oldData, const tqVariant& newData)
{
    reportLost(oldData, {"isFootIkEnabled"}, NO_SUCH_MEMBER);
    convertFootIkGains(tqVersionMembers::embeddedStruct(oldData, "gains"),
                       tqVersionMembers::embeddedStruct(newData, "gains"));
}

// For gains that are objects of their own; embedded ones come to the same conversion through
// convertFootIkControlData.
void updateFootIkGains(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&)
{
    convertFootIkGains(oldObject, newObject);
}

// The control data and the modifier both hold their gains in a member "gains".
void updateFootIkGainsHolder(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&)
{
    convertFootIkControlData(oldObject, newObject);
}

// The modifier's values of the feet went to its array of legs, whose members no rule derives from them.
void updateFootIkModifier(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker& tracker)
{
    // The modifier holds its gains directly, so they are converted as for control data before the
    // values of the feet are reported.
    updateFootIkGainsHolder(oldObject, newObject, tracker);
    reportLost(oldObject,
               {"maxFootHeightMS", "minFootHeightMS", "isStanding", "isFootOnAir", "originalFootMsIsSet",
                "originalFootMS", "kneeAxisLS", "error"},
               "4.5.0-b1 keeps the feet in legs that no rule derives from it");
}

// The gains lie one level deeper here: the modifier embeds controlData, which in turn embeds
// gains. The control data is therefore unwrapped before the shared conversion.
void updateFootIkControlsModifier(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&)
{
    convertFootIkControlData(tqVersionMembers::embeddedStruct(oldObject, "controlData"),
                             tqVersionMembers::embeddedStruct(newObject, "controlData"));
}

// The ragdoll control data lost their weight.
void reportControlWeight(const tqVariant& oldObject, const char* controls)
{
    // The name of the embedded struct is a parameter because the modifiers differ: "controlData"
    // in the controls modifiers, "controls" in the powered ragdoll modifier.
    reportLost(tqVersionMembers::embeddedStruct(oldObject, controls), {"weight"}, NO_SUCH_MEMBER);
}

// Shared by the rows of the powered and the rigid body controls modifiers. It only reports the
// lost weight and changes nothing in the new object, which is why that parameter has no name.
void updateRagdollControlsModifier(tqVariant& oldObject, tqVariant&, tqObjectUpdateTracker&)
{
    reportControlWeight(oldObject, "controlData");
}

void updatePoweredRagdollModifier(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker& tracker)
{
    reportControlWeight(oldObject, "controls");
    // The member keeps its name but not its form: in the old object it is read as an array of
    // indices, in the new one it is an embedded struct that receives the bits.
    indexListToBitField(arrayOf(oldObject, "keyframedBones"),
                        tqVersionMembers::embeddedStruct(newObject, "keyframedBones"), tracker);
}

void updateRigidBodyRagdollModifier(tqVariant& oldObject, tqVariant& newObject,
                                    tqObjectUpdateTracker& tracker)
{
    const char* const weight[] = {"weight"};
    // The weight sits in each element of the palette array, not in one embedded struct, so the
    // report goes through the elements and reportControlWeight does not serve here.
    tqVersionUtil::reportIfElementValuesLost(oldObject, "controlDataPalette", weight, 1, NO_SUCH_MEMBER);
    reportLost(oldObject, {"fixLegs"}, NO_SUCH_MEMBER);
    // Unlike in the powered modifier, the list changes its name as well: lowerBodyBones becomes
    // keyframedBones.
    indexListToBitField(arrayOf(oldObject, "lowerBodyBones"),
                        tqVersionMembers::embeddedStruct(newObject, "keyframedBones"), tracker);
}

// One reference bone served both hands; both hands start enabled. The reach modifier is no hand IK
// modifier any more and has none of its members.
void updateReachModifier(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&)
{
    reportLost(oldObject, {"elbowAxisLS", "backHandNormalInHandSpace", "reachStopped", "hasBeenSetup", "pad"},
               NO_SUCH_MEMBER);
    tqInt64 bone = 0;
    // When the old object has no readable reference bone, both new entries are left as they are.
    if (tqVersionMembers::readInteger(tqMemberAccess(oldObject, "reachReferenceBoneIdx"), bone))
    {
        // The last argument selects the element of the new array, one for each hand; an old bone
        // 12 is stored as 12 in both.
        setInteger(newObject, "reachReferenceBoneIdx", bone, 0);
        setInteger(newObject, "reachReferenceBoneIdx", bone, 1);
    }
    // Stands outside the condition above, so the hands are enabled even when no reference bone was
    // found.
    setInteger(newObject, "isHandEnabled", 1, 0);
    setInteger(newObject, "isHandEnabled", 1, 1);
}

// An interval is entered and exited where it started and ended.
void convertInterval(const tqVariant& oldInterval, const tqVariant& newInterval)
{
    // Old name first, new name second; the loop passes them to copyMember in that order, so a
    // swapped row would look for both names in the wrong object.
    const char* const renamed[][2] = {{"startEventId", "enterEventId"},
                                      {"endEventId", "exitEventId"},
                                      {"startTime", "enterTime"},
                                      {"endTime", "exitTime"}};
    for (const auto& pair : renamed)
    {
        tqVersionUtil::copyMember(oldInterval, pair[0], newInterval, pair[1]);
    }
}

// A transition's event interval is its trigger interval now, its begin interval its initiate interval.
int convertTransitionIntervals(tqVariant& oldTransition, tqVariant& newTransition, void*)
{
    // The names of the two intervals change together with the names of the members inside them, so
    // each pair is first found as embedded structs and then converted member by member.
    convertInterval(tqVersionMembers::embeddedStruct(oldTransition, "eventInterval"),
                    tqVersionMembers::embeddedStruct(newTransition, "triggerInterval"));
    convertInterval(tqVersionMembers::embeddedStruct(oldTransition, "beginInterval"),
                    tqVersionMembers::embeddedStruct(newTransition, "initiateInterval"));
    return 0;
}

// The array has the same name in both versions, so one name serves both sides. State machines pass
// "globalTransitions", states pass "transitions".
void convertTransitions(const tqVariant& oldObject, const tqVariant& newObject, const char* member)
{
    // The callback ignores its context, so null is enough here; one that makes arrays would need
    // the tracker in its place.
    tqVersionUtil::forEachElementPair(tqMemberAccess(oldObject, member), tqMemberAccess(newObject, member),
                                      &convertTransitionIntervals, nullptr);
}

// The start state is entered on activation where it was entered on begin.
void updateStateMachine(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&)
{
    tqVersionUtil::copyMember(oldObject, "enterStartStateOnBegin", newObject, "enterStartStateOnActivate");
    // Covers only the transitions that belong to the machine itself; those of the single states
    // are converted by updateStateMachineStateInfo.
    convertTransitions(oldObject, newObject, "globalTransitions");
}

// A state sends no event on entering or leaving until one is chosen.
void updateStateMachineStateInfo(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&)
{
    // An id of -1 is what says "no event" here. It is written explicitly because nothing in the
    // old state supplies a value for either notification.
    setInteger(tqVersionMembers::embeddedStruct(newObject, "enterNotifyEvent"), "id", -1);
    setInteger(tqVersionMembers::embeddedStruct(newObject, "exitNotifyEvent"), "id", -1);
    convertTransitions(oldObject, newObject, "transitions");
}

// One normal served both hands. The members of reaching went to the reach modifier, which a hand IK
// modifier is not.
void updateHandIkModifier(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&)
{
    // These values are only reported here; the old normal is not in the list because it is carried
    // over below.
    reportLost(oldObject,
               {"previousReachPointWS", "previousNormalWS", "radarLocationRS", "reachReferenceBoneIdx",
                "reachStopped", "hasBeenSetup", "pad"},
               "4.5.0-b1 holds it in reach modifiers alone");
    tqMemberAccess from(oldObject, "backHandNormalInHandSpace");
    tqMemberAccess to(newObject, "backHandNormalInHandSpace");
    // Both sides must be four-component vectors, since the loop below copies 16 raw bytes for each
    // of them.
    if (!from.isOk() || !to.isOk() || from.getClassMember().getType() != tqClassMember::TYPE_VECTOR4 ||
        to.getClassMember().getType() != tqClassMember::TYPE_VECTOR4)
    {
        return;
    }
    // The new member decides how many copies are made: an array of two is filled twice, a plain
    // vector once.
    const int count =
        to.getClassMember().getCstyleArraySize() > 0 ? to.getClassMember().getCstyleArraySize() : 1;
    for (int i = 0; i < count; ++i)
    {
        // The target advances by 16 bytes per hand while the source stays at the one old normal,
        // so the second hand is written at offset 16 with the same value as the first.
        std::memcpy(static_cast<char*>(to.getAddress()) + i * 16, from.getAddress(), 16);
    }
}

// Each row gives the old class name, then the new one, and the null pair closes the list. The
// patch rows below still use the old names, tqbCharacterSetup and tqbStateMachineInterval.
const R::RenameEntry s_renames[] = {{"tqbCharacterSetup", "tqbCharacterData"},
                                    {"tqbStateMachineInterval", "tqbStateMachineTimeInterval"},
                                    {nullptr, nullptr}};

// The kinds of patch are bits and can be combined, as in PATCH_COPY | PATCH_FIX_VARIANTS. Every
// version function stands in a row with PATCH_COPY; the manual and the removal rows have none. The
// manual row of tqbStateMachineInterval therefore converts nothing by itself: intervals inside
// transitions are renamed by convertInterval, called for their state or state machine. A new row
// must go before the closing one, whose class name is null.
const R::ClassPatch s_patches[] = {
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqMonitorStreamFrameInfo", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqMonitorStreamStringMap", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqMonitorStreamStringMapStringMap", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_VARIANTS, "tqBoneAttachment", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_VARIANTS, "tqRootLevelContainer", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_VARIANTS, "tqRootLevelContainerNamedVariant",
     nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY | R::PATCH_FIX_VARIANTS, "tqxMaterial",
     nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_VARIANTS, "tqxAttribute", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_VARIANTS, "tqxAttributeGroup", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY | R::PATCH_FIX_VARIANTS, "tqxNode", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_VARIANTS, "tqxMaterialTextureStage", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY | R::PATCH_FIX_VARIANTS, "tqxMesh", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY | R::PATCH_FIX_VARIANTS, "tqxMeshSection",
     nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_HOMOGENEOUS_ARRAYS, "tqxVertexBuffer", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqBitField", updateBitField},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqTriSampledHeightFieldBvTreeShape",
     nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqMosaBvTreeShape", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqBvTreeShape", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqExtendedMeshShapeTrianglesSubpart",
     nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqExtendedMeshShape",
     updateExtendedMeshShape},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqMeshShapeSubpart", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqMeshShape", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqSimpleMeshShapeTriangle", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqSimpleMeshShape", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqTriangleShape", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqConvexTransformShape", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqConvexTranslateShape", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqConvexShape", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqListShapeChildInfo", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqListShape", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqCollidable", keepAsItIs},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqShape", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqGroupFilter", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqCollisionFilter", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqEntity", keepAsItIs},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqWorldObject", keepAsItIs},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqWorldCinfo", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqConstraintMotor", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqGenericConstraintDataScheme", keepAsItIs},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqGenericConstraintData",
     updateGenericConstraintData},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqBreakableConstraintData", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqModifierConstraintAtom", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqBridgeAtoms", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqBallAndSocketConstraintDataAtoms",
     nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqBallAndSocketConstraintData", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqBallSocketChainData", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqHingeConstraintDataAtoms", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqHingeConstraintData", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqHingeLimitsDataAtoms", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqHingeLimitsData", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqLimitedHingeConstraintDataAtoms",
     nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqLimitedHingeConstraintData", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqMalleableConstraintData", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqPointToPathConstraintData", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqPointToPlaneConstraintDataAtoms",
     nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqPointToPlaneConstraintData", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqPoweredChainData", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqPrismaticConstraintDataAtoms", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqPrismaticConstraintData", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqPulleyConstraintDataAtoms", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqPulleyConstraintData", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqRagdollConstraintDataAtoms", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqRagdollConstraintData", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqRagdollLimitsDataAtoms", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqRagdollLimitsData", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqStiffSpringChainData", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqStiffSpringConstraintDataAtoms",
     nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqStiffSpringConstraintData", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqWheelConstraintDataAtoms", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqWheelConstraintData", nullptr},
    {0, 0, R::PATCH_REMOVE, "tqConstraintInfo", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqConstraintAtom", nullptr},
    {0, 0, R::PATCH_REMOVE, "tqbControlLookAtModifier", nullptr},
    {0, 0, R::PATCH_REMOVE, "tqbPoseMatchingModifier", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbAttributeModifier",
     updateAttributeModifier},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbBehavior", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbBlenderGeneratorChild", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbBlenderGenerator",
     updateBlenderGenerator},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbCharacterBoneInfo",
     updateCharacterBoneInfo},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbCharacterSetup", updateCharacterSetup},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbClipGenerator", updateClipGenerator},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbFootIkControlData",
     updateFootIkGainsHolder},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbFootIkControlsModifier",
     updateFootIkControlsModifier},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbFootIkGains", updateFootIkGains},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbFootIkModifier", updateFootIkModifier},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbPoweredRagdollControlData", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbPoweredRagdollControlsModifier",
     updateRagdollControlsModifier},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbPoweredRagdollModifier",
     updatePoweredRagdollModifier},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbRagdollDriverModifier", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbReachModifier", updateReachModifier},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbRigidBodyRagdollControlData", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbRigidBodyRagdollControlsModifier",
     updateRagdollControlsModifier},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbRigidBodyRagdollModifier",
     updateRigidBodyRagdollModifier},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbStateMachine", updateStateMachine},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbStateMachineStateInfo",
     updateStateMachineStateInfo},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbHandIkModifier", updateHandIkModifier},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbNode", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqbClipTrigger", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqbEvent", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqbStateMachineInterval", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqbStateMachineTransitionInfo", nullptr},
    {0, 0, 0, nullptr, nullptr}};

// Names the registry of the 4.5.0-b1 classes, the version this step leads to; it has to agree with
// the second version name in Step.
R::StepTable s_stepTable = {s_renames, s_patches, &tqTarqo450b1Classes::ClassNameRegistry, nullptr};
} // namespace

// The first version name is the same text as the second one in the step from 4.1.0-b1, which is
// what lets the two follow each other; a change to one needs the same change to the other.
R::VersionStep Step = {"Tarqo-4.1.0-r1", "Tarqo-4.5.0-b1", &s_stepTable, nullptr};
} // namespace tqCompat_tq410r1_tq450b1
