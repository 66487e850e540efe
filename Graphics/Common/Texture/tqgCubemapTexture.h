#pragma once
// Base of the back ends' cube-map textures: a texture of kind TYPE_CUBE_MAP whose six faces the back end
// keeps; the base's fields describe every face.

#include "Graphics/Common/Texture/tqgTexture.h"

class tqgCubemapTexture : public tqgTexture
{
public:
    explicit tqgCubemapTexture(tqgDisplayContext* context);

    // The back end's creator; takes the display context.
    static tqgCubemapTexture* (*s_create)(tqgDisplayContext* context);
};
