/*
 * Describes the memory layout of the scene structs in static tables that generic code can read
 * without knowing the C++ types. Enum and member tables in the unnamed namespace feed one tqClass
 * object per struct, which also names a parent descriptor where there is one and, for two structs,
 * a block of default values. A parallel set of tqTypeInfo records gives each struct a cleanup
 * function. Both sets are gathered into null-terminated lists, and the staticClass methods return
 * the matching descriptor. A field added to a struct or removed from it has to be followed up in
 * its member table here.
 */
#include "Common/Serialize/SceneData/tqxSceneDataClasses.h"

// Descriptors of the current release, "Tarqo-6.5.0-r1", as constant-initialised data. Sizes and
// offsets are those of the C++ types on this host (sizeof and offsetof).

#include <cstddef>

#include "Common/Base/Reflection/tqInternalClass.h"
#include "Common/Serialize/SceneData/tqxAttributeHolder.h"
#include "Common/Serialize/SceneData/tqxCamera.h"
#include "Common/Serialize/SceneData/tqxIndexBuffer.h"
#include "Common/Serialize/SceneData/tqxLight.h"
#include "Common/Serialize/SceneData/tqxMaterial.h"
#include "Common/Serialize/SceneData/tqxMesh.h"
#include "Common/Serialize/SceneData/tqxNode.h"
#include "Common/Serialize/SceneData/tqxScene.h"
#include "Common/Serialize/SceneData/tqxSkinBinding.h"
#include "Common/Serialize/SceneData/tqxTexture.h"
#include "Common/Serialize/SceneData/tqxVertexBuffer.h"
#include "Common/Serialize/SceneData/tqxVertexDescription.h"
#include "Common/Serialize/SceneData/tqxVertexFormats.h"

typedef tqClassMember M;

namespace
{
// Defaults blocks: one offset per declared member (-1: no default), then the values.
struct alignas(16) SceneDefaults
{
    // Entry i belongs to entry i of s_tqxSceneMembers, so the two must keep the same length and
    // order. The number counts bytes from the start of this block, not from the start of a
    // tqxScene. Adding, removing or moving an entry of the scene's member table means changing
    // this array in step.
    tqInt32 m_offsets[13];
    // Fills the gap up to the matrix: 13 offsets of 4 bytes take 52 bytes, and 12 more bring the
    // values to byte 64, a multiple of 16. With a fourteenth scene member, two padding entries
    // would be enough to keep the matrix at 64.
    tqInt32 m_padding[3];
    // Twelve reals and not nine, because each of the three vectors of the matrix is written with a
    // fourth element as filler. The identity below shows the pattern: the ones stand at positions
    // 0, 5 and 10, and positions 3, 7 and 11 are the filler.
    tqReal m_appliedTransform[12];
};
// The twelve entries of -1 cover modeller to skinBindings, which have no default; the thirteenth,
// 64, leads to the identity matrix. The tqxScene constructor sets the same transform, so the two
// have to agree if a scene is to start out alike whether it is constructed or filled from this
// block.
const SceneDefaults s_tqxSceneDefaults = {
    {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 64}, {0, 0, 0}, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};
// Stops the build when the literal 64 no longer matches the real position of the matrix, for
// instance after a change to the number of offsets or padding entries. Without the check, a stale
// offset would still compile and lead to the wrong bytes.
static_assert(offsetof(SceneDefaults, m_appliedTransform) == 64, "the offset written in the block");

struct MaterialTextureStageDefaults
{
    // One offset per entry of s_tqxMaterialTextureStageMembers, in the order texture, usageHint,
    // tcoordChannel. Three offsets of 4 bytes put the value directly behind them at byte 12, where
    // a 4-byte integer needs no padding.
    tqInt32 m_offsets[3];
    // Must keep the width of the member it is the default for, which the member table gives as
    // TYPE_INT32.
    tqInt32 m_tcoordChannel;
};
// The -1 has two meanings here. In the offset list it says that texture and usageHint have no
// default; the last -1 is a value, the default of tcoordChannel, found at byte 12. The 12 is a
// literal and has to follow any change to the number of offsets.
const MaterialTextureStageDefaults s_tqxMaterialTextureStageDefaults = {{-1, -1, 12}, -1};

// Pairs of a stored value and its name. A texture stage keeps the number in usageHint as a 32-bit
// integer, so renumbering an entry would give stages that are already stored another meaning. A
// usageHint of 4, for example, reads as TEX_NORMAL. The values run from 0 to 12 without a gap,
// which makes 13 the next free one.
tqInternalClassEnumItem s_tqxMaterial_TextureTypeItems[] = {
    {0, "TEX_UNKNOWN"},      {1, "TEX_DIFFUSE"},      {2, "TEX_REFLECTION"},  {3, "TEX_BUMP"},
    {4, "TEX_NORMAL"},       {5, "TEX_DISPLACEMENT"}, {6, "TEX_SPECULAR"},    {7, "TEX_SPECULARANDGLOSS"},
    {8, "TEX_OPACITY"},      {9, "TEX_EMISSIVE"},     {10, "TEX_REFRACTION"}, {11, "TEX_GLOSS"},
    {12, "TEX_NOTEXPORTED"},
};
// The enum is declared with tqxMaterial, whose descriptor receives this table, yet the member that
// uses it belongs to tqxMaterialTextureStage and points at entry 0. A further enum should go
// behind this one: put in front, it would become entry 0, and usageHint would refer to it without
// any compile error.
tqInternalClassEnum s_tqxMaterialEnums[] = {
    {"TextureType", s_tqxMaterial_TextureTypeItems, TQ_ARRAY_COUNT(s_tqxMaterial_TextureTypeItems), nullptr,
     0},
};

// The value is stored in one signed byte by tqxLight, so a new type has to stay below 128. A
// stored 2 reads as SPOT_LIGHT.
tqInternalClassEnumItem s_tqxLight_LightTypeItems[] = {
    {0, "POINT_LIGHT"},
    {1, "DIRECTIONAL_LIGHT"},
    {2, "SPOT_LIGHT"},
};
// A table with one entry, because a descriptor takes a pointer to a table together with a count
// and not a single enum. The type member of s_tqxLightMembers points at entry 0.
tqInternalClassEnum s_tqxLightEnums[] = {
    {"LightType", s_tqxLight_LightTypeItems, TQ_ARRAY_COUNT(s_tqxLight_LightTypeItems), nullptr, 0},
};

// INDEX_TYPE_MAX_ID is one past the last list, strip or fan type, so the usable types are 1 to 3
// and 0 stands for an invalid one. A new type would take the number 4 and push the bound up to 5.
// tqxIndexBuffer keeps the value in one signed byte.
tqInternalClassEnumItem s_tqxIndexBuffer_IndexTypeItems[] = {
    {0, "INDEX_TYPE_INVALID"}, {1, "INDEX_TYPE_TRI_LIST"}, {2, "INDEX_TYPE_TRI_STRIP"},
    {3, "INDEX_TYPE_TRI_FAN"}, {4, "INDEX_TYPE_MAX_ID"},
};
// The indexType member of s_tqxIndexBufferMembers points at entry 0, and the table as a whole goes
// to tqxIndexBufferClass. The item count is worked out from the array, so an added item needs no
// change here.
tqInternalClassEnum s_tqxIndexBufferEnums[] = {
    {"IndexType", s_tqxIndexBuffer_IndexTypeItems, TQ_ARRAY_COUNT(s_tqxIndexBuffer_IndexTypeItems), nullptr,
     0},
};

// Consecutive numbers and not flags, unlike the usages below, so two types cannot be combined in
// one value. For the float types the number of components is the value minus 3: 4 is a single
// float and 6 is TQX_DT_FLOAT3.
tqInternalClassEnumItem s_tqxVertexDescription_DataTypeItems[] = {
    {0, "TQX_DT_NONE"},  {1, "TQX_DT_UINT8"},  {2, "TQX_DT_INT16"},  {3, "TQX_DT_UINT32"},
    {4, "TQX_DT_FLOAT"}, {5, "TQX_DT_FLOAT2"}, {6, "TQX_DT_FLOAT3"}, {7, "TQX_DT_FLOAT4"},
};
// Each usage after TQX_DU_NONE is a power of two, so several fit into one mask without colliding:
// position and normal together make 1 + 4 = 5. The highest, 256, does not fit into a byte and
// needs the 16-bit storage that the usage member has. The next free flag is 512.
tqInternalClassEnumItem s_tqxVertexDescription_DataUsageItems[] = {
    {0, "TQX_DU_NONE"},       {1, "TQX_DU_POSITION"},      {2, "TQX_DU_COLOR"},
    {4, "TQX_DU_NORMAL"},     {8, "TQX_DU_TANGENT"},       {16, "TQX_DU_BINORMAL"},
    {32, "TQX_DU_TEXCOORD"},  {64, "TQX_DU_BLENDWEIGHTS"}, {128, "TQX_DU_BLENDINDICES"},
    {256, "TQX_DU_USERDATA"},
};
// The order counts, because the members type and usage of tqxVertexDescriptionElementDecl point at
// entries 0 and 1. If the two were swapped, a stored type of 4 would read as TQX_DU_NORMAL instead
// of TQX_DT_FLOAT, and the code would still compile.
tqInternalClassEnum s_tqxVertexDescriptionEnums[] = {
    {"DataType", s_tqxVertexDescription_DataTypeItems, TQ_ARRAY_COUNT(s_tqxVertexDescription_DataTypeItems),
     nullptr, 0},
    {"DataUsage", s_tqxVertexDescription_DataUsageItems,
     TQ_ARRAY_COUNT(s_tqxVertexDescription_DataUsageItems), nullptr, 0},
};

// The values combine as bit flags: HINT_TRANSFORM_AND_SCALE is 2 | 4 = 6 and is listed under a
// name of its own. Other combinations, such as 2 | 8 = 10, have no entry, so a search for an equal
// value finds nothing for them.
tqInternalClassEnumItem s_tqxAttribute_HintItems[] = {
    {0, "HINT_NONE"},
    {1, "HINT_IGNORE"},
    {2, "HINT_TRANSFORM"},
    {4, "HINT_SCALE"},
    {6, "HINT_TRANSFORM_AND_SCALE"},
    {8, "HINT_FLIP"},
};
// The table has internal linkage, so code elsewhere reaches it through tqxAttributeClass, which
// receives it below.
tqInternalClassEnum s_tqxAttributeEnums[] = {
    {"Hint", s_tqxAttribute_HintItems, TQ_ARRAY_COUNT(s_tqxAttribute_HintItems), nullptr, 0},
};

// An entry gives the member's name, the descriptor of the struct it refers to, an enum, the type
// with its subtype, and the field. For a TYPE_SIMPLEARRAY just the pointer is listed: the count,
// such as m_numCameras right behind m_cameras, has no entry of its own. Subtype TYPE_POINTER
// matches the pointer-to-pointer fields, whose elements are themselves pointers. The order of the
// thirteen entries is shared with s_tqxSceneDefaults.
tqInternalClassMember s_tqxSceneMembers[] = {
    TQ_MEMBER("modeller", nullptr, nullptr, TYPE_CSTRING, TYPE_VOID, 0, 0, tqxScene, m_modeller),
    TQ_MEMBER("asset", nullptr, nullptr, TYPE_CSTRING, TYPE_VOID, 0, 0, tqxScene, m_asset),
    TQ_MEMBER("sceneLength", nullptr, nullptr, TYPE_REAL, TYPE_VOID, 0, 0, tqxScene, m_sceneLength),
    TQ_MEMBER("rootNode", &tqxNodeClass, nullptr, TYPE_POINTER, TYPE_STRUCT, 0, 0, tqxScene, m_rootNode),
    TQ_MEMBER("selectionSets", &tqxNodeSelectionSetClass, nullptr, TYPE_SIMPLEARRAY, TYPE_POINTER, 0, 0,
              tqxScene, m_selectionSets),
    TQ_MEMBER("cameras", &tqxCameraClass, nullptr, TYPE_SIMPLEARRAY, TYPE_POINTER, 0, 0, tqxScene, m_cameras),
    TQ_MEMBER("lights", &tqxLightClass, nullptr, TYPE_SIMPLEARRAY, TYPE_POINTER, 0, 0, tqxScene, m_lights),
    TQ_MEMBER("meshes", &tqxMeshClass, nullptr, TYPE_SIMPLEARRAY, TYPE_POINTER, 0, 0, tqxScene, m_meshes),
    TQ_MEMBER("materials", &tqxMaterialClass, nullptr, TYPE_SIMPLEARRAY, TYPE_POINTER, 0, 0, tqxScene,
              m_materials),
    TQ_MEMBER("inplaceTextures", &tqxTextureInplaceClass, nullptr, TYPE_SIMPLEARRAY, TYPE_POINTER, 0, 0,
              tqxScene, m_inplaceTextures),
    TQ_MEMBER("externalTextures", &tqxTextureFileClass, nullptr, TYPE_SIMPLEARRAY, TYPE_POINTER, 0, 0,
              tqxScene, m_externalTextures),
    TQ_MEMBER("skinBindings", &tqxSkinBindingClass, nullptr, TYPE_SIMPLEARRAY, TYPE_POINTER, 0, 0, tqxScene,
              m_skinBindings),
    TQ_MEMBER("appliedTransform", nullptr, nullptr, TYPE_MATRIX3, TYPE_VOID, 0, 0, tqxScene,
              m_appliedTransform),
};

// Lists what the struct adds itself; attributeGroups comes in through the parent
// tqxAttributeHolderClass and would be described twice if it were repeated here. className is
// plain text and not a link to a descriptor, so code that wants the class has to look it up by
// that name.
tqInternalClassMember s_tqxMeshUserChannelInfoMembers[] = {
    TQ_MEMBER("name", nullptr, nullptr, TYPE_CSTRING, TYPE_VOID, 0, 0, tqxMeshUserChannelInfo, m_name),
    TQ_MEMBER("className", nullptr, nullptr, TYPE_CSTRING, TYPE_VOID, 0, 0, tqxMeshUserChannelInfo,
              m_className),
};

// The two arrays differ in what they hold. The elements of sections are pointers to tqxMeshSection
// objects, while userChannelInfos holds the structs themselves in a row, so the step from one to
// the next is the size recorded in tqxMeshUserChannelInfoClass. With TYPE_POINTER and TYPE_STRUCT
// mixed up, a reader would take the bytes of a struct for an address.
tqInternalClassMember s_tqxMeshMembers[] = {
    TQ_MEMBER("sections", &tqxMeshSectionClass, nullptr, TYPE_SIMPLEARRAY, TYPE_POINTER, 0, 0, tqxMesh,
              m_sections),
    TQ_MEMBER("userChannelInfos", &tqxMeshUserChannelInfoClass, nullptr, TYPE_SIMPLEARRAY, TYPE_STRUCT, 0, 0,
              tqxMesh, m_userChannelInfos),
};

// A single pointer to a struct is written as TYPE_POINTER with subtype TYPE_STRUCT, as for mesh;
// an array of such pointers is TYPE_SIMPLEARRAY with subtype TYPE_POINTER, as for mapping.
// bindPose and initSkinTransform are matrices of the same type, the first in an array and the
// second inside the struct. Matrices are built-in types, so their entries name no descriptor.
tqInternalClassMember s_tqxSkinBindingMembers[] = {
    TQ_MEMBER("mesh", &tqxMeshClass, nullptr, TYPE_POINTER, TYPE_STRUCT, 0, 0, tqxSkinBinding, m_mesh),
    TQ_MEMBER("mapping", &tqxNodeClass, nullptr, TYPE_SIMPLEARRAY, TYPE_POINTER, 0, 0, tqxSkinBinding,
              m_mapping),
    TQ_MEMBER("bindPose", nullptr, nullptr, TYPE_SIMPLEARRAY, TYPE_MATRIX4, 0, 0, tqxSkinBinding, m_bindPose),
    TQ_MEMBER("initSkinTransform", nullptr, nullptr, TYPE_MATRIX4, TYPE_VOID, 0, 0, tqxSkinBinding,
              m_initSkinTransform),
};

// Three strings and no image bytes, in contrast to tqxTextureInplace. TYPE_CSTRING describes a
// const char* here as it does for tqxNode::m_name, so the characters lie outside the struct and
// its size does not depend on their length.
tqInternalClassMember s_tqxTextureFileMembers[] = {
    TQ_MEMBER("filename", nullptr, nullptr, TYPE_CSTRING, TYPE_VOID, 0, 0, tqxTextureFile, m_filename),
    TQ_MEMBER("name", nullptr, nullptr, TYPE_CSTRING, TYPE_VOID, 0, 0, tqxTextureFile, m_name),
    TQ_MEMBER("originalFilename", nullptr, nullptr, TYPE_CSTRING, TYPE_VOID, 0, 0, tqxTextureFile,
              m_originalFilename),
};

// fileType is TYPE_CHAR with a 4 where the other entries of this table have 0: it lies in the
// struct itself and is not reached through a pointer as the TYPE_CSTRING members are. data is
// described as an array of single bytes, so the table says nothing of any structure inside it.
tqInternalClassMember s_tqxTextureInplaceMembers[] = {
    TQ_MEMBER("fileType", nullptr, nullptr, TYPE_CHAR, TYPE_VOID, 4, 0, tqxTextureInplace, m_fileType),
    TQ_MEMBER("data", nullptr, nullptr, TYPE_SIMPLEARRAY, TYPE_UINT8, 0, 0, tqxTextureInplace, m_data),
    TQ_MEMBER("name", nullptr, nullptr, TYPE_CSTRING, TYPE_VOID, 0, 0, tqxTextureInplace, m_name),
    TQ_MEMBER("originalFilename", nullptr, nullptr, TYPE_CSTRING, TYPE_VOID, 0, 0, tqxTextureInplace,
              m_originalFilename),
};

// The order has to match the offsets in s_tqxMaterialTextureStageDefaults, where the third entry
// is the one with a default. texture is a TYPE_VARIANT and its entry names no descriptor, so the
// table does not settle which texture struct it refers to; that has to be learnt from the variant
// of the stage at hand.
tqInternalClassMember s_tqxMaterialTextureStageMembers[] = {
    TQ_MEMBER("texture", nullptr, nullptr, TYPE_VARIANT, TYPE_VOID, 0, 0, tqxMaterialTextureStage, m_texture),
    TQ_MEMBER("usageHint", nullptr, &s_tqxMaterialEnums[0], TYPE_ENUM, TYPE_INT32, 0, 0,
              tqxMaterialTextureStage, m_usageHint),
    TQ_MEMBER("tcoordChannel", nullptr, nullptr, TYPE_INT32, TYPE_VOID, 0, 0, tqxMaterialTextureStage,
              m_tcoordChannel),
};

// subMaterials names tqxMaterialClass, the descriptor this very table is part of, so materials can
// nest. The table sets no limit to the depth and does not rule out a material that contains
// itself; code that follows these links needs a guard of its own, like the visited sets in the
// node walks. stages, in contrast, holds its structs directly and not through pointers.
tqInternalClassMember s_tqxMaterialMembers[] = {
    TQ_MEMBER("name", nullptr, nullptr, TYPE_CSTRING, TYPE_VOID, 0, 0, tqxMaterial, m_name),
    TQ_MEMBER("stages", &tqxMaterialTextureStageClass, nullptr, TYPE_SIMPLEARRAY, TYPE_STRUCT, 0, 0,
              tqxMaterial, m_stages),
    TQ_MEMBER("diffuseColor", nullptr, nullptr, TYPE_VECTOR4, TYPE_VOID, 0, 0, tqxMaterial, m_diffuseColor),
    TQ_MEMBER("ambientColor", nullptr, nullptr, TYPE_VECTOR4, TYPE_VOID, 0, 0, tqxMaterial, m_ambientColor),
    TQ_MEMBER("specularColor", nullptr, nullptr, TYPE_VECTOR4, TYPE_VOID, 0, 0, tqxMaterial, m_specularColor),
    TQ_MEMBER("emissiveColor", nullptr, nullptr, TYPE_VECTOR4, TYPE_VOID, 0, 0, tqxMaterial, m_emissiveColor),
    TQ_MEMBER("subMaterials", &tqxMaterialClass, nullptr, TYPE_SIMPLEARRAY, TYPE_POINTER, 0, 0, tqxMaterial,
              m_subMaterials),
    TQ_MEMBER("extraData", nullptr, nullptr, TYPE_VARIANT, TYPE_VOID, 0, 0, tqxMaterial, m_extraData),
};

// type fills one byte and position is a vector, so the compiler may leave a gap between them. The
// table is not affected, because it uses the real offset of each field and not a running sum of
// sizes. color is one 32-bit integer, unlike the colours of tqxMaterial, which are four-component
// vectors.
tqInternalClassMember s_tqxLightMembers[] = {
    TQ_MEMBER("type", nullptr, &s_tqxLightEnums[0], TYPE_ENUM, TYPE_INT8, 0, 0, tqxLight, m_type),
    TQ_MEMBER("position", nullptr, nullptr, TYPE_VECTOR4, TYPE_VOID, 0, 0, tqxLight, m_position),
    TQ_MEMBER("direction", nullptr, nullptr, TYPE_VECTOR4, TYPE_VOID, 0, 0, tqxLight, m_direction),
    TQ_MEMBER("color", nullptr, nullptr, TYPE_UINT32, TYPE_VOID, 0, 0, tqxLight, m_color),
    TQ_MEMBER("angle", nullptr, nullptr, TYPE_REAL, TYPE_VOID, 0, 0, tqxLight, m_angle),
};

// far is listed ahead of near, so code that goes by index finds far at 4 and near at 5. from,
// focus and up are four-component vectors, though a direction or a point needs three.
tqInternalClassMember s_tqxCameraMembers[] = {
    TQ_MEMBER("from", nullptr, nullptr, TYPE_VECTOR4, TYPE_VOID, 0, 0, tqxCamera, m_from),
    TQ_MEMBER("focus", nullptr, nullptr, TYPE_VECTOR4, TYPE_VOID, 0, 0, tqxCamera, m_focus),
    TQ_MEMBER("up", nullptr, nullptr, TYPE_VECTOR4, TYPE_VOID, 0, 0, tqxCamera, m_up),
    TQ_MEMBER("fov", nullptr, nullptr, TYPE_REAL, TYPE_VOID, 0, 0, tqxCamera, m_fov),
    TQ_MEMBER("far", nullptr, nullptr, TYPE_REAL, TYPE_VOID, 0, 0, tqxCamera, m_far),
    TQ_MEMBER("near", nullptr, nullptr, TYPE_REAL, TYPE_VOID, 0, 0, tqxCamera, m_near),
    TQ_MEMBER("leftHanded", nullptr, nullptr, TYPE_BOOL, TYPE_VOID, 0, 0, tqxCamera, m_leftHanded),
};

// The set refers to its nodes by pointer, so a node can be listed here and hang in the scene's
// tree at the same time. Like tqxNode, the struct derives from tqxAttributeHolder, whose member is
// left out here and comes in through the parent descriptor.
tqInternalClassMember s_tqxNodeSelectionSetMembers[] = {
    TQ_MEMBER("selectedNodes", &tqxNodeClass, nullptr, TYPE_SIMPLEARRAY, TYPE_POINTER, 0, 0,
              tqxNodeSelectionSet, m_selectedNodes),
    TQ_MEMBER("name", nullptr, nullptr, TYPE_CSTRING, TYPE_VOID, 0, 0, tqxNodeSelectionSet, m_name),
};

// Elements of the annotations array in tqxNode, where the structs lie in a row. The distance
// between two of them is the size in tqxNodeAnnotationDataClass, padding included: on a 64-bit
// host with four-byte reals that is 4 for the time, 4 of padding and 8 for the pointer, 16 bytes
// in all.
tqInternalClassMember s_tqxNodeAnnotationDataMembers[] = {
    TQ_MEMBER("time", nullptr, nullptr, TYPE_REAL, TYPE_VOID, 0, 0, tqxNodeAnnotationData, m_time),
    TQ_MEMBER("description", nullptr, nullptr, TYPE_CSTRING, TYPE_VOID, 0, 0, tqxNodeAnnotationData,
              m_description),
};

// The tree hangs on children: its entry names tqxNodeClass, so a reader comes back to this same
// table for the nodes below. The subtypes follow the C++ fields: keyFrames points at matrices in a
// row, annotations at structs in a row and children at a row of pointers. object is a variant, so
// what it holds is known only at run time.
tqInternalClassMember s_tqxNodeMembers[] = {
    TQ_MEMBER("name", nullptr, nullptr, TYPE_CSTRING, TYPE_VOID, 0, 0, tqxNode, m_name),
    TQ_MEMBER("object", nullptr, nullptr, TYPE_VARIANT, TYPE_VOID, 0, 0, tqxNode, m_object),
    TQ_MEMBER("keyFrames", nullptr, nullptr, TYPE_SIMPLEARRAY, TYPE_MATRIX4, 0, 0, tqxNode, m_keyFrames),
    TQ_MEMBER("children", &tqxNodeClass, nullptr, TYPE_SIMPLEARRAY, TYPE_POINTER, 0, 0, tqxNode, m_children),
    TQ_MEMBER("annotations", &tqxNodeAnnotationDataClass, nullptr, TYPE_SIMPLEARRAY, TYPE_STRUCT, 0, 0,
              tqxNode, m_annotations),
    TQ_MEMBER("userProperties", nullptr, nullptr, TYPE_CSTRING, TYPE_VOID, 0, 0, tqxNode, m_userProperties),
    TQ_MEMBER("selected", nullptr, nullptr, TYPE_BOOL, TYPE_VOID, 0, 0, tqxNode, m_selected),
};

// A section ties one vertex buffer and one material to a number of index buffers. All of them are
// reached through pointers, so two sections can share a buffer or a material. The elements of
// userChannels are variants, which may differ in kind from one to the next, and so the entry has
// no descriptor to name.
tqInternalClassMember s_tqxMeshSectionMembers[] = {
    TQ_MEMBER("vertexBuffer", &tqxVertexBufferClass, nullptr, TYPE_POINTER, TYPE_STRUCT, 0, 0, tqxMeshSection,
              m_vertexBuffer),
    TQ_MEMBER("indexBuffers", &tqxIndexBufferClass, nullptr, TYPE_SIMPLEARRAY, TYPE_POINTER, 0, 0,
              tqxMeshSection, m_indexBuffers),
    TQ_MEMBER("material", &tqxMaterialClass, nullptr, TYPE_POINTER, TYPE_STRUCT, 0, 0, tqxMeshSection,
              m_material),
    TQ_MEMBER("userChannels", nullptr, nullptr, TYPE_SIMPLEARRAY, TYPE_VARIANT, 0, 0, tqxMeshSection,
              m_userChannels),
};

// The member that tqxNode, tqxNodeSelectionSet, tqxMaterial and tqxMeshUserChannelInfo take over
// through their parent descriptor. A change here reaches all four of them, and as this is the base
// part of the objects, a change in its size also moves the fields they add.
tqInternalClassMember s_tqxAttributeHolderMembers[] = {
    TQ_MEMBER("attributeGroups", &tqxAttributeGroupClass, nullptr, TYPE_SIMPLEARRAY, TYPE_STRUCT, 0, 0,
              tqxAttributeHolder, m_attributeGroups),
};

// The first of twenty vertex layouts. With four-byte reals and 16-byte vectors its members add up
// to 16 + 16 + 4 + 4 + 4 + 4 = 48 bytes, a multiple of 16, so position and normal stay aligned
// from one vertex of an array to the next. The members are plain numbers and vectors, without
// strings, arrays or pointers.
tqInternalClassMember s_tqxVertexP4N4C1T2Members[] = {
    TQ_MEMBER("position", nullptr, nullptr, TYPE_VECTOR4, TYPE_VOID, 0, 0, tqxVertexP4N4C1T2, m_position),
    TQ_MEMBER("normal", nullptr, nullptr, TYPE_VECTOR4, TYPE_VOID, 0, 0, tqxVertexP4N4C1T2, m_normal),
    TQ_MEMBER("diffuseA", nullptr, nullptr, TYPE_UINT32, TYPE_VOID, 0, 0, tqxVertexP4N4C1T2, m_diffuseA),
    TQ_MEMBER("u", nullptr, nullptr, TYPE_REAL, TYPE_VOID, 0, 0, tqxVertexP4N4C1T2, m_u),
    TQ_MEMBER("v", nullptr, nullptr, TYPE_REAL, TYPE_VOID, 0, 0, tqxVertexP4N4C1T2, m_v),
    TQ_MEMBER("diffuseB", nullptr, nullptr, TYPE_UINT32, TYPE_VOID, 0, 0, tqxVertexP4N4C1T2, m_diffuseB),
};

// Has four reals and no diffuse member. The sum is 32 + 16 = 48 bytes, the same as for
// tqxVertexP4N4C1T2, so the size of a vertex does not tell these two layouts apart; code has to go
// by the descriptor.
tqInternalClassMember s_tqxVertexP4N4T4Members[] = {
    TQ_MEMBER("position", nullptr, nullptr, TYPE_VECTOR4, TYPE_VOID, 0, 0, tqxVertexP4N4T4, m_position),
    TQ_MEMBER("normal", nullptr, nullptr, TYPE_VECTOR4, TYPE_VOID, 0, 0, tqxVertexP4N4T4, m_normal),
    TQ_MEMBER("u0", nullptr, nullptr, TYPE_REAL, TYPE_VOID, 0, 0, tqxVertexP4N4T4, m_u0),
    TQ_MEMBER("v0", nullptr, nullptr, TYPE_REAL, TYPE_VOID, 0, 0, tqxVertexP4N4T4, m_v0),
    TQ_MEMBER("u1", nullptr, nullptr, TYPE_REAL, TYPE_VOID, 0, 0, tqxVertexP4N4T4, m_u1),
    TQ_MEMBER("v1", nullptr, nullptr, TYPE_REAL, TYPE_VOID, 0, 0, tqxVertexP4N4T4, m_v1),
};

// Six reals stand between the two diffuse integers: 32 + 4 + 24 + 4 = 64 bytes with four-byte
// reals. Names are numbered from 0 here, while tqxVertexP4N4C1T2 has plain u and v, so a lookup by
// name has to allow for both spellings.
tqInternalClassMember s_tqxVertexP4N4C1T6Members[] = {
    TQ_MEMBER("position", nullptr, nullptr, TYPE_VECTOR4, TYPE_VOID, 0, 0, tqxVertexP4N4C1T6, m_position),
    TQ_MEMBER("normal", nullptr, nullptr, TYPE_VECTOR4, TYPE_VOID, 0, 0, tqxVertexP4N4C1T6, m_normal),
    TQ_MEMBER("diffuseA", nullptr, nullptr, TYPE_UINT32, TYPE_VOID, 0, 0, tqxVertexP4N4C1T6, m_diffuseA),
    TQ_MEMBER("u0", nullptr, nullptr, TYPE_REAL, TYPE_VOID, 0, 0, tqxVertexP4N4C1T6, m_u0),
    TQ_MEMBER("v0", nullptr, nullptr, TYPE_REAL, TYPE_VOID, 0, 0, tqxVertexP4N4C1T6, m_v0),
    TQ_MEMBER("u1", nullptr, nullptr, TYPE_REAL, TYPE_VOID, 0, 0, tqxVertexP4N4C1T6, m_u1),
    TQ_MEMBER("v1", nullptr, nullptr, TYPE_REAL, TYPE_VOID, 0, 0, tqxVertexP4N4C1T6, m_v1),
    TQ_MEMBER("u2", nullptr, nullptr, TYPE_REAL, TYPE_VOID, 0, 0, tqxVertexP4N4C1T6, m_u2),
    TQ_MEMBER("v2", nullptr, nullptr, TYPE_REAL, TYPE_VOID, 0, 0, tqxVertexP4N4C1T6, m_v2),
    TQ_MEMBER("diffuseB", nullptr, nullptr, TYPE_UINT32, TYPE_VOID, 0, 0, tqxVertexP4N4C1T6, m_diffuseB),
};

// Ten reals between diffuseA and diffuseB give 32 + 4 + 40 + 4 = 80 bytes. The first nine entries
// are in the same order as in tqxVertexP4N4C1T6, but diffuseB moves from index 9 there to index 13
// here, so it should be found by name and not by a fixed index.
tqInternalClassMember s_tqxVertexP4N4C1T10Members[] = {
    TQ_MEMBER("position", nullptr, nullptr, TYPE_VECTOR4, TYPE_VOID, 0, 0, tqxVertexP4N4C1T10, m_position),
    TQ_MEMBER("normal", nullptr, nullptr, TYPE_VECTOR4, TYPE_VOID, 0, 0, tqxVertexP4N4C1T10, m_normal),
    TQ_MEMBER("diffuseA", nullptr, nullptr, TYPE_UINT32, TYPE_VOID, 0, 0, tqxVertexP4N4C1T10, m_diffuseA),
    TQ_MEMBER("u0", nullptr, nullptr, TYPE_REAL, TYPE_VOID, 0, 0, tqxVertexP4N4C1T10, m_u0),
    TQ_MEMBER("v0", nullptr, nullptr, TYPE_REAL, TYPE_VOID, 0, 0, tqxVertexP4N4C1T10, m_v0),
    TQ_MEMBER("u1", nullptr, nullptr, TYPE_REAL, TYPE_VOID, 0, 0, tqxVertexP4N4C1T10, m_u1),
    TQ_MEMBER("v1", nullptr, nullptr, TYPE_REAL, TYPE_VOID, 0, 0, tqxVertexP4N4C1T10, m_v1),
    TQ_MEMBER("u2", nullptr, nullptr, TYPE_REAL, TYPE_VOID, 0, 0, tqxVertexP4N4C1T10, m_u2),
    TQ_MEMBER("v2", nullptr, nullptr, TYPE_REAL, TYPE_VOID, 0, 0, tqxVertexP4N4C1T10, m_v2),
    TQ_MEMBER("u3", nullptr, nullptr, TYPE_REAL, TYPE_VOID, 0, 0, tqxVertexP4N4C1T10, m_u3),
    TQ_MEMBER("v3", nullptr, nullptr, TYPE_REAL, TYPE_VOID, 0, 0, tqxVertexP4N4C1T10, m_v3),
    TQ_MEMBER("u4", nullptr, nullptr, TYPE_REAL, TYPE_VOID, 0, 0, tqxVertexP4N4C1T10, m_u4),
    TQ_MEMBER("v4", nullptr, nullptr, TYPE_REAL, TYPE_VOID, 0, 0, tqxVertexP4N4C1T10, m_v4),
    TQ_MEMBER("diffuseB", nullptr, nullptr, TYPE_UINT32, TYPE_VOID, 0, 0, tqxVertexP4N4C1T10, m_diffuseB),
};

// The members of tqxVertexP4N4C1T2 with tangent and binormal put in after normal, 32 bytes more
// and 80 in all. From that point on the positions differ: diffuseA is entry 2 in the shorter table
// and entry 4 here.
tqInternalClassMember s_tqxVertexP4N4T4B4C1T2Members[] = {
    TQ_MEMBER("position", nullptr, nullptr, TYPE_VECTOR4, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4C1T2, m_position),
    TQ_MEMBER("normal", nullptr, nullptr, TYPE_VECTOR4, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4C1T2, m_normal),
    TQ_MEMBER("tangent", nullptr, nullptr, TYPE_VECTOR4, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4C1T2, m_tangent),
    TQ_MEMBER("binormal", nullptr, nullptr, TYPE_VECTOR4, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4C1T2, m_binormal),
    TQ_MEMBER("diffuseA", nullptr, nullptr, TYPE_UINT32, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4C1T2, m_diffuseA),
    TQ_MEMBER("u", nullptr, nullptr, TYPE_REAL, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4C1T2, m_u),
    TQ_MEMBER("v", nullptr, nullptr, TYPE_REAL, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4C1T2, m_v),
    TQ_MEMBER("diffuseB", nullptr, nullptr, TYPE_UINT32, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4C1T2, m_diffuseB),
};

// The members of tqxVertexP4N4T4 with tangent and binormal after normal: 64 + 16 = 80 bytes.
// tqxVertexP4N4T4B4C1T2 comes to the same size with a different content, another pair that size
// alone cannot separate.
tqInternalClassMember s_tqxVertexP4N4T4B4T4Members[] = {
    TQ_MEMBER("position", nullptr, nullptr, TYPE_VECTOR4, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4T4, m_position),
    TQ_MEMBER("normal", nullptr, nullptr, TYPE_VECTOR4, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4T4, m_normal),
    TQ_MEMBER("tangent", nullptr, nullptr, TYPE_VECTOR4, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4T4, m_tangent),
    TQ_MEMBER("binormal", nullptr, nullptr, TYPE_VECTOR4, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4T4, m_binormal),
    TQ_MEMBER("u0", nullptr, nullptr, TYPE_REAL, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4T4, m_u0),
    TQ_MEMBER("v0", nullptr, nullptr, TYPE_REAL, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4T4, m_v0),
    TQ_MEMBER("u1", nullptr, nullptr, TYPE_REAL, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4T4, m_u1),
    TQ_MEMBER("v1", nullptr, nullptr, TYPE_REAL, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4T4, m_v1),
};

// Four vectors, an integer, six reals and a closing integer: 64 + 4 + 24 + 4 = 96 bytes with
// four-byte reals.
tqInternalClassMember s_tqxVertexP4N4T4B4C1T6Members[] = {
    TQ_MEMBER("position", nullptr, nullptr, TYPE_VECTOR4, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4C1T6, m_position),
    TQ_MEMBER("normal", nullptr, nullptr, TYPE_VECTOR4, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4C1T6, m_normal),
    TQ_MEMBER("tangent", nullptr, nullptr, TYPE_VECTOR4, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4C1T6, m_tangent),
    TQ_MEMBER("binormal", nullptr, nullptr, TYPE_VECTOR4, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4C1T6, m_binormal),
    TQ_MEMBER("diffuseA", nullptr, nullptr, TYPE_UINT32, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4C1T6, m_diffuseA),
    TQ_MEMBER("u0", nullptr, nullptr, TYPE_REAL, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4C1T6, m_u0),
    TQ_MEMBER("v0", nullptr, nullptr, TYPE_REAL, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4C1T6, m_v0),
    TQ_MEMBER("u1", nullptr, nullptr, TYPE_REAL, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4C1T6, m_u1),
    TQ_MEMBER("v1", nullptr, nullptr, TYPE_REAL, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4C1T6, m_v1),
    TQ_MEMBER("u2", nullptr, nullptr, TYPE_REAL, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4C1T6, m_u2),
    TQ_MEMBER("v2", nullptr, nullptr, TYPE_REAL, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4C1T6, m_v2),
    TQ_MEMBER("diffuseB", nullptr, nullptr, TYPE_UINT32, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4C1T6, m_diffuseB),
};

// Sixteen entries and 64 + 4 + 40 + 4 = 112 bytes, the largest of the eight layouts without
// weights or indices.
tqInternalClassMember s_tqxVertexP4N4T4B4C1T10Members[] = {
    TQ_MEMBER("position", nullptr, nullptr, TYPE_VECTOR4, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4C1T10,
              m_position),
    TQ_MEMBER("normal", nullptr, nullptr, TYPE_VECTOR4, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4C1T10, m_normal),
    TQ_MEMBER("tangent", nullptr, nullptr, TYPE_VECTOR4, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4C1T10, m_tangent),
    TQ_MEMBER("binormal", nullptr, nullptr, TYPE_VECTOR4, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4C1T10,
              m_binormal),
    TQ_MEMBER("diffuseA", nullptr, nullptr, TYPE_UINT32, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4C1T10, m_diffuseA),
    TQ_MEMBER("u0", nullptr, nullptr, TYPE_REAL, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4C1T10, m_u0),
    TQ_MEMBER("v0", nullptr, nullptr, TYPE_REAL, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4C1T10, m_v0),
    TQ_MEMBER("u1", nullptr, nullptr, TYPE_REAL, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4C1T10, m_u1),
    TQ_MEMBER("v1", nullptr, nullptr, TYPE_REAL, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4C1T10, m_v1),
    TQ_MEMBER("u2", nullptr, nullptr, TYPE_REAL, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4C1T10, m_u2),
    TQ_MEMBER("v2", nullptr, nullptr, TYPE_REAL, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4C1T10, m_v2),
    TQ_MEMBER("u3", nullptr, nullptr, TYPE_REAL, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4C1T10, m_u3),
    TQ_MEMBER("v3", nullptr, nullptr, TYPE_REAL, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4C1T10, m_v3),
    TQ_MEMBER("u4", nullptr, nullptr, TYPE_REAL, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4C1T10, m_u4),
    TQ_MEMBER("v4", nullptr, nullptr, TYPE_REAL, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4C1T10, m_v4),
    TQ_MEMBER("diffuseB", nullptr, nullptr, TYPE_UINT32, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4C1T10, m_diffuseB),
};

// weights and indices are one 32-bit integer each, where other layouts list eight one-byte members
// w0 to w3 and i0 to i3. Both forms take 8 bytes, but here a reader has to take the integers apart
// itself, and which byte comes first in memory depends on the host. qu and qv are 16-bit integers,
// so the sum is 32 + 4 + 4 + 4 + 2 + 2 = 48 bytes.
tqInternalClassMember s_tqxVertexP4N4W4I4C1Q2Members[] = {
    TQ_MEMBER("position", nullptr, nullptr, TYPE_VECTOR4, TYPE_VOID, 0, 0, tqxVertexP4N4W4I4C1Q2, m_position),
    TQ_MEMBER("normal", nullptr, nullptr, TYPE_VECTOR4, TYPE_VOID, 0, 0, tqxVertexP4N4W4I4C1Q2, m_normal),
    TQ_MEMBER("weights", nullptr, nullptr, TYPE_UINT32, TYPE_VOID, 0, 0, tqxVertexP4N4W4I4C1Q2, m_weights),
    TQ_MEMBER("indices", nullptr, nullptr, TYPE_UINT32, TYPE_VOID, 0, 0, tqxVertexP4N4W4I4C1Q2, m_indices),
    TQ_MEMBER("diffuse", nullptr, nullptr, TYPE_UINT32, TYPE_VOID, 0, 0, tqxVertexP4N4W4I4C1Q2, m_diffuse),
    TQ_MEMBER("qu", nullptr, nullptr, TYPE_INT16, TYPE_VOID, 0, 0, tqxVertexP4N4W4I4C1Q2, m_qu),
    TQ_MEMBER("qv", nullptr, nullptr, TYPE_INT16, TYPE_VOID, 0, 0, tqxVertexP4N4W4I4C1Q2, m_qv),
};

// Eight one-byte members follow normal. As there are eight of them, diffuseA can start at 32 + 8 =
// 40, a multiple of 4, without padding; a lone extra byte would cost three more of filler. The
// total is 32 + 8 + 4 + 16 + 4 = 64 bytes.
tqInternalClassMember s_tqxVertexP4N4W4I4C1T4Members[] = {
    TQ_MEMBER("position", nullptr, nullptr, TYPE_VECTOR4, TYPE_VOID, 0, 0, tqxVertexP4N4W4I4C1T4, m_position),
    TQ_MEMBER("normal", nullptr, nullptr, TYPE_VECTOR4, TYPE_VOID, 0, 0, tqxVertexP4N4W4I4C1T4, m_normal),
    TQ_MEMBER("w0", nullptr, nullptr, TYPE_UINT8, TYPE_VOID, 0, 0, tqxVertexP4N4W4I4C1T4, m_w0),
    TQ_MEMBER("w1", nullptr, nullptr, TYPE_UINT8, TYPE_VOID, 0, 0, tqxVertexP4N4W4I4C1T4, m_w1),
    TQ_MEMBER("w2", nullptr, nullptr, TYPE_UINT8, TYPE_VOID, 0, 0, tqxVertexP4N4W4I4C1T4, m_w2),
    TQ_MEMBER("w3", nullptr, nullptr, TYPE_UINT8, TYPE_VOID, 0, 0, tqxVertexP4N4W4I4C1T4, m_w3),
    TQ_MEMBER("i0", nullptr, nullptr, TYPE_UINT8, TYPE_VOID, 0, 0, tqxVertexP4N4W4I4C1T4, m_i0),
    TQ_MEMBER("i1", nullptr, nullptr, TYPE_UINT8, TYPE_VOID, 0, 0, tqxVertexP4N4W4I4C1T4, m_i1),
    TQ_MEMBER("i2", nullptr, nullptr, TYPE_UINT8, TYPE_VOID, 0, 0, tqxVertexP4N4W4I4C1T4, m_i2),
    TQ_MEMBER("i3", nullptr, nullptr, TYPE_UINT8, TYPE_VOID, 0, 0, tqxVertexP4N4W4I4C1T4, m_i3),
    TQ_MEMBER("diffuseA", nullptr, nullptr, TYPE_UINT32, TYPE_VOID, 0, 0, tqxVertexP4N4W4I4C1T4, m_diffuseA),
    TQ_MEMBER("u0", nullptr, nullptr, TYPE_REAL, TYPE_VOID, 0, 0, tqxVertexP4N4W4I4C1T4, m_u0),
    TQ_MEMBER("v0", nullptr, nullptr, TYPE_REAL, TYPE_VOID, 0, 0, tqxVertexP4N4W4I4C1T4, m_v0),
    TQ_MEMBER("u1", nullptr, nullptr, TYPE_REAL, TYPE_VOID, 0, 0, tqxVertexP4N4W4I4C1T4, m_u1),
    TQ_MEMBER("v1", nullptr, nullptr, TYPE_REAL, TYPE_VOID, 0, 0, tqxVertexP4N4W4I4C1T4, m_v1),
    TQ_MEMBER("diffuseB", nullptr, nullptr, TYPE_UINT32, TYPE_VOID, 0, 0, tqxVertexP4N4W4I4C1T4, m_diffuseB),
};

// The names are u0 and v0 although there is no second set, whereas tqxVertexP4N4C1T2 calls its two
// u and v. Code that finds members by name has to ask for the numbered form here. The size is 32 +
// 8 + 8 = 48 bytes, with no diffuse member.
tqInternalClassMember s_tqxVertexP4N4W4I4T2Members[] = {
    TQ_MEMBER("position", nullptr, nullptr, TYPE_VECTOR4, TYPE_VOID, 0, 0, tqxVertexP4N4W4I4T2, m_position),
    TQ_MEMBER("normal", nullptr, nullptr, TYPE_VECTOR4, TYPE_VOID, 0, 0, tqxVertexP4N4W4I4T2, m_normal),
    TQ_MEMBER("w0", nullptr, nullptr, TYPE_UINT8, TYPE_VOID, 0, 0, tqxVertexP4N4W4I4T2, m_w0),
    TQ_MEMBER("w1", nullptr, nullptr, TYPE_UINT8, TYPE_VOID, 0, 0, tqxVertexP4N4W4I4T2, m_w1),
    TQ_MEMBER("w2", nullptr, nullptr, TYPE_UINT8, TYPE_VOID, 0, 0, tqxVertexP4N4W4I4T2, m_w2),
    TQ_MEMBER("w3", nullptr, nullptr, TYPE_UINT8, TYPE_VOID, 0, 0, tqxVertexP4N4W4I4T2, m_w3),
    TQ_MEMBER("i0", nullptr, nullptr, TYPE_UINT8, TYPE_VOID, 0, 0, tqxVertexP4N4W4I4T2, m_i0),
    TQ_MEMBER("i1", nullptr, nullptr, TYPE_UINT8, TYPE_VOID, 0, 0, tqxVertexP4N4W4I4T2, m_i1),
    TQ_MEMBER("i2", nullptr, nullptr, TYPE_UINT8, TYPE_VOID, 0, 0, tqxVertexP4N4W4I4T2, m_i2),
    TQ_MEMBER("i3", nullptr, nullptr, TYPE_UINT8, TYPE_VOID, 0, 0, tqxVertexP4N4W4I4T2, m_i3),
    TQ_MEMBER("u0", nullptr, nullptr, TYPE_REAL, TYPE_VOID, 0, 0, tqxVertexP4N4W4I4T2, m_u0),
    TQ_MEMBER("v0", nullptr, nullptr, TYPE_REAL, TYPE_VOID, 0, 0, tqxVertexP4N4W4I4T2, m_v0),
};

// Without diffuse members the six reals follow the eight bytes directly, from byte 40: 32 + 8 + 24
// = 64 bytes, as large as tqxVertexP4N4W4I4C1T4.
tqInternalClassMember s_tqxVertexP4N4W4I4T6Members[] = {
    TQ_MEMBER("position", nullptr, nullptr, TYPE_VECTOR4, TYPE_VOID, 0, 0, tqxVertexP4N4W4I4T6, m_position),
    TQ_MEMBER("normal", nullptr, nullptr, TYPE_VECTOR4, TYPE_VOID, 0, 0, tqxVertexP4N4W4I4T6, m_normal),
    TQ_MEMBER("w0", nullptr, nullptr, TYPE_UINT8, TYPE_VOID, 0, 0, tqxVertexP4N4W4I4T6, m_w0),
    TQ_MEMBER("w1", nullptr, nullptr, TYPE_UINT8, TYPE_VOID, 0, 0, tqxVertexP4N4W4I4T6, m_w1),
    TQ_MEMBER("w2", nullptr, nullptr, TYPE_UINT8, TYPE_VOID, 0, 0, tqxVertexP4N4W4I4T6, m_w2),
    TQ_MEMBER("w3", nullptr, nullptr, TYPE_UINT8, TYPE_VOID, 0, 0, tqxVertexP4N4W4I4T6, m_w3),
    TQ_MEMBER("i0", nullptr, nullptr, TYPE_UINT8, TYPE_VOID, 0, 0, tqxVertexP4N4W4I4T6, m_i0),
    TQ_MEMBER("i1", nullptr, nullptr, TYPE_UINT8, TYPE_VOID, 0, 0, tqxVertexP4N4W4I4T6, m_i1),
    TQ_MEMBER("i2", nullptr, nullptr, TYPE_UINT8, TYPE_VOID, 0, 0, tqxVertexP4N4W4I4T6, m_i2),
    TQ_MEMBER("i3", nullptr, nullptr, TYPE_UINT8, TYPE_VOID, 0, 0, tqxVertexP4N4W4I4T6, m_i3),
    TQ_MEMBER("u0", nullptr, nullptr, TYPE_REAL, TYPE_VOID, 0, 0, tqxVertexP4N4W4I4T6, m_u0),
    TQ_MEMBER("v0", nullptr, nullptr, TYPE_REAL, TYPE_VOID, 0, 0, tqxVertexP4N4W4I4T6, m_v0),
    TQ_MEMBER("u1", nullptr, nullptr, TYPE_REAL, TYPE_VOID, 0, 0, tqxVertexP4N4W4I4T6, m_u1),
    TQ_MEMBER("v1", nullptr, nullptr, TYPE_REAL, TYPE_VOID, 0, 0, tqxVertexP4N4W4I4T6, m_v1),
    TQ_MEMBER("u2", nullptr, nullptr, TYPE_REAL, TYPE_VOID, 0, 0, tqxVertexP4N4W4I4T6, m_u2),
    TQ_MEMBER("v2", nullptr, nullptr, TYPE_REAL, TYPE_VOID, 0, 0, tqxVertexP4N4W4I4T6, m_v2),
};

// Twenty entries: two vectors, eight bytes, eight reals and the two diffuse integers around the
// reals. That makes 32 + 8 + 4 + 32 + 4 = 80 bytes with four-byte reals.
tqInternalClassMember s_tqxVertexP4N4W4I4C1T8Members[] = {
    TQ_MEMBER("position", nullptr, nullptr, TYPE_VECTOR4, TYPE_VOID, 0, 0, tqxVertexP4N4W4I4C1T8, m_position),
    TQ_MEMBER("normal", nullptr, nullptr, TYPE_VECTOR4, TYPE_VOID, 0, 0, tqxVertexP4N4W4I4C1T8, m_normal),
    TQ_MEMBER("w0", nullptr, nullptr, TYPE_UINT8, TYPE_VOID, 0, 0, tqxVertexP4N4W4I4C1T8, m_w0),
    TQ_MEMBER("w1", nullptr, nullptr, TYPE_UINT8, TYPE_VOID, 0, 0, tqxVertexP4N4W4I4C1T8, m_w1),
    TQ_MEMBER("w2", nullptr, nullptr, TYPE_UINT8, TYPE_VOID, 0, 0, tqxVertexP4N4W4I4C1T8, m_w2),
    TQ_MEMBER("w3", nullptr, nullptr, TYPE_UINT8, TYPE_VOID, 0, 0, tqxVertexP4N4W4I4C1T8, m_w3),
    TQ_MEMBER("i0", nullptr, nullptr, TYPE_UINT8, TYPE_VOID, 0, 0, tqxVertexP4N4W4I4C1T8, m_i0),
    TQ_MEMBER("i1", nullptr, nullptr, TYPE_UINT8, TYPE_VOID, 0, 0, tqxVertexP4N4W4I4C1T8, m_i1),
    TQ_MEMBER("i2", nullptr, nullptr, TYPE_UINT8, TYPE_VOID, 0, 0, tqxVertexP4N4W4I4C1T8, m_i2),
    TQ_MEMBER("i3", nullptr, nullptr, TYPE_UINT8, TYPE_VOID, 0, 0, tqxVertexP4N4W4I4C1T8, m_i3),
    TQ_MEMBER("diffuseA", nullptr, nullptr, TYPE_UINT32, TYPE_VOID, 0, 0, tqxVertexP4N4W4I4C1T8, m_diffuseA),
    TQ_MEMBER("u0", nullptr, nullptr, TYPE_REAL, TYPE_VOID, 0, 0, tqxVertexP4N4W4I4C1T8, m_u0),
    TQ_MEMBER("v0", nullptr, nullptr, TYPE_REAL, TYPE_VOID, 0, 0, tqxVertexP4N4W4I4C1T8, m_v0),
    TQ_MEMBER("u1", nullptr, nullptr, TYPE_REAL, TYPE_VOID, 0, 0, tqxVertexP4N4W4I4C1T8, m_u1),
    TQ_MEMBER("v1", nullptr, nullptr, TYPE_REAL, TYPE_VOID, 0, 0, tqxVertexP4N4W4I4C1T8, m_v1),
    TQ_MEMBER("u2", nullptr, nullptr, TYPE_REAL, TYPE_VOID, 0, 0, tqxVertexP4N4W4I4C1T8, m_u2),
    TQ_MEMBER("v2", nullptr, nullptr, TYPE_REAL, TYPE_VOID, 0, 0, tqxVertexP4N4W4I4C1T8, m_v2),
    TQ_MEMBER("u3", nullptr, nullptr, TYPE_REAL, TYPE_VOID, 0, 0, tqxVertexP4N4W4I4C1T8, m_u3),
    TQ_MEMBER("v3", nullptr, nullptr, TYPE_REAL, TYPE_VOID, 0, 0, tqxVertexP4N4W4I4C1T8, m_v3),
    TQ_MEMBER("diffuseB", nullptr, nullptr, TYPE_UINT32, TYPE_VOID, 0, 0, tqxVertexP4N4W4I4C1T8, m_diffuseB),
};

// Twelve reals, u0 to v5, the highest numbering in use; it occurs again in
// tqxVertexP4N4T4B4W4I4C1T12. The size is 32 + 8 + 4 + 48 + 4 = 96 bytes.
tqInternalClassMember s_tqxVertexP4N4W4I4C1T12Members[] = {
    TQ_MEMBER("position", nullptr, nullptr, TYPE_VECTOR4, TYPE_VOID, 0, 0, tqxVertexP4N4W4I4C1T12,
              m_position),
    TQ_MEMBER("normal", nullptr, nullptr, TYPE_VECTOR4, TYPE_VOID, 0, 0, tqxVertexP4N4W4I4C1T12, m_normal),
    TQ_MEMBER("w0", nullptr, nullptr, TYPE_UINT8, TYPE_VOID, 0, 0, tqxVertexP4N4W4I4C1T12, m_w0),
    TQ_MEMBER("w1", nullptr, nullptr, TYPE_UINT8, TYPE_VOID, 0, 0, tqxVertexP4N4W4I4C1T12, m_w1),
    TQ_MEMBER("w2", nullptr, nullptr, TYPE_UINT8, TYPE_VOID, 0, 0, tqxVertexP4N4W4I4C1T12, m_w2),
    TQ_MEMBER("w3", nullptr, nullptr, TYPE_UINT8, TYPE_VOID, 0, 0, tqxVertexP4N4W4I4C1T12, m_w3),
    TQ_MEMBER("i0", nullptr, nullptr, TYPE_UINT8, TYPE_VOID, 0, 0, tqxVertexP4N4W4I4C1T12, m_i0),
    TQ_MEMBER("i1", nullptr, nullptr, TYPE_UINT8, TYPE_VOID, 0, 0, tqxVertexP4N4W4I4C1T12, m_i1),
    TQ_MEMBER("i2", nullptr, nullptr, TYPE_UINT8, TYPE_VOID, 0, 0, tqxVertexP4N4W4I4C1T12, m_i2),
    TQ_MEMBER("i3", nullptr, nullptr, TYPE_UINT8, TYPE_VOID, 0, 0, tqxVertexP4N4W4I4C1T12, m_i3),
    TQ_MEMBER("diffuseA", nullptr, nullptr, TYPE_UINT32, TYPE_VOID, 0, 0, tqxVertexP4N4W4I4C1T12, m_diffuseA),
    TQ_MEMBER("u0", nullptr, nullptr, TYPE_REAL, TYPE_VOID, 0, 0, tqxVertexP4N4W4I4C1T12, m_u0),
    TQ_MEMBER("v0", nullptr, nullptr, TYPE_REAL, TYPE_VOID, 0, 0, tqxVertexP4N4W4I4C1T12, m_v0),
    TQ_MEMBER("u1", nullptr, nullptr, TYPE_REAL, TYPE_VOID, 0, 0, tqxVertexP4N4W4I4C1T12, m_u1),
    TQ_MEMBER("v1", nullptr, nullptr, TYPE_REAL, TYPE_VOID, 0, 0, tqxVertexP4N4W4I4C1T12, m_v1),
    TQ_MEMBER("u2", nullptr, nullptr, TYPE_REAL, TYPE_VOID, 0, 0, tqxVertexP4N4W4I4C1T12, m_u2),
    TQ_MEMBER("v2", nullptr, nullptr, TYPE_REAL, TYPE_VOID, 0, 0, tqxVertexP4N4W4I4C1T12, m_v2),
    TQ_MEMBER("u3", nullptr, nullptr, TYPE_REAL, TYPE_VOID, 0, 0, tqxVertexP4N4W4I4C1T12, m_u3),
    TQ_MEMBER("v3", nullptr, nullptr, TYPE_REAL, TYPE_VOID, 0, 0, tqxVertexP4N4W4I4C1T12, m_v3),
    TQ_MEMBER("u4", nullptr, nullptr, TYPE_REAL, TYPE_VOID, 0, 0, tqxVertexP4N4W4I4C1T12, m_u4),
    TQ_MEMBER("v4", nullptr, nullptr, TYPE_REAL, TYPE_VOID, 0, 0, tqxVertexP4N4W4I4C1T12, m_v4),
    TQ_MEMBER("u5", nullptr, nullptr, TYPE_REAL, TYPE_VOID, 0, 0, tqxVertexP4N4W4I4C1T12, m_u5),
    TQ_MEMBER("v5", nullptr, nullptr, TYPE_REAL, TYPE_VOID, 0, 0, tqxVertexP4N4W4I4C1T12, m_v5),
    TQ_MEMBER("diffuseB", nullptr, nullptr, TYPE_UINT32, TYPE_VOID, 0, 0, tqxVertexP4N4W4I4C1T12, m_diffuseB),
};

// The members of tqxVertexP4N4W4I4C1Q2 with tangent and binormal after normal: 64 + 4 + 4 + 4 + 2
// + 2 = 80 bytes. As in that layout there is a single member named diffuse, so a lookup of
// diffuseA finds nothing.
tqInternalClassMember s_tqxVertexP4N4T4B4W4I4C1Q2Members[] = {
    TQ_MEMBER("position", nullptr, nullptr, TYPE_VECTOR4, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4W4I4C1Q2,
              m_position),
    TQ_MEMBER("normal", nullptr, nullptr, TYPE_VECTOR4, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4W4I4C1Q2, m_normal),
    TQ_MEMBER("tangent", nullptr, nullptr, TYPE_VECTOR4, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4W4I4C1Q2,
              m_tangent),
    TQ_MEMBER("binormal", nullptr, nullptr, TYPE_VECTOR4, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4W4I4C1Q2,
              m_binormal),
    TQ_MEMBER("weights", nullptr, nullptr, TYPE_UINT32, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4W4I4C1Q2,
              m_weights),
    TQ_MEMBER("indices", nullptr, nullptr, TYPE_UINT32, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4W4I4C1Q2,
              m_indices),
    TQ_MEMBER("diffuse", nullptr, nullptr, TYPE_UINT32, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4W4I4C1Q2,
              m_diffuse),
    TQ_MEMBER("qu", nullptr, nullptr, TYPE_INT16, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4W4I4C1Q2, m_qu),
    TQ_MEMBER("qv", nullptr, nullptr, TYPE_INT16, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4W4I4C1Q2, m_qv),
};

// qu0 and qu1 pass a 2 in the argument that is 0 for qu and qv of the other layouts with 16-bit
// members. Counted as two 16-bit integers each, they bring the size to 64 + 4 + 4 + 4 + 4 = 80
// bytes, again a multiple of 16. There is no qv and no diffuse member here.
tqInternalClassMember s_tqxVertexP4N4T4B4W4I4Q4Members[] = {
    TQ_MEMBER("position", nullptr, nullptr, TYPE_VECTOR4, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4W4I4Q4,
              m_position),
    TQ_MEMBER("normal", nullptr, nullptr, TYPE_VECTOR4, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4W4I4Q4, m_normal),
    TQ_MEMBER("tangent", nullptr, nullptr, TYPE_VECTOR4, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4W4I4Q4, m_tangent),
    TQ_MEMBER("binormal", nullptr, nullptr, TYPE_VECTOR4, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4W4I4Q4,
              m_binormal),
    TQ_MEMBER("weights", nullptr, nullptr, TYPE_UINT32, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4W4I4Q4, m_weights),
    TQ_MEMBER("indices", nullptr, nullptr, TYPE_UINT32, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4W4I4Q4, m_indices),
    TQ_MEMBER("qu0", nullptr, nullptr, TYPE_INT16, TYPE_VOID, 2, 0, tqxVertexP4N4T4B4W4I4Q4, m_qu0),
    TQ_MEMBER("qu1", nullptr, nullptr, TYPE_INT16, TYPE_VOID, 2, 0, tqxVertexP4N4T4B4W4I4Q4, m_qu1),
};

// tqxVertexP4N4W4I4C1T4 with tangent and binormal after normal. The eight bytes start at 64
// instead of 32, and the size grows from 64 to 96 bytes.
tqInternalClassMember s_tqxVertexP4N4T4B4W4I4C1T4Members[] = {
    TQ_MEMBER("position", nullptr, nullptr, TYPE_VECTOR4, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4W4I4C1T4,
              m_position),
    TQ_MEMBER("normal", nullptr, nullptr, TYPE_VECTOR4, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4W4I4C1T4, m_normal),
    TQ_MEMBER("tangent", nullptr, nullptr, TYPE_VECTOR4, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4W4I4C1T4,
              m_tangent),
    TQ_MEMBER("binormal", nullptr, nullptr, TYPE_VECTOR4, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4W4I4C1T4,
              m_binormal),
    TQ_MEMBER("w0", nullptr, nullptr, TYPE_UINT8, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4W4I4C1T4, m_w0),
    TQ_MEMBER("w1", nullptr, nullptr, TYPE_UINT8, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4W4I4C1T4, m_w1),
    TQ_MEMBER("w2", nullptr, nullptr, TYPE_UINT8, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4W4I4C1T4, m_w2),
    TQ_MEMBER("w3", nullptr, nullptr, TYPE_UINT8, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4W4I4C1T4, m_w3),
    TQ_MEMBER("i0", nullptr, nullptr, TYPE_UINT8, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4W4I4C1T4, m_i0),
    TQ_MEMBER("i1", nullptr, nullptr, TYPE_UINT8, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4W4I4C1T4, m_i1),
    TQ_MEMBER("i2", nullptr, nullptr, TYPE_UINT8, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4W4I4C1T4, m_i2),
    TQ_MEMBER("i3", nullptr, nullptr, TYPE_UINT8, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4W4I4C1T4, m_i3),
    TQ_MEMBER("diffuseA", nullptr, nullptr, TYPE_UINT32, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4W4I4C1T4,
              m_diffuseA),
    TQ_MEMBER("u0", nullptr, nullptr, TYPE_REAL, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4W4I4C1T4, m_u0),
    TQ_MEMBER("v0", nullptr, nullptr, TYPE_REAL, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4W4I4C1T4, m_v0),
    TQ_MEMBER("u1", nullptr, nullptr, TYPE_REAL, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4W4I4C1T4, m_u1),
    TQ_MEMBER("v1", nullptr, nullptr, TYPE_REAL, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4W4I4C1T4, m_v1),
    TQ_MEMBER("diffuseB", nullptr, nullptr, TYPE_UINT32, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4W4I4C1T4,
              m_diffuseB),
};

// The reals follow the eight bytes without an integer between them: 64 + 8 + 24 = 96 bytes. That
// equals the size of tqxVertexP4N4T4B4W4I4C1T4, whose last 24 bytes hold two integers and four
// reals instead of six reals.
tqInternalClassMember s_tqxVertexP4N4T4B4W4I4T6Members[] = {
    TQ_MEMBER("position", nullptr, nullptr, TYPE_VECTOR4, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4W4I4T6,
              m_position),
    TQ_MEMBER("normal", nullptr, nullptr, TYPE_VECTOR4, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4W4I4T6, m_normal),
    TQ_MEMBER("tangent", nullptr, nullptr, TYPE_VECTOR4, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4W4I4T6, m_tangent),
    TQ_MEMBER("binormal", nullptr, nullptr, TYPE_VECTOR4, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4W4I4T6,
              m_binormal),
    TQ_MEMBER("w0", nullptr, nullptr, TYPE_UINT8, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4W4I4T6, m_w0),
    TQ_MEMBER("w1", nullptr, nullptr, TYPE_UINT8, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4W4I4T6, m_w1),
    TQ_MEMBER("w2", nullptr, nullptr, TYPE_UINT8, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4W4I4T6, m_w2),
    TQ_MEMBER("w3", nullptr, nullptr, TYPE_UINT8, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4W4I4T6, m_w3),
    TQ_MEMBER("i0", nullptr, nullptr, TYPE_UINT8, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4W4I4T6, m_i0),
    TQ_MEMBER("i1", nullptr, nullptr, TYPE_UINT8, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4W4I4T6, m_i1),
    TQ_MEMBER("i2", nullptr, nullptr, TYPE_UINT8, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4W4I4T6, m_i2),
    TQ_MEMBER("i3", nullptr, nullptr, TYPE_UINT8, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4W4I4T6, m_i3),
    TQ_MEMBER("u0", nullptr, nullptr, TYPE_REAL, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4W4I4T6, m_u0),
    TQ_MEMBER("v0", nullptr, nullptr, TYPE_REAL, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4W4I4T6, m_v0),
    TQ_MEMBER("u1", nullptr, nullptr, TYPE_REAL, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4W4I4T6, m_u1),
    TQ_MEMBER("v1", nullptr, nullptr, TYPE_REAL, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4W4I4T6, m_v1),
    TQ_MEMBER("u2", nullptr, nullptr, TYPE_REAL, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4W4I4T6, m_u2),
    TQ_MEMBER("v2", nullptr, nullptr, TYPE_REAL, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4W4I4T6, m_v2),
};

// Twenty-two entries adding up to 64 + 8 + 4 + 32 + 4 = 112 bytes. In these tables diffuseB closes
// the list, so whatever is added to the reals moves it further back.
tqInternalClassMember s_tqxVertexP4N4T4B4W4I4C1T8Members[] = {
    TQ_MEMBER("position", nullptr, nullptr, TYPE_VECTOR4, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4W4I4C1T8,
              m_position),
    TQ_MEMBER("normal", nullptr, nullptr, TYPE_VECTOR4, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4W4I4C1T8, m_normal),
    TQ_MEMBER("tangent", nullptr, nullptr, TYPE_VECTOR4, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4W4I4C1T8,
              m_tangent),
    TQ_MEMBER("binormal", nullptr, nullptr, TYPE_VECTOR4, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4W4I4C1T8,
              m_binormal),
    TQ_MEMBER("w0", nullptr, nullptr, TYPE_UINT8, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4W4I4C1T8, m_w0),
    TQ_MEMBER("w1", nullptr, nullptr, TYPE_UINT8, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4W4I4C1T8, m_w1),
    TQ_MEMBER("w2", nullptr, nullptr, TYPE_UINT8, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4W4I4C1T8, m_w2),
    TQ_MEMBER("w3", nullptr, nullptr, TYPE_UINT8, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4W4I4C1T8, m_w3),
    TQ_MEMBER("i0", nullptr, nullptr, TYPE_UINT8, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4W4I4C1T8, m_i0),
    TQ_MEMBER("i1", nullptr, nullptr, TYPE_UINT8, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4W4I4C1T8, m_i1),
    TQ_MEMBER("i2", nullptr, nullptr, TYPE_UINT8, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4W4I4C1T8, m_i2),
    TQ_MEMBER("i3", nullptr, nullptr, TYPE_UINT8, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4W4I4C1T8, m_i3),
    TQ_MEMBER("diffuseA", nullptr, nullptr, TYPE_UINT32, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4W4I4C1T8,
              m_diffuseA),
    TQ_MEMBER("u0", nullptr, nullptr, TYPE_REAL, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4W4I4C1T8, m_u0),
    TQ_MEMBER("v0", nullptr, nullptr, TYPE_REAL, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4W4I4C1T8, m_v0),
    TQ_MEMBER("u1", nullptr, nullptr, TYPE_REAL, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4W4I4C1T8, m_u1),
    TQ_MEMBER("v1", nullptr, nullptr, TYPE_REAL, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4W4I4C1T8, m_v1),
    TQ_MEMBER("u2", nullptr, nullptr, TYPE_REAL, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4W4I4C1T8, m_u2),
    TQ_MEMBER("v2", nullptr, nullptr, TYPE_REAL, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4W4I4C1T8, m_v2),
    TQ_MEMBER("u3", nullptr, nullptr, TYPE_REAL, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4W4I4C1T8, m_u3),
    TQ_MEMBER("v3", nullptr, nullptr, TYPE_REAL, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4W4I4C1T8, m_v3),
    TQ_MEMBER("diffuseB", nullptr, nullptr, TYPE_UINT32, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4W4I4C1T8,
              m_diffuseB),
};

// The largest layout, with 26 entries and 64 + 8 + 4 + 48 + 4 = 128 bytes for four-byte reals.
tqInternalClassMember s_tqxVertexP4N4T4B4W4I4C1T12Members[] = {
    TQ_MEMBER("position", nullptr, nullptr, TYPE_VECTOR4, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4W4I4C1T12,
              m_position),
    TQ_MEMBER("normal", nullptr, nullptr, TYPE_VECTOR4, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4W4I4C1T12,
              m_normal),
    TQ_MEMBER("tangent", nullptr, nullptr, TYPE_VECTOR4, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4W4I4C1T12,
              m_tangent),
    TQ_MEMBER("binormal", nullptr, nullptr, TYPE_VECTOR4, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4W4I4C1T12,
              m_binormal),
    TQ_MEMBER("w0", nullptr, nullptr, TYPE_UINT8, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4W4I4C1T12, m_w0),
    TQ_MEMBER("w1", nullptr, nullptr, TYPE_UINT8, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4W4I4C1T12, m_w1),
    TQ_MEMBER("w2", nullptr, nullptr, TYPE_UINT8, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4W4I4C1T12, m_w2),
    TQ_MEMBER("w3", nullptr, nullptr, TYPE_UINT8, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4W4I4C1T12, m_w3),
    TQ_MEMBER("i0", nullptr, nullptr, TYPE_UINT8, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4W4I4C1T12, m_i0),
    TQ_MEMBER("i1", nullptr, nullptr, TYPE_UINT8, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4W4I4C1T12, m_i1),
    TQ_MEMBER("i2", nullptr, nullptr, TYPE_UINT8, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4W4I4C1T12, m_i2),
    TQ_MEMBER("i3", nullptr, nullptr, TYPE_UINT8, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4W4I4C1T12, m_i3),
    TQ_MEMBER("diffuseA", nullptr, nullptr, TYPE_UINT32, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4W4I4C1T12,
              m_diffuseA),
    TQ_MEMBER("u0", nullptr, nullptr, TYPE_REAL, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4W4I4C1T12, m_u0),
    TQ_MEMBER("v0", nullptr, nullptr, TYPE_REAL, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4W4I4C1T12, m_v0),
    TQ_MEMBER("u1", nullptr, nullptr, TYPE_REAL, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4W4I4C1T12, m_u1),
    TQ_MEMBER("v1", nullptr, nullptr, TYPE_REAL, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4W4I4C1T12, m_v1),
    TQ_MEMBER("u2", nullptr, nullptr, TYPE_REAL, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4W4I4C1T12, m_u2),
    TQ_MEMBER("v2", nullptr, nullptr, TYPE_REAL, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4W4I4C1T12, m_v2),
    TQ_MEMBER("u3", nullptr, nullptr, TYPE_REAL, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4W4I4C1T12, m_u3),
    TQ_MEMBER("v3", nullptr, nullptr, TYPE_REAL, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4W4I4C1T12, m_v3),
    TQ_MEMBER("u4", nullptr, nullptr, TYPE_REAL, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4W4I4C1T12, m_u4),
    TQ_MEMBER("v4", nullptr, nullptr, TYPE_REAL, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4W4I4C1T12, m_v4),
    TQ_MEMBER("u5", nullptr, nullptr, TYPE_REAL, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4W4I4C1T12, m_u5),
    TQ_MEMBER("v5", nullptr, nullptr, TYPE_REAL, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4W4I4C1T12, m_v5),
    TQ_MEMBER("diffuseB", nullptr, nullptr, TYPE_UINT32, TYPE_VOID, 0, 0, tqxVertexP4N4T4B4W4I4C1T12,
              m_diffuseB),
};

// Describes both a 16-bit and a 32-bit index array, and nothing in the table says which of them is
// filled; a reader has to look at the arrays of the buffer at hand. A 16-bit index reaches up to
// 65535, so meshes with more vertices need indices32 or a base offset. length is a field of its
// own beside the counts of the arrays.
tqInternalClassMember s_tqxIndexBufferMembers[] = {
    TQ_MEMBER("indexType", nullptr, &s_tqxIndexBufferEnums[0], TYPE_ENUM, TYPE_INT8, 0, 0, tqxIndexBuffer,
              m_indexType),
    TQ_MEMBER("indices16", nullptr, nullptr, TYPE_SIMPLEARRAY, TYPE_UINT16, 0, 0, tqxIndexBuffer,
              m_indices16),
    TQ_MEMBER("indices32", nullptr, nullptr, TYPE_SIMPLEARRAY, TYPE_UINT32, 0, 0, tqxIndexBuffer,
              m_indices32),
    TQ_MEMBER("vertexBaseOffset", nullptr, nullptr, TYPE_UINT32, TYPE_VOID, 0, 0, tqxIndexBuffer,
              m_vertexBaseOffset),
    TQ_MEMBER("length", nullptr, nullptr, TYPE_UINT32, TYPE_VOID, 0, 0, tqxIndexBuffer, m_length),
};

// vertexData is located through m_vertexDataClass, so its name differs from that of the field,
// while elsewhere in these tables the name is the field without its prefix. A
// TYPE_HOMOGENEOUSARRAY has elements of one type that is chosen at run time, which is why the
// entry names no descriptor. vertexDesc points to a separate object, described by
// tqxVertexDescriptionClass.
tqInternalClassMember s_tqxVertexBufferMembers[] = {
    TQ_MEMBER("vertexData", nullptr, nullptr, TYPE_HOMOGENEOUSARRAY, TYPE_VOID, 0, 0, tqxVertexBuffer,
              m_vertexDataClass),
    TQ_MEMBER("vertexDesc", &tqxVertexDescriptionClass, nullptr, TYPE_POINTER, TYPE_STRUCT, 0, 0,
              tqxVertexBuffer, m_vertexDesc),
};

// The middle level of the attribute data: a holder has an array of groups, a group has a name and
// an array of attributes, and an attribute has a name and a value. At both levels the elements are
// structs lying in a row and not pointers.
tqInternalClassMember s_tqxAttributeGroupMembers[] = {
    TQ_MEMBER("name", nullptr, nullptr, TYPE_CSTRING, TYPE_VOID, 0, 0, tqxAttributeGroup, m_name),
    TQ_MEMBER("attributes", &tqxAttributeClass, nullptr, TYPE_SIMPLEARRAY, TYPE_STRUCT, 0, 0,
              tqxAttributeGroup, m_attributes),
};

// TYPE_ENUM alone does not give a width, so the second type tells how the value is stored, here in
// 16 bits. The element takes 4 + 2 + 2 = 8 bytes. As an example, byteOffset 16 with type 7 and
// usage 4 describes a normal of four floats that starts 16 bytes into the vertex.
tqInternalClassMember s_tqxVertexDescriptionElementDeclMembers[] = {
    TQ_MEMBER("byteOffset", nullptr, nullptr, TYPE_UINT32, TYPE_VOID, 0, 0, tqxVertexDescriptionElementDecl,
              m_byteOffset),
    TQ_MEMBER("type", nullptr, &s_tqxVertexDescriptionEnums[0], TYPE_ENUM, TYPE_UINT16, 0, 0,
              tqxVertexDescriptionElementDecl, m_type),
    TQ_MEMBER("usage", nullptr, &s_tqxVertexDescriptionEnums[1], TYPE_ENUM, TYPE_UINT16, 0, 0,
              tqxVertexDescriptionElementDecl, m_usage),
};

// decls is a TYPE_ARRAY, while the other arrays in these tables are a TYPE_SIMPLEARRAY, a bare
// pointer with a count, or the homogeneous vertexData. This container needs its destructor run,
// and that is what the special cleanup of tqxVertexDescriptionTypeInfo does.
tqInternalClassMember s_tqxVertexDescriptionMembers[] = {
    TQ_MEMBER("stride", nullptr, nullptr, TYPE_UINT32, TYPE_VOID, 0, 0, tqxVertexDescription, m_stride),
    TQ_MEMBER("decls", &tqxVertexDescriptionElementDeclClass, nullptr, TYPE_ARRAY, TYPE_STRUCT, 0, 0,
              tqxVertexDescription, m_decls),
};

// value is a variant, so attributes of different kinds can stand side by side in one array while
// the elements keep the same size.
tqInternalClassMember s_tqxAttributeMembers[] = {
    TQ_MEMBER("name", nullptr, nullptr, TYPE_CSTRING, TYPE_VOID, 0, 0, tqxAttribute, m_name),
    TQ_MEMBER("value", nullptr, nullptr, TYPE_VARIANT, TYPE_VOID, 0, 0, tqxAttribute, m_value),
};

} // namespace

// The arguments used here are the name, the parent descriptor, the size, an enum table and a
// member table with their counts, and the defaults block. constinit makes the compiler reject an
// initialiser that would have to run at start-up. The descriptors, which point at one another, are
// therefore complete before any dynamic initialisation begins, whatever the order of the
// translation units.
constinit tqClass tqxSceneClass("tqxScene", nullptr, sizeof(tqxScene), nullptr, 0, nullptr, 0,
                                s_tqxSceneMembers, TQ_ARRAY_COUNT(s_tqxSceneMembers), &s_tqxSceneDefaults,
                                nullptr, 0, 0);
// The parent is defined further down; a constant initialiser may take the address of an object
// that has so far only been declared. sizeof covers the inherited part as well, although the
// member table leaves it out.
constinit tqClass tqxMeshUserChannelInfoClass("tqxMeshUserChannelInfo", &tqxAttributeHolderClass,
                                              sizeof(tqxMeshUserChannelInfo), nullptr, 0, nullptr, 0,
                                              s_tqxMeshUserChannelInfoMembers,
                                              TQ_ARRAY_COUNT(s_tqxMeshUserChannelInfoMembers), nullptr,
                                              nullptr, 0, 0);
// The null after the member count stands where tqxSceneClass and tqxMaterialTextureStageClass pass
// their defaults block, so tqxMesh has no defaults. A block added later would need one offset for
// each of the two members.
constinit tqClass tqxMeshClass("tqxMesh", nullptr, sizeof(tqxMesh), nullptr, 0, nullptr, 0, s_tqxMeshMembers,
                               TQ_ARRAY_COUNT(s_tqxMeshMembers), nullptr, nullptr, 0, 0);
// The member table is named twice, once as the pointer and once inside TQ_ARRAY_COUNT. When a
// descriptor is copied as a pattern, both have to be changed: a count taken from another table
// compiles but describes too few or too many members.
constinit tqClass tqxSkinBindingClass("tqxSkinBinding", nullptr, sizeof(tqxSkinBinding), nullptr, 0, nullptr,
                                      0, s_tqxSkinBindingMembers, TQ_ARRAY_COUNT(s_tqxSkinBindingMembers),
                                      nullptr, nullptr, 0, 0);
// The name is a string literal with no tie to the C++ identifier. Renaming the struct leaves the
// text here and in tqxTextureFileTypeInfo as it was, and the two strings have to be kept equal by
// hand.
constinit tqClass tqxTextureFileClass("tqxTextureFile", nullptr, sizeof(tqxTextureFile), nullptr, 0, nullptr,
                                      0, s_tqxTextureFileMembers, TQ_ARRAY_COUNT(s_tqxTextureFileMembers),
                                      nullptr, nullptr, 0, 0);
constinit tqClass tqxTextureInplaceClass("tqxTextureInplace", nullptr, sizeof(tqxTextureInplace), nullptr, 0,
                                         nullptr, 0, s_tqxTextureInplaceMembers,
                                         TQ_ARRAY_COUNT(s_tqxTextureInplaceMembers), nullptr, nullptr, 0, 0);
// The defaults block has a type of its own, different from SceneDefaults. What the two share is
// the list of offsets at the start, one for each member, and a reader has to go by that list and
// the member count to find the values.
constinit tqClass tqxMaterialTextureStageClass("tqxMaterialTextureStage", nullptr,
                                               sizeof(tqxMaterialTextureStage), nullptr, 0, nullptr, 0,
                                               s_tqxMaterialTextureStageMembers,
                                               TQ_ARRAY_COUNT(s_tqxMaterialTextureStageMembers),
                                               &s_tqxMaterialTextureStageDefaults, nullptr, 0, 0);
// Passes the table with the TextureType enum although tqxMaterial has no enum member itself:
// usageHint of the texture stage points into this table. The parent means that a material carries
// attribute groups in addition to the eight members listed.
constinit tqClass tqxMaterialClass("tqxMaterial", &tqxAttributeHolderClass, sizeof(tqxMaterial), nullptr, 0,
                                   s_tqxMaterialEnums, TQ_ARRAY_COUNT(s_tqxMaterialEnums),
                                   s_tqxMaterialMembers, TQ_ARRAY_COUNT(s_tqxMaterialMembers), nullptr,
                                   nullptr, 0, 0);
// Here the enum belongs to the class that uses it: the type member in s_tqxLightMembers points
// into the same table that is passed as the light's enums.
constinit tqClass tqxLightClass("tqxLight", nullptr, sizeof(tqxLight), nullptr, 0, s_tqxLightEnums,
                                TQ_ARRAY_COUNT(s_tqxLightEnums), s_tqxLightMembers,
                                TQ_ARRAY_COUNT(s_tqxLightMembers), nullptr, nullptr, 0, 0);
// leftHanded is the last member and a bool; sizeof also counts the padding behind it, which a sum
// over the member table would miss.
constinit tqClass tqxCameraClass("tqxCamera", nullptr, sizeof(tqxCamera), nullptr, 0, nullptr, 0,
                                 s_tqxCameraMembers, TQ_ARRAY_COUNT(s_tqxCameraMembers), nullptr, nullptr, 0,
                                 0);
// The parent argument repeats what the struct declares as its base. Nothing derives one from the
// other, so a change of base class has to be made here too, or the inherited member is lost from
// the description.
constinit tqClass tqxNodeSelectionSetClass("tqxNodeSelectionSet", &tqxAttributeHolderClass,
                                           sizeof(tqxNodeSelectionSet), nullptr, 0, nullptr, 0,
                                           s_tqxNodeSelectionSetMembers,
                                           TQ_ARRAY_COUNT(s_tqxNodeSelectionSetMembers), nullptr, nullptr, 0,
                                           0);
// Has no parent: tqxNodeAnnotationData is a plain struct without a base, unlike the nodes that
// hold arrays of it.
constinit tqClass tqxNodeAnnotationDataClass("tqxNodeAnnotationData", nullptr, sizeof(tqxNodeAnnotationData),
                                             nullptr, 0, nullptr, 0, s_tqxNodeAnnotationDataMembers,
                                             TQ_ARRAY_COUNT(s_tqxNodeAnnotationDataMembers), nullptr, nullptr,
                                             0, 0);
// The target of four member entries: rootNode of the scene, children of the node itself,
// selectedNodes of a selection set and mapping of a skin binding. They share this one object, so a
// change to s_tqxNodeMembers applies wherever a node is reached.
constinit tqClass tqxNodeClass("tqxNode", &tqxAttributeHolderClass, sizeof(tqxNode), nullptr, 0, nullptr, 0,
                               s_tqxNodeMembers, TQ_ARRAY_COUNT(s_tqxNodeMembers), nullptr, nullptr, 0, 0);
constinit tqClass tqxMeshSectionClass("tqxMeshSection", nullptr, sizeof(tqxMeshSection), nullptr, 0, nullptr,
                                      0, s_tqxMeshSectionMembers, TQ_ARRAY_COUNT(s_tqxMeshSectionMembers),
                                      nullptr, nullptr, 0, 0);
// The parent of four descriptors above and itself without one. A walk up from tqxNodeClass
// therefore takes one step to this object and ends at the null after it.
constinit tqClass tqxAttributeHolderClass("tqxAttributeHolder", nullptr, sizeof(tqxAttributeHolder), nullptr,
                                          0, nullptr, 0, s_tqxAttributeHolderMembers,
                                          TQ_ARRAY_COUNT(s_tqxAttributeHolderMembers), nullptr, nullptr, 0,
                                          0);
// The last argument is 1 here. Among these descriptors it is 1 exactly where the member table has
// both diffuseA and diffuseB, and 0 in the rest. When a new descriptor is made from a neighbour,
// this number needs a look as well as the names.
constinit tqClass tqxVertexP4N4C1T2Class("tqxVertexP4N4C1T2", nullptr, sizeof(tqxVertexP4N4C1T2), nullptr, 0,
                                         nullptr, 0, s_tqxVertexP4N4C1T2Members,
                                         TQ_ARRAY_COUNT(s_tqxVertexP4N4C1T2Members), nullptr, nullptr, 0, 1);
// Ends in 0, as the layout has no diffuseA and diffuseB.
constinit tqClass tqxVertexP4N4T4Class("tqxVertexP4N4T4", nullptr, sizeof(tqxVertexP4N4T4), nullptr, 0,
                                       nullptr, 0, s_tqxVertexP4N4T4Members,
                                       TQ_ARRAY_COUNT(s_tqxVertexP4N4T4Members), nullptr, nullptr, 0, 0);
constinit tqClass tqxVertexP4N4C1T6Class("tqxVertexP4N4C1T6", nullptr, sizeof(tqxVertexP4N4C1T6), nullptr, 0,
                                         nullptr, 0, s_tqxVertexP4N4C1T6Members,
                                         TQ_ARRAY_COUNT(s_tqxVertexP4N4C1T6Members), nullptr, nullptr, 0, 1);
constinit tqClass tqxVertexP4N4C1T10Class("tqxVertexP4N4C1T10", nullptr, sizeof(tqxVertexP4N4C1T10), nullptr,
                                          0, nullptr, 0, s_tqxVertexP4N4C1T10Members,
                                          TQ_ARRAY_COUNT(s_tqxVertexP4N4C1T10Members), nullptr, nullptr, 0,
                                          1);
constinit tqClass tqxVertexP4N4T4B4C1T2Class("tqxVertexP4N4T4B4C1T2", nullptr, sizeof(tqxVertexP4N4T4B4C1T2),
                                             nullptr, 0, nullptr, 0, s_tqxVertexP4N4T4B4C1T2Members,
                                             TQ_ARRAY_COUNT(s_tqxVertexP4N4T4B4C1T2Members), nullptr, nullptr,
                                             0, 1);
constinit tqClass tqxVertexP4N4T4B4T4Class("tqxVertexP4N4T4B4T4", nullptr, sizeof(tqxVertexP4N4T4B4T4),
                                           nullptr, 0, nullptr, 0, s_tqxVertexP4N4T4B4T4Members,
                                           TQ_ARRAY_COUNT(s_tqxVertexP4N4T4B4T4Members), nullptr, nullptr, 0,
                                           0);
constinit tqClass tqxVertexP4N4T4B4C1T6Class("tqxVertexP4N4T4B4C1T6", nullptr, sizeof(tqxVertexP4N4T4B4C1T6),
                                             nullptr, 0, nullptr, 0, s_tqxVertexP4N4T4B4C1T6Members,
                                             TQ_ARRAY_COUNT(s_tqxVertexP4N4T4B4C1T6Members), nullptr, nullptr,
                                             0, 1);
constinit tqClass tqxVertexP4N4T4B4C1T10Class("tqxVertexP4N4T4B4C1T10", nullptr,
                                              sizeof(tqxVertexP4N4T4B4C1T10), nullptr, 0, nullptr, 0,
                                              s_tqxVertexP4N4T4B4C1T10Members,
                                              TQ_ARRAY_COUNT(s_tqxVertexP4N4T4B4C1T10Members), nullptr,
                                              nullptr, 0, 1);
// Ends in 0 although the layout has a colour, because that is a single member named diffuse and
// not the diffuseA and diffuseB of the layouts that end in 1.
constinit tqClass tqxVertexP4N4W4I4C1Q2Class("tqxVertexP4N4W4I4C1Q2", nullptr, sizeof(tqxVertexP4N4W4I4C1Q2),
                                             nullptr, 0, nullptr, 0, s_tqxVertexP4N4W4I4C1Q2Members,
                                             TQ_ARRAY_COUNT(s_tqxVertexP4N4W4I4C1Q2Members), nullptr, nullptr,
                                             0, 0);
constinit tqClass tqxVertexP4N4W4I4C1T4Class("tqxVertexP4N4W4I4C1T4", nullptr, sizeof(tqxVertexP4N4W4I4C1T4),
                                             nullptr, 0, nullptr, 0, s_tqxVertexP4N4W4I4C1T4Members,
                                             TQ_ARRAY_COUNT(s_tqxVertexP4N4W4I4C1T4Members), nullptr, nullptr,
                                             0, 1);
constinit tqClass tqxVertexP4N4W4I4T2Class("tqxVertexP4N4W4I4T2", nullptr, sizeof(tqxVertexP4N4W4I4T2),
                                           nullptr, 0, nullptr, 0, s_tqxVertexP4N4W4I4T2Members,
                                           TQ_ARRAY_COUNT(s_tqxVertexP4N4W4I4T2Members), nullptr, nullptr, 0,
                                           0);
constinit tqClass tqxVertexP4N4W4I4T6Class("tqxVertexP4N4W4I4T6", nullptr, sizeof(tqxVertexP4N4W4I4T6),
                                           nullptr, 0, nullptr, 0, s_tqxVertexP4N4W4I4T6Members,
                                           TQ_ARRAY_COUNT(s_tqxVertexP4N4W4I4T6Members), nullptr, nullptr, 0,
                                           0);
constinit tqClass tqxVertexP4N4W4I4C1T8Class("tqxVertexP4N4W4I4C1T8", nullptr, sizeof(tqxVertexP4N4W4I4C1T8),
                                             nullptr, 0, nullptr, 0, s_tqxVertexP4N4W4I4C1T8Members,
                                             TQ_ARRAY_COUNT(s_tqxVertexP4N4W4I4C1T8Members), nullptr, nullptr,
                                             0, 1);
constinit tqClass tqxVertexP4N4W4I4C1T12Class("tqxVertexP4N4W4I4C1T12", nullptr,
                                              sizeof(tqxVertexP4N4W4I4C1T12), nullptr, 0, nullptr, 0,
                                              s_tqxVertexP4N4W4I4C1T12Members,
                                              TQ_ARRAY_COUNT(s_tqxVertexP4N4W4I4C1T12Members), nullptr,
                                              nullptr, 0, 1);
constinit tqClass tqxVertexP4N4T4B4W4I4C1Q2Class("tqxVertexP4N4T4B4W4I4C1Q2", nullptr,
                                                 sizeof(tqxVertexP4N4T4B4W4I4C1Q2), nullptr, 0, nullptr, 0,
                                                 s_tqxVertexP4N4T4B4W4I4C1Q2Members,
                                                 TQ_ARRAY_COUNT(s_tqxVertexP4N4T4B4W4I4C1Q2Members), nullptr,
                                                 nullptr, 0, 0);
// Like the two layouts with qu and qv, this one ends in 0; it has no diffuse member at all.
constinit tqClass tqxVertexP4N4T4B4W4I4Q4Class("tqxVertexP4N4T4B4W4I4Q4", nullptr,
                                               sizeof(tqxVertexP4N4T4B4W4I4Q4), nullptr, 0, nullptr, 0,
                                               s_tqxVertexP4N4T4B4W4I4Q4Members,
                                               TQ_ARRAY_COUNT(s_tqxVertexP4N4T4B4W4I4Q4Members), nullptr,
                                               nullptr, 0, 0);
constinit tqClass tqxVertexP4N4T4B4W4I4C1T4Class("tqxVertexP4N4T4B4W4I4C1T4", nullptr,
                                                 sizeof(tqxVertexP4N4T4B4W4I4C1T4), nullptr, 0, nullptr, 0,
                                                 s_tqxVertexP4N4T4B4W4I4C1T4Members,
                                                 TQ_ARRAY_COUNT(s_tqxVertexP4N4T4B4W4I4C1T4Members), nullptr,
                                                 nullptr, 0, 1);
constinit tqClass tqxVertexP4N4T4B4W4I4T6Class("tqxVertexP4N4T4B4W4I4T6", nullptr,
                                               sizeof(tqxVertexP4N4T4B4W4I4T6), nullptr, 0, nullptr, 0,
                                               s_tqxVertexP4N4T4B4W4I4T6Members,
                                               TQ_ARRAY_COUNT(s_tqxVertexP4N4T4B4W4I4T6Members), nullptr,
                                               nullptr, 0, 0);
constinit tqClass tqxVertexP4N4T4B4W4I4C1T8Class("tqxVertexP4N4T4B4W4I4C1T8", nullptr,
                                                 sizeof(tqxVertexP4N4T4B4W4I4C1T8), nullptr, 0, nullptr, 0,
                                                 s_tqxVertexP4N4T4B4W4I4C1T8Members,
                                                 TQ_ARRAY_COUNT(s_tqxVertexP4N4T4B4W4I4C1T8Members), nullptr,
                                                 nullptr, 0, 1);
// The size comes from sizeof and not from the sum of the members, so it stays right if the
// compiler adds padding or the width of a real changes.
constinit tqClass tqxVertexP4N4T4B4W4I4C1T12Class("tqxVertexP4N4T4B4W4I4C1T12", nullptr,
                                                  sizeof(tqxVertexP4N4T4B4W4I4C1T12), nullptr, 0, nullptr, 0,
                                                  s_tqxVertexP4N4T4B4W4I4C1T12Members,
                                                  TQ_ARRAY_COUNT(s_tqxVertexP4N4T4B4W4I4C1T12Members),
                                                  nullptr, nullptr, 0, 1);
// Besides the members this passes the IndexType enum, so code that holds only the descriptor can
// turn a stored 2 into INDEX_TYPE_TRI_STRIP.
constinit tqClass tqxIndexBufferClass("tqxIndexBuffer", nullptr, sizeof(tqxIndexBuffer), nullptr, 0,
                                      s_tqxIndexBufferEnums, TQ_ARRAY_COUNT(s_tqxIndexBufferEnums),
                                      s_tqxIndexBufferMembers, TQ_ARRAY_COUNT(s_tqxIndexBufferMembers),
                                      nullptr, nullptr, 0, 0);
// The size is that of the buffer object alone. The size of one vertex has to come from the
// descriptor of the element type, for example 48 bytes for tqxVertexP4N4C1T2 with four-byte reals.
constinit tqClass tqxVertexBufferClass("tqxVertexBuffer", nullptr, sizeof(tqxVertexBuffer), nullptr, 0,
                                       nullptr, 0, s_tqxVertexBufferMembers,
                                       TQ_ARRAY_COUNT(s_tqxVertexBufferMembers), nullptr, nullptr, 0, 0);
constinit tqClass tqxAttributeGroupClass("tqxAttributeGroup", nullptr, sizeof(tqxAttributeGroup), nullptr, 0,
                                         nullptr, 0, s_tqxAttributeGroupMembers,
                                         TQ_ARRAY_COUNT(s_tqxAttributeGroupMembers), nullptr, nullptr, 0, 0);
// Passes no enum table although two of its members are enums: DataType and DataUsage are listed
// with tqxVertexDescriptionClass below. Code that searches this descriptor's own enums will not
// find them and has to follow the pointer in the member entry.
constinit tqClass tqxVertexDescriptionElementDeclClass(
    "tqxVertexDescriptionElementDecl", nullptr, sizeof(tqxVertexDescriptionElementDecl), nullptr, 0, nullptr,
    0, s_tqxVertexDescriptionElementDeclMembers, TQ_ARRAY_COUNT(s_tqxVertexDescriptionElementDeclMembers),
    nullptr, nullptr, 0, 0);
// Owns the two enum lists that the element struct points into, while none of its own members is an
// enum. The enum count is 2 and the member count is 2 as well, but they come from different tables
// and change independently.
constinit tqClass tqxVertexDescriptionClass("tqxVertexDescription", nullptr, sizeof(tqxVertexDescription),
                                            nullptr, 0, s_tqxVertexDescriptionEnums,
                                            TQ_ARRAY_COUNT(s_tqxVertexDescriptionEnums),
                                            s_tqxVertexDescriptionMembers,
                                            TQ_ARRAY_COUNT(s_tqxVertexDescriptionMembers), nullptr, nullptr,
                                            0, 0);
// Carries the Hint enum next to a member table of two entries, name and value. Both counts come
// from their own arrays.
constinit tqClass tqxAttributeClass("tqxAttribute", nullptr, sizeof(tqxAttribute), nullptr, 0,
                                    s_tqxAttributeEnums, TQ_ARRAY_COUNT(s_tqxAttributeEnums),
                                    s_tqxAttributeMembers, TQ_ARRAY_COUNT(s_tqxAttributeMembers), nullptr,
                                    nullptr, 0, 0);

namespace
{
// Stands in for a cleanup where there is nothing to undo, so that the type infos hold a function
// that can be called and not a null. It fits structs made of numbers and plain pointers; one that
// gains a member with a destructor needs a function like the one below.
void cleanupNothing(void*) {}

// Destroys in place, without freeing the object (which belongs to whoever loaded it).
void cleanupVertexDescription(void* object)
{
    // A null object is accepted and has no effect.
    if (object != nullptr)
    {
        // The destructor is called by hand because the array in m_decls has to be released. The
        // cast is unchecked, so the pointer must lead to a constructed tqxVertexDescription.
        // Afterwards the object's life is over: it must not be read or cleaned up a second time,
        // although its memory is still there.
        static_cast<tqxVertexDescription*>(object)->~tqxVertexDescription();
    }
}
} // namespace

// Each record holds the name, a null, the cleanup function and another null. For the scene the
// cleanup does nothing, in keeping with the rule that a scene does not own what it points to:
// nodes, meshes and the rest are left alone when the scene is cleaned up.
tqTypeInfo tqxSceneTypeInfo = {"tqxScene", nullptr, &cleanupNothing, nullptr};
tqTypeInfo tqxMeshUserChannelInfoTypeInfo = {"tqxMeshUserChannelInfo", nullptr, &cleanupNothing, nullptr};
tqTypeInfo tqxMeshTypeInfo = {"tqxMesh", nullptr, &cleanupNothing, nullptr};
tqTypeInfo tqxSkinBindingTypeInfo = {"tqxSkinBinding", nullptr, &cleanupNothing, nullptr};
tqTypeInfo tqxTextureFileTypeInfo = {"tqxTextureFile", nullptr, &cleanupNothing, nullptr};
tqTypeInfo tqxTextureInplaceTypeInfo = {"tqxTextureInplace", nullptr, &cleanupNothing, nullptr};
tqTypeInfo tqxMaterialTextureStageTypeInfo = {"tqxMaterialTextureStage", nullptr, &cleanupNothing, nullptr};
tqTypeInfo tqxMaterialTypeInfo = {"tqxMaterial", nullptr, &cleanupNothing, nullptr};
tqTypeInfo tqxLightTypeInfo = {"tqxLight", nullptr, &cleanupNothing, nullptr};
tqTypeInfo tqxCameraTypeInfo = {"tqxCamera", nullptr, &cleanupNothing, nullptr};
tqTypeInfo tqxNodeSelectionSetTypeInfo = {"tqxNodeSelectionSet", nullptr, &cleanupNothing, nullptr};
tqTypeInfo tqxNodeAnnotationDataTypeInfo = {"tqxNodeAnnotationData", nullptr, &cleanupNothing, nullptr};
// Cleaning up a node does not touch its children or its key frames, so nothing is cleaned up twice
// when several parents or selection sets refer to the same node.
tqTypeInfo tqxNodeTypeInfo = {"tqxNode", nullptr, &cleanupNothing, nullptr};
tqTypeInfo tqxMeshSectionTypeInfo = {"tqxMeshSection", nullptr, &cleanupNothing, nullptr};
tqTypeInfo tqxAttributeHolderTypeInfo = {"tqxAttributeHolder", nullptr, &cleanupNothing, nullptr};
// This and the records of the other vertex layouts use the empty cleanup, as the members listed
// for a vertex are numbers and vectors without storage of their own.
tqTypeInfo tqxVertexP4N4C1T2TypeInfo = {"tqxVertexP4N4C1T2", nullptr, &cleanupNothing, nullptr};
tqTypeInfo tqxVertexP4N4T4TypeInfo = {"tqxVertexP4N4T4", nullptr, &cleanupNothing, nullptr};
tqTypeInfo tqxVertexP4N4C1T6TypeInfo = {"tqxVertexP4N4C1T6", nullptr, &cleanupNothing, nullptr};
tqTypeInfo tqxVertexP4N4C1T10TypeInfo = {"tqxVertexP4N4C1T10", nullptr, &cleanupNothing, nullptr};
tqTypeInfo tqxVertexP4N4T4B4C1T2TypeInfo = {"tqxVertexP4N4T4B4C1T2", nullptr, &cleanupNothing, nullptr};
tqTypeInfo tqxVertexP4N4T4B4T4TypeInfo = {"tqxVertexP4N4T4B4T4", nullptr, &cleanupNothing, nullptr};
tqTypeInfo tqxVertexP4N4T4B4C1T6TypeInfo = {"tqxVertexP4N4T4B4C1T6", nullptr, &cleanupNothing, nullptr};
tqTypeInfo tqxVertexP4N4T4B4C1T10TypeInfo = {"tqxVertexP4N4T4B4C1T10", nullptr, &cleanupNothing, nullptr};
tqTypeInfo tqxVertexP4N4W4I4C1Q2TypeInfo = {"tqxVertexP4N4W4I4C1Q2", nullptr, &cleanupNothing, nullptr};
tqTypeInfo tqxVertexP4N4W4I4C1T4TypeInfo = {"tqxVertexP4N4W4I4C1T4", nullptr, &cleanupNothing, nullptr};
tqTypeInfo tqxVertexP4N4W4I4T2TypeInfo = {"tqxVertexP4N4W4I4T2", nullptr, &cleanupNothing, nullptr};
tqTypeInfo tqxVertexP4N4W4I4T6TypeInfo = {"tqxVertexP4N4W4I4T6", nullptr, &cleanupNothing, nullptr};
tqTypeInfo tqxVertexP4N4W4I4C1T8TypeInfo = {"tqxVertexP4N4W4I4C1T8", nullptr, &cleanupNothing, nullptr};
tqTypeInfo tqxVertexP4N4W4I4C1T12TypeInfo = {"tqxVertexP4N4W4I4C1T12", nullptr, &cleanupNothing, nullptr};
tqTypeInfo tqxVertexP4N4T4B4W4I4C1Q2TypeInfo = {"tqxVertexP4N4T4B4W4I4C1Q2", nullptr, &cleanupNothing,
                                                nullptr};
tqTypeInfo tqxVertexP4N4T4B4W4I4Q4TypeInfo = {"tqxVertexP4N4T4B4W4I4Q4", nullptr, &cleanupNothing, nullptr};
tqTypeInfo tqxVertexP4N4T4B4W4I4C1T4TypeInfo = {"tqxVertexP4N4T4B4W4I4C1T4", nullptr, &cleanupNothing,
                                                nullptr};
tqTypeInfo tqxVertexP4N4T4B4W4I4T6TypeInfo = {"tqxVertexP4N4T4B4W4I4T6", nullptr, &cleanupNothing, nullptr};
tqTypeInfo tqxVertexP4N4T4B4W4I4C1T8TypeInfo = {"tqxVertexP4N4T4B4W4I4C1T8", nullptr, &cleanupNothing,
                                                nullptr};
tqTypeInfo tqxVertexP4N4T4B4W4I4C1T12TypeInfo = {"tqxVertexP4N4T4B4W4I4C1T12", nullptr, &cleanupNothing,
                                                 nullptr};
tqTypeInfo tqxIndexBufferTypeInfo = {"tqxIndexBuffer", nullptr, &cleanupNothing, nullptr};
tqTypeInfo tqxVertexBufferTypeInfo = {"tqxVertexBuffer", nullptr, &cleanupNothing, nullptr};
tqTypeInfo tqxAttributeGroupTypeInfo = {"tqxAttributeGroup", nullptr, &cleanupNothing, nullptr};
tqTypeInfo tqxVertexDescriptionElementDeclTypeInfo = {"tqxVertexDescriptionElementDecl", nullptr,
                                                      &cleanupNothing, nullptr};
// The one record with a cleanup that does something, because decls is a container. With
// cleanupNothing here, whatever storage the container owns would not be released when a
// description is discarded.
tqTypeInfo tqxVertexDescriptionTypeInfo = {"tqxVertexDescription", nullptr, &cleanupVertexDescription,
                                           nullptr};
tqTypeInfo tqxAttributeTypeInfo = {"tqxAttribute", nullptr, &cleanupNothing, nullptr};

// Forty-one descriptors and a closing null, so a loop can run up to the null without a count; an
// entry placed behind it would be missed. The order is that of tqxSceneDataTypeInfos, and index
// 12, for example, is tqxNode in both. A new struct should take the same place in the two lists,
// with a descriptor here and a type info there.
const tqClass* const tqxSceneDataClasses[] = {&tqxSceneClass,
                                              &tqxMeshUserChannelInfoClass,
                                              &tqxMeshClass,
                                              &tqxSkinBindingClass,
                                              &tqxTextureFileClass,
                                              &tqxTextureInplaceClass,
                                              &tqxMaterialTextureStageClass,
                                              &tqxMaterialClass,
                                              &tqxLightClass,
                                              &tqxCameraClass,
                                              &tqxNodeSelectionSetClass,
                                              &tqxNodeAnnotationDataClass,
                                              &tqxNodeClass,
                                              &tqxMeshSectionClass,
                                              &tqxAttributeHolderClass,
                                              &tqxVertexP4N4C1T2Class,
                                              &tqxVertexP4N4T4Class,
                                              &tqxVertexP4N4C1T6Class,
                                              &tqxVertexP4N4C1T10Class,
                                              &tqxVertexP4N4T4B4C1T2Class,
                                              &tqxVertexP4N4T4B4T4Class,
                                              &tqxVertexP4N4T4B4C1T6Class,
                                              &tqxVertexP4N4T4B4C1T10Class,
                                              &tqxVertexP4N4W4I4C1Q2Class,
                                              &tqxVertexP4N4W4I4C1T4Class,
                                              &tqxVertexP4N4W4I4T2Class,
                                              &tqxVertexP4N4W4I4T6Class,
                                              &tqxVertexP4N4W4I4C1T8Class,
                                              &tqxVertexP4N4W4I4C1T12Class,
                                              &tqxVertexP4N4T4B4W4I4C1Q2Class,
                                              &tqxVertexP4N4T4B4W4I4Q4Class,
                                              &tqxVertexP4N4T4B4W4I4C1T4Class,
                                              &tqxVertexP4N4T4B4W4I4T6Class,
                                              &tqxVertexP4N4T4B4W4I4C1T8Class,
                                              &tqxVertexP4N4T4B4W4I4C1T12Class,
                                              &tqxIndexBufferClass,
                                              &tqxVertexBufferClass,
                                              &tqxAttributeGroupClass,
                                              &tqxVertexDescriptionElementDeclClass,
                                              &tqxVertexDescriptionClass,
                                              &tqxAttributeClass,
                                              nullptr};

// The counterpart of the list above, entry for entry, with the same closing null. Index 39 holds
// tqxVertexDescriptionTypeInfo, the record with the destroying cleanup. If an entry were added to
// one list and not to the other, the indexes would no longer agree from that point on.
const tqTypeInfo* const tqxSceneDataTypeInfos[] = {&tqxSceneTypeInfo,
                                                   &tqxMeshUserChannelInfoTypeInfo,
                                                   &tqxMeshTypeInfo,
                                                   &tqxSkinBindingTypeInfo,
                                                   &tqxTextureFileTypeInfo,
                                                   &tqxTextureInplaceTypeInfo,
                                                   &tqxMaterialTextureStageTypeInfo,
                                                   &tqxMaterialTypeInfo,
                                                   &tqxLightTypeInfo,
                                                   &tqxCameraTypeInfo,
                                                   &tqxNodeSelectionSetTypeInfo,
                                                   &tqxNodeAnnotationDataTypeInfo,
                                                   &tqxNodeTypeInfo,
                                                   &tqxMeshSectionTypeInfo,
                                                   &tqxAttributeHolderTypeInfo,
                                                   &tqxVertexP4N4C1T2TypeInfo,
                                                   &tqxVertexP4N4T4TypeInfo,
                                                   &tqxVertexP4N4C1T6TypeInfo,
                                                   &tqxVertexP4N4C1T10TypeInfo,
                                                   &tqxVertexP4N4T4B4C1T2TypeInfo,
                                                   &tqxVertexP4N4T4B4T4TypeInfo,
                                                   &tqxVertexP4N4T4B4C1T6TypeInfo,
                                                   &tqxVertexP4N4T4B4C1T10TypeInfo,
                                                   &tqxVertexP4N4W4I4C1Q2TypeInfo,
                                                   &tqxVertexP4N4W4I4C1T4TypeInfo,
                                                   &tqxVertexP4N4W4I4T2TypeInfo,
                                                   &tqxVertexP4N4W4I4T6TypeInfo,
                                                   &tqxVertexP4N4W4I4C1T8TypeInfo,
                                                   &tqxVertexP4N4W4I4C1T12TypeInfo,
                                                   &tqxVertexP4N4T4B4W4I4C1Q2TypeInfo,
                                                   &tqxVertexP4N4T4B4W4I4Q4TypeInfo,
                                                   &tqxVertexP4N4T4B4W4I4C1T4TypeInfo,
                                                   &tqxVertexP4N4T4B4W4I4T6TypeInfo,
                                                   &tqxVertexP4N4T4B4W4I4C1T8TypeInfo,
                                                   &tqxVertexP4N4T4B4W4I4C1T12TypeInfo,
                                                   &tqxIndexBufferTypeInfo,
                                                   &tqxVertexBufferTypeInfo,
                                                   &tqxAttributeGroupTypeInfo,
                                                   &tqxVertexDescriptionElementDeclTypeInfo,
                                                   &tqxVertexDescriptionTypeInfo,
                                                   &tqxAttributeTypeInfo,
                                                   nullptr};

// The staticClass methods are defined here next to the descriptors and not with the other methods
// of their structs. They return the address of an object with static storage, so the result stays
// valid for the whole run, is the same on each call and must not be deleted.
const tqClass* tqxScene::staticClass()
{
    return &tqxSceneClass;
}

// Hides the method of the same name that comes from the attribute holder.
const tqClass* tqxMeshUserChannelInfo::staticClass()
{
    return &tqxMeshUserChannelInfoClass;
}

const tqClass* tqxMesh::staticClass()
{
    return &tqxMeshClass;
}

const tqClass* tqxSkinBinding::staticClass()
{
    return &tqxSkinBindingClass;
}

const tqClass* tqxTextureFile::staticClass()
{
    return &tqxTextureFileClass;
}

const tqClass* tqxTextureInplace::staticClass()
{
    return &tqxTextureInplaceClass;
}

const tqClass* tqxMaterialTextureStage::staticClass()
{
    return &tqxMaterialTextureStageClass;
}

// Gives the descriptor that also carries the TextureType enum, which makes this the call to start
// from when the names of texture types are wanted, even for a texture stage.
const tqClass* tqxMaterial::staticClass()
{
    return &tqxMaterialClass;
}

const tqClass* tqxLight::staticClass()
{
    return &tqxLightClass;
}

const tqClass* tqxCamera::staticClass()
{
    return &tqxCameraClass;
}

const tqClass* tqxNodeSelectionSet::staticClass()
{
    return &tqxNodeSelectionSetClass;
}

const tqClass* tqxNodeAnnotationData::staticClass()
{
    return &tqxNodeAnnotationDataClass;
}

// The method is static, so the type in the source decides which one runs and not the object. A
// call through a tqxAttributeHolder pointer gives tqxAttributeHolderClass even when the pointer
// leads to a node.
const tqClass* tqxNode::staticClass()
{
    return &tqxNodeClass;
}

const tqClass* tqxMeshSection::staticClass()
{
    return &tqxMeshSectionClass;
}

// Also the version that a struct derived from tqxAttributeHolder would get if it declared no
// staticClass itself; its own members would then be missing from the description.
const tqClass* tqxAttributeHolder::staticClass()
{
    return &tqxAttributeHolderClass;
}

// The vertex structs follow from here in the order of their descriptors. Some of them have the
// same size, so the address returned, and not sizeof, is what identifies a layout.
const tqClass* tqxVertexP4N4C1T2::staticClass()
{
    return &tqxVertexP4N4C1T2Class;
}

const tqClass* tqxVertexP4N4T4::staticClass()
{
    return &tqxVertexP4N4T4Class;
}

const tqClass* tqxVertexP4N4C1T6::staticClass()
{
    return &tqxVertexP4N4C1T6Class;
}

const tqClass* tqxVertexP4N4C1T10::staticClass()
{
    return &tqxVertexP4N4C1T10Class;
}

const tqClass* tqxVertexP4N4T4B4C1T2::staticClass()
{
    return &tqxVertexP4N4T4B4C1T2Class;
}

const tqClass* tqxVertexP4N4T4B4T4::staticClass()
{
    return &tqxVertexP4N4T4B4T4Class;
}

const tqClass* tqxVertexP4N4T4B4C1T6::staticClass()
{
    return &tqxVertexP4N4T4B4C1T6Class;
}

const tqClass* tqxVertexP4N4T4B4C1T10::staticClass()
{
    return &tqxVertexP4N4T4B4C1T10Class;
}

// Returns the description with packed weights and indices; the next method belongs to the layout
// with separate bytes, and the two need different code to read them.
const tqClass* tqxVertexP4N4W4I4C1Q2::staticClass()
{
    return &tqxVertexP4N4W4I4C1Q2Class;
}

const tqClass* tqxVertexP4N4W4I4C1T4::staticClass()
{
    return &tqxVertexP4N4W4I4C1T4Class;
}

const tqClass* tqxVertexP4N4W4I4T2::staticClass()
{
    return &tqxVertexP4N4W4I4T2Class;
}

const tqClass* tqxVertexP4N4W4I4T6::staticClass()
{
    return &tqxVertexP4N4W4I4T6Class;
}

const tqClass* tqxVertexP4N4W4I4C1T8::staticClass()
{
    return &tqxVertexP4N4W4I4C1T8Class;
}

const tqClass* tqxVertexP4N4W4I4C1T12::staticClass()
{
    return &tqxVertexP4N4W4I4C1T12Class;
}

const tqClass* tqxVertexP4N4T4B4W4I4C1Q2::staticClass()
{
    return &tqxVertexP4N4T4B4W4I4C1Q2Class;
}

const tqClass* tqxVertexP4N4T4B4W4I4Q4::staticClass()
{
    return &tqxVertexP4N4T4B4W4I4Q4Class;
}

const tqClass* tqxVertexP4N4T4B4W4I4C1T4::staticClass()
{
    return &tqxVertexP4N4T4B4W4I4C1T4Class;
}

const tqClass* tqxVertexP4N4T4B4W4I4T6::staticClass()
{
    return &tqxVertexP4N4T4B4W4I4T6Class;
}

const tqClass* tqxVertexP4N4T4B4W4I4C1T8::staticClass()
{
    return &tqxVertexP4N4T4B4W4I4C1T8Class;
}

const tqClass* tqxVertexP4N4T4B4W4I4C1T12::staticClass()
{
    return &tqxVertexP4N4T4B4W4I4C1T12Class;
}

const tqClass* tqxIndexBuffer::staticClass()
{
    return &tqxIndexBufferClass;
}

// Describes the buffer object and not the vertices in it, which have the descriptor of their own
// layout.
const tqClass* tqxVertexBuffer::staticClass()
{
    return &tqxVertexBufferClass;
}

const tqClass* tqxAttributeGroup::staticClass()
{
    return &tqxAttributeGroupClass;
}

// The enum lists for the type and usage members are not attached to this descriptor but to the one
// returned by tqxVertexDescription::staticClass.
const tqClass* tqxVertexDescriptionElementDecl::staticClass()
{
    return &tqxVertexDescriptionElementDeclClass;
}

// The descriptor tells how the object is laid out, while its cleanup is kept apart in
// tqxVertexDescriptionTypeInfo; code that discards such an object needs the second as well.
const tqClass* tqxVertexDescription::staticClass()
{
    return &tqxVertexDescriptionClass;
}

// The last of the forty-one methods, one for each entry of tqxSceneDataClasses. A new struct needs
// a member table, a descriptor, a type info, an entry in both lists and a method like this one.
const tqClass* tqxAttribute::staticClass()
{
    return &tqxAttributeClass;
}
