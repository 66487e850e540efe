// The update step from "Tarqo-6.5.0-b1" to "Tarqo-6.5.0-r1": its class renames and its patch rows, in table
// order, and its own function. The scratch-buffer table serves only the buffer definitions that this step
// renames by the value of their member "type"; it is applied to them apart from the main table.

#include "Common/Compat/updates/tqCompat_tq650b1_tq650r1.h"

#include <cstring>

#include "Common/Base/Object/tqSingleton.h"
#include "Common/Base/Reflection/Access/tqMemberAccess.h"
#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Compat/tqVersionUtil.h"
#include "Common/Compat/updates/tqCompatHeldClassRows.h"
#include "Common/Serialize/Classes/tqBuiltinClasses.h"
#include "Common/Serialize/Version/tqVersionRegistry.h"

namespace tqCompat_tq650b1_tq650r1
{
namespace
{
// Describes the step in tables and runs it. update publishes a context for the version functions,
// then splits the objects into scratch buffers and the rest, because both may carry the class name
// tqcBufferDefinition and only the former are to be renamed. The rest goes through the main table
// first, then the scratch buffers through their own. At the end both groups and the objects made
// on the way are joined again in the caller's array, so its order can differ from before.
typedef tqVersionRegistry R;
using tqCompatHeldClassRows::SIGNATURE_TO_COMPUTE;
namespace H = tqCompatHeldClassRows;

// Holds only the pair of nulls that ends the list: the main table renames no class.
const R::RenameEntry s_renames[] = {{nullptr, nullptr}};

// The held-class rows first, as in every step of these releases, then the step's own.
constexpr auto s_patches = H::join(
    H::containerRows(R::PATCH_FIX_VARIANTS), H::resourceHandleRow(R::PATCH_FIX_VARIANTS),
    H::sceneRows(H::row(R::PATCH_FIX_VARIANTS, "tqxMaterial"),
                 H::row(R::PATCH_FIX_VARIANTS, "tqxMaterialTextureStage")),
    std::to_array<H::Row>({H::row(R::PATCH_FIX_VARIANTS, "tqbVariableValueSet"),
                           H::row(R::PATCH_FIX_VARIANTS, "tqdShape"),
                           H::row(R::PATCH_COPY | R::PATCH_FIX_VARIANTS, "tqdBody")}),
    H::vertexBufferRow(),
    std::to_array<H::Row>(
        {H::row(R::PATCH_MANUAL, "tqxVertexP4N4C1T10"),
         H::row(R::PATCH_MANUAL, "tqxVertexP4N4C1T2"),
         H::row(R::PATCH_MANUAL, "tqxVertexP4N4C1T6"),
         H::row(R::PATCH_MANUAL, "tqxVertexP4N4T4B4C1T10"),
         H::row(R::PATCH_MANUAL, "tqxVertexP4N4T4B4C1T2"),
         H::row(R::PATCH_MANUAL, "tqxVertexP4N4T4B4C1T6"),
         H::row(R::PATCH_MANUAL, "tqxVertexP4N4T4B4W4I4C1T12"),
         H::row(R::PATCH_MANUAL, "tqxVertexP4N4T4B4W4I4C1T4"),
         H::row(R::PATCH_MANUAL, "tqxVertexP4N4T4B4W4I4C1T8"),
         H::row(R::PATCH_MANUAL, "tqxVertexP4N4W4I4C1T12"),
         H::row(R::PATCH_MANUAL, "tqxVertexP4N4W4I4C1T4"),
         H::row(R::PATCH_MANUAL, "tqxVertexP4N4W4I4C1T8"),
         H::row(R::PATCH_COPY, "tqUiAttribute"),
         H::row(R::PATCH_COPY, "tqpAabbPhantom"),
         H::row(R::PATCH_COPY, "tqpCachingShapePhantom"),
         H::row(R::PATCH_COPY, "tqpSimpleShapePhantom"),
         H::row(R::PATCH_COPY, "tqpEntity"),
         H::row(R::PATCH_COPY, "tqpWorldObject"),
         H::row(R::PATCH_COPY, "tqpBallSocketConstraintAtom"),
         H::row(R::PATCH_COPY, "tqpMassChangerModifierConstraintAtom", &massChangerModifierConstraintAtom),
         H::row(R::PATCH_MANUAL, "tqpConstraintAtom"),
         H::row(R::PATCH_COPY, "tqpBallAndSocketConstraintDataAtoms"),
         H::row(R::PATCH_COPY, "tqpHingeConstraintDataAtoms"),
         H::row(R::PATCH_MANUAL, "tqpHingeLimitsDataAtoms"),
         H::row(R::PATCH_COPY, "tqpLimitedHingeConstraintDataAtoms"),
         H::row(R::PATCH_MANUAL, "tqpBridgeAtoms"),
         H::row(R::PATCH_MANUAL, "tqpPointToPlaneConstraintDataAtoms"),
         H::row(R::PATCH_MANUAL, "tqpPrismaticConstraintDataAtoms"),
         H::row(R::PATCH_MANUAL, "tqpPulleyConstraintDataAtoms"),
         H::row(R::PATCH_COPY, "tqpRagdollConstraintDataAtoms"),
         H::row(R::PATCH_MANUAL, "tqpRagdollLimitsDataAtoms"),
         H::row(R::PATCH_MANUAL, "tqpRotationalConstraintDataAtoms"),
         H::row(R::PATCH_MANUAL, "tqpStiffSpringConstraintDataAtoms"),
         H::row(R::PATCH_MANUAL, "tqpWheelConstraintDataAtoms"),
         H::row(R::PATCH_COPY, "tqpBallAndSocketConstraintData"),
         H::row(R::PATCH_MANUAL, "tqpBallSocketChainData"),
         H::row(R::PATCH_MANUAL, "tqpGenericConstraintData"),
         H::row(R::PATCH_COPY, "tqpHingeConstraintData"),
         H::row(R::PATCH_MANUAL, "tqpHingeLimitsData"),
         H::row(R::PATCH_COPY, "tqpLimitedHingeConstraintData"),
         H::row(R::PATCH_MANUAL, "tqpMalleableConstraintData"),
         H::row(R::PATCH_MANUAL, "tqpPointToPathConstraintData"),
         H::row(R::PATCH_MANUAL, "tqpPointToPlaneConstraintData"),
         H::row(R::PATCH_MANUAL, "tqpPoweredChainData"),
         H::row(R::PATCH_MANUAL, "tqpPrismaticConstraintData"),
         H::row(R::PATCH_MANUAL, "tqpPulleyConstraintData"),
         H::row(R::PATCH_COPY, "tqpRagdollConstraintData"),
         H::row(R::PATCH_MANUAL, "tqpRagdollLimitsData"),
         H::row(R::PATCH_MANUAL, "tqpRotationalConstraintData"),
         H::row(R::PATCH_MANUAL, "tqpSerializedAgentNnEntry"),
         H::row(R::PATCH_MANUAL, "tqpStiffSpringChainData"),
         H::row(R::PATCH_MANUAL, "tqpStiffSpringConstraintData"),
         H::row(R::PATCH_MANUAL, "tqpWheelConstraintData"),
         H::row(R::PATCH_MANUAL, "tqpExtendedMeshShape", &extendedMeshShape),
         H::row(R::PATCH_MANUAL, "tqpExtendedMeshShapeTrianglesSubpart", &extendedMeshShapeTrianglesSubpart),
         H::row(R::PATCH_MANUAL, "tqpExtendedMeshShapeSubpart"),
         H::row(R::PATCH_COPY, "tqpStorageExtendedMeshShapeMeshSubpartStorage"),
         H::row(R::PATCH_MANUAL, "tqpMeshShape"),
         H::row(R::PATCH_MANUAL, "tqpMeshShapeSubpart"),
         H::removed("tqpPairwiseCollisionFilter"),
         H::removed("tqpPairwiseCollisionFilterCollisionPair"),
         H::row(R::PATCH_COPY, "tqpVehicleInstance", &vehicleInstance),
         H::row(R::PATCH_COPY, "tqpVehicleInstanceWheelInfo", &vehicleInstanceWheelInfo),
         H::row(R::PATCH_COPY, "tqpWorldCinfo"),
         H::row(R::PATCH_COPY, "tqpBreakableConstraintData"),
         H::row(R::PATCH_COPY, "tqpConstraintInstance"),
         H::row(R::PATCH_MANUAL, "tqbAttachmentSetup"),
         H::row(R::PATCH_COPY, "tqbCharacterData"),
         H::row(R::PATCH_COPY, "tqbCompiledExpressionSet"),
         H::row(R::PATCH_COPY, "tqbCompiledExpressionSetToken"),
         H::row(R::PATCH_COPY, "tqbDampingModifier"),
         H::row(R::PATCH_COPY, "tqbDemoConfig"),
         H::row(R::PATCH_COPY, "tqbDemoConfigStickVariableInfo"),
         H::row(R::PATCH_COPY, "tqbExpressionCondition"),
         H::row(R::PATCH_COPY, "tqbGetHandleOnBoneModifier"),
         H::row(R::PATCH_COPY, "tqbProxyModifier"),
         H::row(R::PATCH_COPY, "tqbRotateCharacterModifier"),
         H::row(R::PATCH_COPY, "tqbStateMachineStateInfo", &stateMachineStateInfo),
         H::row(R::PATCH_COPY, "tqbVariableBindingSet", &variableBindingSet),
         H::row(R::PATCH_MANUAL, "tqbModifier"),
         H::row(R::PATCH_MANUAL, "tqbNode"),
         H::removed("tqbSillyEventPayload"),
         H::row(R::PATCH_COPY, "tqdBreakableBody"),
         H::row(R::PATCH_COPY, "tqdDeformationController"),
         H::row(R::PATCH_COPY, "tqdFlexibleJointController"),
         H::row(R::PATCH_COPY, "tqdFlexibleJointControllerJointDef"),
         H::row(R::PATCH_COPY, "tqdVoronoiFracture"),
         H::row(R::PATCH_COPY, "tqdFracture"),
         H::row(R::PATCH_COPY, "tqcSkinOperator", &skinOperator),
         H::row(R::PATCH_COPY, "tqcMeshMeshDeformOperator", &meshMeshDeformOperator),
         H::row(R::PATCH_COPY, "tqcToolNamedObjectReference", &toolNamedObjectReference),
         H::END}));

// Matches by class name alone and cannot see the member "type", so this table may be applied only
// to objects that isScratchBuffer has picked out.
const R::RenameEntry s_scratchRenames[] = {{"tqcBufferDefinition", "tqcScratchBufferDefinition"},
                                           {nullptr, nullptr}};

// The row uses the old class name, the left side of the rename above. The row of zeros and nulls
// ends the list.
const R::ClassPatch s_scratchPatches[] = {{SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY,
                                           "tqcBufferDefinition", &scratchBufferDefinition},
                                          {0, 0, 0, nullptr, nullptr}};

// Points into s_patches, which has static storage, so the rows stay valid as long as the table
// does.
R::StepTable s_stepTable = {s_renames, s_patches.data(), &tqBuiltinClassNameRegistry, nullptr};
} // namespace

// Step refers only to the main table; this one takes effect solely through the second pass in
// update.
R::StepTable ScratchBufferTable = {s_scratchRenames, s_scratchPatches, &tqBuiltinClassNameRegistry, nullptr};

// Binds the two versions to the main table and to update, which in turn reads the target version
// from here.
R::VersionStep Step = {"Tarqo-6.5.0-b1", "Tarqo-6.5.0-r1", &s_stepTable, &update};

// Null until update publishes its local context, so code that can be reached outside of a running
// update has to test it.
tqVersionUtil::StepContext* s_context = nullptr;

// Tells whether an object belongs to the scratch table. Every doubt, such as a missing class or an
// unexpected member type, gives false, and the object then goes through the main table under its
// own name.
tqBool isScratchBuffer(const tqVariant& object)
{
    // The tests run from left to right, so strcmp never receives a null name.
    if (object.m_class == nullptr || object.m_class->getName() == nullptr ||
        std::strcmp(object.m_class->getName(), "tqcBufferDefinition") != 0)
    {
        return false;
    }
    tqMemberAccess type(object, "type");
    // The value is read as one 32-bit word below, so the member must be exactly 4 bytes and not a
    // C-style array. An enum stored in fewer bytes is turned away here.
    if (!type.isOk() || type.getClassMember().getSizeInBytes() != 4 ||
        type.getClassMember().getCstyleArraySize() > 1)
    {
        return false;
    }
    switch (type.getClassMember().getType())
    {
    // Integers, enums and flags may all hold the value. A 4-byte real would pass the size test
    // above, so the type has to be checked as well.
    case tqClassMember::TYPE_INT32:
    case tqClassMember::TYPE_UINT32:
    case tqClassMember::TYPE_ENUM:
    case tqClassMember::TYPE_FLAGS:
        break;
    default:
        return false;
    }
    // Read as unsigned, so a negative value becomes a very large one and falls outside the range:
    // -1 reads as 4294967295.
    const tqUint32 value = type.asUint32();
    // Both ends count: 6, 7 and 8 are scratch buffers, while 5 and 9 are not.
    return value >= 6 && value <= 8;
}

namespace
{
// Appends the scratch buffers, then the made objects; TQ_FAILURE, nothing appended, when the array
// cannot grow to hold them all.
tqResult appendAll(tqArray<tqVariant>& to, const tqArray<tqVariant>& first, const tqArray<tqVariant>& second)
{
    // Room for everything is reserved before the first element is added, so the loop does not have
    // to grow the array and cannot stop halfway.
    if (to.reserve(to.getSize() + first.getSize() + second.getSize()) != TQ_SUCCESS)
    {
        return TQ_FAILURE;
    }
    // Walks over pointers, so the arrays themselves are not copied, and the order of this list is
    // the order in which they are appended.
    for (const tqArray<tqVariant>* from : {&first, &second})
    {
        for (const tqVariant& v : *from)
        {
            to.pushBack(v);
        }
    }
    return TQ_SUCCESS;
}
} // namespace

// Updates the objects in place. On success the array holds the converted objects, then the scratch
// buffers, then the objects made by version functions.
tqResult update(tqArray<tqVariant>& objects, tqObjectUpdateTracker& tracker)
{
    tqVersionUtil::StepContext context;
    context.m_objects = &objects;
    context.m_tracker = &tracker;
    // Declared after context and therefore destroyed before it on every return path. It must exist
    // before the tables are applied, since version functions look for their context in s_context.
    const tqVersionUtil::Publication<tqVersionUtil::StepContext> published(s_context, context);

    tqArray<tqVariant> others;
    tqArray<tqVariant> scratchBuffers;
    // others can take every object without growing. scratchBuffers has no such reserve, so its
    // pushBack calls may fail; the count below checks for that.
    if (others.reserve(objects.getSize()) != TQ_SUCCESS)
    {
        return TQ_FAILURE;
    }
    for (const tqVariant& object : objects)
    {
        if (isScratchBuffer(object))
        {
            scratchBuffers.pushBack(object);
        }
        else
        {
            others.pushBack(object);
        }
    }
    // A lost element shows as a smaller sum: 10 objects split into 7 and 2 give 9. This must be
    // tested before the swap, while objects still holds the full list.
    if (others.getSize() + scratchBuffers.getSize() != objects.getSize())
    {
        return TQ_FAILURE; // out of memory while splitting: the objects are as they were
    }
    // From here objects holds everything but the scratch buffers, so a return before appendAll
    // would lose those from the caller's array. context.m_objects stays valid, as the swap
    // exchanges the contents and not the array objects.
    objects.swap(others);

    tqVersionRegistry* versions = tqSingleton<tqVersionRegistry>::s_instance;
    // Without a version registry the target is null, and that null is passed on to both passes.
    const tqClassNameRegistry* target =
        versions != nullptr ? versions->getClassNameRegistry(Step.m_toVersion) : nullptr;
    tqResult result = tqVersionUtil::applyUpdateDescription(objects, tracker, &s_stepTable, target);
    if (result == TQ_SUCCESS)
    {
        // Runs only when the main pass succeeded. The same tracker serves both passes, so they
        // share one record of the objects.
        result = tqVersionUtil::applyUpdateDescription(scratchBuffers, tracker, &ScratchBufferTable, target);
    }
    // Done even when a pass failed, so the scratch buffers return to the caller's array either
    // way. The made objects join only now, after both passes over the lists.
    if (appendAll(objects, scratchBuffers, context.m_newObjects) != TQ_SUCCESS)
    {
        return TQ_FAILURE;
    }
    // The result of the passes, kept until the lists were joined; a failure to join has already
    // returned in its place.
    return result;
}
} // namespace tqCompat_tq650b1_tq650r1
