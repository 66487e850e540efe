#pragma once
// Reflected types of the base library that this program handles through their descriptors only (they
// arrive in packfiles and are shown and copied by reflection). The declarations give them their host
// layout, which their descriptors take from sizeof and offsetof.

#include "Common/Base/tqBaseTypes.h"
#include "Common/Base/Container/Array/tqArray.h"
#include "Common/Base/Math/Quaternion/tqQuaternion.h"
#include "Common/Base/Math/Transform/tqTransform.h"
#include "Common/Base/Math/Vector/tqVector4.h"

struct tqRangeRealAttribute
{
    tqReal m_absmin;
    tqReal m_absmax;
    tqReal m_softmin;
    tqReal m_softmax;
};

struct tqRangeInt32Attribute
{
    tqInt32 m_absmin;
    tqInt32 m_absmax;
    tqInt32 m_softmin;
    tqInt32 m_softmax;
};

struct tqUiAttribute
{
    enum HideInModeler
    {
        NONE = 0,
        MAX = 1,
        MAYA = 2
    };

    tqBool m_visible;
    tqInt8 m_hideInModeler; // a HideInModeler
    const char* m_label;
    const char* m_group;
    tqBool m_endGroup;
    tqBool m_endGroup2;
    tqBool m_advanced;
};

struct tqGizmoAttribute
{
    enum GizmoType
    {
        POINT = 0,
        SPHERE = 1,
        PLANE = 2,
        ARROW = 3
    };

    tqBool m_visible;
    const char* m_label;
    tqInt8 m_type; // a GizmoType
};

struct tqModelerNodeTypeAttribute
{
    enum ModelerType
    {
        DEFAULT = 0,
        LOCATOR = 1
    };

    tqInt8 m_type; // a ModelerType
};

struct tqLinkAttribute
{
    enum Link
    {
        NONE = 0,
        DIRECT_LINK = 1,
        CHILD = 2,
        MESH = 3,
        PARENT_NAME = 4
    };

    tqInt8 m_type; // a Link
};

struct tqSemanticsAttribute
{
    enum Semantics
    {
        UNKNOWN = 0,
        DISTANCE = 1,
        ANGLE = 2,
        NORMAL = 3,
        POSITION = 4
    };

    tqInt8 m_type; // a Semantics
};

struct tqDescriptionAttribute
{
    const char* m_string;
};

struct tqArrayTypeAttribute
{
    enum ArrayType
    {
        NONE = 0,
        POINTSOUP = 1
    };

    tqInt8 m_type; // an ArrayType
};

struct tqDataObjectTypeAttribute
{
    const char* m_typeName;
};

struct tqDocumentationAttribute
{
    const char* m_docsSectionTag;
};

struct tqSweptTransform
{
    tqVector4 m_centerOfMass0;
    tqVector4 m_centerOfMass1;
    tqQuaternion m_rotation0;
    tqQuaternion m_rotation1;
    tqVector4 m_centerOfMassLocal;
};

struct tqSphere
{
    tqVector4 m_pos;
};

struct tqMotionState
{
    tqTransform m_transform;
    tqSweptTransform m_sweptTransform;
    tqVector4 m_deltaAngle;
    tqReal m_objectRadius;
    tqReal m_linearDamping;
    tqReal m_angularDamping;
    tqUint8 m_maxLinearVelocity;
    tqUint8 m_maxAngularVelocity;
    tqUint8 m_deactivationClass;
};

struct tqHalf
{
    tqInt16 m_value;
};

struct tqContactPointMaterial
{
    enum FlagEnum
    {
        CONTACT_IS_NEW_AND_POTENTIAL = 1,
        CONTACT_USES_SOLVER_PATH2 = 2,
        CONTACT_BREAKOFF_OBJECT_ID = 4
    };

    tqUlong m_userData;
    tqUint8 m_friction;
    tqUint8 m_restitution;
    tqUint8 m_maxImpulse;
    tqUint8 m_flags;
};

struct tqContactPoint
{
    tqVector4 m_position;
    tqVector4 m_separatingNormal;
};

// A loaded bit field owns its words unless the array says otherwise.
struct tqBitField
{
    tqArray<tqUint32> m_words;
    tqInt32 m_numBits;
};

struct tqAabb
{
    tqVector4 m_min;
    tqVector4 m_max;
};

struct tqAabbUint32
{
    alignas(16) tqUint32 m_min[3];
    tqUint8 m_expansionMin[3];
    tqUint8 m_expansionShift;
    tqUint32 m_max[3];
    tqUint8 m_expansionMax[3];
    tqUint8 m_shapeKeyByte;
};
