// Frame building blocks of the update step to "Tarqo-4.0.0-b2": the constraint frames that the atoms
// hold are built from the axes the older constraint data kept. The formulas fix the bytes of converted
// files, so they are kept exactly, ties and all.

#include <cmath>

#include "Common/Compat/updates/tqCompat_tq400b1_tq400b2.h"

namespace tqCompat_tq400b1_tq400b2
{
namespace
{
// Single-precision epsilon: a cross product shorter than this makes a hint useless.
const tqReal HINT_EPSILON = 1.1920929e-07f;
} // namespace

tqVector4 cross(const tqVector4& a, const tqVector4& b)
{
    tqVector4 c;
    c.setCross(a, b);
    return c;
}

tqVector4 perpendicular(const tqVector4& n)
{
    const tqReal a = std::fabs(n(0));
    const tqReal b = std::fabs(n(1));
    const tqReal c = std::fabs(n(2));
    // i: the larger of x and y (y on a tie); j: the smaller of them unless z is smaller still.
    const int i = b >= a ? 1 : 0;
    const tqReal m = a < b ? a : b;
    const int j = c < m ? 1 - i : 2;
    tqVector4 p(0.0f, 0.0f, 0.0f, 0.0f);
    p(i) = n(j);
    p(j) = -n(i);
    const tqReal lengthSquared = p(0) * p(0) + p(1) * p(1) + p(2) * p(2);
    const tqReal s = lengthSquared == 0.0f ? 0.0f : 1.0f / std::sqrt(lengthSquared);
    p.mul4(s);
    return p;
}

tqRotation fromColumns(const tqVector4& c0, const tqVector4& c1, const tqVector4& c2)
{
    tqRotation r;
    r.setCols(c0, c1, c2);
    return r;
}

tqRotation frameFromAxis(const tqVector4& axis)
{
    const tqVector4 q = perpendicular(axis);
    return fromColumns(axis, q, cross(axis, q));
}

tqRotation frameFromAxisAndHint(const tqVector4& axis, const tqVector4& hint)
{
    tqVector4 r = cross(axis, hint);
    if (std::sqrt(r.lengthSquared3()) < HINT_EPSILON)
    {
        return frameFromAxis(axis);
    }
    const tqReal s = 1.0f / std::sqrt(r.lengthSquared3());
    r.set(r(0) * s, r(1) * s, r(2) * s, 0.0f);
    return fromColumns(axis, cross(r, axis), r);
}

tqRotation multiply(const tqRotation& a, const tqRotation& b)
{
    tqRotation p;
    for (int column = 0; column < 3; ++column)
    {
        tqVector4 c(0.0f, 0.0f, 0.0f, 0.0f);
        for (int row = 0; row < 3; ++row)
        {
            c(row) = a(row, 0) * b(0, column) + a(row, 1) * b(1, column) + a(row, 2) * b(2, column);
        }
        p.setColumn(column, c);
    }
    return p;
}
} // namespace tqCompat_tq400b1_tq400b2
