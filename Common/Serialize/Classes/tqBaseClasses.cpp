#include "Common/Serialize/Classes/tqBaseClasses.h"

// Descriptors of the current release, "Tarqo-6.5.0-r1", as constant-initialised data. Sizes and
// offsets are those of the C++ types on this host (sizeof and offsetof).

#include <cstddef>
#include <cstring>

#include "Common/Base/Monitor/tqMonitorStreamColorTable.h"
#include "Common/Base/Monitor/tqMonitorStreamFrameInfo.h"
#include "Common/Base/Monitor/tqMonitorStreamStringMap.h"
#include "Common/Base/Object/tqReferencedObject.h"
#include "Common/Base/Reflection/Attribute/tqCustomAttributes.h"
#include "Common/Base/Reflection/tqInternalClass.h"
#include "Common/Base/Thread/tqMultiThreadCheck.h"
#include "Common/Base/Types/Color/tqColor.h"
#include "Common/Base/Types/LocalFrame/tqLocalFrame.h"
#include "Common/Base/Types/LocalFrame/tqLocalFrameGroup.h"
#include "Common/Base/Types/LocalFrame/tqSimpleLocalFrame.h"
#include "Common/Serialize/Classes/tqBaseReflectedTypes.h"
#include "Common/Serialize/Classes/tqBuiltinClasses.h"
#include "Common/Serialize/Classes/tqClassLayoutClasses.h"
#include "Common/Serialize/Util/tqBuiltinTypeRegistry.h"
#include "Common/Serialize/Util/tqTypeInfo.h"
#include "Common/Serialize/Version/tqVersionUtil.h"

#define TQ_MEMBER_OFFSET(TYPE, FIELD) tqUint16(offsetof(TYPE, FIELD))
#define TQ_ARRAY_COUNT(ARRAY) tqInt32(sizeof(ARRAY) / sizeof((ARRAY)[0]))

// Offsets in classes with a virtual table are what this compiler gives them; they are fixed by the ABI.
#pragma GCC diagnostic ignored "-Winvalid-offsetof"

typedef tqClassMember M;

namespace
{
tqInternalClassEnumItem s_extendedColorItems[] = {
#define TQ_EXTENDED_COLOR_ITEM(NAME, VALUE) {tqInt32(tqUint32(VALUE)), #NAME},
    TQ_EXTENDED_COLOR_LIST(TQ_EXTENDED_COLOR_ITEM)
#undef TQ_EXTENDED_COLOR_ITEM
};

tqInternalClassEnumItem s_tqClass_SignatureFlagsItems[] = {
    {1, "SIGNATURE_LOCAL"},
};
tqInternalClassEnumItem s_tqClass_FlagValuesItems[] = {
    {0, "FLAGS_NONE"},
    {1, "FLAGS_NOT_SERIALIZABLE"},
};
tqInternalClassEnum s_tqClassEnums[] = {
    {"SignatureFlags", s_tqClass_SignatureFlagsItems, 1, nullptr, 0},
    {"FlagValues", s_tqClass_FlagValuesItems, 2, nullptr, 0},
};

tqInternalClassEnumItem s_tqUiAttribute_HideInModelerItems[] = {
    {0, "NONE"},
    {1, "MAX"},
    {2, "MAYA"},
};
tqInternalClassEnum s_tqUiAttributeEnums[] = {
    {"HideInModeler", s_tqUiAttribute_HideInModelerItems, 3, nullptr, 0},
};

tqInternalClassEnumItem s_tqGizmoAttribute_GizmoTypeItems[] = {
    {0, "POINT"},
    {1, "SPHERE"},
    {2, "PLANE"},
    {3, "ARROW"},
};
tqInternalClassEnum s_tqGizmoAttributeEnums[] = {
    {"GizmoType", s_tqGizmoAttribute_GizmoTypeItems, 4, nullptr, 0},
};

tqInternalClassEnumItem s_tqModelerNodeTypeAttribute_ModelerTypeItems[] = {
    {0, "DEFAULT"},
    {1, "LOCATOR"},
};
tqInternalClassEnum s_tqModelerNodeTypeAttributeEnums[] = {
    {"ModelerType", s_tqModelerNodeTypeAttribute_ModelerTypeItems, 2, nullptr, 0},
};

tqInternalClassEnumItem s_tqLinkAttribute_LinkItems[] = {
    {0, "NONE"}, {1, "DIRECT_LINK"}, {2, "CHILD"}, {3, "MESH"}, {4, "PARENT_NAME"},
};
tqInternalClassEnum s_tqLinkAttributeEnums[] = {
    {"Link", s_tqLinkAttribute_LinkItems, 5, nullptr, 0},
};

tqInternalClassEnumItem s_tqSemanticsAttribute_SemanticsItems[] = {
    {0, "UNKNOWN"}, {1, "DISTANCE"}, {2, "ANGLE"}, {3, "NORMAL"}, {4, "POSITION"},
};
tqInternalClassEnum s_tqSemanticsAttributeEnums[] = {
    {"Semantics", s_tqSemanticsAttribute_SemanticsItems, 5, nullptr, 0},
};

tqInternalClassEnumItem s_tqArrayTypeAttribute_ArrayTypeItems[] = {
    {0, "NONE"},
    {1, "POINTSOUP"},
};
tqInternalClassEnum s_tqArrayTypeAttributeEnums[] = {
    {"ArrayType", s_tqArrayTypeAttribute_ArrayTypeItems, 2, nullptr, 0},
};

tqInternalClassEnumItem s_tqMultiThreadCheck_AccessTypeItems[] = {
    {0, "TQ_ACCESS_IGNORE"},
    {1, "TQ_ACCESS_RO"},
    {2, "TQ_ACCESS_RW"},
};
tqInternalClassEnumItem s_tqMultiThreadCheck_ReadModeItems[] = {
    {0, "THIS_OBJECT_ONLY"},
    {1, "RECURSIVE"},
};
tqInternalClassEnum s_tqMultiThreadCheckEnums[] = {
    {"AccessType", s_tqMultiThreadCheck_AccessTypeItems, 3, nullptr, 0},
    {"ReadMode", s_tqMultiThreadCheck_ReadModeItems, 2, nullptr, 0},
};

tqInternalClassEnumItem s_tqMonitorStreamFrameInfo_AbsoluteTimeCounterItems[] = {
    {0, "ABSOLUTE_TIME_TIMER_0"},
    {1, "ABSOLUTE_TIME_TIMER_1"},
    {-1, "ABSOLUTE_TIME_NOT_TIMED"},
};
tqInternalClassEnum s_tqMonitorStreamFrameInfoEnums[] = {
    {"AbsoluteTimeCounter", s_tqMonitorStreamFrameInfo_AbsoluteTimeCounterItems, 3, nullptr, 0},
};

tqInternalClassEnumItem s_tqContactPointMaterial_FlagEnumItems[] = {
    {1, "CONTACT_IS_NEW_AND_POTENTIAL"},
    {2, "CONTACT_USES_SOLVER_PATH2"},
    {4, "CONTACT_BREAKOFF_OBJECT_ID"},
};
tqInternalClassEnum s_tqContactPointMaterialEnums[] = {
    {"FlagEnum", s_tqContactPointMaterial_FlagEnumItems, 3, nullptr, 0},
};

tqInternalClassEnum s_tqColorEnums[] = {
    {"ExtendedColors", s_extendedColorItems, TQ_ARRAY_COUNT(s_extendedColorItems), nullptr, 0},
};

tqInternalClassEnumItem s_tqClassMember_FlagValuesItems[] = {
    {0, "FLAGS_NONE"}, {128, "ALIGN_8"}, {256, "ALIGN_16"}, {512, "NOT_OWNED"}, {1024, "SERIALIZE_IGNORED"},
};
tqInternalClassEnumItem s_tqClassMember_DeprecatedFlagValuesItems[] = {
    {8, "DEPRECATED_SIZE_8"},   {8, "DEPRECATED_ENUM_8"},   {16, "DEPRECATED_SIZE_16"},
    {16, "DEPRECATED_ENUM_16"}, {32, "DEPRECATED_SIZE_32"}, {32, "DEPRECATED_ENUM_32"},
};
tqInternalClassEnum s_tqClassMemberEnums[] = {
    {"Type", tqClassMemberTypeItems, TQ_ARRAY_COUNT(tqClassMemberTypeItems), nullptr, 0},
    {"FlagValues", s_tqClassMember_FlagValuesItems, 5, nullptr, 0},
    {"DeprecatedFlagValues", s_tqClassMember_DeprecatedFlagValuesItems, 6, nullptr, 0},
};

tqInternalClassEnumItem s_tqClassEnum_FlagValuesItems[] = {
    {0, "FLAGS_NONE"},
};
tqInternalClassEnum s_tqClassEnumEnums[] = {
    {"FlagValues", s_tqClassEnum_FlagValuesItems, 1, nullptr, 0},
};

tqInternalClassMember s_tqClassMembers[] = {
    {"name", nullptr, nullptr, M::TYPE_CSTRING, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqClass, m_name),
     nullptr},
    {"parent", &tqClassClass, nullptr, M::TYPE_POINTER, M::TYPE_STRUCT, 0, 0,
     TQ_MEMBER_OFFSET(tqClass, m_parent), nullptr},
    {"objectSize", nullptr, nullptr, M::TYPE_INT32, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqClass, m_objectSize), nullptr},
    {"numImplementedInterfaces", nullptr, nullptr, M::TYPE_INT32, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqClass, m_numImplementedInterfaces), nullptr},
    {"declaredEnums", &tqClassEnumClass, nullptr, M::TYPE_SIMPLEARRAY, M::TYPE_STRUCT, 0, 0,
     TQ_MEMBER_OFFSET(tqClass, m_declaredEnums), nullptr},
    {"declaredMembers", &tqClassMemberClass, nullptr, M::TYPE_SIMPLEARRAY, M::TYPE_STRUCT, 0, 0,
     TQ_MEMBER_OFFSET(tqClass, m_declaredMembers), nullptr},
    {"defaults", nullptr, nullptr, M::TYPE_POINTER, M::TYPE_VOID, 0, M::SERIALIZE_IGNORED,
     TQ_MEMBER_OFFSET(tqClass, m_defaults), nullptr},
    {"attributes", &tqCustomAttributesClass, nullptr, M::TYPE_POINTER, M::TYPE_STRUCT, 0,
     M::SERIALIZE_IGNORED, TQ_MEMBER_OFFSET(tqClass, m_attributes), nullptr},
    {"flags", nullptr, &s_tqClassEnums[1], M::TYPE_FLAGS, M::TYPE_UINT32, 0, 0,
     TQ_MEMBER_OFFSET(tqClass, m_flags), nullptr},
    {"describedVersion", nullptr, nullptr, M::TYPE_INT32, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqClass, m_describedVersion), nullptr},
};

tqInternalClassMember s_tqLocalFrameGroupMembers[] = {
    {"name", nullptr, nullptr, M::TYPE_CSTRING, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqLocalFrameGroup, m_name), nullptr},
};

tqInternalClassMember s_tqSimpleLocalFrameMembers[] = {
    {"transform", nullptr, nullptr, M::TYPE_TRANSFORM, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqSimpleLocalFrame, m_transform), nullptr},
    {"children", &tqLocalFrameClass, nullptr, M::TYPE_ARRAY, M::TYPE_POINTER, 0, 0,
     TQ_MEMBER_OFFSET(tqSimpleLocalFrame, m_children), nullptr},
    {"parentFrame", &tqLocalFrameClass, nullptr, M::TYPE_POINTER, M::TYPE_STRUCT, 0, 0,
     TQ_MEMBER_OFFSET(tqSimpleLocalFrame, m_parentFrame), nullptr},
    {"group", &tqLocalFrameGroupClass, nullptr, M::TYPE_POINTER, M::TYPE_STRUCT, 0, 0,
     TQ_MEMBER_OFFSET(tqSimpleLocalFrame, m_group), nullptr},
    {"name", nullptr, nullptr, M::TYPE_CSTRING, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqSimpleLocalFrame, m_name), nullptr},
};

tqInternalClassMember s_tqRangeRealAttributeMembers[] = {
    {"absmin", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqRangeRealAttribute, m_absmin), nullptr},
    {"absmax", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqRangeRealAttribute, m_absmax), nullptr},
    {"softmin", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqRangeRealAttribute, m_softmin), nullptr},
    {"softmax", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqRangeRealAttribute, m_softmax), nullptr},
};

tqInternalClassMember s_tqRangeInt32AttributeMembers[] = {
    {"absmin", nullptr, nullptr, M::TYPE_INT32, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqRangeInt32Attribute, m_absmin), nullptr},
    {"absmax", nullptr, nullptr, M::TYPE_INT32, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqRangeInt32Attribute, m_absmax), nullptr},
    {"softmin", nullptr, nullptr, M::TYPE_INT32, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqRangeInt32Attribute, m_softmin), nullptr},
    {"softmax", nullptr, nullptr, M::TYPE_INT32, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqRangeInt32Attribute, m_softmax), nullptr},
};

tqInternalClassMember s_tqUiAttributeMembers[] = {
    {"visible", nullptr, nullptr, M::TYPE_BOOL, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqUiAttribute, m_visible), nullptr},
    {"hideInModeler", nullptr, &s_tqUiAttributeEnums[0], M::TYPE_ENUM, M::TYPE_INT8, 0, 0,
     TQ_MEMBER_OFFSET(tqUiAttribute, m_hideInModeler), nullptr},
    {"label", nullptr, nullptr, M::TYPE_CSTRING, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqUiAttribute, m_label),
     nullptr},
    {"group", nullptr, nullptr, M::TYPE_CSTRING, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqUiAttribute, m_group),
     nullptr},
    {"endGroup", nullptr, nullptr, M::TYPE_BOOL, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqUiAttribute, m_endGroup), nullptr},
    {"endGroup2", nullptr, nullptr, M::TYPE_BOOL, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqUiAttribute, m_endGroup2), nullptr},
    {"advanced", nullptr, nullptr, M::TYPE_BOOL, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqUiAttribute, m_advanced), nullptr},
};

tqInternalClassMember s_tqGizmoAttributeMembers[] = {
    {"visible", nullptr, nullptr, M::TYPE_BOOL, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqGizmoAttribute, m_visible), nullptr},
    {"label", nullptr, nullptr, M::TYPE_CSTRING, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqGizmoAttribute, m_label), nullptr},
    {"type", nullptr, &s_tqGizmoAttributeEnums[0], M::TYPE_ENUM, M::TYPE_INT8, 0, 0,
     TQ_MEMBER_OFFSET(tqGizmoAttribute, m_type), nullptr},
};

tqInternalClassMember s_tqModelerNodeTypeAttributeMembers[] = {
    {"type", nullptr, &s_tqModelerNodeTypeAttributeEnums[0], M::TYPE_ENUM, M::TYPE_INT8, 0, 0,
     TQ_MEMBER_OFFSET(tqModelerNodeTypeAttribute, m_type), nullptr},
};

tqInternalClassMember s_tqLinkAttributeMembers[] = {
    {"type", nullptr, &s_tqLinkAttributeEnums[0], M::TYPE_ENUM, M::TYPE_INT8, 0, 0,
     TQ_MEMBER_OFFSET(tqLinkAttribute, m_type), nullptr},
};

tqInternalClassMember s_tqSemanticsAttributeMembers[] = {
    {"type", nullptr, &s_tqSemanticsAttributeEnums[0], M::TYPE_ENUM, M::TYPE_INT8, 0, 0,
     TQ_MEMBER_OFFSET(tqSemanticsAttribute, m_type), nullptr},
};

tqInternalClassMember s_tqDescriptionAttributeMembers[] = {
    {"string", nullptr, nullptr, M::TYPE_CSTRING, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqDescriptionAttribute, m_string), nullptr},
};

tqInternalClassMember s_tqArrayTypeAttributeMembers[] = {
    {"type", nullptr, &s_tqArrayTypeAttributeEnums[0], M::TYPE_ENUM, M::TYPE_INT8, 0, 0,
     TQ_MEMBER_OFFSET(tqArrayTypeAttribute, m_type), nullptr},
};

tqInternalClassMember s_tqDataObjectTypeAttributeMembers[] = {
    {"typeName", nullptr, nullptr, M::TYPE_CSTRING, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqDataObjectTypeAttribute, m_typeName), nullptr},
};

tqInternalClassMember s_tqDocumentationAttributeMembers[] = {
    {"docsSectionTag", nullptr, nullptr, M::TYPE_CSTRING, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqDocumentationAttribute, m_docsSectionTag), nullptr},
};

tqInternalClassMember s_tqSweptTransformMembers[] = {
    {"centerOfMass0", nullptr, nullptr, M::TYPE_VECTOR4, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqSweptTransform, m_centerOfMass0), nullptr},
    {"centerOfMass1", nullptr, nullptr, M::TYPE_VECTOR4, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqSweptTransform, m_centerOfMass1), nullptr},
    {"rotation0", nullptr, nullptr, M::TYPE_QUATERNION, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqSweptTransform, m_rotation0), nullptr},
    {"rotation1", nullptr, nullptr, M::TYPE_QUATERNION, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqSweptTransform, m_rotation1), nullptr},
    {"centerOfMassLocal", nullptr, nullptr, M::TYPE_VECTOR4, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqSweptTransform, m_centerOfMassLocal), nullptr},
};

tqInternalClassMember s_tqSphereMembers[] = {
    {"pos", nullptr, nullptr, M::TYPE_VECTOR4, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqSphere, m_pos),
     nullptr},
};

tqInternalClassMember s_tqMultiThreadCheckMembers[] = {
    {"threadId", nullptr, nullptr, M::TYPE_UINT32, M::TYPE_VOID, 0, M::SERIALIZE_IGNORED,
     TQ_MEMBER_OFFSET(tqMultiThreadCheck, m_threadId), nullptr},
    {"markCount", nullptr, nullptr, M::TYPE_INT16, M::TYPE_VOID, 0, M::SERIALIZE_IGNORED,
     TQ_MEMBER_OFFSET(tqMultiThreadCheck, m_markCount), nullptr},
    {"markBitStack", nullptr, nullptr, M::TYPE_UINT16, M::TYPE_VOID, 0, M::SERIALIZE_IGNORED,
     TQ_MEMBER_OFFSET(tqMultiThreadCheck, m_markBitStack), nullptr},
};

tqInternalClassMember s_tqMotionStateMembers[] = {
    {"transform", nullptr, nullptr, M::TYPE_TRANSFORM, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqMotionState, m_transform), nullptr},
    {"sweptTransform", &tqSweptTransformClass, nullptr, M::TYPE_STRUCT, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqMotionState, m_sweptTransform), nullptr},
    {"deltaAngle", nullptr, nullptr, M::TYPE_VECTOR4, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqMotionState, m_deltaAngle), nullptr},
    {"objectRadius", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqMotionState, m_objectRadius), nullptr},
    {"linearDamping", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqMotionState, m_linearDamping), nullptr},
    {"angularDamping", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqMotionState, m_angularDamping), nullptr},
    {"maxLinearVelocity", nullptr, nullptr, M::TYPE_UINT8, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqMotionState, m_maxLinearVelocity), nullptr},
    {"maxAngularVelocity", nullptr, nullptr, M::TYPE_UINT8, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqMotionState, m_maxAngularVelocity), nullptr},
    {"deactivationClass", nullptr, nullptr, M::TYPE_UINT8, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqMotionState, m_deactivationClass), nullptr},
};

tqInternalClassMember s_tqMonitorStreamStringMapStringMapMembers[] = {
    {"id", nullptr, nullptr, M::TYPE_UINT64, M::TYPE_VOID, 0, M::ALIGN_8,
     TQ_MEMBER_OFFSET(tqMonitorStreamStringMapStringMap, m_id), nullptr},
    {"string", nullptr, nullptr, M::TYPE_CSTRING, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqMonitorStreamStringMapStringMap, m_string), nullptr},
};

tqInternalClassMember s_tqMonitorStreamStringMapMembers[] = {
    {"map", &tqMonitorStreamStringMapStringMapClass, nullptr, M::TYPE_ARRAY, M::TYPE_STRUCT, 0, 0,
     TQ_MEMBER_OFFSET(tqMonitorStreamStringMap, m_map), nullptr},
};

tqInternalClassMember s_tqMonitorStreamFrameInfoMembers[] = {
    {"heading", nullptr, nullptr, M::TYPE_CSTRING, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqMonitorStreamFrameInfo, m_heading), nullptr},
    {"indexOfTimer0", nullptr, nullptr, M::TYPE_INT32, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqMonitorStreamFrameInfo, m_indexOfTimer0), nullptr},
    {"indexOfTimer1", nullptr, nullptr, M::TYPE_INT32, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqMonitorStreamFrameInfo, m_indexOfTimer1), nullptr},
    {"absoluteTimeCounter", nullptr, &s_tqMonitorStreamFrameInfoEnums[0], M::TYPE_ENUM, M::TYPE_UINT32, 0, 0,
     TQ_MEMBER_OFFSET(tqMonitorStreamFrameInfo, m_absoluteTimeCounter), nullptr},
    {"timerFactor0", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqMonitorStreamFrameInfo, m_timerFactor0), nullptr},
    {"timerFactor1", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqMonitorStreamFrameInfo, m_timerFactor1), nullptr},
    {"threadId", nullptr, nullptr, M::TYPE_INT32, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqMonitorStreamFrameInfo, m_threadId), nullptr},
    {"frameStreamStart", nullptr, nullptr, M::TYPE_INT32, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqMonitorStreamFrameInfo, m_frameStreamStart), nullptr},
    {"frameStreamEnd", nullptr, nullptr, M::TYPE_INT32, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqMonitorStreamFrameInfo, m_frameStreamEnd), nullptr},
};

tqInternalClassMember s_tqMonitorStreamColorTableColorPairMembers[] = {
    {"colorName", nullptr, nullptr, M::TYPE_CSTRING, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqMonitorStreamColorTableColorPair, m_colorName), nullptr},
    {"color", nullptr, &s_tqColorEnums[0], M::TYPE_ENUM, M::TYPE_UINT32, 0, 0,
     TQ_MEMBER_OFFSET(tqMonitorStreamColorTableColorPair, m_color), nullptr},
};

tqInternalClassMember s_tqMonitorStreamColorTableMembers[] = {
    {"colorPairs", &tqMonitorStreamColorTableColorPairClass, nullptr, M::TYPE_ARRAY, M::TYPE_STRUCT, 0, 0,
     TQ_MEMBER_OFFSET(tqMonitorStreamColorTable, m_colorPairs), nullptr},
    {"defaultColor", nullptr, nullptr, M::TYPE_UINT32, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqMonitorStreamColorTable, m_defaultColor), nullptr},
};

tqInternalClassMember s_tqHalfMembers[] = {
    {"value", nullptr, nullptr, M::TYPE_INT16, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqHalf, m_value),
     nullptr},
};

tqInternalClassMember s_tqCustomAttributesAttributeMembers[] = {
    {"name", nullptr, nullptr, M::TYPE_CSTRING, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqCustomAttributesAttribute, m_name), nullptr},
    {"value", nullptr, nullptr, M::TYPE_VARIANT, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqCustomAttributesAttribute, m_value), nullptr},
};

tqInternalClassMember s_tqCustomAttributesMembers[] = {
    {"attributes", &tqCustomAttributesAttributeClass, nullptr, M::TYPE_SIMPLEARRAY, M::TYPE_STRUCT, 0, 0,
     TQ_MEMBER_OFFSET(tqCustomAttributes, m_attributes), nullptr},
};

tqInternalClassMember s_tqContactPointMaterialMembers[] = {
    {"userData", nullptr, nullptr, M::TYPE_ULONG, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqContactPointMaterial, m_userData), nullptr},
    {"friction", nullptr, nullptr, M::TYPE_UINT8, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqContactPointMaterial, m_friction), nullptr},
    {"restitution", nullptr, nullptr, M::TYPE_UINT8, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqContactPointMaterial, m_restitution), nullptr},
    {"maxImpulse", nullptr, nullptr, M::TYPE_UINT8, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqContactPointMaterial, m_maxImpulse), nullptr},
    {"flags", nullptr, nullptr, M::TYPE_UINT8, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqContactPointMaterial, m_flags), nullptr},
};

tqInternalClassMember s_tqContactPointMembers[] = {
    {"position", nullptr, nullptr, M::TYPE_VECTOR4, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqContactPoint, m_position), nullptr},
    {"separatingNormal", nullptr, nullptr, M::TYPE_VECTOR4, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqContactPoint, m_separatingNormal), nullptr},
};

tqInternalClassMember s_tqClassMemberMembers[] = {
    {"name", nullptr, nullptr, M::TYPE_CSTRING, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqClassMember, m_name),
     nullptr},
    {"class", &tqClassClass, nullptr, M::TYPE_POINTER, M::TYPE_STRUCT, 0, 0,
     TQ_MEMBER_OFFSET(tqClassMember, m_class), nullptr},
    {"enum", &tqClassEnumClass, nullptr, M::TYPE_POINTER, M::TYPE_STRUCT, 0, 0,
     TQ_MEMBER_OFFSET(tqClassMember, m_enum), nullptr},
    {"type", nullptr, &s_tqClassMemberEnums[0], M::TYPE_ENUM, M::TYPE_UINT8, 0, 0,
     TQ_MEMBER_OFFSET(tqClassMember, m_type), nullptr},
    {"subtype", nullptr, &s_tqClassMemberEnums[0], M::TYPE_ENUM, M::TYPE_UINT8, 0, 0,
     TQ_MEMBER_OFFSET(tqClassMember, m_subtype), nullptr},
    {"cArraySize", nullptr, nullptr, M::TYPE_INT16, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqClassMember, m_cArraySize), nullptr},
    {"flags", nullptr, &s_tqClassMemberEnums[1], M::TYPE_FLAGS, M::TYPE_UINT16, 0, 0,
     TQ_MEMBER_OFFSET(tqClassMember, m_flags), nullptr},
    {"offset", nullptr, nullptr, M::TYPE_UINT16, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqClassMember, m_offset), nullptr},
    {"attributes", &tqCustomAttributesClass, nullptr, M::TYPE_POINTER, M::TYPE_STRUCT, 0,
     M::SERIALIZE_IGNORED, TQ_MEMBER_OFFSET(tqClassMember, m_attributes), nullptr},
};

tqInternalClassMember s_tqClassEnumItemMembers[] = {
    {"value", nullptr, nullptr, M::TYPE_INT32, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqClassEnumItem, m_value),
     nullptr},
    {"name", nullptr, nullptr, M::TYPE_CSTRING, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqClassEnumItem, m_name),
     nullptr},
};

tqInternalClassMember s_tqClassEnumMembers[] = {
    {"name", nullptr, nullptr, M::TYPE_CSTRING, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqClassEnum, m_name),
     nullptr},
    {"items", &tqClassEnumItemClass, nullptr, M::TYPE_SIMPLEARRAY, M::TYPE_STRUCT, 0, 0,
     TQ_MEMBER_OFFSET(tqClassEnum, m_items), nullptr},
    {"attributes", &tqCustomAttributesClass, nullptr, M::TYPE_POINTER, M::TYPE_STRUCT, 0,
     M::SERIALIZE_IGNORED, TQ_MEMBER_OFFSET(tqClassEnum, m_attributes), nullptr},
    {"flags", nullptr, &s_tqClassEnumEnums[0], M::TYPE_FLAGS, M::TYPE_UINT32, 0, 0,
     TQ_MEMBER_OFFSET(tqClassEnum, m_flags), nullptr},
};

tqInternalClassMember s_tqBitFieldMembers[] = {
    {"words", nullptr, nullptr, M::TYPE_ARRAY, M::TYPE_UINT32, 0, 0, TQ_MEMBER_OFFSET(tqBitField, m_words),
     nullptr},
    {"numBits", nullptr, nullptr, M::TYPE_INT32, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqBitField, m_numBits),
     nullptr},
};

tqInternalClassMember s_tqAabbMembers[] = {
    {"min", nullptr, nullptr, M::TYPE_VECTOR4, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqAabb, m_min), nullptr},
    {"max", nullptr, nullptr, M::TYPE_VECTOR4, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqAabb, m_max), nullptr},
};

tqInternalClassMember s_tqAabbUint32Members[] = {
    {"min", nullptr, nullptr, M::TYPE_UINT32, M::TYPE_VOID, 3, M::ALIGN_16,
     TQ_MEMBER_OFFSET(tqAabbUint32, m_min), nullptr},
    {"expansionMin", nullptr, nullptr, M::TYPE_UINT8, M::TYPE_VOID, 3, 0,
     TQ_MEMBER_OFFSET(tqAabbUint32, m_expansionMin), nullptr},
    {"expansionShift", nullptr, nullptr, M::TYPE_UINT8, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqAabbUint32, m_expansionShift), nullptr},
    {"max", nullptr, nullptr, M::TYPE_UINT32, M::TYPE_VOID, 3, 0, TQ_MEMBER_OFFSET(tqAabbUint32, m_max),
     nullptr},
    {"expansionMax", nullptr, nullptr, M::TYPE_UINT8, M::TYPE_VOID, 3, 0,
     TQ_MEMBER_OFFSET(tqAabbUint32, m_expansionMax), nullptr},
    {"shapeKeyByte", nullptr, nullptr, M::TYPE_UINT8, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqAabbUint32, m_shapeKeyByte), nullptr},
};

tqInternalClassMember s_tqReferencedObjectMembers[] = {
    {"memSizeAndFlags", nullptr, nullptr, M::TYPE_UINT16, M::TYPE_VOID, 0, M::SERIALIZE_IGNORED,
     TQ_MEMBER_OFFSET(tqReferencedObject, m_memSizeAndFlags), nullptr},
    {"referenceCount", nullptr, nullptr, M::TYPE_INT16, M::TYPE_VOID, 0, M::SERIALIZE_IGNORED,
     TQ_MEMBER_OFFSET(tqReferencedObject, m_referenceCount), nullptr},
};

} // namespace

constinit tqClass tqClassClass("tqClass", nullptr, sizeof(tqClass), nullptr, 0, s_tqClassEnums, 2,
                               s_tqClassMembers, 10, nullptr, nullptr, 0, 0);
constinit tqClass tqLocalFrameClass("tqLocalFrame", &tqReferencedObjectClass, sizeof(tqLocalFrame), nullptr,
                                    0, nullptr, 0, nullptr, 0, nullptr, nullptr, 0, 0);
constinit tqClass tqLocalFrameGroupClass("tqLocalFrameGroup", &tqReferencedObjectClass,
                                         sizeof(tqLocalFrameGroup), nullptr, 0, nullptr, 0,
                                         s_tqLocalFrameGroupMembers, 1, nullptr, nullptr, 0, 0);
constinit tqClass tqSimpleLocalFrameClass("tqSimpleLocalFrame", &tqLocalFrameClass,
                                          sizeof(tqSimpleLocalFrame), nullptr, 0, nullptr, 0,
                                          s_tqSimpleLocalFrameMembers, 5, nullptr, nullptr, 0, 1);
constinit tqClass tqRangeRealAttributeClass("tqRangeRealAttribute", nullptr, sizeof(tqRangeRealAttribute),
                                            nullptr, 0, nullptr, 0, s_tqRangeRealAttributeMembers, 4, nullptr,
                                            nullptr, 0, 0);
constinit tqClass tqRangeInt32AttributeClass("tqRangeInt32Attribute", nullptr, sizeof(tqRangeInt32Attribute),
                                             nullptr, 0, nullptr, 0, s_tqRangeInt32AttributeMembers, 4,
                                             nullptr, nullptr, 0, 0);
constinit tqClass tqUiAttributeClass("tqUiAttribute", nullptr, sizeof(tqUiAttribute), nullptr, 0,
                                     s_tqUiAttributeEnums, 1, s_tqUiAttributeMembers, 7, nullptr, nullptr, 0,
                                     1);
constinit tqClass tqGizmoAttributeClass("tqGizmoAttribute", nullptr, sizeof(tqGizmoAttribute), nullptr, 0,
                                        s_tqGizmoAttributeEnums, 1, s_tqGizmoAttributeMembers, 3, nullptr,
                                        nullptr, 0, 0);
constinit tqClass tqModelerNodeTypeAttributeClass("tqModelerNodeTypeAttribute", nullptr,
                                                  sizeof(tqModelerNodeTypeAttribute), nullptr, 0,
                                                  s_tqModelerNodeTypeAttributeEnums, 1,
                                                  s_tqModelerNodeTypeAttributeMembers, 1, nullptr, nullptr, 0,
                                                  0);
constinit tqClass tqLinkAttributeClass("tqLinkAttribute", nullptr, sizeof(tqLinkAttribute), nullptr, 0,
                                       s_tqLinkAttributeEnums, 1, s_tqLinkAttributeMembers, 1, nullptr,
                                       nullptr, 0, 0);
constinit tqClass tqSemanticsAttributeClass("tqSemanticsAttribute", nullptr, sizeof(tqSemanticsAttribute),
                                            nullptr, 0, s_tqSemanticsAttributeEnums, 1,
                                            s_tqSemanticsAttributeMembers, 1, nullptr, nullptr, 0, 0);
constinit tqClass tqDescriptionAttributeClass("tqDescriptionAttribute", nullptr,
                                              sizeof(tqDescriptionAttribute), nullptr, 0, nullptr, 0,
                                              s_tqDescriptionAttributeMembers, 1, nullptr, nullptr, 0, 0);
constinit tqClass tqArrayTypeAttributeClass("tqArrayTypeAttribute", nullptr, sizeof(tqArrayTypeAttribute),
                                            nullptr, 0, s_tqArrayTypeAttributeEnums, 1,
                                            s_tqArrayTypeAttributeMembers, 1, nullptr, nullptr, 0, 0);
constinit tqClass tqDataObjectTypeAttributeClass("tqDataObjectTypeAttribute", nullptr,
                                                 sizeof(tqDataObjectTypeAttribute), nullptr, 0, nullptr, 0,
                                                 s_tqDataObjectTypeAttributeMembers, 1, nullptr, nullptr, 0,
                                                 0);
constinit tqClass tqDocumentationAttributeClass("tqDocumentationAttribute", nullptr,
                                                sizeof(tqDocumentationAttribute), nullptr, 0, nullptr, 0,
                                                s_tqDocumentationAttributeMembers, 1, nullptr, nullptr, 0, 0);
constinit tqClass tqSweptTransformClass("tqSweptTransform", nullptr, sizeof(tqSweptTransform), nullptr, 0,
                                        nullptr, 0, s_tqSweptTransformMembers, 5, nullptr, nullptr, 0, 0);
constinit tqClass tqSphereClass("tqSphere", nullptr, sizeof(tqSphere), nullptr, 0, nullptr, 0,
                                s_tqSphereMembers, 1, nullptr, nullptr, 0, 0);
constinit tqClass tqMultiThreadCheckClass("tqMultiThreadCheck", nullptr, sizeof(tqMultiThreadCheck), nullptr,
                                          0, s_tqMultiThreadCheckEnums, 2, s_tqMultiThreadCheckMembers, 3,
                                          nullptr, nullptr, 0, 0);
constinit tqClass tqMotionStateClass("tqMotionState", nullptr, sizeof(tqMotionState), nullptr, 0, nullptr, 0,
                                     s_tqMotionStateMembers, 9, nullptr, nullptr, 0, 0);
constinit tqClass tqMonitorStreamStringMapStringMapClass("tqMonitorStreamStringMapStringMap", nullptr,
                                                         sizeof(tqMonitorStreamStringMapStringMap), nullptr,
                                                         0, nullptr, 0,
                                                         s_tqMonitorStreamStringMapStringMapMembers, 2,
                                                         nullptr, nullptr, 0, 0);
constinit tqClass tqMonitorStreamStringMapClass("tqMonitorStreamStringMap", nullptr,
                                                sizeof(tqMonitorStreamStringMap), nullptr, 0, nullptr, 0,
                                                s_tqMonitorStreamStringMapMembers, 1, nullptr, nullptr, 0, 0);
constinit tqClass tqMonitorStreamFrameInfoClass("tqMonitorStreamFrameInfo", nullptr,
                                                sizeof(tqMonitorStreamFrameInfo), nullptr, 0,
                                                s_tqMonitorStreamFrameInfoEnums, 1,
                                                s_tqMonitorStreamFrameInfoMembers, 9, nullptr, nullptr, 0, 0);
constinit tqClass tqMonitorStreamColorTableColorPairClass("tqMonitorStreamColorTableColorPair", nullptr,
                                                          sizeof(tqMonitorStreamColorTableColorPair), nullptr,
                                                          0, nullptr, 0,
                                                          s_tqMonitorStreamColorTableColorPairMembers, 2,
                                                          nullptr, nullptr, 0, 0);
constinit tqClass tqMonitorStreamColorTableClass("tqMonitorStreamColorTable", &tqReferencedObjectClass,
                                                 sizeof(tqMonitorStreamColorTable), nullptr, 0, nullptr, 0,
                                                 s_tqMonitorStreamColorTableMembers, 2, nullptr, nullptr, 0,
                                                 0);
constinit tqClass tqHalfClass("tqHalf", nullptr, sizeof(tqHalf), nullptr, 0, nullptr, 0, s_tqHalfMembers, 1,
                              nullptr, nullptr, 0, 0);
constinit tqClass tqCustomAttributesAttributeClass("tqCustomAttributesAttribute", nullptr,
                                                   sizeof(tqCustomAttributesAttribute), nullptr, 0, nullptr,
                                                   0, s_tqCustomAttributesAttributeMembers, 2, nullptr,
                                                   nullptr, 0, 0);
constinit tqClass tqCustomAttributesClass("tqCustomAttributes", nullptr, sizeof(tqCustomAttributes), nullptr,
                                          0, nullptr, 0, s_tqCustomAttributesMembers, 1, nullptr, nullptr, 0,
                                          0);
constinit tqClass tqContactPointMaterialClass("tqContactPointMaterial", nullptr,
                                              sizeof(tqContactPointMaterial), nullptr, 0,
                                              s_tqContactPointMaterialEnums, 1,
                                              s_tqContactPointMaterialMembers, 5, nullptr, nullptr, 0, 0);
constinit tqClass tqContactPointClass("tqContactPoint", nullptr, sizeof(tqContactPoint), nullptr, 0, nullptr,
                                      0, s_tqContactPointMembers, 2, nullptr, nullptr, 0, 0);
constinit tqClass tqColorClass("tqColor", nullptr, sizeof(tqColor), nullptr, 0, s_tqColorEnums, 1, nullptr, 0,
                               nullptr, nullptr, 0, 0);
constinit tqClass tqClassMemberClass("tqClassMember", nullptr, sizeof(tqClassMember), nullptr, 0,
                                     s_tqClassMemberEnums, 3, s_tqClassMemberMembers, 9, nullptr, nullptr, 0,
                                     0);
constinit tqClass tqClassEnumItemClass("tqClassEnumItem", nullptr, sizeof(tqClassEnumItem), nullptr, 0,
                                       nullptr, 0, s_tqClassEnumItemMembers, 2, nullptr, nullptr, 0, 0);
constinit tqClass tqClassEnumClass("tqClassEnum", nullptr, sizeof(tqClassEnum), nullptr, 0,
                                   s_tqClassEnumEnums, 1, s_tqClassEnumMembers, 4, nullptr, nullptr, 0, 0);
constinit tqClass tqBitFieldClass("tqBitField", nullptr, sizeof(tqBitField), nullptr, 0, nullptr, 0,
                                  s_tqBitFieldMembers, 2, nullptr, nullptr, 0, 0);
constinit tqClass tqAabbClass("tqAabb", nullptr, sizeof(tqAabb), nullptr, 0, nullptr, 0, s_tqAabbMembers, 2,
                              nullptr, nullptr, 0, 0);
constinit tqClass tqAabbUint32Class("tqAabbUint32", nullptr, sizeof(tqAabbUint32), nullptr, 0, nullptr, 0,
                                    s_tqAabbUint32Members, 6, nullptr, nullptr, 0, 0);
constinit tqClass tqReferencedObjectClass("tqReferencedObject", &tqBaseObjectClass,
                                          sizeof(tqReferencedObject), nullptr, 0, nullptr, 0,
                                          s_tqReferencedObjectMembers, 2, nullptr, nullptr, 0, 0);
constinit tqClass tqBaseObjectClass("tqBaseObject", nullptr, sizeof(tqBaseObject), nullptr, 1, nullptr, 0,
                                    nullptr, 0, nullptr, nullptr, 0, 0);

// Type information.

namespace
{
// The virtual table is the first word of every object of the class; an instance shows it.
template <class T> const void* getVtableOf()
{
    static const void* const s_vtable = []
    {
        T prototype;
        const void* vtable;
        std::memcpy(&vtable, static_cast<const void*>(&prototype), sizeof(vtable));
        return vtable;
    }();
    return s_vtable;
}

// A loaded object's bytes are its state; finishing puts the class's virtual table in front of them.
template <class T> void finishVirtualObject(void* object, int)
{
    if (object != nullptr)
    {
        const void* vtable = getVtableOf<T>();
        std::memcpy(object, &vtable, sizeof(vtable));
    }
}

// Destroys in place, without freeing the memory (which belongs to whoever loaded the object).
template <class T> void destroyObject(void* object)
{
    if (object != nullptr)
    {
        static_cast<T*>(object)->~T();
    }
}

void cleanupNothing(void*) {}

void finishNothing(void*, int) {}

tqTypeInfo s_tqBaseObjectTypeInfo = {"tqBaseObject", &finishVirtualObject<tqBaseObject>,
                                     &destroyObject<tqBaseObject>, nullptr};
tqTypeInfo s_tqLocalFrameGroupTypeInfo = {"tqLocalFrameGroup", &tqLocalFrameGroup::finishLoadedObject,
                                          &tqLocalFrameGroup::cleanupLoadedObject, nullptr};
tqTypeInfo s_tqMonitorStreamColorTableTypeInfo = {"tqMonitorStreamColorTable",
                                                  &finishVirtualObject<tqMonitorStreamColorTable>,
                                                  &destroyObject<tqMonitorStreamColorTable>, nullptr};
tqTypeInfo s_tqReferencedObjectTypeInfo = {"tqReferencedObject", &finishVirtualObject<tqReferencedObject>,
                                           &destroyObject<tqReferencedObject>, nullptr};
tqTypeInfo s_tqSimpleLocalFrameTypeInfo = {"tqSimpleLocalFrame", &tqSimpleLocalFrame::finishLoadedObject,
                                           &tqSimpleLocalFrame::cleanupLoadedObject, nullptr};
tqTypeInfo s_tqAabbTypeInfo = {"tqAabb", nullptr, &cleanupNothing, nullptr};
tqTypeInfo s_tqAabbUint32TypeInfo = {"tqAabbUint32", nullptr, &cleanupNothing, nullptr};
tqTypeInfo s_tqArrayTypeAttributeTypeInfo = {"tqArrayTypeAttribute", nullptr, &cleanupNothing, nullptr};
tqTypeInfo s_tqBitFieldTypeInfo = {"tqBitField", &finishNothing, &destroyObject<tqBitField>, nullptr};
tqTypeInfo s_tqClassTypeInfo = {"tqClass", nullptr, &cleanupNothing, nullptr};
tqTypeInfo s_tqClassEnumTypeInfo = {"tqClassEnum", nullptr, &cleanupNothing, nullptr};
tqTypeInfo s_tqClassEnumItemTypeInfo = {"tqClassEnumItem", nullptr, &cleanupNothing, nullptr};
tqTypeInfo s_tqClassMemberTypeInfo = {"tqClassMember", nullptr, &cleanupNothing, nullptr};
tqTypeInfo s_tqColorTypeInfo = {"tqColor", nullptr, &cleanupNothing, nullptr};
tqTypeInfo s_tqContactPointTypeInfo = {"tqContactPoint", nullptr, &cleanupNothing, nullptr};
tqTypeInfo s_tqContactPointMaterialTypeInfo = {"tqContactPointMaterial", nullptr, &cleanupNothing, nullptr};
tqTypeInfo s_tqCustomAttributesTypeInfo = {"tqCustomAttributes", nullptr, &cleanupNothing, nullptr};
tqTypeInfo s_tqCustomAttributesAttributeTypeInfo = {"tqCustomAttributesAttribute", nullptr, &cleanupNothing,
                                                    nullptr};
tqTypeInfo s_tqDataObjectTypeAttributeTypeInfo = {"tqDataObjectTypeAttribute", nullptr, &cleanupNothing,
                                                  nullptr};
tqTypeInfo s_tqDescriptionAttributeTypeInfo = {"tqDescriptionAttribute", nullptr, &cleanupNothing, nullptr};
tqTypeInfo s_tqDocumentationAttributeTypeInfo = {"tqDocumentationAttribute", nullptr, &cleanupNothing,
                                                 nullptr};
tqTypeInfo s_tqGizmoAttributeTypeInfo = {"tqGizmoAttribute", nullptr, &cleanupNothing, nullptr};
tqTypeInfo s_tqHalfTypeInfo = {"tqHalf", nullptr, &cleanupNothing, nullptr};
tqTypeInfo s_tqLinkAttributeTypeInfo = {"tqLinkAttribute", nullptr, &cleanupNothing, nullptr};
tqTypeInfo s_tqModelerNodeTypeAttributeTypeInfo = {"tqModelerNodeTypeAttribute", nullptr, &cleanupNothing,
                                                   nullptr};
tqTypeInfo s_tqMonitorStreamColorTableColorPairTypeInfo = {"tqMonitorStreamColorTableColorPair", nullptr,
                                                           &cleanupNothing, nullptr};
tqTypeInfo s_tqMonitorStreamFrameInfoTypeInfo = {"tqMonitorStreamFrameInfo", nullptr, &cleanupNothing,
                                                 nullptr};
tqTypeInfo s_tqMonitorStreamStringMapTypeInfo = {"tqMonitorStreamStringMap", nullptr,
                                                 &destroyObject<tqMonitorStreamStringMap>, nullptr};
tqTypeInfo s_tqMonitorStreamStringMapStringMapTypeInfo = {"tqMonitorStreamStringMapStringMap", nullptr,
                                                          &cleanupNothing, nullptr};
tqTypeInfo s_tqMotionStateTypeInfo = {"tqMotionState", nullptr, &cleanupNothing, nullptr};
tqTypeInfo s_tqMultiThreadCheckTypeInfo = {"tqMultiThreadCheck", nullptr, &cleanupNothing, nullptr};
tqTypeInfo s_tqRangeInt32AttributeTypeInfo = {"tqRangeInt32Attribute", nullptr, &cleanupNothing, nullptr};
tqTypeInfo s_tqRangeRealAttributeTypeInfo = {"tqRangeRealAttribute", nullptr, &cleanupNothing, nullptr};
tqTypeInfo s_tqSemanticsAttributeTypeInfo = {"tqSemanticsAttribute", nullptr, &cleanupNothing, nullptr};
tqTypeInfo s_tqSphereTypeInfo = {"tqSphere", nullptr, &cleanupNothing, nullptr};
tqTypeInfo s_tqSweptTransformTypeInfo = {"tqSweptTransform", nullptr, &cleanupNothing, nullptr};
tqTypeInfo s_tqUiAttributeTypeInfo = {"tqUiAttribute", nullptr, &cleanupNothing, nullptr};

// Virtual tables are known only once the program runs.
struct VtableInitializer
{
    VtableInitializer()
    {
        s_tqBaseObjectTypeInfo.m_vtable = getVtableOf<tqBaseObject>();
        s_tqLocalFrameGroupTypeInfo.m_vtable = tqLocalFrameGroup::getVtable();
        s_tqMonitorStreamColorTableTypeInfo.m_vtable = getVtableOf<tqMonitorStreamColorTable>();
        s_tqReferencedObjectTypeInfo.m_vtable = getVtableOf<tqReferencedObject>();
        s_tqSimpleLocalFrameTypeInfo.m_vtable = tqSimpleLocalFrame::getVtable();
    }
} s_vtableInitializer;
} // namespace

const tqClass* const tqDefaultBuiltinTypeRegistry::builtinClasses[] = {
    &tqBaseObjectClass,
    &tqLocalFrameGroupClass,
    &tqMonitorStreamColorTableClass,
    &tqReferencedObjectClass,
    &tqSimpleLocalFrameClass,
    &tqAabbClass,
    &tqAabbUint32Class,
    &tqArrayTypeAttributeClass,
    &tqBitFieldClass,
    &tqClassClass,
    &tqClassEnumClass,
    &tqClassEnumItemClass,
    &tqClassMemberClass,
    &tqColorClass,
    &tqContactPointClass,
    &tqContactPointMaterialClass,
    &tqCustomAttributesClass,
    &tqCustomAttributesAttributeClass,
    &tqDataObjectTypeAttributeClass,
    &tqDescriptionAttributeClass,
    &tqDocumentationAttributeClass,
    &tqGizmoAttributeClass,
    &tqHalfClass,
    &tqLinkAttributeClass,
    &tqModelerNodeTypeAttributeClass,
    &tqMonitorStreamColorTableColorPairClass,
    &tqMonitorStreamFrameInfoClass,
    &tqMonitorStreamStringMapClass,
    &tqMonitorStreamStringMapStringMapClass,
    &tqMotionStateClass,
    &tqMultiThreadCheckClass,
    &tqRangeInt32AttributeClass,
    &tqRangeRealAttributeClass,
    &tqSemanticsAttributeClass,
    &tqSphereClass,
    &tqSweptTransformClass,
    &tqUiAttributeClass,
    &tqLocalFrameClass,
    nullptr};

const tqTypeInfo* const tqDefaultBuiltinTypeRegistry::builtinTypeInfos[] = {
    &s_tqBaseObjectTypeInfo,
    &s_tqLocalFrameGroupTypeInfo,
    &s_tqMonitorStreamColorTableTypeInfo,
    &s_tqReferencedObjectTypeInfo,
    &s_tqSimpleLocalFrameTypeInfo,
    &s_tqAabbTypeInfo,
    &s_tqAabbUint32TypeInfo,
    &s_tqArrayTypeAttributeTypeInfo,
    &s_tqBitFieldTypeInfo,
    &s_tqClassTypeInfo,
    &s_tqClassEnumTypeInfo,
    &s_tqClassEnumItemTypeInfo,
    &s_tqClassMemberTypeInfo,
    &s_tqColorTypeInfo,
    &s_tqContactPointTypeInfo,
    &s_tqContactPointMaterialTypeInfo,
    &s_tqCustomAttributesTypeInfo,
    &s_tqCustomAttributesAttributeTypeInfo,
    &s_tqDataObjectTypeAttributeTypeInfo,
    &s_tqDescriptionAttributeTypeInfo,
    &s_tqDocumentationAttributeTypeInfo,
    &s_tqGizmoAttributeTypeInfo,
    &s_tqHalfTypeInfo,
    &s_tqLinkAttributeTypeInfo,
    &s_tqModelerNodeTypeAttributeTypeInfo,
    &s_tqMonitorStreamColorTableColorPairTypeInfo,
    &s_tqMonitorStreamFrameInfoTypeInfo,
    &s_tqMonitorStreamStringMapTypeInfo,
    &s_tqMonitorStreamStringMapStringMapTypeInfo,
    &s_tqMotionStateTypeInfo,
    &s_tqMultiThreadCheckTypeInfo,
    &s_tqRangeInt32AttributeTypeInfo,
    &s_tqRangeRealAttributeTypeInfo,
    &s_tqSemanticsAttributeTypeInfo,
    &s_tqSphereTypeInfo,
    &s_tqSweptTransformTypeInfo,
    &s_tqUiAttributeTypeInfo,
    nullptr};

tqStaticClassNameRegistry tqBuiltinClassNameRegistry(tqDefaultBuiltinTypeRegistry::builtinClasses, -1,
                                                     "Tarqo-6.5.0-r1", tqStaticClassNameRegistry::Ready());
