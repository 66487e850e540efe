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

#define TQ_MEMBER_OFFSET(TYPE, FIELD) tqUint16(offsetof(TYPE, FIELD))
#define TQ_ARRAY_COUNT(ARRAY) tqInt32(sizeof(ARRAY) / sizeof((ARRAY)[0]))

// Offsets in classes with a virtual table are what this compiler gives them; they are fixed by the ABI.
#pragma GCC diagnostic ignored "-Winvalid-offsetof"

typedef tqClassMember M;

namespace
{
// Defaults blocks: one offset per declared member (-1: no default), then the values.
struct alignas(16) SceneDefaults
{
    tqInt32 m_offsets[13];
    tqInt32 m_padding[3];
    tqReal m_appliedTransform[12];
};
const SceneDefaults s_tqxSceneDefaults = {
    {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 64}, {0, 0, 0}, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};
static_assert(offsetof(SceneDefaults, m_appliedTransform) == 64, "the offset written in the block");

struct MaterialTextureStageDefaults
{
    tqInt32 m_offsets[3];
    tqInt32 m_tcoordChannel;
};
const MaterialTextureStageDefaults s_tqxMaterialTextureStageDefaults = {{-1, -1, 12}, -1};

tqInternalClassEnumItem s_tqxMaterial_TextureTypeItems[] = {
    {0, "TEX_UNKNOWN"},      {1, "TEX_DIFFUSE"},      {2, "TEX_REFLECTION"},  {3, "TEX_BUMP"},
    {4, "TEX_NORMAL"},       {5, "TEX_DISPLACEMENT"}, {6, "TEX_SPECULAR"},    {7, "TEX_SPECULARANDGLOSS"},
    {8, "TEX_OPACITY"},      {9, "TEX_EMISSIVE"},     {10, "TEX_REFRACTION"}, {11, "TEX_GLOSS"},
    {12, "TEX_NOTEXPORTED"},
};
tqInternalClassEnum s_tqxMaterialEnums[] = {
    {"TextureType", s_tqxMaterial_TextureTypeItems, 13, nullptr, 0},
};

tqInternalClassEnumItem s_tqxLight_LightTypeItems[] = {
    {0, "POINT_LIGHT"},
    {1, "DIRECTIONAL_LIGHT"},
    {2, "SPOT_LIGHT"},
};
tqInternalClassEnum s_tqxLightEnums[] = {
    {"LightType", s_tqxLight_LightTypeItems, 3, nullptr, 0},
};

tqInternalClassEnumItem s_tqxIndexBuffer_IndexTypeItems[] = {
    {0, "INDEX_TYPE_INVALID"}, {1, "INDEX_TYPE_TRI_LIST"}, {2, "INDEX_TYPE_TRI_STRIP"},
    {3, "INDEX_TYPE_TRI_FAN"}, {4, "INDEX_TYPE_MAX_ID"},
};
tqInternalClassEnum s_tqxIndexBufferEnums[] = {
    {"IndexType", s_tqxIndexBuffer_IndexTypeItems, 5, nullptr, 0},
};

tqInternalClassEnumItem s_tqxVertexDescription_DataTypeItems[] = {
    {0, "TQX_DT_NONE"},  {1, "TQX_DT_UINT8"},  {2, "TQX_DT_INT16"},  {3, "TQX_DT_UINT32"},
    {4, "TQX_DT_FLOAT"}, {5, "TQX_DT_FLOAT2"}, {6, "TQX_DT_FLOAT3"}, {7, "TQX_DT_FLOAT4"},
};
tqInternalClassEnumItem s_tqxVertexDescription_DataUsageItems[] = {
    {0, "TQX_DU_NONE"},       {1, "TQX_DU_POSITION"},      {2, "TQX_DU_COLOR"},
    {4, "TQX_DU_NORMAL"},     {8, "TQX_DU_TANGENT"},       {16, "TQX_DU_BINORMAL"},
    {32, "TQX_DU_TEXCOORD"},  {64, "TQX_DU_BLENDWEIGHTS"}, {128, "TQX_DU_BLENDINDICES"},
    {256, "TQX_DU_USERDATA"},
};
tqInternalClassEnum s_tqxVertexDescriptionEnums[] = {
    {"DataType", s_tqxVertexDescription_DataTypeItems, 8, nullptr, 0},
    {"DataUsage", s_tqxVertexDescription_DataUsageItems, 10, nullptr, 0},
};

tqInternalClassEnumItem s_tqxAttribute_HintItems[] = {
    {0, "HINT_NONE"},
    {1, "HINT_IGNORE"},
    {2, "HINT_TRANSFORM"},
    {4, "HINT_SCALE"},
    {6, "HINT_TRANSFORM_AND_SCALE"},
    {8, "HINT_FLIP"},
};
tqInternalClassEnum s_tqxAttributeEnums[] = {
    {"Hint", s_tqxAttribute_HintItems, 6, nullptr, 0},
};

tqInternalClassMember s_tqxSceneMembers[] = {
    {"modeller", nullptr, nullptr, M::TYPE_CSTRING, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxScene, m_modeller), nullptr},
    {"asset", nullptr, nullptr, M::TYPE_CSTRING, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqxScene, m_asset),
     nullptr},
    {"sceneLength", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxScene, m_sceneLength), nullptr},
    {"rootNode", &tqxNodeClass, nullptr, M::TYPE_POINTER, M::TYPE_STRUCT, 0, 0,
     TQ_MEMBER_OFFSET(tqxScene, m_rootNode), nullptr},
    {"selectionSets", &tqxNodeSelectionSetClass, nullptr, M::TYPE_SIMPLEARRAY, M::TYPE_POINTER, 0, 0,
     TQ_MEMBER_OFFSET(tqxScene, m_selectionSets), nullptr},
    {"cameras", &tqxCameraClass, nullptr, M::TYPE_SIMPLEARRAY, M::TYPE_POINTER, 0, 0,
     TQ_MEMBER_OFFSET(tqxScene, m_cameras), nullptr},
    {"lights", &tqxLightClass, nullptr, M::TYPE_SIMPLEARRAY, M::TYPE_POINTER, 0, 0,
     TQ_MEMBER_OFFSET(tqxScene, m_lights), nullptr},
    {"meshes", &tqxMeshClass, nullptr, M::TYPE_SIMPLEARRAY, M::TYPE_POINTER, 0, 0,
     TQ_MEMBER_OFFSET(tqxScene, m_meshes), nullptr},
    {"materials", &tqxMaterialClass, nullptr, M::TYPE_SIMPLEARRAY, M::TYPE_POINTER, 0, 0,
     TQ_MEMBER_OFFSET(tqxScene, m_materials), nullptr},
    {"inplaceTextures", &tqxTextureInplaceClass, nullptr, M::TYPE_SIMPLEARRAY, M::TYPE_POINTER, 0, 0,
     TQ_MEMBER_OFFSET(tqxScene, m_inplaceTextures), nullptr},
    {"externalTextures", &tqxTextureFileClass, nullptr, M::TYPE_SIMPLEARRAY, M::TYPE_POINTER, 0, 0,
     TQ_MEMBER_OFFSET(tqxScene, m_externalTextures), nullptr},
    {"skinBindings", &tqxSkinBindingClass, nullptr, M::TYPE_SIMPLEARRAY, M::TYPE_POINTER, 0, 0,
     TQ_MEMBER_OFFSET(tqxScene, m_skinBindings), nullptr},
    {"appliedTransform", nullptr, nullptr, M::TYPE_MATRIX3, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxScene, m_appliedTransform), nullptr},
};

tqInternalClassMember s_tqxMeshUserChannelInfoMembers[] = {
    {"name", nullptr, nullptr, M::TYPE_CSTRING, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxMeshUserChannelInfo, m_name), nullptr},
    {"className", nullptr, nullptr, M::TYPE_CSTRING, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxMeshUserChannelInfo, m_className), nullptr},
};

tqInternalClassMember s_tqxMeshMembers[] = {
    {"sections", &tqxMeshSectionClass, nullptr, M::TYPE_SIMPLEARRAY, M::TYPE_POINTER, 0, 0,
     TQ_MEMBER_OFFSET(tqxMesh, m_sections), nullptr},
    {"userChannelInfos", &tqxMeshUserChannelInfoClass, nullptr, M::TYPE_SIMPLEARRAY, M::TYPE_STRUCT, 0, 0,
     TQ_MEMBER_OFFSET(tqxMesh, m_userChannelInfos), nullptr},
};

tqInternalClassMember s_tqxSkinBindingMembers[] = {
    {"mesh", &tqxMeshClass, nullptr, M::TYPE_POINTER, M::TYPE_STRUCT, 0, 0,
     TQ_MEMBER_OFFSET(tqxSkinBinding, m_mesh), nullptr},
    {"mapping", &tqxNodeClass, nullptr, M::TYPE_SIMPLEARRAY, M::TYPE_POINTER, 0, 0,
     TQ_MEMBER_OFFSET(tqxSkinBinding, m_mapping), nullptr},
    {"bindPose", nullptr, nullptr, M::TYPE_SIMPLEARRAY, M::TYPE_MATRIX4, 0, 0,
     TQ_MEMBER_OFFSET(tqxSkinBinding, m_bindPose), nullptr},
    {"initSkinTransform", nullptr, nullptr, M::TYPE_MATRIX4, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxSkinBinding, m_initSkinTransform), nullptr},
};

tqInternalClassMember s_tqxTextureFileMembers[] = {
    {"filename", nullptr, nullptr, M::TYPE_CSTRING, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxTextureFile, m_filename), nullptr},
    {"name", nullptr, nullptr, M::TYPE_CSTRING, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqxTextureFile, m_name),
     nullptr},
    {"originalFilename", nullptr, nullptr, M::TYPE_CSTRING, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxTextureFile, m_originalFilename), nullptr},
};

tqInternalClassMember s_tqxTextureInplaceMembers[] = {
    {"fileType", nullptr, nullptr, M::TYPE_CHAR, M::TYPE_VOID, 4, 0,
     TQ_MEMBER_OFFSET(tqxTextureInplace, m_fileType), nullptr},
    {"data", nullptr, nullptr, M::TYPE_SIMPLEARRAY, M::TYPE_UINT8, 0, 0,
     TQ_MEMBER_OFFSET(tqxTextureInplace, m_data), nullptr},
    {"name", nullptr, nullptr, M::TYPE_CSTRING, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxTextureInplace, m_name), nullptr},
    {"originalFilename", nullptr, nullptr, M::TYPE_CSTRING, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxTextureInplace, m_originalFilename), nullptr},
};

tqInternalClassMember s_tqxMaterialTextureStageMembers[] = {
    {"texture", nullptr, nullptr, M::TYPE_VARIANT, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxMaterialTextureStage, m_texture), nullptr},
    {"usageHint", nullptr, &s_tqxMaterialEnums[0], M::TYPE_ENUM, M::TYPE_INT32, 0, 0,
     TQ_MEMBER_OFFSET(tqxMaterialTextureStage, m_usageHint), nullptr},
    {"tcoordChannel", nullptr, nullptr, M::TYPE_INT32, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxMaterialTextureStage, m_tcoordChannel), nullptr},
};

tqInternalClassMember s_tqxMaterialMembers[] = {
    {"name", nullptr, nullptr, M::TYPE_CSTRING, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqxMaterial, m_name),
     nullptr},
    {"stages", &tqxMaterialTextureStageClass, nullptr, M::TYPE_SIMPLEARRAY, M::TYPE_STRUCT, 0, 0,
     TQ_MEMBER_OFFSET(tqxMaterial, m_stages), nullptr},
    {"diffuseColor", nullptr, nullptr, M::TYPE_VECTOR4, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxMaterial, m_diffuseColor), nullptr},
    {"ambientColor", nullptr, nullptr, M::TYPE_VECTOR4, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxMaterial, m_ambientColor), nullptr},
    {"specularColor", nullptr, nullptr, M::TYPE_VECTOR4, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxMaterial, m_specularColor), nullptr},
    {"emissiveColor", nullptr, nullptr, M::TYPE_VECTOR4, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxMaterial, m_emissiveColor), nullptr},
    {"subMaterials", &tqxMaterialClass, nullptr, M::TYPE_SIMPLEARRAY, M::TYPE_POINTER, 0, 0,
     TQ_MEMBER_OFFSET(tqxMaterial, m_subMaterials), nullptr},
    {"extraData", nullptr, nullptr, M::TYPE_VARIANT, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxMaterial, m_extraData), nullptr},
};

tqInternalClassMember s_tqxLightMembers[] = {
    {"type", nullptr, &s_tqxLightEnums[0], M::TYPE_ENUM, M::TYPE_INT8, 0, 0,
     TQ_MEMBER_OFFSET(tqxLight, m_type), nullptr},
    {"position", nullptr, nullptr, M::TYPE_VECTOR4, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxLight, m_position), nullptr},
    {"direction", nullptr, nullptr, M::TYPE_VECTOR4, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxLight, m_direction), nullptr},
    {"color", nullptr, nullptr, M::TYPE_UINT32, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqxLight, m_color),
     nullptr},
    {"angle", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqxLight, m_angle),
     nullptr},
};

tqInternalClassMember s_tqxCameraMembers[] = {
    {"from", nullptr, nullptr, M::TYPE_VECTOR4, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqxCamera, m_from),
     nullptr},
    {"focus", nullptr, nullptr, M::TYPE_VECTOR4, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqxCamera, m_focus),
     nullptr},
    {"up", nullptr, nullptr, M::TYPE_VECTOR4, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqxCamera, m_up), nullptr},
    {"fov", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqxCamera, m_fov), nullptr},
    {"far", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqxCamera, m_far), nullptr},
    {"near", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqxCamera, m_near),
     nullptr},
    {"leftHanded", nullptr, nullptr, M::TYPE_BOOL, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxCamera, m_leftHanded), nullptr},
};

tqInternalClassMember s_tqxNodeSelectionSetMembers[] = {
    {"selectedNodes", &tqxNodeClass, nullptr, M::TYPE_SIMPLEARRAY, M::TYPE_POINTER, 0, 0,
     TQ_MEMBER_OFFSET(tqxNodeSelectionSet, m_selectedNodes), nullptr},
    {"name", nullptr, nullptr, M::TYPE_CSTRING, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxNodeSelectionSet, m_name), nullptr},
};

tqInternalClassMember s_tqxNodeAnnotationDataMembers[] = {
    {"time", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxNodeAnnotationData, m_time), nullptr},
    {"description", nullptr, nullptr, M::TYPE_CSTRING, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxNodeAnnotationData, m_description), nullptr},
};

tqInternalClassMember s_tqxNodeMembers[] = {
    {"name", nullptr, nullptr, M::TYPE_CSTRING, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqxNode, m_name),
     nullptr},
    {"object", nullptr, nullptr, M::TYPE_VARIANT, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqxNode, m_object),
     nullptr},
    {"keyFrames", nullptr, nullptr, M::TYPE_SIMPLEARRAY, M::TYPE_MATRIX4, 0, 0,
     TQ_MEMBER_OFFSET(tqxNode, m_keyFrames), nullptr},
    {"children", &tqxNodeClass, nullptr, M::TYPE_SIMPLEARRAY, M::TYPE_POINTER, 0, 0,
     TQ_MEMBER_OFFSET(tqxNode, m_children), nullptr},
    {"annotations", &tqxNodeAnnotationDataClass, nullptr, M::TYPE_SIMPLEARRAY, M::TYPE_STRUCT, 0, 0,
     TQ_MEMBER_OFFSET(tqxNode, m_annotations), nullptr},
    {"userProperties", nullptr, nullptr, M::TYPE_CSTRING, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxNode, m_userProperties), nullptr},
    {"selected", nullptr, nullptr, M::TYPE_BOOL, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqxNode, m_selected),
     nullptr},
};

tqInternalClassMember s_tqxMeshSectionMembers[] = {
    {"vertexBuffer", &tqxVertexBufferClass, nullptr, M::TYPE_POINTER, M::TYPE_STRUCT, 0, 0,
     TQ_MEMBER_OFFSET(tqxMeshSection, m_vertexBuffer), nullptr},
    {"indexBuffers", &tqxIndexBufferClass, nullptr, M::TYPE_SIMPLEARRAY, M::TYPE_POINTER, 0, 0,
     TQ_MEMBER_OFFSET(tqxMeshSection, m_indexBuffers), nullptr},
    {"material", &tqxMaterialClass, nullptr, M::TYPE_POINTER, M::TYPE_STRUCT, 0, 0,
     TQ_MEMBER_OFFSET(tqxMeshSection, m_material), nullptr},
    {"userChannels", nullptr, nullptr, M::TYPE_SIMPLEARRAY, M::TYPE_VARIANT, 0, 0,
     TQ_MEMBER_OFFSET(tqxMeshSection, m_userChannels), nullptr},
};

tqInternalClassMember s_tqxAttributeHolderMembers[] = {
    {"attributeGroups", &tqxAttributeGroupClass, nullptr, M::TYPE_SIMPLEARRAY, M::TYPE_STRUCT, 0, 0,
     TQ_MEMBER_OFFSET(tqxAttributeHolder, m_attributeGroups), nullptr},
};

tqInternalClassMember s_tqxVertexP4N4C1T2Members[] = {
    {"position", nullptr, nullptr, M::TYPE_VECTOR4, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4C1T2, m_position), nullptr},
    {"normal", nullptr, nullptr, M::TYPE_VECTOR4, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4C1T2, m_normal), nullptr},
    {"diffuseA", nullptr, nullptr, M::TYPE_UINT32, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4C1T2, m_diffuseA), nullptr},
    {"u", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqxVertexP4N4C1T2, m_u),
     nullptr},
    {"v", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqxVertexP4N4C1T2, m_v),
     nullptr},
    {"diffuseB", nullptr, nullptr, M::TYPE_UINT32, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4C1T2, m_diffuseB), nullptr},
};

tqInternalClassMember s_tqxVertexP4N4T4Members[] = {
    {"position", nullptr, nullptr, M::TYPE_VECTOR4, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4T4, m_position), nullptr},
    {"normal", nullptr, nullptr, M::TYPE_VECTOR4, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4T4, m_normal), nullptr},
    {"u0", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqxVertexP4N4T4, m_u0),
     nullptr},
    {"v0", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqxVertexP4N4T4, m_v0),
     nullptr},
    {"u1", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqxVertexP4N4T4, m_u1),
     nullptr},
    {"v1", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqxVertexP4N4T4, m_v1),
     nullptr},
};

tqInternalClassMember s_tqxVertexP4N4C1T6Members[] = {
    {"position", nullptr, nullptr, M::TYPE_VECTOR4, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4C1T6, m_position), nullptr},
    {"normal", nullptr, nullptr, M::TYPE_VECTOR4, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4C1T6, m_normal), nullptr},
    {"diffuseA", nullptr, nullptr, M::TYPE_UINT32, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4C1T6, m_diffuseA), nullptr},
    {"u0", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqxVertexP4N4C1T6, m_u0),
     nullptr},
    {"v0", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqxVertexP4N4C1T6, m_v0),
     nullptr},
    {"u1", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqxVertexP4N4C1T6, m_u1),
     nullptr},
    {"v1", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqxVertexP4N4C1T6, m_v1),
     nullptr},
    {"u2", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqxVertexP4N4C1T6, m_u2),
     nullptr},
    {"v2", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqxVertexP4N4C1T6, m_v2),
     nullptr},
    {"diffuseB", nullptr, nullptr, M::TYPE_UINT32, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4C1T6, m_diffuseB), nullptr},
};

tqInternalClassMember s_tqxVertexP4N4C1T10Members[] = {
    {"position", nullptr, nullptr, M::TYPE_VECTOR4, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4C1T10, m_position), nullptr},
    {"normal", nullptr, nullptr, M::TYPE_VECTOR4, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4C1T10, m_normal), nullptr},
    {"diffuseA", nullptr, nullptr, M::TYPE_UINT32, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4C1T10, m_diffuseA), nullptr},
    {"u0", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqxVertexP4N4C1T10, m_u0),
     nullptr},
    {"v0", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqxVertexP4N4C1T10, m_v0),
     nullptr},
    {"u1", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqxVertexP4N4C1T10, m_u1),
     nullptr},
    {"v1", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqxVertexP4N4C1T10, m_v1),
     nullptr},
    {"u2", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqxVertexP4N4C1T10, m_u2),
     nullptr},
    {"v2", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqxVertexP4N4C1T10, m_v2),
     nullptr},
    {"u3", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqxVertexP4N4C1T10, m_u3),
     nullptr},
    {"v3", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqxVertexP4N4C1T10, m_v3),
     nullptr},
    {"u4", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqxVertexP4N4C1T10, m_u4),
     nullptr},
    {"v4", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqxVertexP4N4C1T10, m_v4),
     nullptr},
    {"diffuseB", nullptr, nullptr, M::TYPE_UINT32, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4C1T10, m_diffuseB), nullptr},
};

tqInternalClassMember s_tqxVertexP4N4T4B4C1T2Members[] = {
    {"position", nullptr, nullptr, M::TYPE_VECTOR4, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4C1T2, m_position), nullptr},
    {"normal", nullptr, nullptr, M::TYPE_VECTOR4, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4C1T2, m_normal), nullptr},
    {"tangent", nullptr, nullptr, M::TYPE_VECTOR4, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4C1T2, m_tangent), nullptr},
    {"binormal", nullptr, nullptr, M::TYPE_VECTOR4, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4C1T2, m_binormal), nullptr},
    {"diffuseA", nullptr, nullptr, M::TYPE_UINT32, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4C1T2, m_diffuseA), nullptr},
    {"u", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4C1T2, m_u),
     nullptr},
    {"v", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4C1T2, m_v),
     nullptr},
    {"diffuseB", nullptr, nullptr, M::TYPE_UINT32, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4C1T2, m_diffuseB), nullptr},
};

tqInternalClassMember s_tqxVertexP4N4T4B4T4Members[] = {
    {"position", nullptr, nullptr, M::TYPE_VECTOR4, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4T4, m_position), nullptr},
    {"normal", nullptr, nullptr, M::TYPE_VECTOR4, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4T4, m_normal), nullptr},
    {"tangent", nullptr, nullptr, M::TYPE_VECTOR4, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4T4, m_tangent), nullptr},
    {"binormal", nullptr, nullptr, M::TYPE_VECTOR4, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4T4, m_binormal), nullptr},
    {"u0", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4T4, m_u0),
     nullptr},
    {"v0", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4T4, m_v0),
     nullptr},
    {"u1", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4T4, m_u1),
     nullptr},
    {"v1", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4T4, m_v1),
     nullptr},
};

tqInternalClassMember s_tqxVertexP4N4T4B4C1T6Members[] = {
    {"position", nullptr, nullptr, M::TYPE_VECTOR4, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4C1T6, m_position), nullptr},
    {"normal", nullptr, nullptr, M::TYPE_VECTOR4, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4C1T6, m_normal), nullptr},
    {"tangent", nullptr, nullptr, M::TYPE_VECTOR4, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4C1T6, m_tangent), nullptr},
    {"binormal", nullptr, nullptr, M::TYPE_VECTOR4, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4C1T6, m_binormal), nullptr},
    {"diffuseA", nullptr, nullptr, M::TYPE_UINT32, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4C1T6, m_diffuseA), nullptr},
    {"u0", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4C1T6, m_u0),
     nullptr},
    {"v0", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4C1T6, m_v0),
     nullptr},
    {"u1", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4C1T6, m_u1),
     nullptr},
    {"v1", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4C1T6, m_v1),
     nullptr},
    {"u2", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4C1T6, m_u2),
     nullptr},
    {"v2", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4C1T6, m_v2),
     nullptr},
    {"diffuseB", nullptr, nullptr, M::TYPE_UINT32, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4C1T6, m_diffuseB), nullptr},
};

tqInternalClassMember s_tqxVertexP4N4T4B4C1T10Members[] = {
    {"position", nullptr, nullptr, M::TYPE_VECTOR4, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4C1T10, m_position), nullptr},
    {"normal", nullptr, nullptr, M::TYPE_VECTOR4, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4C1T10, m_normal), nullptr},
    {"tangent", nullptr, nullptr, M::TYPE_VECTOR4, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4C1T10, m_tangent), nullptr},
    {"binormal", nullptr, nullptr, M::TYPE_VECTOR4, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4C1T10, m_binormal), nullptr},
    {"diffuseA", nullptr, nullptr, M::TYPE_UINT32, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4C1T10, m_diffuseA), nullptr},
    {"u0", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4C1T10, m_u0),
     nullptr},
    {"v0", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4C1T10, m_v0),
     nullptr},
    {"u1", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4C1T10, m_u1),
     nullptr},
    {"v1", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4C1T10, m_v1),
     nullptr},
    {"u2", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4C1T10, m_u2),
     nullptr},
    {"v2", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4C1T10, m_v2),
     nullptr},
    {"u3", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4C1T10, m_u3),
     nullptr},
    {"v3", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4C1T10, m_v3),
     nullptr},
    {"u4", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4C1T10, m_u4),
     nullptr},
    {"v4", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4C1T10, m_v4),
     nullptr},
    {"diffuseB", nullptr, nullptr, M::TYPE_UINT32, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4C1T10, m_diffuseB), nullptr},
};

tqInternalClassMember s_tqxVertexP4N4W4I4C1Q2Members[] = {
    {"position", nullptr, nullptr, M::TYPE_VECTOR4, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4W4I4C1Q2, m_position), nullptr},
    {"normal", nullptr, nullptr, M::TYPE_VECTOR4, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4W4I4C1Q2, m_normal), nullptr},
    {"weights", nullptr, nullptr, M::TYPE_UINT32, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4W4I4C1Q2, m_weights), nullptr},
    {"indices", nullptr, nullptr, M::TYPE_UINT32, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4W4I4C1Q2, m_indices), nullptr},
    {"diffuse", nullptr, nullptr, M::TYPE_UINT32, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4W4I4C1Q2, m_diffuse), nullptr},
    {"qu", nullptr, nullptr, M::TYPE_INT16, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqxVertexP4N4W4I4C1Q2, m_qu),
     nullptr},
    {"qv", nullptr, nullptr, M::TYPE_INT16, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqxVertexP4N4W4I4C1Q2, m_qv),
     nullptr},
};

tqInternalClassMember s_tqxVertexP4N4W4I4C1T4Members[] = {
    {"position", nullptr, nullptr, M::TYPE_VECTOR4, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4W4I4C1T4, m_position), nullptr},
    {"normal", nullptr, nullptr, M::TYPE_VECTOR4, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4W4I4C1T4, m_normal), nullptr},
    {"w0", nullptr, nullptr, M::TYPE_UINT8, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqxVertexP4N4W4I4C1T4, m_w0),
     nullptr},
    {"w1", nullptr, nullptr, M::TYPE_UINT8, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqxVertexP4N4W4I4C1T4, m_w1),
     nullptr},
    {"w2", nullptr, nullptr, M::TYPE_UINT8, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqxVertexP4N4W4I4C1T4, m_w2),
     nullptr},
    {"w3", nullptr, nullptr, M::TYPE_UINT8, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqxVertexP4N4W4I4C1T4, m_w3),
     nullptr},
    {"i0", nullptr, nullptr, M::TYPE_UINT8, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqxVertexP4N4W4I4C1T4, m_i0),
     nullptr},
    {"i1", nullptr, nullptr, M::TYPE_UINT8, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqxVertexP4N4W4I4C1T4, m_i1),
     nullptr},
    {"i2", nullptr, nullptr, M::TYPE_UINT8, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqxVertexP4N4W4I4C1T4, m_i2),
     nullptr},
    {"i3", nullptr, nullptr, M::TYPE_UINT8, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqxVertexP4N4W4I4C1T4, m_i3),
     nullptr},
    {"diffuseA", nullptr, nullptr, M::TYPE_UINT32, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4W4I4C1T4, m_diffuseA), nullptr},
    {"u0", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqxVertexP4N4W4I4C1T4, m_u0),
     nullptr},
    {"v0", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqxVertexP4N4W4I4C1T4, m_v0),
     nullptr},
    {"u1", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqxVertexP4N4W4I4C1T4, m_u1),
     nullptr},
    {"v1", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqxVertexP4N4W4I4C1T4, m_v1),
     nullptr},
    {"diffuseB", nullptr, nullptr, M::TYPE_UINT32, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4W4I4C1T4, m_diffuseB), nullptr},
};

tqInternalClassMember s_tqxVertexP4N4W4I4T2Members[] = {
    {"position", nullptr, nullptr, M::TYPE_VECTOR4, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4W4I4T2, m_position), nullptr},
    {"normal", nullptr, nullptr, M::TYPE_VECTOR4, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4W4I4T2, m_normal), nullptr},
    {"w0", nullptr, nullptr, M::TYPE_UINT8, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqxVertexP4N4W4I4T2, m_w0),
     nullptr},
    {"w1", nullptr, nullptr, M::TYPE_UINT8, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqxVertexP4N4W4I4T2, m_w1),
     nullptr},
    {"w2", nullptr, nullptr, M::TYPE_UINT8, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqxVertexP4N4W4I4T2, m_w2),
     nullptr},
    {"w3", nullptr, nullptr, M::TYPE_UINT8, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqxVertexP4N4W4I4T2, m_w3),
     nullptr},
    {"i0", nullptr, nullptr, M::TYPE_UINT8, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqxVertexP4N4W4I4T2, m_i0),
     nullptr},
    {"i1", nullptr, nullptr, M::TYPE_UINT8, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqxVertexP4N4W4I4T2, m_i1),
     nullptr},
    {"i2", nullptr, nullptr, M::TYPE_UINT8, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqxVertexP4N4W4I4T2, m_i2),
     nullptr},
    {"i3", nullptr, nullptr, M::TYPE_UINT8, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqxVertexP4N4W4I4T2, m_i3),
     nullptr},
    {"u0", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqxVertexP4N4W4I4T2, m_u0),
     nullptr},
    {"v0", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqxVertexP4N4W4I4T2, m_v0),
     nullptr},
};

tqInternalClassMember s_tqxVertexP4N4W4I4T6Members[] = {
    {"position", nullptr, nullptr, M::TYPE_VECTOR4, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4W4I4T6, m_position), nullptr},
    {"normal", nullptr, nullptr, M::TYPE_VECTOR4, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4W4I4T6, m_normal), nullptr},
    {"w0", nullptr, nullptr, M::TYPE_UINT8, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqxVertexP4N4W4I4T6, m_w0),
     nullptr},
    {"w1", nullptr, nullptr, M::TYPE_UINT8, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqxVertexP4N4W4I4T6, m_w1),
     nullptr},
    {"w2", nullptr, nullptr, M::TYPE_UINT8, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqxVertexP4N4W4I4T6, m_w2),
     nullptr},
    {"w3", nullptr, nullptr, M::TYPE_UINT8, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqxVertexP4N4W4I4T6, m_w3),
     nullptr},
    {"i0", nullptr, nullptr, M::TYPE_UINT8, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqxVertexP4N4W4I4T6, m_i0),
     nullptr},
    {"i1", nullptr, nullptr, M::TYPE_UINT8, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqxVertexP4N4W4I4T6, m_i1),
     nullptr},
    {"i2", nullptr, nullptr, M::TYPE_UINT8, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqxVertexP4N4W4I4T6, m_i2),
     nullptr},
    {"i3", nullptr, nullptr, M::TYPE_UINT8, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqxVertexP4N4W4I4T6, m_i3),
     nullptr},
    {"u0", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqxVertexP4N4W4I4T6, m_u0),
     nullptr},
    {"v0", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqxVertexP4N4W4I4T6, m_v0),
     nullptr},
    {"u1", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqxVertexP4N4W4I4T6, m_u1),
     nullptr},
    {"v1", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqxVertexP4N4W4I4T6, m_v1),
     nullptr},
    {"u2", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqxVertexP4N4W4I4T6, m_u2),
     nullptr},
    {"v2", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqxVertexP4N4W4I4T6, m_v2),
     nullptr},
};

tqInternalClassMember s_tqxVertexP4N4W4I4C1T8Members[] = {
    {"position", nullptr, nullptr, M::TYPE_VECTOR4, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4W4I4C1T8, m_position), nullptr},
    {"normal", nullptr, nullptr, M::TYPE_VECTOR4, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4W4I4C1T8, m_normal), nullptr},
    {"w0", nullptr, nullptr, M::TYPE_UINT8, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqxVertexP4N4W4I4C1T8, m_w0),
     nullptr},
    {"w1", nullptr, nullptr, M::TYPE_UINT8, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqxVertexP4N4W4I4C1T8, m_w1),
     nullptr},
    {"w2", nullptr, nullptr, M::TYPE_UINT8, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqxVertexP4N4W4I4C1T8, m_w2),
     nullptr},
    {"w3", nullptr, nullptr, M::TYPE_UINT8, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqxVertexP4N4W4I4C1T8, m_w3),
     nullptr},
    {"i0", nullptr, nullptr, M::TYPE_UINT8, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqxVertexP4N4W4I4C1T8, m_i0),
     nullptr},
    {"i1", nullptr, nullptr, M::TYPE_UINT8, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqxVertexP4N4W4I4C1T8, m_i1),
     nullptr},
    {"i2", nullptr, nullptr, M::TYPE_UINT8, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqxVertexP4N4W4I4C1T8, m_i2),
     nullptr},
    {"i3", nullptr, nullptr, M::TYPE_UINT8, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqxVertexP4N4W4I4C1T8, m_i3),
     nullptr},
    {"diffuseA", nullptr, nullptr, M::TYPE_UINT32, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4W4I4C1T8, m_diffuseA), nullptr},
    {"u0", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqxVertexP4N4W4I4C1T8, m_u0),
     nullptr},
    {"v0", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqxVertexP4N4W4I4C1T8, m_v0),
     nullptr},
    {"u1", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqxVertexP4N4W4I4C1T8, m_u1),
     nullptr},
    {"v1", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqxVertexP4N4W4I4C1T8, m_v1),
     nullptr},
    {"u2", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqxVertexP4N4W4I4C1T8, m_u2),
     nullptr},
    {"v2", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqxVertexP4N4W4I4C1T8, m_v2),
     nullptr},
    {"u3", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqxVertexP4N4W4I4C1T8, m_u3),
     nullptr},
    {"v3", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqxVertexP4N4W4I4C1T8, m_v3),
     nullptr},
    {"diffuseB", nullptr, nullptr, M::TYPE_UINT32, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4W4I4C1T8, m_diffuseB), nullptr},
};

tqInternalClassMember s_tqxVertexP4N4W4I4C1T12Members[] = {
    {"position", nullptr, nullptr, M::TYPE_VECTOR4, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4W4I4C1T12, m_position), nullptr},
    {"normal", nullptr, nullptr, M::TYPE_VECTOR4, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4W4I4C1T12, m_normal), nullptr},
    {"w0", nullptr, nullptr, M::TYPE_UINT8, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4W4I4C1T12, m_w0), nullptr},
    {"w1", nullptr, nullptr, M::TYPE_UINT8, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4W4I4C1T12, m_w1), nullptr},
    {"w2", nullptr, nullptr, M::TYPE_UINT8, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4W4I4C1T12, m_w2), nullptr},
    {"w3", nullptr, nullptr, M::TYPE_UINT8, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4W4I4C1T12, m_w3), nullptr},
    {"i0", nullptr, nullptr, M::TYPE_UINT8, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4W4I4C1T12, m_i0), nullptr},
    {"i1", nullptr, nullptr, M::TYPE_UINT8, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4W4I4C1T12, m_i1), nullptr},
    {"i2", nullptr, nullptr, M::TYPE_UINT8, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4W4I4C1T12, m_i2), nullptr},
    {"i3", nullptr, nullptr, M::TYPE_UINT8, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4W4I4C1T12, m_i3), nullptr},
    {"diffuseA", nullptr, nullptr, M::TYPE_UINT32, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4W4I4C1T12, m_diffuseA), nullptr},
    {"u0", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqxVertexP4N4W4I4C1T12, m_u0),
     nullptr},
    {"v0", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqxVertexP4N4W4I4C1T12, m_v0),
     nullptr},
    {"u1", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqxVertexP4N4W4I4C1T12, m_u1),
     nullptr},
    {"v1", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqxVertexP4N4W4I4C1T12, m_v1),
     nullptr},
    {"u2", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqxVertexP4N4W4I4C1T12, m_u2),
     nullptr},
    {"v2", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqxVertexP4N4W4I4C1T12, m_v2),
     nullptr},
    {"u3", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqxVertexP4N4W4I4C1T12, m_u3),
     nullptr},
    {"v3", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqxVertexP4N4W4I4C1T12, m_v3),
     nullptr},
    {"u4", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqxVertexP4N4W4I4C1T12, m_u4),
     nullptr},
    {"v4", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqxVertexP4N4W4I4C1T12, m_v4),
     nullptr},
    {"u5", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqxVertexP4N4W4I4C1T12, m_u5),
     nullptr},
    {"v5", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqxVertexP4N4W4I4C1T12, m_v5),
     nullptr},
    {"diffuseB", nullptr, nullptr, M::TYPE_UINT32, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4W4I4C1T12, m_diffuseB), nullptr},
};

tqInternalClassMember s_tqxVertexP4N4T4B4W4I4C1Q2Members[] = {
    {"position", nullptr, nullptr, M::TYPE_VECTOR4, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4W4I4C1Q2, m_position), nullptr},
    {"normal", nullptr, nullptr, M::TYPE_VECTOR4, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4W4I4C1Q2, m_normal), nullptr},
    {"tangent", nullptr, nullptr, M::TYPE_VECTOR4, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4W4I4C1Q2, m_tangent), nullptr},
    {"binormal", nullptr, nullptr, M::TYPE_VECTOR4, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4W4I4C1Q2, m_binormal), nullptr},
    {"weights", nullptr, nullptr, M::TYPE_UINT32, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4W4I4C1Q2, m_weights), nullptr},
    {"indices", nullptr, nullptr, M::TYPE_UINT32, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4W4I4C1Q2, m_indices), nullptr},
    {"diffuse", nullptr, nullptr, M::TYPE_UINT32, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4W4I4C1Q2, m_diffuse), nullptr},
    {"qu", nullptr, nullptr, M::TYPE_INT16, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4W4I4C1Q2, m_qu), nullptr},
    {"qv", nullptr, nullptr, M::TYPE_INT16, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4W4I4C1Q2, m_qv), nullptr},
};

tqInternalClassMember s_tqxVertexP4N4T4B4W4I4Q4Members[] = {
    {"position", nullptr, nullptr, M::TYPE_VECTOR4, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4W4I4Q4, m_position), nullptr},
    {"normal", nullptr, nullptr, M::TYPE_VECTOR4, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4W4I4Q4, m_normal), nullptr},
    {"tangent", nullptr, nullptr, M::TYPE_VECTOR4, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4W4I4Q4, m_tangent), nullptr},
    {"binormal", nullptr, nullptr, M::TYPE_VECTOR4, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4W4I4Q4, m_binormal), nullptr},
    {"weights", nullptr, nullptr, M::TYPE_UINT32, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4W4I4Q4, m_weights), nullptr},
    {"indices", nullptr, nullptr, M::TYPE_UINT32, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4W4I4Q4, m_indices), nullptr},
    {"qu0", nullptr, nullptr, M::TYPE_INT16, M::TYPE_VOID, 2, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4W4I4Q4, m_qu0), nullptr},
    {"qu1", nullptr, nullptr, M::TYPE_INT16, M::TYPE_VOID, 2, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4W4I4Q4, m_qu1), nullptr},
};

tqInternalClassMember s_tqxVertexP4N4T4B4W4I4C1T4Members[] = {
    {"position", nullptr, nullptr, M::TYPE_VECTOR4, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4W4I4C1T4, m_position), nullptr},
    {"normal", nullptr, nullptr, M::TYPE_VECTOR4, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4W4I4C1T4, m_normal), nullptr},
    {"tangent", nullptr, nullptr, M::TYPE_VECTOR4, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4W4I4C1T4, m_tangent), nullptr},
    {"binormal", nullptr, nullptr, M::TYPE_VECTOR4, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4W4I4C1T4, m_binormal), nullptr},
    {"w0", nullptr, nullptr, M::TYPE_UINT8, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4W4I4C1T4, m_w0), nullptr},
    {"w1", nullptr, nullptr, M::TYPE_UINT8, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4W4I4C1T4, m_w1), nullptr},
    {"w2", nullptr, nullptr, M::TYPE_UINT8, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4W4I4C1T4, m_w2), nullptr},
    {"w3", nullptr, nullptr, M::TYPE_UINT8, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4W4I4C1T4, m_w3), nullptr},
    {"i0", nullptr, nullptr, M::TYPE_UINT8, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4W4I4C1T4, m_i0), nullptr},
    {"i1", nullptr, nullptr, M::TYPE_UINT8, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4W4I4C1T4, m_i1), nullptr},
    {"i2", nullptr, nullptr, M::TYPE_UINT8, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4W4I4C1T4, m_i2), nullptr},
    {"i3", nullptr, nullptr, M::TYPE_UINT8, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4W4I4C1T4, m_i3), nullptr},
    {"diffuseA", nullptr, nullptr, M::TYPE_UINT32, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4W4I4C1T4, m_diffuseA), nullptr},
    {"u0", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4W4I4C1T4, m_u0), nullptr},
    {"v0", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4W4I4C1T4, m_v0), nullptr},
    {"u1", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4W4I4C1T4, m_u1), nullptr},
    {"v1", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4W4I4C1T4, m_v1), nullptr},
    {"diffuseB", nullptr, nullptr, M::TYPE_UINT32, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4W4I4C1T4, m_diffuseB), nullptr},
};

tqInternalClassMember s_tqxVertexP4N4T4B4W4I4T6Members[] = {
    {"position", nullptr, nullptr, M::TYPE_VECTOR4, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4W4I4T6, m_position), nullptr},
    {"normal", nullptr, nullptr, M::TYPE_VECTOR4, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4W4I4T6, m_normal), nullptr},
    {"tangent", nullptr, nullptr, M::TYPE_VECTOR4, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4W4I4T6, m_tangent), nullptr},
    {"binormal", nullptr, nullptr, M::TYPE_VECTOR4, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4W4I4T6, m_binormal), nullptr},
    {"w0", nullptr, nullptr, M::TYPE_UINT8, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4W4I4T6, m_w0), nullptr},
    {"w1", nullptr, nullptr, M::TYPE_UINT8, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4W4I4T6, m_w1), nullptr},
    {"w2", nullptr, nullptr, M::TYPE_UINT8, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4W4I4T6, m_w2), nullptr},
    {"w3", nullptr, nullptr, M::TYPE_UINT8, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4W4I4T6, m_w3), nullptr},
    {"i0", nullptr, nullptr, M::TYPE_UINT8, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4W4I4T6, m_i0), nullptr},
    {"i1", nullptr, nullptr, M::TYPE_UINT8, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4W4I4T6, m_i1), nullptr},
    {"i2", nullptr, nullptr, M::TYPE_UINT8, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4W4I4T6, m_i2), nullptr},
    {"i3", nullptr, nullptr, M::TYPE_UINT8, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4W4I4T6, m_i3), nullptr},
    {"u0", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4W4I4T6, m_u0), nullptr},
    {"v0", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4W4I4T6, m_v0), nullptr},
    {"u1", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4W4I4T6, m_u1), nullptr},
    {"v1", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4W4I4T6, m_v1), nullptr},
    {"u2", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4W4I4T6, m_u2), nullptr},
    {"v2", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4W4I4T6, m_v2), nullptr},
};

tqInternalClassMember s_tqxVertexP4N4T4B4W4I4C1T8Members[] = {
    {"position", nullptr, nullptr, M::TYPE_VECTOR4, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4W4I4C1T8, m_position), nullptr},
    {"normal", nullptr, nullptr, M::TYPE_VECTOR4, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4W4I4C1T8, m_normal), nullptr},
    {"tangent", nullptr, nullptr, M::TYPE_VECTOR4, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4W4I4C1T8, m_tangent), nullptr},
    {"binormal", nullptr, nullptr, M::TYPE_VECTOR4, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4W4I4C1T8, m_binormal), nullptr},
    {"w0", nullptr, nullptr, M::TYPE_UINT8, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4W4I4C1T8, m_w0), nullptr},
    {"w1", nullptr, nullptr, M::TYPE_UINT8, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4W4I4C1T8, m_w1), nullptr},
    {"w2", nullptr, nullptr, M::TYPE_UINT8, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4W4I4C1T8, m_w2), nullptr},
    {"w3", nullptr, nullptr, M::TYPE_UINT8, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4W4I4C1T8, m_w3), nullptr},
    {"i0", nullptr, nullptr, M::TYPE_UINT8, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4W4I4C1T8, m_i0), nullptr},
    {"i1", nullptr, nullptr, M::TYPE_UINT8, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4W4I4C1T8, m_i1), nullptr},
    {"i2", nullptr, nullptr, M::TYPE_UINT8, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4W4I4C1T8, m_i2), nullptr},
    {"i3", nullptr, nullptr, M::TYPE_UINT8, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4W4I4C1T8, m_i3), nullptr},
    {"diffuseA", nullptr, nullptr, M::TYPE_UINT32, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4W4I4C1T8, m_diffuseA), nullptr},
    {"u0", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4W4I4C1T8, m_u0), nullptr},
    {"v0", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4W4I4C1T8, m_v0), nullptr},
    {"u1", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4W4I4C1T8, m_u1), nullptr},
    {"v1", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4W4I4C1T8, m_v1), nullptr},
    {"u2", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4W4I4C1T8, m_u2), nullptr},
    {"v2", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4W4I4C1T8, m_v2), nullptr},
    {"u3", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4W4I4C1T8, m_u3), nullptr},
    {"v3", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4W4I4C1T8, m_v3), nullptr},
    {"diffuseB", nullptr, nullptr, M::TYPE_UINT32, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4W4I4C1T8, m_diffuseB), nullptr},
};

tqInternalClassMember s_tqxVertexP4N4T4B4W4I4C1T12Members[] = {
    {"position", nullptr, nullptr, M::TYPE_VECTOR4, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4W4I4C1T12, m_position), nullptr},
    {"normal", nullptr, nullptr, M::TYPE_VECTOR4, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4W4I4C1T12, m_normal), nullptr},
    {"tangent", nullptr, nullptr, M::TYPE_VECTOR4, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4W4I4C1T12, m_tangent), nullptr},
    {"binormal", nullptr, nullptr, M::TYPE_VECTOR4, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4W4I4C1T12, m_binormal), nullptr},
    {"w0", nullptr, nullptr, M::TYPE_UINT8, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4W4I4C1T12, m_w0), nullptr},
    {"w1", nullptr, nullptr, M::TYPE_UINT8, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4W4I4C1T12, m_w1), nullptr},
    {"w2", nullptr, nullptr, M::TYPE_UINT8, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4W4I4C1T12, m_w2), nullptr},
    {"w3", nullptr, nullptr, M::TYPE_UINT8, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4W4I4C1T12, m_w3), nullptr},
    {"i0", nullptr, nullptr, M::TYPE_UINT8, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4W4I4C1T12, m_i0), nullptr},
    {"i1", nullptr, nullptr, M::TYPE_UINT8, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4W4I4C1T12, m_i1), nullptr},
    {"i2", nullptr, nullptr, M::TYPE_UINT8, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4W4I4C1T12, m_i2), nullptr},
    {"i3", nullptr, nullptr, M::TYPE_UINT8, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4W4I4C1T12, m_i3), nullptr},
    {"diffuseA", nullptr, nullptr, M::TYPE_UINT32, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4W4I4C1T12, m_diffuseA), nullptr},
    {"u0", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4W4I4C1T12, m_u0), nullptr},
    {"v0", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4W4I4C1T12, m_v0), nullptr},
    {"u1", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4W4I4C1T12, m_u1), nullptr},
    {"v1", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4W4I4C1T12, m_v1), nullptr},
    {"u2", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4W4I4C1T12, m_u2), nullptr},
    {"v2", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4W4I4C1T12, m_v2), nullptr},
    {"u3", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4W4I4C1T12, m_u3), nullptr},
    {"v3", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4W4I4C1T12, m_v3), nullptr},
    {"u4", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4W4I4C1T12, m_u4), nullptr},
    {"v4", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4W4I4C1T12, m_v4), nullptr},
    {"u5", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4W4I4C1T12, m_u5), nullptr},
    {"v5", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4W4I4C1T12, m_v5), nullptr},
    {"diffuseB", nullptr, nullptr, M::TYPE_UINT32, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexP4N4T4B4W4I4C1T12, m_diffuseB), nullptr},
};

tqInternalClassMember s_tqxIndexBufferMembers[] = {
    {"indexType", nullptr, &s_tqxIndexBufferEnums[0], M::TYPE_ENUM, M::TYPE_INT8, 0, 0,
     TQ_MEMBER_OFFSET(tqxIndexBuffer, m_indexType), nullptr},
    {"indices16", nullptr, nullptr, M::TYPE_SIMPLEARRAY, M::TYPE_UINT16, 0, 0,
     TQ_MEMBER_OFFSET(tqxIndexBuffer, m_indices16), nullptr},
    {"indices32", nullptr, nullptr, M::TYPE_SIMPLEARRAY, M::TYPE_UINT32, 0, 0,
     TQ_MEMBER_OFFSET(tqxIndexBuffer, m_indices32), nullptr},
    {"vertexBaseOffset", nullptr, nullptr, M::TYPE_UINT32, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxIndexBuffer, m_vertexBaseOffset), nullptr},
    {"length", nullptr, nullptr, M::TYPE_UINT32, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxIndexBuffer, m_length), nullptr},
};

tqInternalClassMember s_tqxVertexBufferMembers[] = {
    {"vertexData", nullptr, nullptr, M::TYPE_HOMOGENEOUSARRAY, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexBuffer, m_vertexDataClass), nullptr},
    {"vertexDesc", &tqxVertexDescriptionClass, nullptr, M::TYPE_POINTER, M::TYPE_STRUCT, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexBuffer, m_vertexDesc), nullptr},
};

tqInternalClassMember s_tqxAttributeGroupMembers[] = {
    {"name", nullptr, nullptr, M::TYPE_CSTRING, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxAttributeGroup, m_name), nullptr},
    {"attributes", &tqxAttributeClass, nullptr, M::TYPE_SIMPLEARRAY, M::TYPE_STRUCT, 0, 0,
     TQ_MEMBER_OFFSET(tqxAttributeGroup, m_attributes), nullptr},
};

tqInternalClassMember s_tqxVertexDescriptionElementDeclMembers[] = {
    {"byteOffset", nullptr, nullptr, M::TYPE_UINT32, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexDescriptionElementDecl, m_byteOffset), nullptr},
    {"type", nullptr, &s_tqxVertexDescriptionEnums[0], M::TYPE_ENUM, M::TYPE_UINT16, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexDescriptionElementDecl, m_type), nullptr},
    {"usage", nullptr, &s_tqxVertexDescriptionEnums[1], M::TYPE_ENUM, M::TYPE_UINT16, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexDescriptionElementDecl, m_usage), nullptr},
};

tqInternalClassMember s_tqxVertexDescriptionMembers[] = {
    {"stride", nullptr, nullptr, M::TYPE_UINT32, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexDescription, m_stride), nullptr},
    {"decls", &tqxVertexDescriptionElementDeclClass, nullptr, M::TYPE_ARRAY, M::TYPE_STRUCT, 0, 0,
     TQ_MEMBER_OFFSET(tqxVertexDescription, m_decls), nullptr},
};

tqInternalClassMember s_tqxAttributeMembers[] = {
    {"name", nullptr, nullptr, M::TYPE_CSTRING, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqxAttribute, m_name),
     nullptr},
    {"value", nullptr, nullptr, M::TYPE_VARIANT, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqxAttribute, m_value),
     nullptr},
};

} // namespace

constinit tqClass tqxSceneClass("tqxScene", nullptr, sizeof(tqxScene), nullptr, 0, nullptr, 0,
                                s_tqxSceneMembers, 13, &s_tqxSceneDefaults, nullptr, 0, 0);
constinit tqClass tqxMeshUserChannelInfoClass("tqxMeshUserChannelInfo", &tqxAttributeHolderClass,
                                              sizeof(tqxMeshUserChannelInfo), nullptr, 0, nullptr, 0,
                                              s_tqxMeshUserChannelInfoMembers, 2, nullptr, nullptr, 0, 0);
constinit tqClass tqxMeshClass("tqxMesh", nullptr, sizeof(tqxMesh), nullptr, 0, nullptr, 0, s_tqxMeshMembers,
                               2, nullptr, nullptr, 0, 0);
constinit tqClass tqxSkinBindingClass("tqxSkinBinding", nullptr, sizeof(tqxSkinBinding), nullptr, 0, nullptr,
                                      0, s_tqxSkinBindingMembers, 4, nullptr, nullptr, 0, 0);
constinit tqClass tqxTextureFileClass("tqxTextureFile", nullptr, sizeof(tqxTextureFile), nullptr, 0, nullptr,
                                      0, s_tqxTextureFileMembers, 3, nullptr, nullptr, 0, 0);
constinit tqClass tqxTextureInplaceClass("tqxTextureInplace", nullptr, sizeof(tqxTextureInplace), nullptr, 0,
                                         nullptr, 0, s_tqxTextureInplaceMembers, 4, nullptr, nullptr, 0, 0);
constinit tqClass tqxMaterialTextureStageClass("tqxMaterialTextureStage", nullptr,
                                               sizeof(tqxMaterialTextureStage), nullptr, 0, nullptr, 0,
                                               s_tqxMaterialTextureStageMembers, 3,
                                               &s_tqxMaterialTextureStageDefaults, nullptr, 0, 0);
constinit tqClass tqxMaterialClass("tqxMaterial", &tqxAttributeHolderClass, sizeof(tqxMaterial), nullptr, 0,
                                   s_tqxMaterialEnums, 1, s_tqxMaterialMembers, 8, nullptr, nullptr, 0, 0);
constinit tqClass tqxLightClass("tqxLight", nullptr, sizeof(tqxLight), nullptr, 0, s_tqxLightEnums, 1,
                                s_tqxLightMembers, 5, nullptr, nullptr, 0, 0);
constinit tqClass tqxCameraClass("tqxCamera", nullptr, sizeof(tqxCamera), nullptr, 0, nullptr, 0,
                                 s_tqxCameraMembers, 7, nullptr, nullptr, 0, 0);
constinit tqClass tqxNodeSelectionSetClass("tqxNodeSelectionSet", &tqxAttributeHolderClass,
                                           sizeof(tqxNodeSelectionSet), nullptr, 0, nullptr, 0,
                                           s_tqxNodeSelectionSetMembers, 2, nullptr, nullptr, 0, 0);
constinit tqClass tqxNodeAnnotationDataClass("tqxNodeAnnotationData", nullptr, sizeof(tqxNodeAnnotationData),
                                             nullptr, 0, nullptr, 0, s_tqxNodeAnnotationDataMembers, 2,
                                             nullptr, nullptr, 0, 0);
constinit tqClass tqxNodeClass("tqxNode", &tqxAttributeHolderClass, sizeof(tqxNode), nullptr, 0, nullptr, 0,
                               s_tqxNodeMembers, 7, nullptr, nullptr, 0, 0);
constinit tqClass tqxMeshSectionClass("tqxMeshSection", nullptr, sizeof(tqxMeshSection), nullptr, 0, nullptr,
                                      0, s_tqxMeshSectionMembers, 4, nullptr, nullptr, 0, 0);
constinit tqClass tqxAttributeHolderClass("tqxAttributeHolder", nullptr, sizeof(tqxAttributeHolder), nullptr,
                                          0, nullptr, 0, s_tqxAttributeHolderMembers, 1, nullptr, nullptr, 0,
                                          0);
constinit tqClass tqxVertexP4N4C1T2Class("tqxVertexP4N4C1T2", nullptr, sizeof(tqxVertexP4N4C1T2), nullptr, 0,
                                         nullptr, 0, s_tqxVertexP4N4C1T2Members, 6, nullptr, nullptr, 0, 1);
constinit tqClass tqxVertexP4N4T4Class("tqxVertexP4N4T4", nullptr, sizeof(tqxVertexP4N4T4), nullptr, 0,
                                       nullptr, 0, s_tqxVertexP4N4T4Members, 6, nullptr, nullptr, 0, 0);
constinit tqClass tqxVertexP4N4C1T6Class("tqxVertexP4N4C1T6", nullptr, sizeof(tqxVertexP4N4C1T6), nullptr, 0,
                                         nullptr, 0, s_tqxVertexP4N4C1T6Members, 10, nullptr, nullptr, 0, 1);
constinit tqClass tqxVertexP4N4C1T10Class("tqxVertexP4N4C1T10", nullptr, sizeof(tqxVertexP4N4C1T10), nullptr,
                                          0, nullptr, 0, s_tqxVertexP4N4C1T10Members, 14, nullptr, nullptr, 0,
                                          1);
constinit tqClass tqxVertexP4N4T4B4C1T2Class("tqxVertexP4N4T4B4C1T2", nullptr, sizeof(tqxVertexP4N4T4B4C1T2),
                                             nullptr, 0, nullptr, 0, s_tqxVertexP4N4T4B4C1T2Members, 8,
                                             nullptr, nullptr, 0, 1);
constinit tqClass tqxVertexP4N4T4B4T4Class("tqxVertexP4N4T4B4T4", nullptr, sizeof(tqxVertexP4N4T4B4T4),
                                           nullptr, 0, nullptr, 0, s_tqxVertexP4N4T4B4T4Members, 8, nullptr,
                                           nullptr, 0, 0);
constinit tqClass tqxVertexP4N4T4B4C1T6Class("tqxVertexP4N4T4B4C1T6", nullptr, sizeof(tqxVertexP4N4T4B4C1T6),
                                             nullptr, 0, nullptr, 0, s_tqxVertexP4N4T4B4C1T6Members, 12,
                                             nullptr, nullptr, 0, 1);
constinit tqClass tqxVertexP4N4T4B4C1T10Class("tqxVertexP4N4T4B4C1T10", nullptr,
                                              sizeof(tqxVertexP4N4T4B4C1T10), nullptr, 0, nullptr, 0,
                                              s_tqxVertexP4N4T4B4C1T10Members, 16, nullptr, nullptr, 0, 1);
constinit tqClass tqxVertexP4N4W4I4C1Q2Class("tqxVertexP4N4W4I4C1Q2", nullptr, sizeof(tqxVertexP4N4W4I4C1Q2),
                                             nullptr, 0, nullptr, 0, s_tqxVertexP4N4W4I4C1Q2Members, 7,
                                             nullptr, nullptr, 0, 0);
constinit tqClass tqxVertexP4N4W4I4C1T4Class("tqxVertexP4N4W4I4C1T4", nullptr, sizeof(tqxVertexP4N4W4I4C1T4),
                                             nullptr, 0, nullptr, 0, s_tqxVertexP4N4W4I4C1T4Members, 16,
                                             nullptr, nullptr, 0, 1);
constinit tqClass tqxVertexP4N4W4I4T2Class("tqxVertexP4N4W4I4T2", nullptr, sizeof(tqxVertexP4N4W4I4T2),
                                           nullptr, 0, nullptr, 0, s_tqxVertexP4N4W4I4T2Members, 12, nullptr,
                                           nullptr, 0, 0);
constinit tqClass tqxVertexP4N4W4I4T6Class("tqxVertexP4N4W4I4T6", nullptr, sizeof(tqxVertexP4N4W4I4T6),
                                           nullptr, 0, nullptr, 0, s_tqxVertexP4N4W4I4T6Members, 16, nullptr,
                                           nullptr, 0, 0);
constinit tqClass tqxVertexP4N4W4I4C1T8Class("tqxVertexP4N4W4I4C1T8", nullptr, sizeof(tqxVertexP4N4W4I4C1T8),
                                             nullptr, 0, nullptr, 0, s_tqxVertexP4N4W4I4C1T8Members, 20,
                                             nullptr, nullptr, 0, 1);
constinit tqClass tqxVertexP4N4W4I4C1T12Class("tqxVertexP4N4W4I4C1T12", nullptr,
                                              sizeof(tqxVertexP4N4W4I4C1T12), nullptr, 0, nullptr, 0,
                                              s_tqxVertexP4N4W4I4C1T12Members, 24, nullptr, nullptr, 0, 1);
constinit tqClass tqxVertexP4N4T4B4W4I4C1Q2Class("tqxVertexP4N4T4B4W4I4C1Q2", nullptr,
                                                 sizeof(tqxVertexP4N4T4B4W4I4C1Q2), nullptr, 0, nullptr, 0,
                                                 s_tqxVertexP4N4T4B4W4I4C1Q2Members, 9, nullptr, nullptr, 0,
                                                 0);
constinit tqClass tqxVertexP4N4T4B4W4I4Q4Class("tqxVertexP4N4T4B4W4I4Q4", nullptr,
                                               sizeof(tqxVertexP4N4T4B4W4I4Q4), nullptr, 0, nullptr, 0,
                                               s_tqxVertexP4N4T4B4W4I4Q4Members, 8, nullptr, nullptr, 0, 0);
constinit tqClass tqxVertexP4N4T4B4W4I4C1T4Class("tqxVertexP4N4T4B4W4I4C1T4", nullptr,
                                                 sizeof(tqxVertexP4N4T4B4W4I4C1T4), nullptr, 0, nullptr, 0,
                                                 s_tqxVertexP4N4T4B4W4I4C1T4Members, 18, nullptr, nullptr, 0,
                                                 1);
constinit tqClass tqxVertexP4N4T4B4W4I4T6Class("tqxVertexP4N4T4B4W4I4T6", nullptr,
                                               sizeof(tqxVertexP4N4T4B4W4I4T6), nullptr, 0, nullptr, 0,
                                               s_tqxVertexP4N4T4B4W4I4T6Members, 18, nullptr, nullptr, 0, 0);
constinit tqClass tqxVertexP4N4T4B4W4I4C1T8Class("tqxVertexP4N4T4B4W4I4C1T8", nullptr,
                                                 sizeof(tqxVertexP4N4T4B4W4I4C1T8), nullptr, 0, nullptr, 0,
                                                 s_tqxVertexP4N4T4B4W4I4C1T8Members, 22, nullptr, nullptr, 0,
                                                 1);
constinit tqClass tqxVertexP4N4T4B4W4I4C1T12Class("tqxVertexP4N4T4B4W4I4C1T12", nullptr,
                                                  sizeof(tqxVertexP4N4T4B4W4I4C1T12), nullptr, 0, nullptr, 0,
                                                  s_tqxVertexP4N4T4B4W4I4C1T12Members, 26, nullptr, nullptr,
                                                  0, 1);
constinit tqClass tqxIndexBufferClass("tqxIndexBuffer", nullptr, sizeof(tqxIndexBuffer), nullptr, 0,
                                      s_tqxIndexBufferEnums, 1, s_tqxIndexBufferMembers, 5, nullptr, nullptr,
                                      0, 0);
constinit tqClass tqxVertexBufferClass("tqxVertexBuffer", nullptr, sizeof(tqxVertexBuffer), nullptr, 0,
                                       nullptr, 0, s_tqxVertexBufferMembers, 2, nullptr, nullptr, 0, 0);
constinit tqClass tqxAttributeGroupClass("tqxAttributeGroup", nullptr, sizeof(tqxAttributeGroup), nullptr, 0,
                                         nullptr, 0, s_tqxAttributeGroupMembers, 2, nullptr, nullptr, 0, 0);
constinit tqClass tqxVertexDescriptionElementDeclClass("tqxVertexDescriptionElementDecl", nullptr,
                                                       sizeof(tqxVertexDescriptionElementDecl), nullptr, 0,
                                                       nullptr, 0, s_tqxVertexDescriptionElementDeclMembers,
                                                       3, nullptr, nullptr, 0, 0);
constinit tqClass tqxVertexDescriptionClass("tqxVertexDescription", nullptr, sizeof(tqxVertexDescription),
                                            nullptr, 0, s_tqxVertexDescriptionEnums, 2,
                                            s_tqxVertexDescriptionMembers, 2, nullptr, nullptr, 0, 0);
constinit tqClass tqxAttributeClass("tqxAttribute", nullptr, sizeof(tqxAttribute), nullptr, 0,
                                    s_tqxAttributeEnums, 1, s_tqxAttributeMembers, 2, nullptr, nullptr, 0, 0);

namespace
{
void cleanupNothing(void*) {}

// Destroys in place, without freeing the object (which belongs to whoever loaded it).
void cleanupVertexDescription(void* object)
{
    if (object != nullptr)
    {
        static_cast<tqxVertexDescription*>(object)->~tqxVertexDescription();
    }
}
} // namespace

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
tqTypeInfo tqxNodeTypeInfo = {"tqxNode", nullptr, &cleanupNothing, nullptr};
tqTypeInfo tqxMeshSectionTypeInfo = {"tqxMeshSection", nullptr, &cleanupNothing, nullptr};
tqTypeInfo tqxAttributeHolderTypeInfo = {"tqxAttributeHolder", nullptr, &cleanupNothing, nullptr};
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
tqTypeInfo tqxVertexDescriptionTypeInfo = {"tqxVertexDescription", nullptr, &cleanupVertexDescription,
                                           nullptr};
tqTypeInfo tqxAttributeTypeInfo = {"tqxAttribute", nullptr, &cleanupNothing, nullptr};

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

const tqClass* tqxScene::staticClass()
{
    return &tqxSceneClass;
}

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

const tqClass* tqxNode::staticClass()
{
    return &tqxNodeClass;
}

const tqClass* tqxMeshSection::staticClass()
{
    return &tqxMeshSectionClass;
}

const tqClass* tqxAttributeHolder::staticClass()
{
    return &tqxAttributeHolderClass;
}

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

const tqClass* tqxVertexBuffer::staticClass()
{
    return &tqxVertexBufferClass;
}

const tqClass* tqxAttributeGroup::staticClass()
{
    return &tqxAttributeGroupClass;
}

const tqClass* tqxVertexDescriptionElementDecl::staticClass()
{
    return &tqxVertexDescriptionElementDeclClass;
}

const tqClass* tqxVertexDescription::staticClass()
{
    return &tqxVertexDescriptionClass;
}

const tqClass* tqxAttribute::staticClass()
{
    return &tqxAttributeClass;
}
