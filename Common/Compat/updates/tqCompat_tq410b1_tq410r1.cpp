// The update step from "Tarqo-4.1.0-b1" to "Tarqo-4.1.0-r1": its patch rows in table order and their
// version functions. The subparts of an extended mesh shape lost their shape count; the counts that
// replace it start at 0, and a count that held shapes is said to be lost.

#include "Common/Compat/updates/tqCompatSteps.h"

#include "Common/Base/Reflection/Access/tqMemberAccess.h"
#include "Common/Base/Reflection/Variant/tqVariant.h"
#include "Common/Compat/tqConversionLosses.h"
#include "Common/Compat/tqTarqoAllClasses.h"
#include "Common/Compat/tqVersionMemberValues.h"
#include "Common/Compat/tqVersionUtil.h"

namespace tqCompat_tq410b1_tq410r1
{
namespace
{
// Brings extended mesh shape data forward one version by matching old and new members by name
// through reflection. Step points to s_stepTable, whose patch rows bind class names to version
// functions. The function of the whole mesh shape walks its two subpart arrays and hands each pair
// of elements to the same functions that the subpart rows name, so a subpart is treated alike on
// either path. Both paths end in clearCountReplacingNumShapes, which sets the new count and
// reports the old one.
typedef tqVersionRegistry R;
const tqUint32 SIGNATURE_TO_COMPUTE = 0xFFFFFFFFu;

// The caller passes the name of the new count because the two kinds of subpart call it
// differently: numChildShapes and numTriangleShapes.
void clearCountReplacingNumShapes(const tqVariant& oldObject, const tqVariant& newObject, const char* count)
{
    tqMemberAccess newCount(newObject, count);
    // The zero is written only when the old object has numShapes and the new one has the named
    // count; otherwise the new object stays as it is.
    if (tqMemberAccess(oldObject, "numShapes").isOk() && newCount.isOk())
    {
        tqVersionMembers::writeInteger(newCount, 0);
    }
    // Stands outside the condition, so the old count is examined even when the new object has no
    // count to clear.
    tqVersionUtil::reportIfValueLost(oldObject, "numShapes",
                                     "4.1.0-r1 counts the subpart's shapes anew, from 0");
}

void updateShapesSubpart(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&)
{
    clearCountReplacingNumShapes(oldObject, newObject, "numChildShapes");
}

void updateTrianglesSubpart(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&)
{
    clearCountReplacingNumShapes(oldObject, newObject, "numTriangleShapes");
}

// Fits updateShapesSubpart to the callback form of forEachElementPair. The untyped argument must
// be the address of a tqObjectUpdateTracker, since the cast cannot check it.
int shapesSubpartPair(tqVariant& oldElement, tqVariant& newElement, void* tracker)
{
    updateShapesSubpart(oldElement, newElement, *static_cast<tqObjectUpdateTracker*>(tracker));
    return 0;
}

int trianglesSubpartPair(tqVariant& oldElement, tqVariant& newElement, void* tracker)
{
    updateTrianglesSubpart(oldElement, newElement, *static_cast<tqObjectUpdateTracker*>(tracker));
    return 0;
}

void updateExtendedMeshShape(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker& tracker)
{
    // Each array needs its own callback: with the two swapped, the new count would be looked up
    // under the other subpart's name.
    tqVersionUtil::forEachElementPair(tqMemberAccess(oldObject, "trianglesSubparts"),
                                      tqMemberAccess(newObject, "trianglesSubparts"), trianglesSubpartPair,
                                      &tracker);
    tqVersionUtil::forEachElementPair(tqMemberAccess(oldObject, "shapesSubparts"),
                                      tqMemberAccess(newObject, "shapesSubparts"), shapesSubpartPair,
                                      &tracker);
}

// The null pair is the only row, so this step renames no class.
const R::RenameEntry s_renames[] = {{nullptr, nullptr}};

const R::ClassPatch s_patches[] = {
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqExtendedMeshShapeShapesSubpart",
     updateShapesSubpart},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqExtendedMeshShapeTrianglesSubpart",
     updateTrianglesSubpart},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqExtendedMeshShapeSubpart", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqExtendedMeshShape",
     updateExtendedMeshShape},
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
    {0, 0, 0, nullptr, nullptr}};

R::StepTable s_stepTable = {s_renames, s_patches, &tqTarqo410r1Classes::ClassNameRegistry, nullptr};
} // namespace

// The only name here outside the unnamed namespace, and so the way by which other code reaches the
// tables.
R::VersionStep Step = {"Tarqo-4.1.0-b1", "Tarqo-4.1.0-r1", &s_stepTable, nullptr};
} // namespace tqCompat_tq410b1_tq410r1
