/*
 * Provides three linked objects with known values, together with hand-written class descriptions
 * that let generic code read them field by field. The static tables pair each field's name and
 * type with its offset in this build, and the constructor fills the objects: a crate, a ball
 * copied from it and a material called rubber. getObject and getObjectClass hand out an object and
 * its description by the same index, so the two have to stay in step.
 */
#include "Tools/LumoTestSupport/tqLumoInspectDemo.h"

#include <cstddef>

#pragma GCC diagnostic ignored "-Winvalid-offsetof"

namespace
{
typedef tqClassMember M;

// A member record laid at the host offset; the other fields as the type needs them.
constexpr tqClassMember member(const char* name, int type, size_t offset, int subtype = M::TYPE_VOID,
                               const tqClass* klass = nullptr, const tqClassEnum* enumClass = nullptr)
{
    // The offset is narrowed to 16 bits, so a described field must start below 65536.
    return tqClassMember{name, klass, enumClass,        tqUint8(type), tqUint8(subtype),
                         0,    0,     tqUint16(offset), nullptr};
}

constexpr tqClass makeClass(const char* name, int size, const tqClassEnum* enums, int numEnums,
                            tqClassMember* members, int numMembers)
{
    return tqClass(name, nullptr, size, nullptr, 0, enums, numEnums, members, numMembers, nullptr, nullptr, 0,
                   0);
}

tqClassMember s_materialMembers[] = {
    member("index", M::TYPE_INT16, offsetof(tqLumoDemoMaterial, m_index)),
    member("friction", M::TYPE_REAL, offsetof(tqLumoDemoMaterial, m_friction)),
};
tqClass s_materialClass =
    makeClass("tqLumoDemoMaterial", int(sizeof(tqLumoDemoMaterial)), nullptr, 0, s_materialMembers, 2);

tqClassEnumItem s_shapeItems[] = {{tqLumoDemoBody::SHAPE_BOX, "SHAPE_BOX"},
                                  {tqLumoDemoBody::SHAPE_SPHERE, "SHAPE_SPHERE"},
                                  {tqLumoDemoBody::SHAPE_CAPSULE, "SHAPE_CAPSULE"}};
tqClassEnum s_bodyEnums[] = {{"Shape", s_shapeItems, 3, nullptr, 0}};

// Declared ahead because the table and the class need each other: the next member names the body
// class, and that class is built from the table.
extern tqClass s_bodyClass;
#define TQ_BODY_AT(field) offsetof(tqLumoDemoBody, field)
// The kind of field decides the extra arguments: next is a pointer to a struct and names its
// class, shape is an enum stored in an int8, and material lies inside the body. attachment names
// no class here, as the variant is given one when it is set.
tqClassMember s_bodyMembers[] = {
    member("active", M::TYPE_BOOL, TQ_BODY_AT(m_active)),
    member("letter", M::TYPE_CHAR, TQ_BODY_AT(m_letter)),
    member("int8", M::TYPE_INT8, TQ_BODY_AT(m_int8)),
    member("uint8", M::TYPE_UINT8, TQ_BODY_AT(m_uint8)),
    member("int16", M::TYPE_INT16, TQ_BODY_AT(m_int16)),
    member("uint16", M::TYPE_UINT16, TQ_BODY_AT(m_uint16)),
    member("int32", M::TYPE_INT32, TQ_BODY_AT(m_int32)),
    member("uint32", M::TYPE_UINT32, TQ_BODY_AT(m_uint32)),
    member("int64", M::TYPE_INT64, TQ_BODY_AT(m_int64)),
    member("uint64", M::TYPE_UINT64, TQ_BODY_AT(m_uint64)),
    member("ulong", M::TYPE_ULONG, TQ_BODY_AT(m_ulong)),
    member("mass", M::TYPE_REAL, TQ_BODY_AT(m_mass)),
    member("position", M::TYPE_VECTOR4, TQ_BODY_AT(m_position)),
    member("orientation", M::TYPE_QUATERNION, TQ_BODY_AT(m_orientation)),
    member("inertia", M::TYPE_MATRIX3, TQ_BODY_AT(m_inertia)),
    member("rotation", M::TYPE_ROTATION, TQ_BODY_AT(m_rotation)),
    member("qsTransform", M::TYPE_QSTRANSFORM, TQ_BODY_AT(m_qsTransform)),
    member("projection", M::TYPE_MATRIX4, TQ_BODY_AT(m_projection)),
    member("transform", M::TYPE_TRANSFORM, TQ_BODY_AT(m_transform)),
    member("name", M::TYPE_CSTRING, TQ_BODY_AT(m_name)),
    member("next", M::TYPE_POINTER, TQ_BODY_AT(m_next), M::TYPE_STRUCT, &s_bodyClass),
    member("history", M::TYPE_ARRAY, TQ_BODY_AT(m_history), M::TYPE_REAL),
    member("shape", M::TYPE_ENUM, TQ_BODY_AT(m_shape), M::TYPE_INT8, nullptr, &s_bodyEnums[0]),
    member("material", M::TYPE_STRUCT, TQ_BODY_AT(m_material), M::TYPE_VOID, &s_materialClass),
    member("attachment", M::TYPE_VARIANT, TQ_BODY_AT(m_attachment)),
};
#undef TQ_BODY_AT
// Catches a table and a count that differ, but not a wrong type or offset in an entry.
static_assert(sizeof(s_bodyMembers) / sizeof(s_bodyMembers[0]) == tqLumoInspectDemo::NUM_BODY_MEMBERS,
              "one descriptor member per field");
tqClass s_bodyClass = makeClass("tqLumoDemoBody", int(sizeof(tqLumoDemoBody)), s_bodyEnums, 1, s_bodyMembers,
                                tqLumoInspectDemo::NUM_BODY_MEMBERS);

// Entries whose binary value is exact, different in every place, so that a transposed or shifted
// matrix shows.
template <int N> void fillColumns(tqVector4 (&columns)[N], tqReal base)
{
    // With base 20 the first column is 20, 21, 22, 23 and the second starts at 24.
    for (int c = 0; c < N; c++)
    {
        columns[c].set(base + tqReal(4 * c), base + tqReal(4 * c + 1), base + tqReal(4 * c + 2),
                       base + tqReal(4 * c + 3));
    }
}
} // namespace

tqLumoInspectDemo::tqLumoInspectDemo()
{
    tqLumoDemoBody& c = m_crate;
    c.m_active = true;
    c.m_letter = 'C';
    c.m_int8 = -100;
    // The unsigned values lie above the signed range of their width, so mixing up the two shows:
    // 200 would read as -56, and 60000 below as -5536.
    c.m_uint8 = 200;
    c.m_int16 = -30000;
    c.m_uint16 = 60000;
    c.m_int32 = -2000000000;
    c.m_uint32 = 4000000000u;
    c.m_int64 = -0x123456789ABCLL;
    c.m_uint64 = 0xFEDCBA9876543210ull;
    // Kept within 32 bits, which is all an unsigned long holds on some platforms.
    c.m_ulong = 0x89ABCDEFu;
    c.m_mass = 12.5f;
    c.m_position.set(1.0f, -2.0f, 3.5f, 0.0f);
    c.m_orientation.set(0.0f, 0.0f, 0.6f, 0.8f);
    fillColumns(c.m_inertia.m_cols, 0.5f);
    fillColumns(c.m_rotation.m_cols, 20.0f);
    c.m_qsTransform.set(tqVector4(4.0f, 5.0f, 6.0f, 0.0f), tqQuaternion(0.0f, 0.6f, 0.0f, 0.8f),
                        tqVector4(2.0f, 2.0f, 2.0f, 0.0f));
    fillColumns(c.m_projection.m_cols, 100.0f);
    c.m_transform.setRotation(tqQuaternion(0.0f, 0.0f, 0.0f, 1.0f));
    c.m_transform.setTranslation(tqVector4(7.0f, 8.0f, 9.0f, 0.0f));
    c.m_name = "Crate";
    // Crate and ball point at each other, so code that follows next has to stop at an object
    // already seen. The pointers lead into this same demonstration, which must stay in place while
    // they are used.
    c.m_next = &m_ball;
    c.m_history.pushBack(1.5f);
    c.m_history.pushBack(2.5f);
    c.m_history.pushBack(-4.0f);
    c.m_shape = tqLumoDemoBody::SHAPE_CAPSULE;
    c.m_material.m_index = 3;
    c.m_material.m_friction = 0.75f;
    c.m_attachment.set(&m_rubber, &s_materialClass);

    // Copied only once the crate is complete; what is not set again below, such as the mass of
    // 12.5, is the same in both. The ball also supplies the empty cases, no history and no
    // attachment.
    m_ball = m_crate;
    m_ball.m_letter = 'B';
    m_ball.m_int32 = 42;
    m_ball.m_name = "Ball";
    m_ball.m_next = &m_crate;
    m_ball.m_history.clear();
    m_ball.m_shape = tqLumoDemoBody::SHAPE_SPHERE;
    m_ball.m_attachment.set(nullptr, nullptr);

    m_rubber.m_index = 9;
    m_rubber.m_friction = 1.25f;
}

const tqClass& tqLumoInspectDemo::bodyClass()
{
    return s_bodyClass;
}

const tqClass& tqLumoInspectDemo::materialClass()
{
    return s_materialClass;
}

const tqClassEnum& tqLumoInspectDemo::shapeEnum()
{
    return s_bodyEnums[0];
}

const void* tqLumoInspectDemo::getObject(int i) const
{
    const void* objects[NUM_OBJECTS] = {&m_crate, &m_ball, &m_rubber};
    return i >= 0 && i < NUM_OBJECTS ? objects[i] : nullptr;
}

// Index 2 is the rubber. Any other index, even one out of range, gives the body class, so only the
// null from getObject tells a bad index.
const tqClass& tqLumoInspectDemo::getObjectClass(int i) const
{
    return i == 2 ? s_materialClass : s_bodyClass;
}
