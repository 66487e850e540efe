/*
 * Holds the reflection data of the base types as static tables. Item tables feed enum tables, and
 * these, with the member tables, feed one tqClass object per type; a second set of records tells
 * how to finish, destroy and recognise loaded objects. The class objects are constant-initialised
 * and refer to each other by address, so their order of definition does not matter. The virtual
 * table pointers are the exception: a static object fills them in at startup. Two null-terminated
 * arrays and a name registry at the end publish the result, and a new type has to be entered in
 * each place that applies to it.
 */
#include "Common/Serialize/Classes/tqBaseClasses.h"

// Descriptors of the current release, "Tarqo-6.5.0-r1", as constant-initialised data. Sizes and
// offsets are those of the C++ types on this host (sizeof and offsetof).

#include <cstddef>
#include <cstring>

#include "Common/Base/Monitor/tqMonitorStreamColorTable.h"
#include "Common/Base/tqReleaseTag.h"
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

// Short name through which the member rows below reach the flag constants, such as
// M::SERIALIZE_IGNORED and M::ALIGN_16.
typedef tqClassMember M;

namespace
{
// Each entry of the colour list turns into a value and its own name as text. Item values are
// signed, and a constant above 0x7FFFFFFF would be a narrowing error inside the braces, hence the
// casts: 0xFF000000, for instance, is stored as -16777216.
tqInternalClassEnumItem s_extendedColorItems[] = {
#define TQ_EXTENDED_COLOR_ITEM(NAME, VALUE) {tqInt32(tqUint32(VALUE)), #NAME},
    TQ_EXTENDED_COLOR_LIST(TQ_EXTENDED_COLOR_ITEM)
#undef TQ_EXTENDED_COLOR_ITEM
};

// An item table pairs a number with the name it is known by. The enum tables take its length
// through TQ_ARRAY_COUNT, so an item can be added here without a count to adjust elsewhere.
tqInternalClassEnumItem s_tqClass_SignatureFlagsItems[] = {
    {1, "SIGNATURE_LOCAL"},
};
tqInternalClassEnumItem s_tqClass_FlagValuesItems[] = {
    {0, "FLAGS_NONE"},
    {1, "FLAGS_NOT_SERIALIZABLE"},
};
// The order counts, because member rows pick an enum by index: the "flags" row of s_tqClassMembers
// uses entry 1, "FlagValues". An enum inserted before it would silently attach the wrong names to
// that member. The null and the 0 that close each row are the enum's attributes and flags.
tqInternalClassEnum s_tqClassEnums[] = {
    {"SignatureFlags", s_tqClass_SignatureFlagsItems, TQ_ARRAY_COUNT(s_tqClass_SignatureFlagsItems), nullptr,
     0},
    {"FlagValues", s_tqClass_FlagValuesItems, TQ_ARRAY_COUNT(s_tqClass_FlagValuesItems), nullptr, 0},
};

// These values have to fit a signed byte, since the "hideInModeler" row of s_tqUiAttributeMembers
// stores the enum with the subtype TYPE_INT8.
tqInternalClassEnumItem s_tqUiAttribute_HideInModelerItems[] = {
    {0, "NONE"},
    {1, "MAX"},
    {2, "MAYA"},
};
tqInternalClassEnum s_tqUiAttributeEnums[] = {
    {"HideInModeler", s_tqUiAttribute_HideInModelerItems, TQ_ARRAY_COUNT(s_tqUiAttribute_HideInModelerItems),
     nullptr, 0},
};

tqInternalClassEnumItem s_tqGizmoAttribute_GizmoTypeItems[] = {
    {0, "POINT"},
    {1, "SPHERE"},
    {2, "PLANE"},
    {3, "ARROW"},
};
// Entry 0 is what the "type" row of s_tqGizmoAttributeMembers points to. The row keeps the address
// of the entry, so the table must stay in static storage.
tqInternalClassEnum s_tqGizmoAttributeEnums[] = {
    {"GizmoType", s_tqGizmoAttribute_GizmoTypeItems, TQ_ARRAY_COUNT(s_tqGizmoAttribute_GizmoTypeItems),
     nullptr, 0},
};

tqInternalClassEnumItem s_tqModelerNodeTypeAttribute_ModelerTypeItems[] = {
    {0, "DEFAULT"},
    {1, "LOCATOR"},
};
tqInternalClassEnum s_tqModelerNodeTypeAttributeEnums[] = {
    {"ModelerType", s_tqModelerNodeTypeAttribute_ModelerTypeItems,
     TQ_ARRAY_COUNT(s_tqModelerNodeTypeAttribute_ModelerTypeItems), nullptr, 0},
};

// The numbers are what an object holds and the names only label them, so renumbering an item would
// change the meaning of stored data, while appending one at the end would not.
tqInternalClassEnumItem s_tqLinkAttribute_LinkItems[] = {
    {0, "NONE"}, {1, "DIRECT_LINK"}, {2, "CHILD"}, {3, "MESH"}, {4, "PARENT_NAME"},
};
tqInternalClassEnum s_tqLinkAttributeEnums[] = {
    {"Link", s_tqLinkAttribute_LinkItems, TQ_ARRAY_COUNT(s_tqLinkAttribute_LinkItems), nullptr, 0},
};

tqInternalClassEnumItem s_tqSemanticsAttribute_SemanticsItems[] = {
    {0, "UNKNOWN"}, {1, "DISTANCE"}, {2, "ANGLE"}, {3, "NORMAL"}, {4, "POSITION"},
};
// Has the same shape as the other attribute enums: one entry, used at index 0 by the single "type"
// member of its class, and stored there in one signed byte.
tqInternalClassEnum s_tqSemanticsAttributeEnums[] = {
    {"Semantics", s_tqSemanticsAttribute_SemanticsItems,
     TQ_ARRAY_COUNT(s_tqSemanticsAttribute_SemanticsItems), nullptr, 0},
};

tqInternalClassEnumItem s_tqArrayTypeAttribute_ArrayTypeItems[] = {
    {0, "NONE"},
    {1, "POINTSOUP"},
};
tqInternalClassEnum s_tqArrayTypeAttributeEnums[] = {
    {"ArrayType", s_tqArrayTypeAttribute_ArrayTypeItems,
     TQ_ARRAY_COUNT(s_tqArrayTypeAttribute_ArrayTypeItems), nullptr, 0},
};

// Neither this table nor the read modes below are tied to a member of tqMultiThreadCheck. They can
// be reached only through the enum list of its class descriptor.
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
    {"AccessType", s_tqMultiThreadCheck_AccessTypeItems, TQ_ARRAY_COUNT(s_tqMultiThreadCheck_AccessTypeItems),
     nullptr, 0},
    {"ReadMode", s_tqMultiThreadCheck_ReadModeItems, TQ_ARRAY_COUNT(s_tqMultiThreadCheck_ReadModeItems),
     nullptr, 0},
};

// The last item is -1, while the "absoluteTimeCounter" member keeps its value in 32 unsigned bits.
// An untimed frame therefore holds 0xFFFFFFFF, which equals -1 again only when it is read back as
// a signed 32-bit number.
tqInternalClassEnumItem s_tqMonitorStreamFrameInfo_AbsoluteTimeCounterItems[] = {
    {0, "ABSOLUTE_TIME_TIMER_0"},
    {1, "ABSOLUTE_TIME_TIMER_1"},
    {-1, "ABSOLUTE_TIME_NOT_TIMED"},
};
tqInternalClassEnum s_tqMonitorStreamFrameInfoEnums[] = {
    {"AbsoluteTimeCounter", s_tqMonitorStreamFrameInfo_AbsoluteTimeCounterItems,
     TQ_ARRAY_COUNT(s_tqMonitorStreamFrameInfo_AbsoluteTimeCounterItems), nullptr, 0},
};

// Separate bits, made to be combined: a new contact with a breakoff id would carry 1 + 4 = 5. The
// "flags" member of the material is declared as a plain TYPE_UINT8 without an enum, so code that
// goes by its member row does not find these names.
tqInternalClassEnumItem s_tqContactPointMaterial_FlagEnumItems[] = {
    {1, "CONTACT_IS_NEW_AND_POTENTIAL"},
    {2, "CONTACT_USES_SOLVER_PATH2"},
    {4, "CONTACT_BREAKOFF_OBJECT_ID"},
};
tqInternalClassEnum s_tqContactPointMaterialEnums[] = {
    {"FlagEnum", s_tqContactPointMaterial_FlagEnumItems,
     TQ_ARRAY_COUNT(s_tqContactPointMaterial_FlagEnumItems), nullptr, 0},
};

// Shared by two descriptors: tqColorClass lists it as its own enum, and the "color" member of the
// monitor colour pairs points to entry 0. A change to the colour list therefore reaches both.
tqInternalClassEnum s_tqColorEnums[] = {
    {"ExtendedColors", s_extendedColorItems, TQ_ARRAY_COUNT(s_extendedColorItems), nullptr, 0},
};

// The values are bits of the 16-bit "flags" member of tqClassMember, so several can be set in one
// row: ALIGN_16 with SERIALIZE_IGNORED makes 256 + 1024 = 1280.
tqInternalClassEnumItem s_tqClassMember_FlagValuesItems[] = {
    {0, "FLAGS_NONE"}, {128, "ALIGN_8"}, {256, "ALIGN_16"}, {512, "NOT_OWNED"}, {1024, "SERIALIZE_IGNORED"},
};
// Each value appears under two names, 8 as both DEPRECATED_SIZE_8 and DEPRECATED_ENUM_8. A name
// leads to one value, but a value does not lead back to a single name.
tqInternalClassEnumItem s_tqClassMember_DeprecatedFlagValuesItems[] = {
    {8, "DEPRECATED_SIZE_8"},   {8, "DEPRECATED_ENUM_8"},   {16, "DEPRECATED_SIZE_16"},
    {16, "DEPRECATED_ENUM_16"}, {32, "DEPRECATED_SIZE_32"}, {32, "DEPRECATED_ENUM_32"},
};
// Entries 0 and 1 are used by index in s_tqClassMemberMembers, entry 0 twice, for "type" and for
// "subtype". The type items come from a shared header, and their array must be visible with its
// length there for the count to work.
tqInternalClassEnum s_tqClassMemberEnums[] = {
    {"Type", tqClassMemberTypeItems, TQ_ARRAY_COUNT(tqClassMemberTypeItems), nullptr, 0},
    {"FlagValues", s_tqClassMember_FlagValuesItems, TQ_ARRAY_COUNT(s_tqClassMember_FlagValuesItems), nullptr,
     0},
    {"DeprecatedFlagValues", s_tqClassMember_DeprecatedFlagValuesItems,
     TQ_ARRAY_COUNT(s_tqClassMember_DeprecatedFlagValuesItems), nullptr, 0},
};

// A table with the zero item alone still gives the "flags" member of tqClassEnum an enum to point
// to, as its TYPE_FLAGS row does at index 0.
tqInternalClassEnumItem s_tqClassEnum_FlagValuesItems[] = {
    {0, "FLAGS_NONE"},
};
tqInternalClassEnum s_tqClassEnumEnums[] = {
    {"FlagValues", s_tqClassEnum_FlagValuesItems, TQ_ARRAY_COUNT(s_tqClassEnum_FlagValuesItems), nullptr, 0},
};

// The columns of a row are the reflected name, the class and the enum that the member refers to,
// type, subtype, fixed array size, flags, and then the C++ class and field. The text name is what
// lookups by name use; the last two columns only locate the field. Renaming the C++ field thus
// leaves the reflected name alone, while changing the text breaks code that asks for it. The class
// column may name a descriptor defined further down, as only its address is taken.
tqInternalClassMember s_tqClassMembers[] = {
    TQ_MEMBER("name", nullptr, nullptr, TYPE_CSTRING, TYPE_VOID, 0, 0, tqClass, m_name),
    TQ_MEMBER("parent", &tqClassClass, nullptr, TYPE_POINTER, TYPE_STRUCT, 0, 0, tqClass, m_parent),
    TQ_MEMBER("objectSize", nullptr, nullptr, TYPE_INT32, TYPE_VOID, 0, 0, tqClass, m_objectSize),
    TQ_MEMBER("numImplementedInterfaces", nullptr, nullptr, TYPE_INT32, TYPE_VOID, 0, 0, tqClass,
              m_numImplementedInterfaces),
    TQ_MEMBER("declaredEnums", &tqClassEnumClass, nullptr, TYPE_SIMPLEARRAY, TYPE_STRUCT, 0, 0, tqClass,
              m_declaredEnums),
    TQ_MEMBER("declaredMembers", &tqClassMemberClass, nullptr, TYPE_SIMPLEARRAY, TYPE_STRUCT, 0, 0, tqClass,
              m_declaredMembers),
    TQ_MEMBER("defaults", nullptr, nullptr, TYPE_POINTER, TYPE_VOID, 0, M::SERIALIZE_IGNORED, tqClass,
              m_defaults),
    TQ_MEMBER("attributes", &tqCustomAttributesClass, nullptr, TYPE_POINTER, TYPE_STRUCT, 0,
              M::SERIALIZE_IGNORED, tqClass, m_attributes),
    TQ_MEMBER("flags", nullptr, &s_tqClassEnums[1], TYPE_FLAGS, TYPE_UINT32, 0, 0, tqClass, m_flags),
    TQ_MEMBER("describedVersion", nullptr, nullptr, TYPE_INT32, TYPE_VOID, 0, 0, tqClass, m_describedVersion),
};

tqInternalClassMember s_tqLocalFrameGroupMembers[] = {
    TQ_MEMBER("name", nullptr, nullptr, TYPE_CSTRING, TYPE_VOID, 0, 0, tqLocalFrameGroup, m_name),
};

// "children" is an array whose elements are pointers, so the subtype is TYPE_POINTER and the class
// column names what they point to. For the single pointers "parentFrame" and "group" the pointer
// is the type itself, and TYPE_STRUCT in the subtype describes the target.
tqInternalClassMember s_tqSimpleLocalFrameMembers[] = {
    TQ_MEMBER("transform", nullptr, nullptr, TYPE_TRANSFORM, TYPE_VOID, 0, 0, tqSimpleLocalFrame,
              m_transform),
    TQ_MEMBER("children", &tqLocalFrameClass, nullptr, TYPE_ARRAY, TYPE_POINTER, 0, 0, tqSimpleLocalFrame,
              m_children),
    TQ_MEMBER("parentFrame", &tqLocalFrameClass, nullptr, TYPE_POINTER, TYPE_STRUCT, 0, 0, tqSimpleLocalFrame,
              m_parentFrame),
    TQ_MEMBER("group", &tqLocalFrameGroupClass, nullptr, TYPE_POINTER, TYPE_STRUCT, 0, 0, tqSimpleLocalFrame,
              m_group),
    TQ_MEMBER("name", nullptr, nullptr, TYPE_CSTRING, TYPE_VOID, 0, 0, tqSimpleLocalFrame, m_name),
};

// Uses the same four names as the integer version below, only with TYPE_REAL. Code that looks up
// "softmin" by name must check the type before it reads the four bytes, because both variants have
// the same size.
tqInternalClassMember s_tqRangeRealAttributeMembers[] = {
    TQ_MEMBER("absmin", nullptr, nullptr, TYPE_REAL, TYPE_VOID, 0, 0, tqRangeRealAttribute, m_absmin),
    TQ_MEMBER("absmax", nullptr, nullptr, TYPE_REAL, TYPE_VOID, 0, 0, tqRangeRealAttribute, m_absmax),
    TQ_MEMBER("softmin", nullptr, nullptr, TYPE_REAL, TYPE_VOID, 0, 0, tqRangeRealAttribute, m_softmin),
    TQ_MEMBER("softmax", nullptr, nullptr, TYPE_REAL, TYPE_VOID, 0, 0, tqRangeRealAttribute, m_softmax),
};

tqInternalClassMember s_tqRangeInt32AttributeMembers[] = {
    TQ_MEMBER("absmin", nullptr, nullptr, TYPE_INT32, TYPE_VOID, 0, 0, tqRangeInt32Attribute, m_absmin),
    TQ_MEMBER("absmax", nullptr, nullptr, TYPE_INT32, TYPE_VOID, 0, 0, tqRangeInt32Attribute, m_absmax),
    TQ_MEMBER("softmin", nullptr, nullptr, TYPE_INT32, TYPE_VOID, 0, 0, tqRangeInt32Attribute, m_softmin),
    TQ_MEMBER("softmax", nullptr, nullptr, TYPE_INT32, TYPE_VOID, 0, 0, tqRangeInt32Attribute, m_softmax),
};

// For an enum member the subtype gives the width in the object, here one byte, and the enum column
// gives the names. Both must agree with the C++ field: a wider subtype would make a reader take in
// neighbouring bytes.
tqInternalClassMember s_tqUiAttributeMembers[] = {
    TQ_MEMBER("visible", nullptr, nullptr, TYPE_BOOL, TYPE_VOID, 0, 0, tqUiAttribute, m_visible),
    TQ_MEMBER("hideInModeler", nullptr, &s_tqUiAttributeEnums[0], TYPE_ENUM, TYPE_INT8, 0, 0, tqUiAttribute,
              m_hideInModeler),
    TQ_MEMBER("label", nullptr, nullptr, TYPE_CSTRING, TYPE_VOID, 0, 0, tqUiAttribute, m_label),
    TQ_MEMBER("group", nullptr, nullptr, TYPE_CSTRING, TYPE_VOID, 0, 0, tqUiAttribute, m_group),
    TQ_MEMBER("endGroup", nullptr, nullptr, TYPE_BOOL, TYPE_VOID, 0, 0, tqUiAttribute, m_endGroup),
    TQ_MEMBER("endGroup2", nullptr, nullptr, TYPE_BOOL, TYPE_VOID, 0, 0, tqUiAttribute, m_endGroup2),
    TQ_MEMBER("advanced", nullptr, nullptr, TYPE_BOOL, TYPE_VOID, 0, 0, tqUiAttribute, m_advanced),
};

tqInternalClassMember s_tqGizmoAttributeMembers[] = {
    TQ_MEMBER("visible", nullptr, nullptr, TYPE_BOOL, TYPE_VOID, 0, 0, tqGizmoAttribute, m_visible),
    TQ_MEMBER("label", nullptr, nullptr, TYPE_CSTRING, TYPE_VOID, 0, 0, tqGizmoAttribute, m_label),
    TQ_MEMBER("type", nullptr, &s_tqGizmoAttributeEnums[0], TYPE_ENUM, TYPE_INT8, 0, 0, tqGizmoAttribute,
              m_type),
};

// The enum column takes the address of entry 0, which lies in the same unnamed namespace. The
// tables cannot be reached by name from other source files, only through the class descriptors.
tqInternalClassMember s_tqModelerNodeTypeAttributeMembers[] = {
    TQ_MEMBER("type", nullptr, &s_tqModelerNodeTypeAttributeEnums[0], TYPE_ENUM, TYPE_INT8, 0, 0,
              tqModelerNodeTypeAttribute, m_type),
};

tqInternalClassMember s_tqLinkAttributeMembers[] = {
    TQ_MEMBER("type", nullptr, &s_tqLinkAttributeEnums[0], TYPE_ENUM, TYPE_INT8, 0, 0, tqLinkAttribute,
              m_type),
};

tqInternalClassMember s_tqSemanticsAttributeMembers[] = {
    TQ_MEMBER("type", nullptr, &s_tqSemanticsAttributeEnums[0], TYPE_ENUM, TYPE_INT8, 0, 0,
              tqSemanticsAttribute, m_type),
};

// A text member needs neither class nor enum, so both columns are null. The object holds just a
// pointer, and the characters lie elsewhere.
tqInternalClassMember s_tqDescriptionAttributeMembers[] = {
    TQ_MEMBER("string", nullptr, nullptr, TYPE_CSTRING, TYPE_VOID, 0, 0, tqDescriptionAttribute, m_string),
};

tqInternalClassMember s_tqArrayTypeAttributeMembers[] = {
    TQ_MEMBER("type", nullptr, &s_tqArrayTypeAttributeEnums[0], TYPE_ENUM, TYPE_INT8, 0, 0,
              tqArrayTypeAttribute, m_type),
};

tqInternalClassMember s_tqDataObjectTypeAttributeMembers[] = {
    TQ_MEMBER("typeName", nullptr, nullptr, TYPE_CSTRING, TYPE_VOID, 0, 0, tqDataObjectTypeAttribute,
              m_typeName),
};

tqInternalClassMember s_tqDocumentationAttributeMembers[] = {
    TQ_MEMBER("docsSectionTag", nullptr, nullptr, TYPE_CSTRING, TYPE_VOID, 0, 0, tqDocumentationAttribute,
              m_docsSectionTag),
};

// The rows are matched to the C++ type through field names, not through their position here. The
// descriptors of an older layout would need their own table, because these offsets belong to the
// current type on this host.
tqInternalClassMember s_tqSweptTransformMembers[] = {
    TQ_MEMBER("centerOfMass0", nullptr, nullptr, TYPE_VECTOR4, TYPE_VOID, 0, 0, tqSweptTransform,
              m_centerOfMass0),
    TQ_MEMBER("centerOfMass1", nullptr, nullptr, TYPE_VECTOR4, TYPE_VOID, 0, 0, tqSweptTransform,
              m_centerOfMass1),
    TQ_MEMBER("rotation0", nullptr, nullptr, TYPE_QUATERNION, TYPE_VOID, 0, 0, tqSweptTransform, m_rotation0),
    TQ_MEMBER("rotation1", nullptr, nullptr, TYPE_QUATERNION, TYPE_VOID, 0, 0, tqSweptTransform, m_rotation1),
    TQ_MEMBER("centerOfMassLocal", nullptr, nullptr, TYPE_VECTOR4, TYPE_VOID, 0, 0, tqSweptTransform,
              m_centerOfMassLocal),
};

tqInternalClassMember s_tqSphereMembers[] = {
    TQ_MEMBER("pos", nullptr, nullptr, TYPE_VECTOR4, TYPE_VOID, 0, 0, tqSphere, m_pos),
};

// All three members are marked SERIALIZE_IGNORED, as they concern the running program. They are
// still listed, so the descriptor shows which bytes they occupy.
tqInternalClassMember s_tqMultiThreadCheckMembers[] = {
    TQ_MEMBER("threadId", nullptr, nullptr, TYPE_UINT32, TYPE_VOID, 0, M::SERIALIZE_IGNORED,
              tqMultiThreadCheck, m_threadId),
    TQ_MEMBER("markCount", nullptr, nullptr, TYPE_INT16, TYPE_VOID, 0, M::SERIALIZE_IGNORED,
              tqMultiThreadCheck, m_markCount),
    TQ_MEMBER("markBitStack", nullptr, nullptr, TYPE_UINT16, TYPE_VOID, 0, M::SERIALIZE_IGNORED,
              tqMultiThreadCheck, m_markBitStack),
};

// "sweptTransform" lies inside the object, not behind a pointer: TYPE_STRUCT with the class column
// filled means that its members start at this member's offset. To reach rotation1, for example,
// code adds the offset within tqSweptTransform to the offset of "sweptTransform".
tqInternalClassMember s_tqMotionStateMembers[] = {
    TQ_MEMBER("transform", nullptr, nullptr, TYPE_TRANSFORM, TYPE_VOID, 0, 0, tqMotionState, m_transform),
    TQ_MEMBER("sweptTransform", &tqSweptTransformClass, nullptr, TYPE_STRUCT, TYPE_VOID, 0, 0, tqMotionState,
              m_sweptTransform),
    TQ_MEMBER("deltaAngle", nullptr, nullptr, TYPE_VECTOR4, TYPE_VOID, 0, 0, tqMotionState, m_deltaAngle),
    TQ_MEMBER("objectRadius", nullptr, nullptr, TYPE_REAL, TYPE_VOID, 0, 0, tqMotionState, m_objectRadius),
    TQ_MEMBER("linearDamping", nullptr, nullptr, TYPE_REAL, TYPE_VOID, 0, 0, tqMotionState, m_linearDamping),
    TQ_MEMBER("angularDamping", nullptr, nullptr, TYPE_REAL, TYPE_VOID, 0, 0, tqMotionState,
              m_angularDamping),
    TQ_MEMBER("maxLinearVelocity", nullptr, nullptr, TYPE_UINT8, TYPE_VOID, 0, 0, tqMotionState,
              m_maxLinearVelocity),
    TQ_MEMBER("maxAngularVelocity", nullptr, nullptr, TYPE_UINT8, TYPE_VOID, 0, 0, tqMotionState,
              m_maxAngularVelocity),
    TQ_MEMBER("deactivationClass", nullptr, nullptr, TYPE_UINT8, TYPE_VOID, 0, 0, tqMotionState,
              m_deactivationClass),
};

// ALIGN_8 asks for eight-byte alignment of the 64-bit id. On a platform that aligns such integers
// to four bytes only, the type alone would not guarantee it.
tqInternalClassMember s_tqMonitorStreamStringMapStringMapMembers[] = {
    TQ_MEMBER("id", nullptr, nullptr, TYPE_UINT64, TYPE_VOID, 0, M::ALIGN_8,
              tqMonitorStreamStringMapStringMap, m_id),
    TQ_MEMBER("string", nullptr, nullptr, TYPE_CSTRING, TYPE_VOID, 0, 0, tqMonitorStreamStringMapStringMap,
              m_string),
};

// An array of structs held by value: the class column names the element type, which a reader needs
// to step from one element to the next and to find the text inside each.
tqInternalClassMember s_tqMonitorStreamStringMapMembers[] = {
    TQ_MEMBER("map", &tqMonitorStreamStringMapStringMapClass, nullptr, TYPE_ARRAY, TYPE_STRUCT, 0, 0,
              tqMonitorStreamStringMap, m_map),
};

// Only "absoluteTimeCounter" is an enum here. The two timer indices, the thread id and the stream
// positions are signed 32-bit numbers, so a reader has to expect that negative values can be
// represented in them.
tqInternalClassMember s_tqMonitorStreamFrameInfoMembers[] = {
    TQ_MEMBER("heading", nullptr, nullptr, TYPE_CSTRING, TYPE_VOID, 0, 0, tqMonitorStreamFrameInfo,
              m_heading),
    TQ_MEMBER("indexOfTimer0", nullptr, nullptr, TYPE_INT32, TYPE_VOID, 0, 0, tqMonitorStreamFrameInfo,
              m_indexOfTimer0),
    TQ_MEMBER("indexOfTimer1", nullptr, nullptr, TYPE_INT32, TYPE_VOID, 0, 0, tqMonitorStreamFrameInfo,
              m_indexOfTimer1),
    TQ_MEMBER("absoluteTimeCounter", nullptr, &s_tqMonitorStreamFrameInfoEnums[0], TYPE_ENUM, TYPE_UINT32, 0,
              0, tqMonitorStreamFrameInfo, m_absoluteTimeCounter),
    TQ_MEMBER("timerFactor0", nullptr, nullptr, TYPE_REAL, TYPE_VOID, 0, 0, tqMonitorStreamFrameInfo,
              m_timerFactor0),
    TQ_MEMBER("timerFactor1", nullptr, nullptr, TYPE_REAL, TYPE_VOID, 0, 0, tqMonitorStreamFrameInfo,
              m_timerFactor1),
    TQ_MEMBER("threadId", nullptr, nullptr, TYPE_INT32, TYPE_VOID, 0, 0, tqMonitorStreamFrameInfo,
              m_threadId),
    TQ_MEMBER("frameStreamStart", nullptr, nullptr, TYPE_INT32, TYPE_VOID, 0, 0, tqMonitorStreamFrameInfo,
              m_frameStreamStart),
    TQ_MEMBER("frameStreamEnd", nullptr, nullptr, TYPE_INT32, TYPE_VOID, 0, 0, tqMonitorStreamFrameInfo,
              m_frameStreamEnd),
};

// The enum column borrows entry 0 of the tqColor table, so a pair can show its colour by name. The
// value itself is the same 32 bits that the item table keeps in signed form.
tqInternalClassMember s_tqMonitorStreamColorTableColorPairMembers[] = {
    TQ_MEMBER("colorName", nullptr, nullptr, TYPE_CSTRING, TYPE_VOID, 0, 0,
              tqMonitorStreamColorTableColorPair, m_colorName),
    TQ_MEMBER("color", nullptr, &s_tqColorEnums[0], TYPE_ENUM, TYPE_UINT32, 0, 0,
              tqMonitorStreamColorTableColorPair, m_color),
};

// "defaultColor" is a bare TYPE_UINT32 without the enum that the pairs use, so going by the
// descriptor it can only be shown as a number.
tqInternalClassMember s_tqMonitorStreamColorTableMembers[] = {
    TQ_MEMBER("colorPairs", &tqMonitorStreamColorTableColorPairClass, nullptr, TYPE_ARRAY, TYPE_STRUCT, 0, 0,
              tqMonitorStreamColorTable, m_colorPairs),
    TQ_MEMBER("defaultColor", nullptr, nullptr, TYPE_UINT32, TYPE_VOID, 0, 0, tqMonitorStreamColorTable,
              m_defaultColor),
};

// The single member is described as a 16-bit integer. Code that works from the descriptor
// therefore copies or swaps the two raw bytes and does not interpret them.
tqInternalClassMember s_tqHalfMembers[] = {
    TQ_MEMBER("value", nullptr, nullptr, TYPE_INT16, TYPE_VOID, 0, 0, tqHalf, m_value),
};

// The value is a variant, an object address together with the class of that object. This lets the
// attributes of one list have different types, and a reader must look at the class before it
// touches the object.
tqInternalClassMember s_tqCustomAttributesAttributeMembers[] = {
    TQ_MEMBER("name", nullptr, nullptr, TYPE_CSTRING, TYPE_VOID, 0, 0, tqCustomAttributesAttribute, m_name),
    TQ_MEMBER("value", nullptr, nullptr, TYPE_VARIANT, TYPE_VOID, 0, 0, tqCustomAttributesAttribute, m_value),
};

tqInternalClassMember s_tqCustomAttributesMembers[] = {
    TQ_MEMBER("attributes", &tqCustomAttributesAttributeClass, nullptr, TYPE_SIMPLEARRAY, TYPE_STRUCT, 0, 0,
              tqCustomAttributes, m_attributes),
};

// TYPE_ULONG follows the host: unsigned long has eight bytes on 64-bit Linux and four on 64-bit
// Windows. The offsets of the members behind it move accordingly, which is why they are taken from
// the compiler and not written as numbers.
tqInternalClassMember s_tqContactPointMaterialMembers[] = {
    TQ_MEMBER("userData", nullptr, nullptr, TYPE_ULONG, TYPE_VOID, 0, 0, tqContactPointMaterial, m_userData),
    TQ_MEMBER("friction", nullptr, nullptr, TYPE_UINT8, TYPE_VOID, 0, 0, tqContactPointMaterial, m_friction),
    TQ_MEMBER("restitution", nullptr, nullptr, TYPE_UINT8, TYPE_VOID, 0, 0, tqContactPointMaterial,
              m_restitution),
    TQ_MEMBER("maxImpulse", nullptr, nullptr, TYPE_UINT8, TYPE_VOID, 0, 0, tqContactPointMaterial,
              m_maxImpulse),
    TQ_MEMBER("flags", nullptr, nullptr, TYPE_UINT8, TYPE_VOID, 0, 0, tqContactPointMaterial, m_flags),
};

tqInternalClassMember s_tqContactPointMembers[] = {
    TQ_MEMBER("position", nullptr, nullptr, TYPE_VECTOR4, TYPE_VOID, 0, 0, tqContactPoint, m_position),
    TQ_MEMBER("separatingNormal", nullptr, nullptr, TYPE_VECTOR4, TYPE_VOID, 0, 0, tqContactPoint,
              m_separatingNormal),
};

// Describes the member descriptor with its own kind of rows. The widths set limits for every class
// that is described: the offset has 16 unsigned bits, so a member must begin below byte 65536, and
// a fixed array may have at most 32767 slots. A type and a subtype fit in one byte each, which is
// why both rows name TYPE_UINT8.
tqInternalClassMember s_tqClassMemberMembers[] = {
    TQ_MEMBER("name", nullptr, nullptr, TYPE_CSTRING, TYPE_VOID, 0, 0, tqClassMember, m_name),
    TQ_MEMBER("class", &tqClassClass, nullptr, TYPE_POINTER, TYPE_STRUCT, 0, 0, tqClassMember, m_class),
    TQ_MEMBER("enum", &tqClassEnumClass, nullptr, TYPE_POINTER, TYPE_STRUCT, 0, 0, tqClassMember, m_enum),
    TQ_MEMBER("type", nullptr, &s_tqClassMemberEnums[0], TYPE_ENUM, TYPE_UINT8, 0, 0, tqClassMember, m_type),
    TQ_MEMBER("subtype", nullptr, &s_tqClassMemberEnums[0], TYPE_ENUM, TYPE_UINT8, 0, 0, tqClassMember,
              m_subtype),
    TQ_MEMBER("cArraySize", nullptr, nullptr, TYPE_INT16, TYPE_VOID, 0, 0, tqClassMember, m_cArraySize),
    TQ_MEMBER("flags", nullptr, &s_tqClassMemberEnums[1], TYPE_FLAGS, TYPE_UINT16, 0, 0, tqClassMember,
              m_flags),
    TQ_MEMBER("offset", nullptr, nullptr, TYPE_UINT16, TYPE_VOID, 0, 0, tqClassMember, m_offset),
    TQ_MEMBER("attributes", &tqCustomAttributesClass, nullptr, TYPE_POINTER, TYPE_STRUCT, 0,
              M::SERIALIZE_IGNORED, tqClassMember, m_attributes),
};

// The value is a signed 32-bit number for every enum, whatever width a member uses to store it.
// This is the reason for the casts in the colour table and allows the -1 of the untimed counter.
tqInternalClassMember s_tqClassEnumItemMembers[] = {
    TQ_MEMBER("value", nullptr, nullptr, TYPE_INT32, TYPE_VOID, 0, 0, tqClassEnumItem, m_value),
    TQ_MEMBER("name", nullptr, nullptr, TYPE_CSTRING, TYPE_VOID, 0, 0, tqClassEnumItem, m_name),
};

// "items" is a simple array, that is a pointer with a count and no capacity word, which suits
// tables that never grow. The flags take their names from entry 0 of s_tqClassEnumEnums.
tqInternalClassMember s_tqClassEnumMembers[] = {
    TQ_MEMBER("name", nullptr, nullptr, TYPE_CSTRING, TYPE_VOID, 0, 0, tqClassEnum, m_name),
    TQ_MEMBER("items", &tqClassEnumItemClass, nullptr, TYPE_SIMPLEARRAY, TYPE_STRUCT, 0, 0, tqClassEnum,
              m_items),
    TQ_MEMBER("attributes", &tqCustomAttributesClass, nullptr, TYPE_POINTER, TYPE_STRUCT, 0,
              M::SERIALIZE_IGNORED, tqClassEnum, m_attributes),
    TQ_MEMBER("flags", nullptr, &s_tqClassEnumEnums[0], TYPE_FLAGS, TYPE_UINT32, 0, 0, tqClassEnum, m_flags),
};

// The bit count is kept apart from the words because it cannot be derived from them: 40 bits and
// 64 bits both take two 32-bit words. The elements are plain integers, so the class column of
// "words" is null.
tqInternalClassMember s_tqBitFieldMembers[] = {
    TQ_MEMBER("words", nullptr, nullptr, TYPE_ARRAY, TYPE_UINT32, 0, 0, tqBitField, m_words),
    TQ_MEMBER("numBits", nullptr, nullptr, TYPE_INT32, TYPE_VOID, 0, 0, tqBitField, m_numBits),
};

tqInternalClassMember s_tqAabbMembers[] = {
    TQ_MEMBER("min", nullptr, nullptr, TYPE_VECTOR4, TYPE_VOID, 0, 0, tqAabb, m_min),
    TQ_MEMBER("max", nullptr, nullptr, TYPE_VECTOR4, TYPE_VOID, 0, 0, tqAabb, m_max),
};

// The 3 in the array size column makes a member a fixed array of three. In this order each corner
// takes 12 bytes for the integers, 3 for the expansions and 1 for the last byte, 16 in all.
// ALIGN_16 on the first member states the alignment for the whole box.
tqInternalClassMember s_tqAabbUint32Members[] = {
    TQ_MEMBER("min", nullptr, nullptr, TYPE_UINT32, TYPE_VOID, 3, M::ALIGN_16, tqAabbUint32, m_min),
    TQ_MEMBER("expansionMin", nullptr, nullptr, TYPE_UINT8, TYPE_VOID, 3, 0, tqAabbUint32, m_expansionMin),
    TQ_MEMBER("expansionShift", nullptr, nullptr, TYPE_UINT8, TYPE_VOID, 0, 0, tqAabbUint32,
              m_expansionShift),
    TQ_MEMBER("max", nullptr, nullptr, TYPE_UINT32, TYPE_VOID, 3, 0, tqAabbUint32, m_max),
    TQ_MEMBER("expansionMax", nullptr, nullptr, TYPE_UINT8, TYPE_VOID, 3, 0, tqAabbUint32, m_expansionMax),
    TQ_MEMBER("shapeKeyByte", nullptr, nullptr, TYPE_UINT8, TYPE_VOID, 0, 0, tqAabbUint32, m_shapeKeyByte),
};

// Bookkeeping of a living object, its size with flags and its reference count. Both are marked
// SERIALIZE_IGNORED, as values from an earlier run would mean nothing to the memory in which the
// object lies now.
tqInternalClassMember s_tqReferencedObjectMembers[] = {
    TQ_MEMBER("memSizeAndFlags", nullptr, nullptr, TYPE_UINT16, TYPE_VOID, 0, M::SERIALIZE_IGNORED,
              tqReferencedObject, m_memSizeAndFlags),
    TQ_MEMBER("referenceCount", nullptr, nullptr, TYPE_INT16, TYPE_VOID, 0, M::SERIALIZE_IGNORED,
              tqReferencedObject, m_referenceCount),
};

} // namespace

// The arguments run in the order of s_tqClassMembers: name, parent, size, interfaces with their
// count, enums with count, members with count, defaults, attributes, flags and described version.
// tqClass describes itself here, as its "parent" member points to this same object. The constinit
// makes the compiler reject an initialiser that would need code at startup, so other static
// objects can use a descriptor at any time.
constinit tqClass tqClassClass("tqClass", nullptr, sizeof(tqClass), nullptr, 0, s_tqClassEnums,
                               TQ_ARRAY_COUNT(s_tqClassEnums), s_tqClassMembers,
                               TQ_ARRAY_COUNT(s_tqClassMembers), nullptr, nullptr, 0, 0);
// Declares no members of its own and is the base of tqSimpleLocalFrame. It appears in the class
// list at the end, but no type information record exists for it.
constinit tqClass tqLocalFrameClass("tqLocalFrame", &tqReferencedObjectClass, sizeof(tqLocalFrame), nullptr,
                                    0, nullptr, 0, nullptr, 0, nullptr, nullptr, 0, 0);
constinit tqClass tqLocalFrameGroupClass("tqLocalFrameGroup", &tqReferencedObjectClass,
                                         sizeof(tqLocalFrameGroup), nullptr, 0, nullptr, 0,
                                         s_tqLocalFrameGroupMembers,
                                         TQ_ARRAY_COUNT(s_tqLocalFrameGroupMembers), nullptr, nullptr, 0, 0);
// The closing 1 is the described version, where most descriptors here have 0. Only the members
// that this class adds are listed; those of its ancestors are found by following the parent
// pointers through tqLocalFrame and tqReferencedObject to tqBaseObject.
constinit tqClass tqSimpleLocalFrameClass("tqSimpleLocalFrame", &tqLocalFrameClass,
                                          sizeof(tqSimpleLocalFrame), nullptr, 0, nullptr, 0,
                                          s_tqSimpleLocalFrameMembers,
                                          TQ_ARRAY_COUNT(s_tqSimpleLocalFrameMembers), nullptr, nullptr, 0,
                                          1);
// The null parent means that the attribute types stand alone: a search for a member ends with this
// table.
constinit tqClass tqRangeRealAttributeClass("tqRangeRealAttribute", nullptr, sizeof(tqRangeRealAttribute),
                                            nullptr, 0, nullptr, 0, s_tqRangeRealAttributeMembers,
                                            TQ_ARRAY_COUNT(s_tqRangeRealAttributeMembers), nullptr, nullptr,
                                            0, 0);
constinit tqClass tqRangeInt32AttributeClass("tqRangeInt32Attribute", nullptr, sizeof(tqRangeInt32Attribute),
                                             nullptr, 0, nullptr, 0, s_tqRangeInt32AttributeMembers,
                                             TQ_ARRAY_COUNT(s_tqRangeInt32AttributeMembers), nullptr, nullptr,
                                             0, 0);
// Also has 1 as its described version. It is the last argument, right behind the flags, so the two
// are easily confused when a row is edited.
constinit tqClass tqUiAttributeClass("tqUiAttribute", nullptr, sizeof(tqUiAttribute), nullptr, 0,
                                     s_tqUiAttributeEnums, TQ_ARRAY_COUNT(s_tqUiAttributeEnums),
                                     s_tqUiAttributeMembers, TQ_ARRAY_COUNT(s_tqUiAttributeMembers), nullptr,
                                     nullptr, 0, 1);
constinit tqClass tqGizmoAttributeClass("tqGizmoAttribute", nullptr, sizeof(tqGizmoAttribute), nullptr, 0,
                                        s_tqGizmoAttributeEnums, TQ_ARRAY_COUNT(s_tqGizmoAttributeEnums),
                                        s_tqGizmoAttributeMembers, TQ_ARRAY_COUNT(s_tqGizmoAttributeMembers),
                                        nullptr, nullptr, 0, 0);
constinit tqClass tqModelerNodeTypeAttributeClass("tqModelerNodeTypeAttribute", nullptr,
                                                  sizeof(tqModelerNodeTypeAttribute), nullptr, 0,
                                                  s_tqModelerNodeTypeAttributeEnums,
                                                  TQ_ARRAY_COUNT(s_tqModelerNodeTypeAttributeEnums),
                                                  s_tqModelerNodeTypeAttributeMembers,
                                                  TQ_ARRAY_COUNT(s_tqModelerNodeTypeAttributeMembers),
                                                  nullptr, nullptr, 0, 0);
// Where a class has enums of its own, table and count go in as a pair before the members. Both
// counts come from TQ_ARRAY_COUNT of the table named beside them, and pairing a table with the
// count of another would let readers run past its end.
constinit tqClass tqLinkAttributeClass("tqLinkAttribute", nullptr, sizeof(tqLinkAttribute), nullptr, 0,
                                       s_tqLinkAttributeEnums, TQ_ARRAY_COUNT(s_tqLinkAttributeEnums),
                                       s_tqLinkAttributeMembers, TQ_ARRAY_COUNT(s_tqLinkAttributeMembers),
                                       nullptr, nullptr, 0, 0);
constinit tqClass tqSemanticsAttributeClass("tqSemanticsAttribute", nullptr, sizeof(tqSemanticsAttribute),
                                            nullptr, 0, s_tqSemanticsAttributeEnums,
                                            TQ_ARRAY_COUNT(s_tqSemanticsAttributeEnums),
                                            s_tqSemanticsAttributeMembers,
                                            TQ_ARRAY_COUNT(s_tqSemanticsAttributeMembers), nullptr, nullptr,
                                            0, 0);
constinit tqClass tqDescriptionAttributeClass("tqDescriptionAttribute", nullptr,
                                              sizeof(tqDescriptionAttribute), nullptr, 0, nullptr, 0,
                                              s_tqDescriptionAttributeMembers,
                                              TQ_ARRAY_COUNT(s_tqDescriptionAttributeMembers), nullptr,
                                              nullptr, 0, 0);
constinit tqClass tqArrayTypeAttributeClass("tqArrayTypeAttribute", nullptr, sizeof(tqArrayTypeAttribute),
                                            nullptr, 0, s_tqArrayTypeAttributeEnums,
                                            TQ_ARRAY_COUNT(s_tqArrayTypeAttributeEnums),
                                            s_tqArrayTypeAttributeMembers,
                                            TQ_ARRAY_COUNT(s_tqArrayTypeAttributeMembers), nullptr, nullptr,
                                            0, 0);
// No enums are declared, so that pair is a null pointer with a count of 0. A reader that loops up
// to the count never touches the null table.
constinit tqClass tqDataObjectTypeAttributeClass("tqDataObjectTypeAttribute", nullptr,
                                                 sizeof(tqDataObjectTypeAttribute), nullptr, 0, nullptr, 0,
                                                 s_tqDataObjectTypeAttributeMembers,
                                                 TQ_ARRAY_COUNT(s_tqDataObjectTypeAttributeMembers), nullptr,
                                                 nullptr, 0, 0);
constinit tqClass tqDocumentationAttributeClass("tqDocumentationAttribute", nullptr,
                                                sizeof(tqDocumentationAttribute), nullptr, 0, nullptr, 0,
                                                s_tqDocumentationAttributeMembers,
                                                TQ_ARRAY_COUNT(s_tqDocumentationAttributeMembers), nullptr,
                                                nullptr, 0, 0);
constinit tqClass tqSweptTransformClass("tqSweptTransform", nullptr, sizeof(tqSweptTransform), nullptr, 0,
                                        nullptr, 0, s_tqSweptTransformMembers,
                                        TQ_ARRAY_COUNT(s_tqSweptTransformMembers), nullptr, nullptr, 0, 0);
// sizeof covers the padding of the C++ type as well, so the object size can be more than its
// members add up to. Arrays of such objects step by this size.
constinit tqClass tqSphereClass("tqSphere", nullptr, sizeof(tqSphere), nullptr, 0, nullptr, 0,
                                s_tqSphereMembers, TQ_ARRAY_COUNT(s_tqSphereMembers), nullptr, nullptr, 0, 0);
constinit tqClass tqMultiThreadCheckClass("tqMultiThreadCheck", nullptr, sizeof(tqMultiThreadCheck), nullptr,
                                          0, s_tqMultiThreadCheckEnums,
                                          TQ_ARRAY_COUNT(s_tqMultiThreadCheckEnums),
                                          s_tqMultiThreadCheckMembers,
                                          TQ_ARRAY_COUNT(s_tqMultiThreadCheckMembers), nullptr, nullptr, 0,
                                          0);
constinit tqClass tqMotionStateClass("tqMotionState", nullptr, sizeof(tqMotionState), nullptr, 0, nullptr, 0,
                                     s_tqMotionStateMembers, TQ_ARRAY_COUNT(s_tqMotionStateMembers), nullptr,
                                     nullptr, 0, 0);
// A nested type carries its outer type's name in front of its own. The text must be the same as in
// its type information record, as the name is what the two have in common.
constinit tqClass tqMonitorStreamStringMapStringMapClass(
    "tqMonitorStreamStringMapStringMap", nullptr, sizeof(tqMonitorStreamStringMapStringMap), nullptr, 0,
    nullptr, 0, s_tqMonitorStreamStringMapStringMapMembers,
    TQ_ARRAY_COUNT(s_tqMonitorStreamStringMapStringMapMembers), nullptr, nullptr, 0, 0);
constinit tqClass tqMonitorStreamStringMapClass("tqMonitorStreamStringMap", nullptr,
                                                sizeof(tqMonitorStreamStringMap), nullptr, 0, nullptr, 0,
                                                s_tqMonitorStreamStringMapMembers,
                                                TQ_ARRAY_COUNT(s_tqMonitorStreamStringMapMembers), nullptr,
                                                nullptr, 0, 0);
constinit tqClass tqMonitorStreamFrameInfoClass("tqMonitorStreamFrameInfo", nullptr,
                                                sizeof(tqMonitorStreamFrameInfo), nullptr, 0,
                                                s_tqMonitorStreamFrameInfoEnums,
                                                TQ_ARRAY_COUNT(s_tqMonitorStreamFrameInfoEnums),
                                                s_tqMonitorStreamFrameInfoMembers,
                                                TQ_ARRAY_COUNT(s_tqMonitorStreamFrameInfoMembers), nullptr,
                                                nullptr, 0, 0);
constinit tqClass tqMonitorStreamColorTableColorPairClass(
    "tqMonitorStreamColorTableColorPair", nullptr, sizeof(tqMonitorStreamColorTableColorPair), nullptr, 0,
    nullptr, 0, s_tqMonitorStreamColorTableColorPairMembers,
    TQ_ARRAY_COUNT(s_tqMonitorStreamColorTableColorPairMembers), nullptr, nullptr, 0, 0);
// Has tqReferencedObject as its parent, unlike the other monitor types here. Its objects therefore
// start with a virtual table pointer, and its type information has to restore that pointer in a
// loaded object.
constinit tqClass tqMonitorStreamColorTableClass("tqMonitorStreamColorTable", &tqReferencedObjectClass,
                                                 sizeof(tqMonitorStreamColorTable), nullptr, 0, nullptr, 0,
                                                 s_tqMonitorStreamColorTableMembers,
                                                 TQ_ARRAY_COUNT(s_tqMonitorStreamColorTableMembers), nullptr,
                                                 nullptr, 0, 0);
constinit tqClass tqHalfClass("tqHalf", nullptr, sizeof(tqHalf), nullptr, 0, nullptr, 0, s_tqHalfMembers,
                              TQ_ARRAY_COUNT(s_tqHalfMembers), nullptr, nullptr, 0, 0);
constinit tqClass tqCustomAttributesAttributeClass("tqCustomAttributesAttribute", nullptr,
                                                   sizeof(tqCustomAttributesAttribute), nullptr, 0, nullptr,
                                                   0, s_tqCustomAttributesAttributeMembers,
                                                   TQ_ARRAY_COUNT(s_tqCustomAttributesAttributeMembers),
                                                   nullptr, nullptr, 0, 0);
constinit tqClass tqCustomAttributesClass("tqCustomAttributes", nullptr, sizeof(tqCustomAttributes), nullptr,
                                          0, nullptr, 0, s_tqCustomAttributesMembers,
                                          TQ_ARRAY_COUNT(s_tqCustomAttributesMembers), nullptr, nullptr, 0,
                                          0);
// Lists the flag enum although no member row points to it, so that the names can still be found
// through the class.
constinit tqClass
    tqContactPointMaterialClass("tqContactPointMaterial", nullptr, sizeof(tqContactPointMaterial), nullptr, 0,
                                s_tqContactPointMaterialEnums, TQ_ARRAY_COUNT(s_tqContactPointMaterialEnums),
                                s_tqContactPointMaterialMembers,
                                TQ_ARRAY_COUNT(s_tqContactPointMaterialMembers), nullptr, nullptr, 0, 0);
constinit tqClass tqContactPointClass("tqContactPoint", nullptr, sizeof(tqContactPoint), nullptr, 0, nullptr,
                                      0, s_tqContactPointMembers, TQ_ARRAY_COUNT(s_tqContactPointMembers),
                                      nullptr, nullptr, 0, 0);
// Has an enum but no members: the class serves as the place where the colour names can be looked
// up.
constinit tqClass tqColorClass("tqColor", nullptr, sizeof(tqColor), nullptr, 0, s_tqColorEnums,
                               TQ_ARRAY_COUNT(s_tqColorEnums), nullptr, 0, nullptr, nullptr, 0, 0);
constinit tqClass tqClassMemberClass("tqClassMember", nullptr, sizeof(tqClassMember), nullptr, 0,
                                     s_tqClassMemberEnums, TQ_ARRAY_COUNT(s_tqClassMemberEnums),
                                     s_tqClassMemberMembers, TQ_ARRAY_COUNT(s_tqClassMemberMembers), nullptr,
                                     nullptr, 0, 0);
constinit tqClass tqClassEnumItemClass("tqClassEnumItem", nullptr, sizeof(tqClassEnumItem), nullptr, 0,
                                       nullptr, 0, s_tqClassEnumItemMembers,
                                       TQ_ARRAY_COUNT(s_tqClassEnumItemMembers), nullptr, nullptr, 0, 0);
// One of the descriptors that describe the reflection system itself, together with those of
// tqClass, tqClassMember and tqClassEnumItem. With them, class descriptions can be handled like
// any other object.
constinit tqClass tqClassEnumClass("tqClassEnum", nullptr, sizeof(tqClassEnum), nullptr, 0,
                                   s_tqClassEnumEnums, TQ_ARRAY_COUNT(s_tqClassEnumEnums),
                                   s_tqClassEnumMembers, TQ_ARRAY_COUNT(s_tqClassEnumMembers), nullptr,
                                   nullptr, 0, 0);
constinit tqClass tqBitFieldClass("tqBitField", nullptr, sizeof(tqBitField), nullptr, 0, nullptr, 0,
                                  s_tqBitFieldMembers, TQ_ARRAY_COUNT(s_tqBitFieldMembers), nullptr, nullptr,
                                  0, 0);
constinit tqClass tqAabbClass("tqAabb", nullptr, sizeof(tqAabb), nullptr, 0, nullptr, 0, s_tqAabbMembers,
                              TQ_ARRAY_COUNT(s_tqAabbMembers), nullptr, nullptr, 0, 0);
constinit tqClass tqAabbUint32Class("tqAabbUint32", nullptr, sizeof(tqAabbUint32), nullptr, 0, nullptr, 0,
                                    s_tqAabbUint32Members, TQ_ARRAY_COUNT(s_tqAabbUint32Members), nullptr,
                                    nullptr, 0, 0);
// The parent is defined only after this object. That works because it is declared in a header and
// its address is a constant, known without running any code.
constinit tqClass tqReferencedObjectClass("tqReferencedObject", &tqBaseObjectClass,
                                          sizeof(tqReferencedObject), nullptr, 0, nullptr, 0,
                                          s_tqReferencedObjectMembers,
                                          TQ_ARRAY_COUNT(s_tqReferencedObjectMembers), nullptr, nullptr, 0,
                                          0);
// The root of the chain, hence the null parent. The 1 is the number of interfaces, with no list
// given beside it, so code can use the count but has nothing to walk. No member is listed for the
// virtual table pointer, though the object size includes it.
constinit tqClass tqBaseObjectClass("tqBaseObject", nullptr, sizeof(tqBaseObject), nullptr, 1, nullptr, 0,
                                    nullptr, 0, nullptr, nullptr, 0, 0);

// Type information.

namespace
{
// The virtual table is the first word of every object of the class; an instance shows it.
template <class T> const void* getVtableOf()
{
    // Runs once for each T, at the first call, and the language guards this against threads that
    // arrive together. Later calls return the stored address.
    static const void* const s_vtable = []
    {
        // A real object is built and destroyed to get at the pointer, so T needs a default
        // constructor, must not be abstract, and has to tolerate being created during startup. The
        // table belongs to the program, so its address stays valid after the prototype is gone.
        T prototype;
        const void* vtable;
        // Copying the bytes reads the hidden pointer without naming a type for it. It relies on
        // the compiler placing that pointer at offset 0, as the usual C++ ABIs do for such
        // classes.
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
        // Replaces only the first pointer-sized bytes; no constructor runs, so the loaded member
        // values survive. The object must be exactly a T: one of a derived class would end up with
        // the table of its base.
        std::memcpy(object, &vtable, sizeof(vtable));
    }
}

// Destroys in place, without freeing the memory (which belongs to whoever loaded the object).
template <class T> void destroyObject(void* object)
{
    if (object != nullptr)
    {
        // Where the destructor is virtual, this call goes through the object's virtual table, so a
        // loaded object must have been finished before it is destroyed. Members such as arrays are
        // destroyed along with it.
        static_cast<T*>(object)->~T();
    }
}

// Stands in the cleanup field of types that have nothing to destroy. With it each record below has
// a cleanup function that can be called, whereas the finish field is left null for many types.
void cleanupNothing(void*) {}

// Used by the tqBitField record alone, which thereby has a finish function that changes nothing,
// where the other types without a virtual table have null.
void finishNothing(void*, int) {}

// The fields are the type name, the finish function, the cleanup function and the virtual table.
// The last is null here because its address is not a constant, and VtableInitializer sets it
// later; for this reason the records are not const.
tqTypeInfo s_tqBaseObjectTypeInfo = {"tqBaseObject", &finishVirtualObject<tqBaseObject>,
                                     &destroyObject<tqBaseObject>, nullptr};
// This type brings its own finish and cleanup functions and its own getVtable in place of the
// templates above. A change in how its loaded objects are handled belongs in the class itself.
tqTypeInfo s_tqLocalFrameGroupTypeInfo = {"tqLocalFrameGroup", &tqLocalFrameGroup::finishLoadedObject,
                                          &tqLocalFrameGroup::cleanupLoadedObject, nullptr};
tqTypeInfo s_tqMonitorStreamColorTableTypeInfo = {"tqMonitorStreamColorTable",
                                                  &finishVirtualObject<tqMonitorStreamColorTable>,
                                                  &destroyObject<tqMonitorStreamColorTable>, nullptr};
tqTypeInfo s_tqReferencedObjectTypeInfo = {"tqReferencedObject", &finishVirtualObject<tqReferencedObject>,
                                           &destroyObject<tqReferencedObject>, nullptr};
// Follows the same pattern as tqLocalFrameGroup. The function addresses are constants, so these
// two fields are valid from the start, and only the virtual table has to wait.
tqTypeInfo s_tqSimpleLocalFrameTypeInfo = {"tqSimpleLocalFrame", &tqSimpleLocalFrame::finishLoadedObject,
                                           &tqSimpleLocalFrame::cleanupLoadedObject, nullptr};
// From here on the types have no virtual table, so nothing needs restoring in a loaded object, and
// the null in the last field is final.
tqTypeInfo s_tqAabbTypeInfo = {"tqAabb", nullptr, &cleanupNothing, nullptr};
tqTypeInfo s_tqAabbUint32TypeInfo = {"tqAabbUint32", nullptr, &cleanupNothing, nullptr};
tqTypeInfo s_tqArrayTypeAttributeTypeInfo = {"tqArrayTypeAttribute", nullptr, &cleanupNothing, nullptr};
// Has no virtual table to restore, but its destructor has to run because of the array of words it
// contains.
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
// Loaded bytes can be used as they are, hence no finish function, but the map contains an array
// and therefore needs its destructor. The entries inside have their own record below, with nothing
// to clean up.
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
    // Runs in the dynamic initialisation of this source file, before main in a normal program.
    // Static objects of other source files may be constructed earlier and would still find null in
    // m_vtable, so they must not depend on it. A new type with a virtual table needs a line here
    // besides its record; without one its table stays null.
    VtableInitializer()
    {
        s_tqBaseObjectTypeInfo.m_vtable = getVtableOf<tqBaseObject>();
        // Asks the class itself, in keeping with its own finish function, so no prototype is built
        // here through getVtableOf.
        s_tqLocalFrameGroupTypeInfo.m_vtable = tqLocalFrameGroup::getVtable();
        s_tqMonitorStreamColorTableTypeInfo.m_vtable = getVtableOf<tqMonitorStreamColorTable>();
        s_tqReferencedObjectTypeInfo.m_vtable = getVtableOf<tqReferencedObject>();
        s_tqSimpleLocalFrameTypeInfo.m_vtable = tqSimpleLocalFrame::getVtable();
    }
} s_vtableInitializer;
} // namespace

// Ends with null, so a reader can walk it without a count, and a new entry must go before that
// null. tqLocalFrameClass stands last because it alone has no type information: the entries before
// it match those of builtinTypeInfos position by position, and keeping that order makes the two
// lists easy to compare.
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

// Holds the addresses of the records, not copies, so the virtual tables filled in at startup are
// seen through this list as well. It is one entry shorter than the class list, so an index into
// that list must not be used here without a check; the type name is the reliable link.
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

// Makes the classes above available by name under the tag of the current release. It is handed the
// same static array, which contains nothing but constant addresses and is therefore complete
// whenever this constructor runs. A class that is left out of the array is not registered here
// either.
tqStaticClassNameRegistry tqBuiltinClassNameRegistry(tqDefaultBuiltinTypeRegistry::builtinClasses, -1,
                                                     TQ_RELEASE_TAG, tqStaticClassNameRegistry::Ready());
