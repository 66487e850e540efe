/*
 * Builds a cube-map texture by running the base constructor and then replacing its 2D type.
 */
#include "Graphics/Common/Texture/tqgCubemapTexture.h"

tqgCubemapTexture* (*tqgCubemapTexture::s_create)(tqgDisplayContext* context) = nullptr;

tqgCubemapTexture::tqgCubemapTexture(tqgDisplayContext* context) : tqgTexture(context)
{
    m_textureType = TYPE_CUBE_MAP;
}
