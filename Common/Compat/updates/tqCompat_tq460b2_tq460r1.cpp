// The update step from "Tarqo-4.6.0-b2" to "Tarqo-4.6.0-r1": its class renames and its patch rows, in table
// order, and their version functions.

#include "Common/Compat/updates/tqCompatSteps.h"

#include <cstring>

#include "Common/Base/Reflection/Access/tqMemberAccess.h"
#include "Common/Compat/tqTarqoAllClasses.h"
#include "Common/Compat/tqVersionUtil.h"

namespace tqCompat_tq460b2_tq460r1
{
namespace
{
// Carries objects from 4.6.0-b2 to 4.6.0-r1 through a table of patch rows, which Step publishes
// with the two version names. The real conversion is that of a contact point's properties, where
// one run of 20 bytes is split into three members. One routine does it for both places where such
// a block occurs: as an object by itself, and as an element of an agent entry's properties. Blocks
// whose members do not have the expected sizes and type are left alone.
typedef tqVersionRegistry R;
// Stands in both signature fields of each row except the terminator.
const tqUint32 SIGNATURE_TO_COMPUTE = 0xFFFFFFFFu;

// The 20 bytes of a contact point's properties were the 32-bit layout of what 4.6.0-r1 names: 12 bytes,
// a pointer-wide word (4 bytes there), 4 bytes. The parts keep their bytes; the word keeps its value.
const int FIRST_PART_BYTES = 12;
// The width of the word in the old bytes, not of the new member, which is a tqUlong and may be
// wider.
const int WORD_BYTES = 4;
// The parts therefore start at bytes 0, 12 and 16, and 12 + 4 + 4 makes the 20 bytes tested below.
const int LAST_PART_BYTES = 4;

// The order matters: a missing member yields false before its description is asked for a size.
tqBool hasBytes(const tqMemberAccess& member, int bytes)
{
    return member.isOk() && member.getClassMember().getSizeInBytes() == bytes;
}

// Has the form of an element-pair callback, whose last argument it ignores. It returns 0 whether
// or not it converted the block, so a caller cannot tell the two apart.
int convertPropertiesBlock(tqVariant& oldBlock, tqVariant& newBlock, void*)
{
    tqMemberAccess data(oldBlock, "data");
    tqMemberAccess first(newBlock, "data0");
    tqMemberAccess word(newBlock, "data1");
    tqMemberAccess last(newBlock, "data2");
    // Everything is tested before the first write, so a block is converted whole or not at all.
    // The word is tested by type instead of size because its width depends on the platform.
    if (!hasBytes(data, FIRST_PART_BYTES + WORD_BYTES + LAST_PART_BYTES) ||
        !hasBytes(first, FIRST_PART_BYTES) || !hasBytes(last, LAST_PART_BYTES) || !word.isOk() ||
        word.getClassMember().getType() != tqClassMember::TYPE_ULONG)
    {
        return 0;
    }
    const tqUint8* bytes = &data.asUint8();
    std::memcpy(first.getAddress(), bytes, FIRST_PART_BYTES);
    const tqUint8* w = bytes + FIRST_PART_BYTES;
    // Assembles the word from its lowest byte up, whatever the byte order of the host: 78 56 34 12
    // becomes 0x12345678. Widening each byte before the shift keeps a top byte of 0x80 or more
    // from turning negative, and the upper half of a 64-bit word stays 0.
    word.asUlong() = tqUlong(w[0]) | (tqUlong(w[1]) << 8) | (tqUlong(w[2]) << 16) | (tqUlong(w[3]) << 24);
    std::memcpy(last.getAddress(), bytes + FIRST_PART_BYTES + WORD_BYTES, LAST_PART_BYTES);
    return 0;
}

// Handles a block that is an object in its own right; blocks inside an agent entry come through
// the next function.
void Update_tqSerializedContactPointPropertiesBlock(tqVariant& oldObject, tqVariant& newObject,
                                                    tqObjectUpdateTracker&)
{
    convertPropertiesBlock(oldObject, newObject, nullptr);
}

// Beyond the properties, what changed is run-time state that the layout copy leaves at its defaults.
void Update_tqSerializedAgentNnEntry(tqVariant& oldObject, tqVariant& newObject,
                                     tqObjectUpdateTracker& tracker)
{
    // Old and new elements are visited in pairs. The tracker is handed along only to fill the
    // callback's last argument, as the conversion allocates nothing.
    tqVersionUtil::forEachElementPair(tqMemberAccess(oldObject, "properties"),
                                      tqMemberAccess(newObject, "properties"), &convertPropertiesBlock,
                                      &tracker);
}

const R::RenameEntry s_renames[] = {{nullptr, nullptr}};

// Only the last two rows before the terminator carry version functions, and both lead to the same
// block conversion.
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
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbBehavior", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbStateMachineActiveTransitionInfo",
     nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbStateMachine", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqMassChangerModifierConstraintAtom",
     nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqExtendedMeshShape", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqMosaBvTreeShape", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqSphereShape", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqSerializedAgentNnEntry",
     Update_tqSerializedAgentNnEntry},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqSerializedContactPointPropertiesBlock",
     Update_tqSerializedContactPointPropertiesBlock},
    {0, 0, 0, nullptr, nullptr}};

// Pairs the rows with the class registry of 4.6.0-r1, the version the objects are converted to.
R::StepTable s_stepTable = {s_renames, s_patches, &tqTarqo460r1Classes::ClassNameRegistry, nullptr};
} // namespace

// The null function means the table alone describes this step. Its names must match the
// neighbouring steps exactly, as "Tarqo-4.6.0-b2" ends the one before and "Tarqo-4.6.0-r1" starts
// the one after.
R::VersionStep Step = {"Tarqo-4.6.0-b2", "Tarqo-4.6.0-r1", &s_stepTable, nullptr};
} // namespace tqCompat_tq460b2_tq460r1
