// The shader context's constant setting: matrices, material colours, lights and window values.

#include <cmath>
#include <cstring>

#include "Graphics/Common/DisplayContext/tqgDisplayContext.h"
#include "Graphics/Common/Light/tqgLight.h"
#include "Graphics/Common/Light/tqgLightManager.h"
#include "Graphics/Common/Material/tqgMaterial.h"
#include "Graphics/Common/Math/tqgMathFunctions.h"
#include "Graphics/Common/Shader/tqgShader.h"
#include "Graphics/Common/Shader/tqgShaderContext.h"
#include "Graphics/Common/Window/tqgWindow.h"

// Indices into the active set of the last position, direction and colour entries, -1 before the first.
struct tqgShaderContext::LightCursor
{
    // The counters start at -1 so that the first pre-increment in lightValue lands on light 0.
    // setShaderConstants makes a fresh cursor per call, so the walk over the lights restarts with
    // every shader.
    tqInt32 position = -1;
    tqInt32 direction = -1;
    tqInt32 color = -1;
};

namespace
{
enum
{
    VALUE_FLOATS = 16 // every value handed to a shader is this long, zero-padded
};

// Compares with the last value sent, so small steps add up: after two steps of 0.00006 the
// component is 0.00012 away and counts as changed, though the first step alone did not.
tqBool differs(const float* a, const float* b, int count)
{
    for (int i = 0; i < count; ++i)
    {
        if (std::fabs(a[i] - b[i]) >= tqgShaderContext::CACHE_TOLERANCE)
        {
            return true;
        }
    }
    return false;
}
} // namespace

// The order of the constants matters: a light entry carries no light number, so the light it gets
// follows from the entries before it. onlyChanged fits only while this shader stays current, since
// the valid bits and the colour cache belong to the context and not to the shader.
void tqgShaderContext::setShaderConstants(tqgShader* shader, tqBool onlyChanged)
{
    if (shader == nullptr)
    {
        return;
    }
    LightCursor cursor;
    for (tqInt32 i = 0; i < shader->m_constants.getSize(); ++i)
    {
        const tqgShaderConstant entry = shader->m_constants[i];
        // The two semantic sets reuse the same bits (0x0002 is both the inverse view and the
        // ambient colour), so they are looked up separately. An entry with neither is passed over.
        if (entry.m_matrixSemantic != 0)
        {
            sendMatrix(shader, i, entry.m_matrixSemantic, onlyChanged);
        }
        else if (entry.m_stateSemantic != 0)
        {
            sendState(shader, i, entry.m_stateSemantic, onlyChanged, cursor);
        }
    }
    shader->constantsSet();
}

void tqgShaderContext::sendMatrix(tqgShader* shader, tqInt32 entryIndex, tqUint32 semantic,
                                  tqBool onlyChanged)
{
    const tqBool valid = (m_validMask & semantic) == semantic;
    if (valid && onlyChanged)
    {
        return;
    }
    // Must come before the read below, which takes m_matrices directly and not through getMatrix.
    // For the shadow texture, which has no stored matrix, it only sets the valid bit.
    if (!valid)
    {
        computeMatrix(semantic);
    }
    const float* matrix = nullptr;
    if (semantic == SEMANTIC_SHADOW_TEXTURE)
    {
        tqgWindow* window = m_context != nullptr ? m_context->m_owner : nullptr;
        matrix = window != nullptr ? window->getShadowTextureMatrix(false) : nullptr;
    }
    else
    {
        const tqInt32 index = getMatrixIndex(semantic);
        matrix = index >= 0 ? m_matrices[index] : nullptr;
    }
    if (matrix != nullptr)
    {
        shader->setShaderConstants(entryIndex, matrix);
    }
}

void tqgShaderContext::sendState(tqgShader* shader, tqInt32 entryIndex, tqUint32 semantic, tqBool onlyChanged,
                                 LightCursor& cursor)
{
    // The colour call stands first so that it runs in both modes. With onlyChanged the rest stops
    // here: light, shadow and parameter values go out only in a full pass.
    if (sendCachedColor(shader, entryIndex, semantic, onlyChanged) || onlyChanged)
    {
        return;
    }
    float value[VALUE_FLOATS] = {};
    const tqBool found =
        (semantic & (SEMANTIC_LIGHT_POSITION | SEMANTIC_LIGHT_DIRECTION | SEMANTIC_LIGHT_DIFFUSE |
                     SEMANTIC_LIGHT_SPOT_OUTER | SEMANTIC_LIGHT_COUNT)) != 0
            ? lightValue(semantic, cursor, value)
            : contextValue(semantic, value);
    if (found)
    {
        shader->setShaderConstants(entryIndex, value);
    }
}

// True means that the semantic is one of the four handled here, not that a value was sent. A
// missing material or light manager gives true as well, which keeps sendState from looking
// further.
tqBool tqgShaderContext::sendCachedColor(tqgShader* shader, tqInt32 entryIndex, tqUint32 semantic,
                                         tqBool onlyChanged)
{
    const float* source = nullptr;
    float* cache = nullptr;
    int count = 3;
    switch (semantic)
    {
    case SEMANTIC_AMBIENT:
        source = m_lightManager != nullptr ? m_lightManager->m_ambientColor : nullptr;
        cache = m_cachedAmbient;
        break;
    case SEMANTIC_DIFFUSE:
        source = m_material != nullptr ? m_material->m_diffuse : nullptr;
        cache = m_cachedDiffuse;
        break;
    case SEMANTIC_SPECULAR:
        source = m_material != nullptr ? m_material->m_specular : nullptr;
        cache = m_cachedSpecular;
        break;
    case SEMANTIC_SPECULAR_POWER:
        source = m_material != nullptr ? &m_material->m_specularPower : nullptr;
        cache = &m_cachedSpecularPower;
        count = 1;
        break;
    default:
        return false;
    }
    if (source == nullptr || (onlyChanged && !differs(source, cache, count)))
    {
        return true;
    }
    float value[VALUE_FLOATS] = {};
    std::memcpy(value, source, size_t(count) * sizeof(float));
    // Refreshed in full passes too, so that a later onlyChanged pass compares with what the shader
    // last received.
    std::memcpy(cache, source, size_t(count) * sizeof(float));
    shader->setShaderConstants(entryIndex, value);
    return true;
}

// For the entries position, direction, diffuse, position, diffuse the walk gives lights 0, 0, 0,
// 1, 1: only position and direction move on, and the colour follows whichever of them is further.
tqBool tqgShaderContext::lightValue(tqUint32 semantic, LightCursor& cursor, float* out) const
{
    const tqInt32 numLights = m_lightManager != nullptr ? m_lightManager->m_activeLights.getSize() : 0;
    tqInt32 index = -1;
    switch (semantic)
    {
    case SEMANTIC_LIGHT_COUNT:
        out[0] = float(numLights);
        return m_lightManager != nullptr;
    case SEMANTIC_LIGHT_POSITION:
        index = ++cursor.position;
        break;
    case SEMANTIC_LIGHT_DIRECTION:
        ++cursor.direction;
        // After two positions (lights 0 and 1) the first direction counts to 0 but takes light 1;
        // with no positions, directions count through the lights themselves.
        index = cursor.position > cursor.direction ? cursor.position : cursor.direction;
        break;
    default: // diffuse, spot
        if (cursor.position < 0 && cursor.direction < 0)
        {
            index = ++cursor.color;
        }
        else
        {
            index = cursor.position > cursor.direction ? cursor.position : cursor.direction;
        }
        break;
    }
    // The cursor has already moved, so entries beyond the last light are skipped without shifting
    // the pairing of those after them. A null light manager ends here too, because numLights is
    // then 0.
    if (index < 0 || index >= numLights)
    {
        return false;
    }
    const tqgLight* light = m_lightManager->m_activeLights[index];
    switch (semantic)
    {
    case SEMANTIC_LIGHT_POSITION:
        std::memcpy(out, light->m_position, 3 * sizeof(float));
        break;
    case SEMANTIC_LIGHT_DIRECTION:
        // A point light gives the unit vector from the origin to its position; for other types the
        // light's own direction is reversed, so both point toward the light.
        if (light->m_type == tqgLight::TYPE_POINT)
        {
            std::memcpy(out, light->m_position, 3 * sizeof(float));
            tqgVec3Normalize(out);
        }
        else
        {
            tqgVec3Scale(out, light->m_direction, -1.0f);
        }
        break;
    case SEMANTIC_LIGHT_DIFFUSE:
        std::memcpy(out, light->m_diffuse, 3 * sizeof(float));
        out[3] = 1.0f;
        break;
    default:
        out[0] = light->m_spotOuter;
        break;
    }
    return true;
}

tqBool tqgShaderContext::contextValue(tqUint32 semantic, float* out) const
{
    if (m_context == nullptr)
    {
        return false;
    }
    // The parameter pair needs only the display context, so it is answered before the test for a
    // window.
    if (semantic == SEMANTIC_PARAMETER_FIRST || semantic == SEMANTIC_PARAMETER_SECOND)
    {
        float pair[2];
        m_context->getParameterPair(&pair[0], &pair[1]);
        out[0] = semantic == SEMANTIC_PARAMETER_FIRST ? pair[0] : pair[1];
        return true;
    }
    tqgWindow* window = m_context->m_owner;
    if (window == nullptr)
    {
        return false;
    }
    switch (semantic)
    {
    case SEMANTIC_SHADOW_MAP_SIZE:
        out[0] = float(window->getShadowMapSize());
        return true;
    case SEMANTIC_SHADOW_VIEW_DISTANCE:
        out[0] = window->getShadowViewDistance();
        return true;
    case SEMANTIC_SHADOW_VIEW_POSITION:
    {
        const float* position = window->getShadowViewPosition();
        if (position == nullptr)
        {
            return false;
        }
        std::memcpy(out, position, 3 * sizeof(float));
        return true;
    }
    default:
        return false;
    }
}
