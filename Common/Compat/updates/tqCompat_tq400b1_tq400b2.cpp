// The update step from "Tarqo-4.0.0-b1" to "Tarqo-4.0.0-b2": its class renames, its patch rows in table
// order, its custom function and the version functions of the world and character set-ups, the section
// header and the variable set. The other version functions, the atom writers and the frame building
// blocks are in the units named after this one.

#include "Common/Compat/updates/tqCompatSteps.h"

#include <iterator>

#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Compat/tqConversionLosses.h"
#include "Common/Compat/tqStepObjectCreation.h"
#include "Common/Compat/tqTarqoAllClasses.h"
#include "Common/Compat/tqVersionMemberValues.h"
#include "Common/Compat/tqVersionUtil.h"
#include "Common/Compat/updates/tqCompat_tq400b1_tq400b2.h"
#include "Common/Serialize/Packfile/tqObjectUpdateTracker.h"

namespace tqCompat_tq400b1_tq400b2
{
namespace
{
// Conversion to 4.0.0-b2 runs here in two passes, because motions must be at hand while the
// entities are converted. update first records the class of every loaded object and moves the
// motions out of the array into a StepContext, then applies s_stepTable to the remaining objects
// with that context published. Afterwards it applies the same table to the motions still in the
// context and puts them back into the array. The version functions below are called through the
// table's rows; they fill in members whose meaning changed and report old values that have no new
// place.
typedef tqVersionRegistry R;
const tqUint32 SIGNATURE_TO_COMPUTE = 0xFFFFFFFFu;

// Shared reason text for old members that are dropped outright, as opposed to those that changed
// their form.
const char* const NO_SUCH_MEMBER = "4.0.0-b2 has no member that holds it";
const char* const TARGET_BY_OBJECT =
    "4.0.0-b2 names the target's object, which no rule finds from a node name";

// Shared by the version functions of the variable and of the variable set, so a target's node name
// is reported with the same reason whichever object holds it.
void reportTargetNodeNames(const tqVariant& variable)
{
    // The helper takes a list of member names and its length; the 1 passed below must grow with
    // this array.
    const char* const nodeName[] = {"nodeName"};
    tqVersionUtil::reportIfElementValuesLost(variable, "targets", nodeName, 1, TARGET_BY_OBJECT);
}

// Each powered class takes the name of a class that already exists in the old version. Two old
// classes therefore end in one new class, and the old names keep separate rows in s_patches so
// that each gets its own version function.
const R::RenameEntry s_renames[] = {{"tqPoweredHingeConstraintData", "tqLimitedHingeConstraintData"},
                                    {"tqPoweredRagdollConstraintData", "tqRagdollConstraintData"},
                                    {nullptr, nullptr}};

// Rows are written under the old class names, hence tqPoweredHingeConstraintData appears here
// although it is renamed. The functions named in the rows need a declaration ahead of this table,
// as those in this file are defined further down, outside the unnamed namespace. The row of zeros
// must stay last.
const R::ClassPatch s_patches[] = {
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqWorldCinfo", &updateWorldCinfo},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqCharacterProxyCinfo",
     &updateCharacterProxyCinfo},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqVehicleDataWheelComponentParams", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqVehicleData", nullptr},
    {0, 0, R::PATCH_REMOVE, "tqHingeConstraintDataConstraintBasisA", nullptr},
    {0, 0, R::PATCH_REMOVE, "tqHingeConstraintDataConstraintBasisB", nullptr},
    {0, 0, R::PATCH_REMOVE, "tqHingeLimitsDataConstraintBasisA", nullptr},
    {0, 0, R::PATCH_REMOVE, "tqHingeLimitsDataConstraintBasisB", nullptr},
    {0, 0, R::PATCH_REMOVE, "tqLimitedHingeConstraintDataConstraintBasisA", nullptr},
    {0, 0, R::PATCH_REMOVE, "tqLimitedHingeConstraintDataConstraintBasisB", nullptr},
    {0, 0, R::PATCH_REMOVE, "tqPrismaticConstraintDataConstraintBasisA", nullptr},
    {0, 0, R::PATCH_REMOVE, "tqPrismaticConstraintDataConstraintBasisB", nullptr},
    {0, 0, R::PATCH_REMOVE, "tqRagdollConstraintDataConstraintBasisA", nullptr},
    {0, 0, R::PATCH_REMOVE, "tqRagdollConstraintDataConstraintBasisB", nullptr},
    {0, 0, R::PATCH_REMOVE, "tqRagdollLimitsDataConstraintBasisA", nullptr},
    {0, 0, R::PATCH_REMOVE, "tqRagdollLimitsDataConstraintBasisB", nullptr},
    {0, 0, R::PATCH_REMOVE, "tqRelativeOrientationConstraintData", nullptr},
    {0, 0, R::PATCH_REMOVE, "tqWheelConstraintDataConstraintBasisA", nullptr},
    {0, 0, R::PATCH_REMOVE, "tqWheelConstraintDataConstraintBasisB", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqBallAndSocketConstraintData",
     &updateBallAndSocket},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqBallSocketChainData", &updateBridged},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqBreakableConstraintData", &updateBridged},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqConstraintInstance",
     &updateConstraintInstance},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqGenericConstraintData", &updateBridged},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqHingeConstraintData", &updateHinge},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqPoweredHingeConstraintData",
     &updatePoweredHinge},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqLimitedHingeConstraintData",
     &updateLimitedHinge},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqHingeLimitsData", &updateHingeLimits},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqMalleableConstraintData", &updateBridged},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqPointToPathConstraintData",
     &updateBridged},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqPointToPlaneConstraintData",
     &updatePointToPlane},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqPoweredChainData", &updateBridged},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqPrismaticConstraintData",
     &updatePrismatic},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqPulleyConstraintData", &updatePulley},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqPoweredRagdollConstraintData",
     &updatePoweredRagdoll},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqRagdollConstraintData", &updateRagdoll},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqRagdollLimitsData", &updateRagdollLimits},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqStiffSpringChainData", &updateBridged},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqStiffSpringConstraintData",
     &updateStiffSpring},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqWheelConstraintData", &updateWheel},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqConstraintMotor", &updateConstraintMotor},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqConstraintData", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqMotionState", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqShapePhantom", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqBoxMotion", &updateMotionObject},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqKeyframedRigidMotion",
     &updateMotionObject},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqSphereMotion", &updateMotionObject},
    {0, 0, R::PATCH_REMOVE, "tqRigidMotion", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqMotion", &updateMotionObject},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqEntity", &updateEntity},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_VARIANTS, "tqBoneAttachment", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_VARIANTS, "tqRootLevelContainer", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_VARIANTS, "tqRootLevelContainerNamedVariant",
     nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_VARIANTS, "tqxMaterial", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_VARIANTS, "tqxAttribute", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_VARIANTS, "tqxAttributeGroup", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_VARIANTS, "tqxNode", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_VARIANTS, "tqxMaterialTextureStage", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_HOMOGENEOUS_ARRAYS, "tqxVertexBuffer", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqPackfileSectionHeader",
     &updatePackfileSectionHeader},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbBlendingTransition", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbPoweredRagdollModifier",
     &updatePoweredRagdollModifier},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbRigidBodyRagdollModifier",
     &updateRigidBodyRagdollModifier},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbStateMachine", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbVariableSetTarget",
     &updateVariableSetTarget},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbVariableSet", &updateVariableSet},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbVariableSetVariable",
     &updateVariableSetVariable},
    {0, 0, R::PATCH_REMOVE, "tqbRigidBodyRagdollModifierControlData", nullptr},
    {0, 0, R::PATCH_REMOVE, "tqbSharedModifier", nullptr},
    {0, 0, R::PATCH_REMOVE, "tqbSharedGenerator", nullptr},
    {0, 0, 0, nullptr, nullptr}};

// update passes this table to applyUpdateDescription twice, once for the loaded objects and once
// for the motions, so both passes follow the same rows.
R::StepTable s_stepTable = {s_renames, s_patches, &tqTarqo400b2Classes::ClassNameRegistry, nullptr};

// Null until update hands it to a Publication. It refers to a context on update's stack, so it has
// meaning only while that call runs.
StepContext* s_published = nullptr;

// Fills the object-class map with every loaded object and moves the motions into the context's list
// (the last object taking each one's place). TQ_FAILURE, objects untouched, when memory runs out.
tqResult buildContext(tqArray<tqVariant>& objects, StepContext& context)
{
    // The first loop only reads the array. Every step that can fail for lack of memory comes
    // before the first removal, which is how the array stays whole on failure.
    tqInt32 numMotions = 0;
    for (const tqVariant& entry : objects)
    {
        // The key is the object's address and the value its class pointer, both as integers.
        // Motions are entered too, since they leave the array only in the loop further down.
        if (context.m_objectClasses.insert(reinterpret_cast<tqUlong>(entry.m_object),
                                           reinterpret_cast<tqUlong>(entry.m_class)) != TQ_SUCCESS)
        {
            // The map may be partly filled at this point; that does no harm because update gives
            // up and the context goes with it.
            return TQ_FAILURE;
        }
        // The test is the same as in the moving loop, so the count matches the number of motions
        // moved there.
        numMotions += tqVersionUtil::isDerivedFrom(entry.m_class, "tqMotion") ? 1 : 0;
    }
    // Room for all motions is made at once, so the moving loop does not have to grow the list
    // midway. Without motions there is nothing to reserve.
    if (numMotions > 0 && context.m_motions.reserve(numMotions) != TQ_SUCCESS)
    {
        return TQ_FAILURE;
    }
    // The index advances only past an entry that stays. With A, M1, B, M2, where M1 and M2 are
    // motions, removing index 1 brings M2 there; it is tested next and removed as well, leaving A,
    // B and the motions M1, M2. Stepping on after a removal would skip M2. The order of the
    // remaining objects can change.
    for (tqInt32 i = 0; i < objects.getSize();)
    {
        if (tqVersionUtil::isDerivedFrom(objects[i].m_class, "tqMotion"))
        {
            // The entry must be copied out first, as the removal puts another one in its slot.
            context.m_motions.pushBack(objects[i]);
            objects.removeAt(i); // the entry moved into its place is examined next
        }
        else
        {
            ++i;
        }
    }
    return TQ_SUCCESS;
}
} // namespace

// Gives version functions, whose signature has no room for it, a way to the context of the running
// step. The result is null when nothing is published, and it must not be kept beyond the step.
StepContext* getPublishedContext()
{
    return s_published;
}

// Takes the place of a plain pass over the table. The order is fixed: collect the context, convert
// the objects while it is published, convert the motions that are left, then append them.
tqResult update(tqArray<tqVariant>& loadedObjects, tqObjectUpdateTracker& tracker)
{
    // Without a registry instance the target registry is null, and it is passed on as such to both
    // passes.
    tqVersionRegistry* versions = tqSingleton<tqVersionRegistry>::s_instance;
    const tqClassNameRegistry* registry =
        versions != nullptr ? versions->getClassNameRegistry(Step.m_toVersion) : nullptr;
    // Declared outside the inner block because its motion list is still needed after the context
    // is no longer published.
    StepContext context;
    // Nothing has been converted yet, so a failure here hands the array back as it came.
    if (buildContext(loadedObjects, context) != TQ_SUCCESS)
    {
        return TQ_FAILURE;
    }
    // Kept outside the block below so that the outcome outlives the publication.
    tqResult result;
    {
        // The object needs its name: an unnamed temporary would be destroyed at the end of this
        // statement, before the conversion starts. The braces end its life right after the first
        // pass.
        const tqVersionUtil::Publication<StepContext> published(s_published, context);
        // The array holds no motions during this pass; version functions have to look for them in
        // the published context.
        result = tqVersionUtil::applyUpdateDescription(loadedObjects, tracker, &s_stepTable, registry);
    }
    // Returning here leaves the motions out of the array, so a caller must not go on using it
    // after a failure.
    if (result != TQ_SUCCESS)
    {
        // The conversion stops here and the caller drops the half-converted objects.
        return result;
    }
    // Motions that no entity took in are converted as objects of their own and appended whatever that
    // conversion gives, so that none leaves the array.
    result = tqVersionUtil::applyUpdateDescription(context.m_motions, tracker, &s_stepTable, registry);
    // The space is reserved in one go, for instance 13 places for 10 objects and 3 motions, so the
    // appending loop need not grow the array.
    if (loadedObjects.reserve(loadedObjects.getSize() + context.m_motions.getSize()) != TQ_SUCCESS)
    {
        return TQ_FAILURE;
    }
    // The motions end up behind all other objects, whatever their positions were before the step.
    for (const tqVariant& motion : context.m_motions)
    {
        loadedObjects.pushBack(motion);
    }
    // This is the outcome of the motions' pass, reported only after they have been appended; the
    // first pass is known to have succeeded by now.
    return result;
}

// The two conversions are independent: each checks for its own old and new member, so the absence
// of one does not hold back the other.
void updateWorldCinfo(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&)
{
    const Members old(oldObject);
    const Members fresh(newObject);
    if (old.has("simulationType") && fresh.has("simulationType"))
    {
        // Discrete kinds become DISCRETE (1), continuous kinds CONTINUOUS (2), the back-step kinds INVALID
        // (0) and MULTITHREADED (9) its new value 3; other values stay as copied.
        static const int NEW_TYPE[] = {-1, 1, 1, 1, 2, 2, 2, 0, 0, 3};
        // The old value serves as the index into NEW_TYPE: 5 gives 2 and 9 gives 3. The entry for
        // 0 is -1, which marks a value to leave alone, since 0 itself is a valid new value.
        const int type = old.integer("simulationType");
        // The range is tested before the table is read, so a value such as 10 or -1 from a file
        // never indexes outside it and stays as copied.
        if (type >= 0 && type < int(std::size(NEW_TYPE)) && NEW_TYPE[type] >= 0)
        {
            fresh.setInteger("simulationType", NEW_TYPE[type]);
        }
    }
    if (old.has("synchronizeFrameAndPhysicsTime") && fresh.has("frameMarkerPsiSnap"))
    {
        // A flag turns into a real value: exactly 1 gives 0.0001, and every other number gives 0,
        // which also overwrites whatever the new member held.
        fresh.setReal("frameMarkerPsiSnap",
                      old.integer("synchronizeFrameAndPhysicsTime") == 1 ? 0.0001f : 0.0f);
    }
    tqVersionUtil::reportIfValueLost(oldObject, "unusedPadding", NO_SUCH_MEMBER);
}

// The new member has no old counterpart of its own, so it is seeded from the radius.
void updateCharacterProxyCinfo(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&)
{
    const Members old(oldObject);
    const Members fresh(newObject);
    if (old.has("characterRadius") && fresh.has("contactAngleSensitivity"))
    {
        // The number is taken over unscaled: a radius of 0.5 gives a sensitivity of 0.5.
        fresh.setReal("contactAngleSensitivity", old.real("characterRadius"));
    }
}

// The section header has places for exports and imports where it had external fixups and a spare word.
void updatePackfileSectionHeader(tqVariant& oldObject, tqVariant&, tqObjectUpdateTracker&)
{
    // Nothing is written to the new header here; the function exists for the report alone.
    tqVersionUtil::reportIfValueLost(oldObject, "spare", NO_SUCH_MEMBER);
}

// Covers a target that is converted as an object itself; targets held inside a variable are
// reached through reportTargetNodeNames.
void updateVariableSetTarget(tqVariant& oldObject, tqVariant&, tqObjectUpdateTracker&)
{
    tqVersionUtil::reportIfValueLost(oldObject, "nodeName", TARGET_BY_OBJECT);
}

// Covers a variable converted as an object itself, whose targets lie one array down.
void updateVariableSetVariable(tqVariant& oldObject, tqVariant&, tqObjectUpdateTracker&)
{
    reportTargetNodeNames(oldObject);
}

// The node names lie two arrays down, in the targets of each variable, while the helper goes
// through one array. This function therefore walks the variables itself and leaves the targets to
// the helper.
void updateVariableSet(tqVariant& oldObject, tqVariant&, tqObjectUpdateTracker&)
{
    const tqVersionMembers::ArrayContents variables = tqVersionMembers::arrayOf(oldObject, "variables");
    // A missing element class stops the loop before its first round, as no element could be
    // described without it; an empty array ends it as well.
    for (tqInt32 i = 0; variables.m_elementClass != nullptr && i < variables.m_count; ++i)
    {
        // Element address and element class together make a variant, so an array element can be
        // treated like a loaded object. With an element size of 24, element 2 starts at offset 48.
        // The index is widened before the multiplication so that the offset is not computed in 32
        // bits on a 64-bit platform.
        reportTargetNodeNames(tqVariant(variables.m_data + std::ptrdiff_t(i) * variables.m_elementSize,
                                        variables.m_elementClass));
    }
}

// The last field names update, so this step brings its own function along with the table. update
// in turn reads m_toVersion from here to find the target's registry.
R::VersionStep Step = {"Tarqo-4.0.0-b1", "Tarqo-4.0.0-b2", &s_stepTable, &update};
} // namespace tqCompat_tq400b1_tq400b2
