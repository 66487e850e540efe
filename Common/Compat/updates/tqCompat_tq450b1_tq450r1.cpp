// The update step from "Tarqo-4.5.0-b1" to "Tarqo-4.5.0-r1": its class renames, its patch rows in table
// order and their version functions.

#include "Common/Compat/updates/tqCompatSteps.h"

#include "Common/Base/Reflection/Access/tqMemberAccess.h"
#include "Common/Base/System/Error/tqError.h"
#include "Common/Compat/tqConversionLosses.h"
#include "Common/Compat/tqTarqoAllClasses.h"
#include "Common/Compat/updates/tqCompatSteps450To500.h"

namespace tqCompat_tq450b1_tq450r1
{
namespace
{
// Describes one version step as data: Step names the two versions and points to s_stepTable, which
// ties together the rename table, the patch table and the class registry of the newer version.
// Rows of the patch table may name a function that receives the old and the new object and deals
// with what a copy by layout cannot carry over. Here those functions either move the motion
// counters across, directly or through the entity that holds the motion, or report binding indices
// that have no counterpart.
typedef tqVersionRegistry R;
// Stands in both signature columns of each row below except the closing one, which holds zeros.
const tqUint32 SIGNATURE_TO_COMPUTE = 0xFFFFFFFFu;

// The inactive-frame counters widen from 8 to 16 bits; the layout copy leaves a member whose type changed
// at its default.
void Update_tqMotion(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&)
{
    tqMemberAccess counters(newObject, "deactivationNumInactiveFrames");
    if (!counters.isOk())
    {
        return;
    }
    // The number of slots comes from the new member, so the writes stay within the array that
    // receives them.
    const int count = counters.getClassMember().getCstyleArraySize();
    for (int i = 0; i < count; ++i)
    {
        tqInt64 frames;
        // A slot that cannot be read from the old object is skipped and keeps the value it has in
        // the new one; frames has no value unless the read succeeds.
        if (tqCompatSteps450To500::readInteger(oldObject, "deactivationNumInactiveFrames", frames, i))
        {
            tqCompatSteps450To500::writeInteger(newObject, "deactivationNumInactiveFrames", frames, i);
        }
    }
}

void Update_tqEntity(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker& tracker)
{
    // The counters belong to the motion held inside the entity, so both motions are fetched and
    // given to the same function that serves the tqMotion row. A change to the counter conversion
    // therefore reaches both cases.
    tqVariant oldMotion = tqMemberAccess(oldObject, "motion").object();
    tqVariant newMotion = tqMemberAccess(newObject, "motion").object();
    // Both sides need an object and a class before their members can be looked up by name; if
    // either is lacking, the counters are left alone.
    if (oldMotion.m_object != nullptr && newMotion.m_object != nullptr && oldMotion.m_class != nullptr &&
        newMotion.m_class != nullptr)
    {
        Update_tqMotion(oldMotion, newMotion, tracker);
    }
}

// A file of 4.5.0-b1 is not expected to hold binding sets: their bindings name members by index, which the
// next release replaced by paths, and nothing carries one form over to the other. Such an object is
// reported and converted all the same, and the indices it held are said to be lost.
void reportUnexpectedBinding()
{
    TQ_ERROR(0x50C1BB4A, ".\\updates\\tqCompat_tq450b1_tq450r1", 57,
             "the object being versioned should not be present in a 4.5.0 b1 file");
}

// Both reports below pass this list with a literal count of 2, so a name added here also needs
// that count raised in each call.
const char* const BINDING_INDICES[] = {"arrayIndex", "memberIndex"};
const char* const BY_PATH = "4.5.0-r1 names the member by a path, which no rule gives from indices";

void Update_tqbVariableBindingSetBinding(tqVariant& oldObject, tqVariant&, tqObjectUpdateTracker&)
{
    reportUnexpectedBinding();
    tqVersionUtil::reportIfValuesLost(oldObject, BINDING_INDICES, 2, BY_PATH);
}

// The indices sit in the elements of the bindings array and not in the set itself, so the loss is
// looked for element by element, with the same names and reason as for a single binding. The new
// object is not touched.
void Update_tqbVariableBindingSet(tqVariant& oldObject, tqVariant&, tqObjectUpdateTracker&)
{
    reportUnexpectedBinding();
    tqVersionUtil::reportIfElementValuesLost(oldObject, "bindings", BINDING_INDICES, 2, BY_PATH);
}

// Holds the closing pair of null pointers alone: this step renames no class.
const R::RenameEntry s_renames[] = {{nullptr, nullptr}};

// A row gives two signatures, the kind of patch, the class name and an optional version function.
// Four PATCH_COPY rows have a function: tqEntity, tqMotion and the two binding classes. The row of
// zeros and null pointers has to stay last, since s_stepTable passes the table on without a
// length.
const R::ClassPatch s_patches[] = {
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
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqClass", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqClassMember", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqMonitorStreamFrameInfo", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqExtendedMeshShape", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqCollidable", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqTypedBroadPhaseHandle", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqListShapeChildInfo", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqListShape", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqMosaEmbeddedShape", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqBroadPhaseHandle", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqEntitySpuCollisionCallback", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqEntity", Update_tqEntity},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqWorldObject", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqWorldCinfo", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqMotion", Update_tqMotion},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbHandIkModifier", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbVariableBindingSetBinding",
     Update_tqbVariableBindingSetBinding},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbVariableBindingSet",
     Update_tqbVariableBindingSet},
    {0, 0, 0, nullptr, nullptr}};

// The registry belongs to 4.5.0-r1, the version this step leads to, not the one it starts from.
R::StepTable s_stepTable = {s_renames, s_patches, &tqTarqo450r1Classes::ClassNameRegistry, nullptr};
} // namespace

// Defined outside the unnamed namespace so that other source files can refer to it, while the
// tables it points to stay private to this one.
R::VersionStep Step = {"Tarqo-4.5.0-b1", "Tarqo-4.5.0-r1", &s_stepTable, nullptr};
} // namespace tqCompat_tq450b1_tq450r1
