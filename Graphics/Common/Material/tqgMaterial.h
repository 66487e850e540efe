#pragma once
// Base of the back ends' materials. The display context hands the material it makes current to apply,
// which sets the device colours (back end), blending, textures and shaders. The colours, textures and
// the base part of apply join this class with the material work.

#include "Common/Base/tqBaseTypes.h"
#include "Graphics/Common/Object/tqgReferencedObject.h"

class tqgDisplayContext;

class tqgMaterial : public tqgReferencedObject
{
public:
    tqgMaterial();
    ~tqgMaterial() override;

    // vertexFlags describe the vertices about to be drawn: 1 vertex colours, 2 tangents, 4 blend weights.
    // The back ends set their device colours and then call the base.
    virtual void apply(tqgDisplayContext* context, tqUint32 vertexFlags);

    // The back end's creator; no argument.
    static tqgMaterial* (*s_create)();

    // What the shader context and the shader collection read; the values of a new material.
    tqUint16 m_textureModes[8] = {1, 1, 1, 1, 1, 1, 1, 1}; // per stage: 1 modulates, else decals
    float m_diffuse[4] = {1.0f, 1.0f, 1.0f, 1.0f};         // r, g, b, a
    float m_specular[3] = {0.0f, 0.0f, 0.0f};
    float m_specularPower = 20.0f;
};
