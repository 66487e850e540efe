// The update step from "Tarqo-6.1.0-r1" to "Tarqo-6.5.0-b1": its class renames and its patch rows, in table
// order, and its own function, which puts the binding sets last and collects the objects that version
// functions make.

#include "Common/Compat/updates/tqCompat_tq610r1_tq650b1.h"

#include "Common/Base/Object/tqSingleton.h"
#include "Common/Base/Reflection/Access/tqMemberAccess.h"
#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Compat/tqTarqoAllClasses.h"
#include "Common/Compat/tqVersionUtil.h"

namespace tqCompat_tq610r1_tq650b1
{
namespace
{
typedef tqVersionRegistry R;
const tqUint32 SIGNATURE_TO_COMPUTE = 0xFFFFFFFFu;

const R::RenameEntry s_renames[] = {{"tqbPredicate", "tqbCondition"},
                                    {"tqbStringPredicate", "tqbStringCondition"},
                                    {"tqbClimbMountingPredicate", "tqbClimbMountingCondition"},
                                    {nullptr, nullptr}};

const R::ClassPatch s_patches[] = {
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_VARIANTS, "tqaBoneAttachment", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_VARIANTS, "tqRootLevelContainer", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_VARIANTS, "tqRootLevelContainerNamedVariant",
     nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY | R::PATCH_FIX_VARIANTS,
     "tqMemoryResourceHandle", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_VARIANTS, "tqxMaterial", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_VARIANTS, "tqxAttribute", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_VARIANTS, "tqxAttributeGroup", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_VARIANTS, "tqxNode", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_VARIANTS, "tqxMesh", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_VARIANTS, "tqxMeshSection", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_VARIANTS, "tqxMeshUserChannelInfo", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_VARIANTS, "tqxAttributeHolder", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_VARIANTS, "tqCustomAttributesAttribute",
     nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_VARIANTS, "tqCustomAttributes", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_VARIANTS, "tqxMaterialTextureStage", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_HOMOGENEOUS_ARRAYS, "tqxVertexBuffer", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqSimpleLocalFrame", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqpConstraintInstance", &constraintInstance},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqpEntity", &worldObject},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqpWorldObject", &worldObject},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqpMotion", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqpTypedBroadPhaseHandle",
     &broadPhaseHandleOrCollidable},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqpCollidable",
     &broadPhaseHandleOrCollidable},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqpExtendedMeshShape", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqpExtendedMeshShapeTrianglesSubpart",
     nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY,
     "tqpStorageExtendedMeshShapeMeshSubpartStorage", &subpartStorage},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY,
     "tqpStorageExtendedMeshShapeShapeSubpartStorage", &subpartStorage},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqpExtendedMeshShapeSubpart", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqpWorldCinfo", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqbEvent", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqbEventSequencedData", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqbEventSequencedDataSequencedEvent",
     nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqbStringPredicate", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbAttachmentModifier", &attachmentModifier},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbAttachmentSetup", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbBehaviorGraph", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbBehaviorGraphData", &behaviorGraphData},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbBehaviorGraphStringData", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbBlenderGeneratorChild",
     &blenderGeneratorChild},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbBlendingTransitionEffect", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbCatchFallModifier", &catchFallModifier},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbCharacterData", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbCharacterStringData", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbCheckBalanceModifier", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbCheckRagdollSpeedModifier",
     &checkRagdollSpeedModifier},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbClipGenerator", &clipGenerator},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbClipTrigger", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbDetectCloseToGroundModifier",
     &detectCloseToGroundModifier},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbEvaluateHandleModifier", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbFootIkModifierLeg", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbFootIkModifierInternalLegData", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbFootIkModifier", &footIkModifier},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbGeneratorTransitionEffect", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbHandIkControlData", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbHandIkControlsModifier", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbHandIkControlsModifierHand", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbHandIkModifier", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbHandIkModifierHand", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbJigglerGroup", &jigglerGroup},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbKeyframeBonesModifier",
     &keyframedBonesList},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbLookAtModifier", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbMoveBoneTowardTargetModifier",
     &moveBoneTowardTargetModifier},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbPositionRelativeSelectorGenerator",
     &positionRelativeSelectorGenerator},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbPoweredRagdollControlsModifier",
     &poweredRagdollControlsModifier},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbPoweredRagdollModifier", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbRegisteredGenerator", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbRigidBodyRagdollModifier",
     &keyframedBonesList},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbSenseHandleModifier", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbSimpleCharacter", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbSplinePathGenerator",
     &splinePathGenerator},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbStateMachineStateInfo",
     &stateMachineStateInfo},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbStateMachineTransitionInfo",
     &stateMachineTransitionInfo},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbStateMachine", &stateMachine},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbStateMachineProspectiveTransitionInfo",
     nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbTargetRigidBodyModifier",
     &targetRigidBodyModifier},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbTimerModifier", &timerModifier},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbVariableBindingSet", &variableBindingSet},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbVariableBindingSetBinding", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbVariableInfo", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbNode", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqdBreakableShape",
     &breakingPropagationRate},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqdController", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqdSliceFracture", &sliceFracture},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqdWoodFracture", &flattenHierarchy},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqdSplitInHalfFracture", &flattenHierarchy},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqdFracture", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqdBody", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqdBreakableBodyBlueprint", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY | R::PATCH_FIX_VARIANTS, "tqdShape",
     &breakingPropagationRate},
    {0, 0, R::PATCH_REMOVE, "tqdCompoundBreakableBodyBlueprint", nullptr},
    {0, 0, R::PATCH_REMOVE, "tqdBallGunBlueprint", nullptr},
    {0, 0, R::PATCH_REMOVE, "tqdChangeMassGunBlueprint", nullptr},
    {0, 0, R::PATCH_REMOVE, "tqdGravityGunBlueprint", nullptr},
    {0, 0, R::PATCH_REMOVE, "tqdGrenadeGunBlueprint", nullptr},
    {0, 0, R::PATCH_REMOVE, "tqdWeaponBlueprint", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqcTransitionConstraintSetPerParticle",
     &transitionConstraintSetPerParticle},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqcTransitionConstraintSet",
     &transitionConstraintSet},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqcSkinOperator", &skinOperator},
    {0, 0, 0, nullptr, nullptr}};

R::StepTable s_stepTable = {s_renames, s_patches, &tqTarqo650b1Classes::ClassNameRegistry, nullptr};
} // namespace

R::VersionStep Step = {"Tarqo-6.1.0-r1", "Tarqo-6.5.0-b1", &s_stepTable, &update};

Context* s_context = nullptr;

namespace
{
tqUint64 key(const void* p)
{
    return tqUint64(reinterpret_cast<tqUlong>(p));
}

struct PublishedContext
{
    explicit PublishedContext(Context& context) { s_context = &context; }
    ~PublishedContext() { s_context = nullptr; }
};

// Binding sets move to the end in the order they were taken out, each gap filled by the current last
// object, which is examined next.
tqResult moveBindingSetsLast(tqArray<tqVariant>& objects)
{
    tqArray<tqVariant> sets;
    if (sets.reserve(objects.getSize()) != TQ_SUCCESS)
    {
        return TQ_FAILURE;
    }
    for (tqInt32 i = 0; i < objects.getSize();)
    {
        if (!tqVersionUtil::isDerivedFrom(objects[i].m_class, "tqbVariableBindingSet"))
        {
            i++;
            continue;
        }
        sets.pushBack(objects[i]);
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
    for (tqInt32 i = 0; i < objects.getSize(); ++i)
    {
        if (loaded.insert(key(objects[i].m_object), tqUint64(i)) != TQ_SUCCESS)
        {
            return TQ_FAILURE;
        }
        if (!tqVersionUtil::isDerivedFrom(objects[i].m_class, "tqbNode"))
        {
            continue;
        }
        tqMemberAccess set(objects[i], "variableBindingSet");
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
    const tqInt32 needed = objects.getSize() + made.getSize();
    const tqInt32 doubled = objects.getCapacity() * 2;
    if (objects.reserve(needed > doubled ? needed : doubled) != TQ_SUCCESS)
    {
        return TQ_FAILURE;
    }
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
    context.m_objects = &objects;
    context.m_tracker = &tracker;
    PublishedContext published(context);
    if (moveBindingSetsLast(objects) != TQ_SUCCESS ||
        recordOwners(objects, context.m_owners, context.m_loaded) != TQ_SUCCESS)
    {
        return TQ_FAILURE;
    }
    tqVersionRegistry* versions = tqSingleton<tqVersionRegistry>::s_instance;
    const tqClassNameRegistry* target =
        versions != nullptr ? versions->getClassNameRegistry(Step.m_toVersion) : nullptr;
    const tqResult result = tqVersionUtil::applyUpdateDescription(objects, tracker, &s_stepTable, target);
    if (appendMade(objects, context.m_newObjects) != TQ_SUCCESS)
    {
        return TQ_FAILURE;
    }
    return result;
}
} // namespace tqCompat_tq610r1_tq650b1
