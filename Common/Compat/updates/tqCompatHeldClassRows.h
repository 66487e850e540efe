#pragma once
// The rows with which each update step from "Tarqo-5.5.0-r1" on retargets the classes that the bone
// attachments, the root-level container and the scene data hold in variants and homogeneous arrays. The
// rows stand in the same order in every one of these steps; what a step varies (the flags of a row, a
// function on it, rows of its own among them) it names in the parts it joins into its table, so that a
// table reads as the list of its rows and no step keeps a copy of the others'.

#include <array>
#include <cstddef>

#include "Common/Base/tqBaseTypes.h"
#include "Common/Serialize/Version/tqVersionRegistry.h"

namespace tqCompatHeldClassRows
{
typedef tqVersionRegistry::ClassPatch Row;

// Both signatures are computed by the registration from the releases' classes.
constexpr tqUint32 SIGNATURE_TO_COMPUTE = 0xFFFFFFFFu;

constexpr Row row(tqUint32 flags, const char* className,
                  tqVersionRegistry::VersionFunction function = nullptr)
{
    return Row{SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, flags, className, function};
}

// A removed class's row: its objects are dropped, and it carries no signatures.
constexpr Row removed(const char* className)
{
    return Row{0, 0, tqVersionRegistry::PATCH_REMOVE, className, nullptr};
}

// The row that ends every table.
constexpr Row END = {0, 0, 0, nullptr, nullptr};

// The parts one after another, as one table.
template <std::size_t... N> constexpr std::array<Row, (N + ...)> join(const std::array<Row, N>&... parts)
{
    std::array<Row, (N + ...)> table{};
    std::size_t next = 0;
    (
        [&]
        {
            for (const Row& r : parts)
            {
                table[next++] = r;
            }
        }(),
        ...);
    return table;
}

// The bone attachment, the root-level container and its entries, first in every such table.
constexpr std::array<Row, 3> containerRows(tqUint32 boneAttachmentFlags)
{
    return {row(boneAttachmentFlags, "tqaBoneAttachment"),
            row(tqVersionRegistry::PATCH_FIX_VARIANTS, "tqRootLevelContainer"),
            row(tqVersionRegistry::PATCH_FIX_VARIANTS, "tqRootLevelContainerNamedVariant")};
}

// The memory resource handle's row, which stands after the container's from "Tarqo-6.0.0-b2" on.
constexpr std::array<Row, 1> resourceHandleRow(tqUint32 flags)
{
    return {row(flags, "tqMemoryResourceHandle")};
}

// The scene data and the attributes, from the material to the material's texture stage, whose two rows
// the step gives.
constexpr std::array<Row, 11> sceneRows(const Row& material, const Row& textureStage)
{
    const tqUint32 fix = tqVersionRegistry::PATCH_FIX_VARIANTS;
    return {material,
            row(fix, "tqxAttribute"),
            row(fix, "tqxAttributeGroup"),
            row(fix, "tqxNode"),
            row(fix, "tqxMesh"),
            row(fix, "tqxMeshSection"),
            row(fix, "tqxMeshUserChannelInfo"),
            row(fix, "tqxAttributeHolder"),
            row(fix, "tqCustomAttributesAttribute"),
            row(fix, "tqCustomAttributes"),
            textureStage};
}

// The vertex buffer's row, last of the held-class rows: its homogeneous array names its vertex class.
constexpr std::array<Row, 1> vertexBufferRow()
{
    return {row(tqVersionRegistry::PATCH_FIX_HOMOGENEOUS_ARRAYS, "tqxVertexBuffer")};
}
} // namespace tqCompatHeldClassRows
