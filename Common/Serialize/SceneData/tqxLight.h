/*
 * A plain record for one scene light, whose kind is held in a single byte and cast to LightType.
 */
#pragma once

#include "Common/Base/Math/Vector/tqVector4.h"

class tqClass;

struct tqxLight
{
    enum LightType
    {
        POINT_LIGHT = 0,
        DIRECTIONAL_LIGHT = 1,
        SPOT_LIGHT = 2
    };

    static const tqClass* staticClass();

    tqInt8 m_type; // a LightType
    tqVector4 m_position;
    tqVector4 m_direction;
    tqUint32 m_color;
    tqReal m_angle;
};
