// The update step from "Tarqo-6.1.0-r1" to "Tarqo-6.5.0-b1": its class renames and its patch rows, in table
// order, and its own function, which puts the binding sets last and collects the objects that version
// functions make.

#include "Common/Compat/updates/tqCompat_tq610r1_tq650b1.h"

#include "Common/Base/Object/tqSingleton.h"
#include "Common/Base/Reflection/Access/tqMemberAccess.h"
#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Compat/tqTarqoAllClasses.h"
#include "Common/Compat/updates/tqCompatHeldClassRows.h"
#include "Common/Compat/tqVersionUtil.h"

namespace tqCompat_tq610r1_tq650b1
{
namespace
{
typedef tqVersionRegistry R;
namespace H = tqCompatHeldClassRows;

// Each entry pairs the older class name with the newer one, and the null pair closes the list. The
// patch rows below still name a renamed class by its older name, as the row for tqbStringPredicate
// shows.
const R::RenameEntry s_renames[] = {{"tqbPredicate", "tqbCondition"},
                                    {"tqbStringPredicate", "tqbStringCondition"},
                                    {"tqbClimbMountingPredicate", "tqbClimbMountingCondition"},
                                    {nullptr, nullptr}};

// The held-class rows first, as in every step of these releases, then the step's own.
constexpr auto s_patches = H::join(
    H::containerRows(R::PATCH_FIX_VARIANTS), H::resourceHandleRow(R::PATCH_COPY | R::PATCH_FIX_VARIANTS),
    H::sceneRows(H::row(R::PATCH_FIX_VARIANTS, "tqxMaterial"),
                 H::row(R::PATCH_FIX_VARIANTS, "tqxMaterialTextureStage")),
    H::vertexBufferRow(),
    std::to_array<H::Row>(
        {H::row(R::PATCH_COPY, "tqSimpleLocalFrame"),
         H::row(R::PATCH_COPY, "tqpConstraintInstance", &constraintInstance),
         H::row(R::PATCH_COPY, "tqpEntity", &worldObject),
         H::row(R::PATCH_COPY, "tqpWorldObject", &worldObject),
         H::row(R::PATCH_COPY, "tqpMotion"),
         H::row(R::PATCH_COPY, "tqpTypedBroadPhaseHandle", &broadPhaseHandleOrCollidable),
         H::row(R::PATCH_COPY, "tqpCollidable", &broadPhaseHandleOrCollidable),
         H::row(R::PATCH_COPY, "tqpExtendedMeshShape"),
         H::row(R::PATCH_COPY, "tqpExtendedMeshShapeTrianglesSubpart"),
         H::row(R::PATCH_COPY, "tqpStorageExtendedMeshShapeMeshSubpartStorage", &subpartStorage),
         H::row(R::PATCH_COPY, "tqpStorageExtendedMeshShapeShapeSubpartStorage", &subpartStorage),
         H::row(R::PATCH_COPY, "tqpExtendedMeshShapeSubpart"),
         H::row(R::PATCH_COPY, "tqpWorldCinfo"),
         H::row(R::PATCH_MANUAL, "tqbEvent"),
         H::row(R::PATCH_MANUAL, "tqbEventSequencedData"),
         H::row(R::PATCH_MANUAL, "tqbEventSequencedDataSequencedEvent"),
         H::row(R::PATCH_MANUAL, "tqbStringPredicate"),
         H::row(R::PATCH_COPY, "tqbAttachmentModifier", &attachmentModifier),
         H::row(R::PATCH_COPY, "tqbAttachmentSetup"),
         H::row(R::PATCH_COPY, "tqbBehaviorGraph"),
         H::row(R::PATCH_COPY, "tqbBehaviorGraphData", &behaviorGraphData),
         H::row(R::PATCH_COPY, "tqbBehaviorGraphStringData"),
         H::row(R::PATCH_COPY, "tqbBlenderGeneratorChild", &blenderGeneratorChild),
         H::row(R::PATCH_COPY, "tqbBlendingTransitionEffect"),
         H::row(R::PATCH_COPY, "tqbCatchFallModifier", &catchFallModifier),
         H::row(R::PATCH_COPY, "tqbCharacterData"),
         H::row(R::PATCH_COPY, "tqbCharacterStringData"),
         H::row(R::PATCH_COPY, "tqbCheckBalanceModifier"),
         H::row(R::PATCH_COPY, "tqbCheckRagdollSpeedModifier", &checkRagdollSpeedModifier),
         H::row(R::PATCH_COPY, "tqbClipGenerator", &clipGenerator),
         H::row(R::PATCH_COPY, "tqbClipTrigger"),
         H::row(R::PATCH_COPY, "tqbDetectCloseToGroundModifier", &detectCloseToGroundModifier),
         H::row(R::PATCH_COPY, "tqbEvaluateHandleModifier"),
         H::row(R::PATCH_COPY, "tqbFootIkModifierLeg"),
         H::row(R::PATCH_COPY, "tqbFootIkModifierInternalLegData"),
         H::row(R::PATCH_COPY, "tqbFootIkModifier", &footIkModifier),
         H::row(R::PATCH_COPY, "tqbGeneratorTransitionEffect"),
         H::row(R::PATCH_COPY, "tqbHandIkControlData"),
         H::row(R::PATCH_COPY, "tqbHandIkControlsModifier"),
         H::row(R::PATCH_COPY, "tqbHandIkControlsModifierHand"),
         H::row(R::PATCH_COPY, "tqbHandIkModifier"),
         H::row(R::PATCH_COPY, "tqbHandIkModifierHand"),
         H::row(R::PATCH_COPY, "tqbJigglerGroup", &jigglerGroup),
         H::row(R::PATCH_COPY, "tqbKeyframeBonesModifier", &keyframedBonesList),
         H::row(R::PATCH_COPY, "tqbLookAtModifier"),
         H::row(R::PATCH_COPY, "tqbMoveBoneTowardTargetModifier", &moveBoneTowardTargetModifier),
         H::row(R::PATCH_COPY, "tqbPositionRelativeSelectorGenerator", &positionRelativeSelectorGenerator),
         H::row(R::PATCH_COPY, "tqbPoweredRagdollControlsModifier", &poweredRagdollControlsModifier),
         H::row(R::PATCH_COPY, "tqbPoweredRagdollModifier"),
         H::row(R::PATCH_COPY, "tqbRegisteredGenerator"),
         H::row(R::PATCH_COPY, "tqbRigidBodyRagdollModifier", &keyframedBonesList),
         H::row(R::PATCH_COPY, "tqbSenseHandleModifier"),
         H::row(R::PATCH_COPY, "tqbSimpleCharacter"),
         H::row(R::PATCH_COPY, "tqbSplinePathGenerator", &splinePathGenerator),
         H::row(R::PATCH_COPY, "tqbStateMachineStateInfo", &stateMachineStateInfo),
         H::row(R::PATCH_COPY, "tqbStateMachineTransitionInfo", &stateMachineTransitionInfo),
         H::row(R::PATCH_COPY, "tqbStateMachine", &stateMachine),
         H::row(R::PATCH_COPY, "tqbStateMachineProspectiveTransitionInfo"),
         H::row(R::PATCH_COPY, "tqbTargetRigidBodyModifier", &targetRigidBodyModifier),
         H::row(R::PATCH_COPY, "tqbTimerModifier", &timerModifier),
         H::row(R::PATCH_COPY, "tqbVariableBindingSet", &variableBindingSet),
         H::row(R::PATCH_COPY, "tqbVariableBindingSetBinding"),
         H::row(R::PATCH_COPY, "tqbVariableInfo"),
         H::row(R::PATCH_COPY, "tqbNode"),
         H::row(R::PATCH_COPY, "tqdBreakableShape", &breakingPropagationRate),
         H::row(R::PATCH_COPY, "tqdController"),
         H::row(R::PATCH_COPY, "tqdSliceFracture", &sliceFracture),
         H::row(R::PATCH_COPY, "tqdWoodFracture", &flattenHierarchy),
         H::row(R::PATCH_COPY, "tqdSplitInHalfFracture", &flattenHierarchy),
         H::row(R::PATCH_COPY, "tqdFracture"),
         H::row(R::PATCH_COPY, "tqdBody"),
         H::row(R::PATCH_COPY, "tqdBreakableBodyBlueprint"),
         H::row(R::PATCH_COPY | R::PATCH_FIX_VARIANTS, "tqdShape", &breakingPropagationRate),
         H::removed("tqdCompoundBreakableBodyBlueprint"),
         H::removed("tqdBallGunBlueprint"),
         H::removed("tqdChangeMassGunBlueprint"),
         H::removed("tqdGravityGunBlueprint"),
         H::removed("tqdGrenadeGunBlueprint"),
         H::removed("tqdWeaponBlueprint"),
         H::row(R::PATCH_COPY, "tqcTransitionConstraintSetPerParticle", &transitionConstraintSetPerParticle),
         H::row(R::PATCH_COPY, "tqcTransitionConstraintSet", &transitionConstraintSet),
         H::row(R::PATCH_COPY, "tqcSkinOperator", &skinOperator),
         H::END}));

// Both Step and update refer to this one table, so the renames and rows registered for the step
// are the same ones that update applies.
R::StepTable s_stepTable = {s_renames, s_patches.data(), &tqTarqo650b1Classes::ClassNameRegistry, nullptr};
} // namespace

// The update named here is defined at the end of the file and reads Step.m_toVersion in turn, so
// the target release is spelled only in this initialiser.
R::VersionStep Step = {"Tarqo-6.1.0-r1", "Tarqo-6.5.0-b1", &s_stepTable, &update};

// Null until update publishes its Context here. That Context is a local variable of update, so a
// pointer taken from here must not be kept after update returns.
Context* s_context = nullptr;

namespace
{
// Turns an address into the 64-bit key of the owner and loaded maps. Both maps are filled through
// it, so a lookup has to build its key the same way to find an entry.
tqUint64 key(const void* p)
{
    // The pointer first becomes an integer and only then is widened to 64 bits, which keeps the
    // key type the same whatever the pointer size.
    return tqUint64(reinterpret_cast<tqUlong>(p));
}

// Binding sets move to the end in the order they were taken out, each gap filled by the current last
// object, which is examined next.
tqResult moveBindingSetsLast(tqArray<tqVariant>& objects)
{
    tqArray<tqVariant> sets;
    // Room for the extreme case in which every object is a binding set. Reserving before the loop
    // also means that a failure here leaves the object array untouched.
    if (sets.reserve(objects.getSize()) != TQ_SUCCESS)
    {
        return TQ_FAILURE;
    }
    // The index advances only past entries that stay. With [S1, A, B, S2], where S1 and S2 are
    // sets, S2 fills slot 0 and is taken out next, then B fills it, leaving [B, A]; the result is
    // [B, A, S1, S2]. The other objects may therefore change their relative order.
    for (tqInt32 i = 0; i < objects.getSize();)
    {
        if (!tqVersionUtil::isDerivedFrom(objects[i].m_class, "tqbVariableBindingSet"))
        {
            i++;
            continue;
        }
        sets.pushBack(objects[i]);
        // When the set is itself the last entry this assigns it to itself, and popBack then
        // removes it. Each removal shortens the array by one, so the loop ends even though the
        // index stands still.
        objects[i] = objects[objects.getSize() - 1];
        objects.popBack();
    }
    // The taken entries left their room in the array: appending them needs no more memory.
    for (const tqVariant& set : sets)
    {
        objects.pushBack(set);
    }
    return TQ_SUCCESS;
}

// Pointers between the objects still lead to their loaded forms while version functions run: a member
// path is followed through the loaded forms' indices to the converted objects.
tqResult recordOwners(const tqArray<tqVariant>& objects, tqPtrHashMap& owners, tqPtrHashMap& loaded)
{
    // Fills two maps with positions in the array: loaded leads from an object's address to its own
    // index, owners from a binding set's address to the index of the node that points to it. The
    // indices hold only while the array keeps its order, so this must run after the sets have been
    // moved.
    for (tqInt32 i = 0; i < objects.getSize(); ++i)
    {
        if (loaded.insert(key(objects[i].m_object), tqUint64(i)) != TQ_SUCCESS)
        {
            return TQ_FAILURE;
        }
        // Only nodes and classes derived from them are searched for a binding set; other objects
        // are recorded in loaded alone.
        if (!tqVersionUtil::isDerivedFrom(objects[i].m_class, "tqbNode"))
        {
            continue;
        }
        tqMemberAccess set(objects[i], "variableBindingSet");
        // The order of the tests matters: the member must exist and be a pointer before it is read
        // as one, and a null pointer is never used as a key. The insertion comes last, so the
        // branch is entered only when a real owner could not be recorded.
        if (set.isOk() && set.getClassMember().getType() == tqClassMember::TYPE_POINTER &&
            set.asPointer() != nullptr && owners.insert(key(set.asPointer()), tqUint64(i)) != TQ_SUCCESS)
        {
            return TQ_FAILURE;
        }
    }
    return TQ_SUCCESS;
}

tqResult appendMade(tqArray<tqVariant>& objects, const tqArray<tqVariant>& made)
{
    // Asks for the larger of the exact need and twice the present capacity. With 10 objects, a
    // capacity of 16 and 3 made objects, 13 is less than 32, so 32 is reserved; with 30 made
    // objects the need of 40 wins.
    const tqInt32 needed = objects.getSize() + made.getSize();
    const tqInt32 doubled = objects.getCapacity() * 2;
    if (objects.reserve(needed > doubled ? needed : doubled) != TQ_SUCCESS)
    {
        return TQ_FAILURE;
    }
    // The reservation above already covers these entries, so the array is either extended by all
    // of them or, when reserving fails, by none.
    for (const tqVariant& v : made)
    {
        objects.pushBack(v);
    }
    return TQ_SUCCESS;
}
} // namespace

tqResult update(tqArray<tqVariant>& objects, tqObjectUpdateTracker& tracker)
{
    Context context;
    // The context refers to the caller's array and tracker and does not copy them, so version
    // functions that go through it see the same objects that the table is being applied to.
    context.m_objects = &objects;
    context.m_tracker = &tracker;
    // This has to be a named variable: a temporary would end with the statement, before the table
    // is applied. Being declared after context, it is also destroyed before it.
    const tqVersionUtil::Publication<Context> published(s_context, context);
    // The second call runs only if the first succeeded, and it must come second because it records
    // indices into the reordered array. If it fails, the table is not applied, but the sets have
    // already been moved.
    if (moveBindingSetsLast(objects) != TQ_SUCCESS ||
        recordOwners(objects, context.m_owners, context.m_loaded) != TQ_SUCCESS)
    {
        return TQ_FAILURE;
    }
    tqVersionRegistry* versions = tqSingleton<tqVersionRegistry>::s_instance;
    // Without a version registry the target is null, and the table is applied with that null
    // target.
    const tqClassNameRegistry* target =
        versions != nullptr ? versions->getClassNameRegistry(Step.m_toVersion) : nullptr;
    // The result is held back instead of being returned at once, so that the objects made by
    // version functions join the array even when applying the table reports a failure.
    const tqResult result = tqVersionUtil::applyUpdateDescription(objects, tracker, &s_stepTable, target);
    // Made objects are added only after the table has been applied, behind all loaded objects, so
    // the recorded indices stay valid. A failure to add them is returned in place of the table's
    // own result.
    if (appendMade(objects, context.m_newObjects) != TQ_SUCCESS)
    {
        return TQ_FAILURE;
    }
    return result;
}
} // namespace tqCompat_tq610r1_tq650b1
