/*
 * Material records that form a hierarchy: a material points to further materials and to its
 * texture stages, and inherits the attribute groups of tqxAttributeHolder.
 */
#pragma once

#include "Common/Base/Math/Vector/tqVector4.h"
#include "Common/Serialize/SceneData/tqxAttributeHolder.h"

struct tqxMaterialTextureStage;

struct tqxMaterial : public tqxAttributeHolder
{
    enum TextureType
    {
        TEX_UNKNOWN = 0,
        TEX_DIFFUSE = 1,
        TEX_REFLECTION = 2,
        TEX_BUMP = 3,
        TEX_NORMAL = 4,
        TEX_DISPLACEMENT = 5,
        TEX_SPECULAR = 6,
        TEX_SPECULARANDGLOSS = 7,
        TEX_OPACITY = 8,
        TEX_EMISSIVE = 9,
        TEX_REFRACTION = 10,
        TEX_GLOSS = 11,
        TEX_NOTEXPORTED = 12
    };

    static const tqClass* staticClass();

    const char* m_name;
    // An array of stages held by value, m_numStages long.
    tqxMaterialTextureStage* m_stages;
    tqInt32 m_numStages;
    tqVector4 m_diffuseColor;
    tqVector4 m_ambientColor;
    tqVector4 m_specularColor;
    tqVector4 m_emissiveColor;
    // An array of pointers, unlike m_stages, so one material can appear under several parents.
    tqxMaterial** m_subMaterials;
    tqInt32 m_numSubMaterials;
    tqVariant m_extraData;
};

struct tqxMaterialTextureStage
{
    static const tqClass* staticClass();

    // The variant carries the class along with the object, which tells the two kinds apart.
    tqVariant m_texture; // a tqxTextureFile or tqxTextureInplace
    tqInt32 m_usageHint; // a tqxMaterial::TextureType
    tqInt32 m_tcoordChannel;
};
