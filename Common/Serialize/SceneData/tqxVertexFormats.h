/*
 * Plain structs that fix the bytes of one exported vertex, each with a static accessor for its
 * class descriptor. tqxVertexFormatUtil picks one of these descriptors and turns its members into
 * element declarations in member order, so the order, type and grouping of the fields are part of
 * the format and not a matter of style. With a 16-byte tqVector4 and a 4-byte tqReal, every struct
 * fills whole 16-byte rows without padding, from 48 bytes up to 128.
 */
#pragma once
// The fixed vertex layouts of exported meshes. The name lists the components: P position, N normal,
// T tangent and binormal (T4B4) or texture coordinates (T2 to T12: that many u/v values), C1 colour
// (diffuseA and diffuseB, two packed colours), W4I4 four blend weights and indices, Q quantised texture
// coordinates.

#include "Common/Base/Math/Vector/tqVector4.h"

class tqClass;

// The two vectors take 32 bytes, then 4 + 8 + 4 complete a third row: 48 in all. The colours stand
// on either side of the texture coordinates, at offsets 32 and 44, so they cannot be read as one
// eight-byte field.
struct tqxVertexP4N4C1T2
{
    // Element declarations are built from this descriptor, so a change to the fields below must be
    // matched in it.
    static const tqClass* staticClass();

    tqVector4 m_position;
    tqVector4 m_normal;
    tqUint32 m_diffuseA;
    // A u and its v must stay neighbours, because the pair becomes a single FLOAT2 declaration.
    tqReal m_u;
    tqReal m_v;
    tqUint32 m_diffuseB;
};

// T4 without B4 means two u/v pairs, not a tangent. The pairs fill the third row by themselves,
// which leaves no room for a colour: 32 + 16 = 48 bytes.
struct tqxVertexP4N4T4
{
    static const tqClass* staticClass();

    tqVector4 m_position;
    tqVector4 m_normal;
    tqReal m_u0;
    tqReal m_v0;
    tqReal m_u1;
    tqReal m_v1;
};

// Two colours take 8 bytes, so 2, 6 or 10 texture values complete a row where there are no blend
// weights. Here 32 + 4 + 24 + 4 = 64, with m_diffuseB at offset 60.
struct tqxVertexP4N4C1T6
{
    static const tqClass* staticClass();

    tqVector4 m_position;
    tqVector4 m_normal;
    tqUint32 m_diffuseA;
    tqReal m_u0;
    tqReal m_v0;
    tqReal m_u1;
    tqReal m_v1;
    tqReal m_u2;
    tqReal m_v2;
    tqUint32 m_diffuseB;
};

// Five u/v pairs take 40 bytes: 32 + 4 + 40 + 4 = 80, with m_diffuseB at offset 76.
struct tqxVertexP4N4C1T10
{
    static const tqClass* staticClass();

    tqVector4 m_position;
    tqVector4 m_normal;
    tqUint32 m_diffuseA;
    tqReal m_u0;
    tqReal m_v0;
    tqReal m_u1;
    tqReal m_v1;
    tqReal m_u2;
    tqReal m_v2;
    tqReal m_u3;
    tqReal m_v3;
    tqReal m_u4;
    tqReal m_v4;
    tqUint32 m_diffuseB;
};

// Tangent and binormal sit at offsets 32 and 48 and push the first colour to 64; the size is 80
// bytes.
struct tqxVertexP4N4T4B4C1T2
{
    static const tqClass* staticClass();

    tqVector4 m_position;
    tqVector4 m_normal;
    tqVector4 m_tangent;
    tqVector4 m_binormal;
    tqUint32 m_diffuseA;
    tqReal m_u;
    tqReal m_v;
    tqUint32 m_diffuseB;
};

// Here the first T4 is the tangent and the last one the two u/v pairs, which start at offset 64.
struct tqxVertexP4N4T4B4T4
{
    static const tqClass* staticClass();

    tqVector4 m_position;
    tqVector4 m_normal;
    tqVector4 m_tangent;
    tqVector4 m_binormal;
    tqReal m_u0;
    tqReal m_v0;
    tqReal m_u1;
    tqReal m_v1;
};

// The tail from offset 64 is the same as in tqxVertexP4N4C1T6 from 32, so the size grows from 64
// to 96 bytes.
struct tqxVertexP4N4T4B4C1T6
{
    static const tqClass* staticClass();

    tqVector4 m_position;
    tqVector4 m_normal;
    tqVector4 m_tangent;
    tqVector4 m_binormal;
    tqUint32 m_diffuseA;
    tqReal m_u0;
    tqReal m_v0;
    tqReal m_u1;
    tqReal m_v1;
    tqReal m_u2;
    tqReal m_v2;
    tqUint32 m_diffuseB;
};

// 64 bytes of vectors and a 48-byte tail of colours and five u/v pairs make 112.
struct tqxVertexP4N4T4B4C1T10
{
    static const tqClass* staticClass();

    tqVector4 m_position;
    tqVector4 m_normal;
    tqVector4 m_tangent;
    tqVector4 m_binormal;
    tqUint32 m_diffuseA;
    tqReal m_u0;
    tqReal m_v0;
    tqReal m_u1;
    tqReal m_v1;
    tqReal m_u2;
    tqReal m_v2;
    tqReal m_u3;
    tqReal m_v3;
    tqReal m_u4;
    tqReal m_v4;
    tqUint32 m_diffuseB;
};

// Weights and indices are one 32-bit word each here, not four byte members as in the layouts with
// tqReal coordinates. C1 stands for a single colour, and the two 16-bit coordinates share the last
// word: 32 + 4 * 4 = 48 bytes.
struct tqxVertexP4N4W4I4C1Q2
{
    static const tqClass* staticClass();

    tqVector4 m_position;
    tqVector4 m_normal;
    tqUint32 m_weights;
    tqUint32 m_indices;
    tqUint32 m_diffuse;
    tqInt16 m_qu;
    tqInt16 m_qv;
};

// Eight blend bytes and two colours already make 16, so the texture values must come in fours to
// keep whole rows: 32 + 8 + 4 + 16 + 4 = 64.
struct tqxVertexP4N4W4I4C1T4
{
    static const tqClass* staticClass();

    tqVector4 m_position;
    tqVector4 m_normal;
    // The four weights, then the four indices, must stay in unbroken runs, since four bytes make
    // one UINT8 declaration.
    tqUint8 m_w0;
    tqUint8 m_w1;
    tqUint8 m_w2;
    tqUint8 m_w3;
    tqUint8 m_i0;
    tqUint8 m_i1;
    tqUint8 m_i2;
    tqUint8 m_i3;
    tqUint32 m_diffuseA;
    tqReal m_u0;
    tqReal m_v0;
    tqReal m_u1;
    tqReal m_v1;
    tqUint32 m_diffuseB;
};

// Without colours the eight blend bytes need 8 more to complete a row, which one u/v pair gives:
// 48 bytes.
struct tqxVertexP4N4W4I4T2
{
    static const tqClass* staticClass();

    tqVector4 m_position;
    tqVector4 m_normal;
    tqUint8 m_w0;
    tqUint8 m_w1;
    tqUint8 m_w2;
    tqUint8 m_w3;
    tqUint8 m_i0;
    tqUint8 m_i1;
    tqUint8 m_i2;
    tqUint8 m_i3;
    tqReal m_u0;
    tqReal m_v0;
};

// Three pairs complete two rows after the vectors: 8 + 24 = 32, so 64 bytes in all.
struct tqxVertexP4N4W4I4T6
{
    static const tqClass* staticClass();

    tqVector4 m_position;
    tqVector4 m_normal;
    tqUint8 m_w0;
    tqUint8 m_w1;
    tqUint8 m_w2;
    tqUint8 m_w3;
    tqUint8 m_i0;
    tqUint8 m_i1;
    tqUint8 m_i2;
    tqUint8 m_i3;
    tqReal m_u0;
    tqReal m_v0;
    tqReal m_u1;
    tqReal m_v1;
    tqReal m_u2;
    tqReal m_v2;
};

// Four pairs between the colours: 32 + 8 + 4 + 32 + 4 = 80 bytes.
struct tqxVertexP4N4W4I4C1T8
{
    static const tqClass* staticClass();

    tqVector4 m_position;
    tqVector4 m_normal;
    tqUint8 m_w0;
    tqUint8 m_w1;
    tqUint8 m_w2;
    tqUint8 m_w3;
    tqUint8 m_i0;
    tqUint8 m_i1;
    tqUint8 m_i2;
    tqUint8 m_i3;
    tqUint32 m_diffuseA;
    tqReal m_u0;
    tqReal m_v0;
    tqReal m_u1;
    tqReal m_v1;
    tqReal m_u2;
    tqReal m_v2;
    tqReal m_u3;
    tqReal m_v3;
    tqUint32 m_diffuseB;
};

// Six pairs between the colours, 96 bytes in all, with m_diffuseB at offset 92.
struct tqxVertexP4N4W4I4C1T12
{
    static const tqClass* staticClass();

    tqVector4 m_position;
    tqVector4 m_normal;
    tqUint8 m_w0;
    tqUint8 m_w1;
    tqUint8 m_w2;
    tqUint8 m_w3;
    tqUint8 m_i0;
    tqUint8 m_i1;
    tqUint8 m_i2;
    tqUint8 m_i3;
    tqUint32 m_diffuseA;
    tqReal m_u0;
    tqReal m_v0;
    tqReal m_u1;
    tqReal m_v1;
    tqReal m_u2;
    tqReal m_v2;
    tqReal m_u3;
    tqReal m_v3;
    tqReal m_u4;
    tqReal m_v4;
    tqReal m_u5;
    tqReal m_v5;
    tqUint32 m_diffuseB;
};

// Packed blend words as in tqxVertexP4N4W4I4C1Q2, moved to offset 64 by tangent and binormal; 80
// bytes.
struct tqxVertexP4N4T4B4W4I4C1Q2
{
    static const tqClass* staticClass();

    tqVector4 m_position;
    tqVector4 m_normal;
    tqVector4 m_tangent;
    tqVector4 m_binormal;
    tqUint32 m_weights;
    tqUint32 m_indices;
    tqUint32 m_diffuse;
    tqInt16 m_qu;
    tqInt16 m_qv;
};

// Four 16-bit coordinates take the 8 bytes that a colour and two coordinates take in the Q2
// layout, so this one has no colour and is still 80 bytes.
struct tqxVertexP4N4T4B4W4I4Q4
{
    static const tqClass* staticClass();

    tqVector4 m_position;
    tqVector4 m_normal;
    tqVector4 m_tangent;
    tqVector4 m_binormal;
    tqUint32 m_weights;
    tqUint32 m_indices;
    // Each coordinate member is an array of two values, unlike the separate m_qu and m_qv of the
    // Q2 layouts.
    tqInt16 m_qu0[2];
    tqInt16 m_qu1[2];
};

// The blend bytes start at offset 64, the first colour at 72 and the pairs at 76; 96 bytes.
struct tqxVertexP4N4T4B4W4I4C1T4
{
    static const tqClass* staticClass();

    tqVector4 m_position;
    tqVector4 m_normal;
    tqVector4 m_tangent;
    tqVector4 m_binormal;
    tqUint8 m_w0;
    tqUint8 m_w1;
    tqUint8 m_w2;
    tqUint8 m_w3;
    tqUint8 m_i0;
    tqUint8 m_i1;
    tqUint8 m_i2;
    tqUint8 m_i3;
    tqUint32 m_diffuseA;
    tqReal m_u0;
    tqReal m_v0;
    tqReal m_u1;
    tqReal m_v1;
    tqUint32 m_diffuseB;
};

// As large as the C1T4 layout, 96 bytes: the third pair takes the place of the two colours.
struct tqxVertexP4N4T4B4W4I4T6
{
    static const tqClass* staticClass();

    tqVector4 m_position;
    tqVector4 m_normal;
    tqVector4 m_tangent;
    tqVector4 m_binormal;
    tqUint8 m_w0;
    tqUint8 m_w1;
    tqUint8 m_w2;
    tqUint8 m_w3;
    tqUint8 m_i0;
    tqUint8 m_i1;
    tqUint8 m_i2;
    tqUint8 m_i3;
    tqReal m_u0;
    tqReal m_v0;
    tqReal m_u1;
    tqReal m_v1;
    tqReal m_u2;
    tqReal m_v2;
};

// 64 + 8 + 4 + 32 + 4 = 112 bytes.
struct tqxVertexP4N4T4B4W4I4C1T8
{
    static const tqClass* staticClass();

    tqVector4 m_position;
    tqVector4 m_normal;
    tqVector4 m_tangent;
    tqVector4 m_binormal;
    tqUint8 m_w0;
    tqUint8 m_w1;
    tqUint8 m_w2;
    tqUint8 m_w3;
    tqUint8 m_i0;
    tqUint8 m_i1;
    tqUint8 m_i2;
    tqUint8 m_i3;
    tqUint32 m_diffuseA;
    tqReal m_u0;
    tqReal m_v0;
    tqReal m_u1;
    tqReal m_v1;
    tqReal m_u2;
    tqReal m_v2;
    tqReal m_u3;
    tqReal m_v3;
    tqUint32 m_diffuseB;
};

// The largest layout: 64 bytes of vectors and a 64-byte tail, with m_diffuseB at offset 124.
struct tqxVertexP4N4T4B4W4I4C1T12
{
    static const tqClass* staticClass();

    tqVector4 m_position;
    tqVector4 m_normal;
    tqVector4 m_tangent;
    tqVector4 m_binormal;
    tqUint8 m_w0;
    tqUint8 m_w1;
    tqUint8 m_w2;
    tqUint8 m_w3;
    tqUint8 m_i0;
    tqUint8 m_i1;
    tqUint8 m_i2;
    tqUint8 m_i3;
    tqUint32 m_diffuseA;
    tqReal m_u0;
    tqReal m_v0;
    tqReal m_u1;
    tqReal m_v1;
    tqReal m_u2;
    tqReal m_v2;
    tqReal m_u3;
    tqReal m_v3;
    tqReal m_u4;
    tqReal m_v4;
    tqReal m_u5;
    tqReal m_v5;
    tqUint32 m_diffuseB;
};
