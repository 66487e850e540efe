#pragma once
// A small object graph for inspection, whose classes hold every member kind the object data bar shows:
// integers of each width, a real, the vector, quaternion, matrix and transform types, a string, a
// pointer, an array, an enum, an embedded struct and a variant. The test debug server announces and
// sends it; client tests read what arrives against the values set here.
//
// Descriptors take their sizes and offsets from the host types, so that the platform object writer can
// lay the objects out for any server.

#include "Common/Base/Container/Array/tqArray.h"
#include "Common/Base/Math/Matrix/tqMatrix3.h"
#include "Common/Base/Math/Matrix/tqMatrix4.h"
#include "Common/Base/Math/Matrix/tqRotation.h"
#include "Common/Base/Math/Quaternion/tqQuaternion.h"
#include "Common/Base/Math/Transform/tqQsTransform.h"
#include "Common/Base/Math/Transform/tqTransform.h"
#include "Common/Base/Math/Vector/tqVector4.h"
#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Base/Reflection/Enum/tqClassEnum.h"
#include "Common/Base/Reflection/Variant/tqVariant.h"

struct tqLumoDemoMaterial
{
    tqInt16 m_index;
    tqReal m_friction;
};

struct tqLumoDemoBody
{
    enum Shape
    {
        SHAPE_BOX = 1,
        SHAPE_SPHERE = 2,
        SHAPE_CAPSULE = 7
    };

    tqBool m_active;
    char m_letter;
    tqInt8 m_int8;
    tqUint8 m_uint8;
    tqInt16 m_int16;
    tqUint16 m_uint16;
    tqInt32 m_int32;
    tqUint32 m_uint32;
    tqInt64 m_int64;
    tqUint64 m_uint64;
    tqUlong m_ulong;
    tqReal m_mass;
    tqVector4 m_position;
    tqQuaternion m_orientation;
    tqMatrix3 m_inertia;
    tqRotation m_rotation;
    tqQsTransform m_qsTransform;
    tqMatrix4 m_projection;
    tqTransform m_transform;
    const char* m_name;
    tqLumoDemoBody* m_next;
    tqArray<tqReal> m_history;
    tqInt8 m_shape; // a Shape
    tqLumoDemoMaterial m_material;
    tqVariant m_attachment;
};

// Two bodies that point at each other, the first holding a free-standing material in its variant.
class tqLumoInspectDemo
{
public:
    enum
    {
        NUM_BODY_MEMBERS = 25,
        NUM_OBJECTS = 3
    };

    tqLumoInspectDemo();

    static const tqClass& bodyClass();
    static const tqClass& materialClass();
    // The enum that the body class declares for its shape member.
    static const tqClassEnum& shapeEnum();

    // Every object the server announces, with its class, in announcement order.
    const void* getObject(int i) const;
    const tqClass& getObjectClass(int i) const;

    tqLumoDemoBody m_crate;
    tqLumoDemoBody m_ball;
    tqLumoDemoMaterial m_rubber;
};
