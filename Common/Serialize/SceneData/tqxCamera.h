/*
 * A plain reflected record for one scene camera; staticClass gives its class descriptor.
 */
#pragma once

#include "Common/Base/Math/Vector/tqVector4.h"

class tqClass;

struct tqxCamera
{
    static const tqClass* staticClass();

    tqVector4 m_from;
    tqVector4 m_focus;
    tqVector4 m_up;
    tqReal m_fov;
    tqReal m_far;
    tqReal m_near;
    tqBool m_leftHanded;
};
