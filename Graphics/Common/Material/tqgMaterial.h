#pragma once
// Base of the back ends' materials: colours, up to eight textures with a blend mode each, an optional
// shader collection and the transparent flag. The back ends override apply to set their device colours
// and then call the base, which sets blending, textures and shaders on the display context.
//
// Transparent rule: the diffuse alpha is below 0.99, or the material has textures and its first
// texture's alpha needs blending.

#include "Common/Base/tqBaseTypes.h"
#include "Common/Base/Container/Array/tqArray.h"
#include "Graphics/Common/Object/tqgReferencedObject.h"

class tqClass;
class tqgDisplayContext;
class tqgShader;
class tqgShaderCollection;
class tqgTexture;
class tqOstream;

extern const tqClass tqgMaterialClass;

class tqgMaterial : public tqgReferencedObject
{
public:
    enum
    {
        MAX_TEXTURES = 8
    };

    // Bits of getTransparencyFlags.
    enum TransparencyFlags
    {
        TRANSPARENT_DIFFUSE_ALPHA = 0x01,
        TRANSPARENT_TEXTURE_ALPHA = 0x02
    };

    // Diffuse alpha below this needs blending.
    static constexpr float OPAQUE_ALPHA = 0.99f;

    tqgMaterial();
    // Releases the textures and the shader collection.
    ~tqgMaterial() override;
    const tqClass* getClassType() const override;
    void collectMemoryStatistics(tqStatisticsCollector* collector, const tqClass* cls) const override;

    // vertexFlags describe the vertices about to be drawn: 1 vertex colours, 2 tangents, 4 blend weights.
    virtual void apply(tqgDisplayContext* context, tqUint32 vertexFlags);

    void setDiffuseColor(float r, float g, float b, float a)
    {
        m_diffuse[0] = r;
        m_diffuse[1] = g;
        m_diffuse[2] = b;
        m_diffuse[3] = a;
        m_transparent = getTransparencyFlags() != 0;
    }
    tqUint32 getTransparencyFlags() const
    {
        return (m_diffuse[3] < OPAQUE_ALPHA ? tqUint32(TRANSPARENT_DIFFUSE_ALPHA) : 0u) |
               (firstTextureUsesAlpha() ? tqUint32(TRANSPARENT_TEXTURE_ALPHA) : 0u);
    }

    // Appends the texture at the next stage with a reference; the first texture recomputes the
    // transparent flag. False when every stage is taken.
    tqBool addTexture(tqgTexture* texture);
    tqInt32 getNumTextures() const { return m_textures.getSize(); }
    void setShaderCollection(tqgShaderCollection* collection);

    // Diffuse and specular within 0.01 per component, the same textures and modes stage by stage and
    // the same shader collection.
    tqBool isEqual(const tqgMaterial& other) const;
    tqgMaterial& operator=(const tqgMaterial& other);
    tqgMaterial(const tqgMaterial&) = delete;
    void print(tqOstream& stream) const;

    // The back end's creator; no argument.
    static tqgMaterial* (*s_create)();

    tqInplaceArray<tqgTexture*, 1> m_textures; // one reference each, stage 0 first
    tqUint16 m_textureModes[MAX_TEXTURES];     // 1 modulates, other values decal
    tqgShaderCollection* m_shaderCollection;   // one reference, or null
    tqBool m_transparent;
    tqUint8 m_secondFlag; // set on the material manager's default materials
    float m_diffuse[4];
    float m_specular[3];
    float m_specularPower;
    tqUint32 m_reserved;

private:
    tqBool firstTextureUsesAlpha() const;
    void applyBlendingAndTextures(tqgDisplayContext& context);
    void applyShaders(tqgDisplayContext& context, tqUint32 vertexFlags);
};
