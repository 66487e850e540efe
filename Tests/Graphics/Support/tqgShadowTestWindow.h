#pragma once
// A recording window whose shadow-map answers a test chooses, with its display context made through
// the creators like any window's.

#include "Tests/Graphics/Recording/tqgRecordingWindow.h"

class tqgShadowTestWindow : public tqgRecordingWindow
{
public:
    tqUint16 getShadowMapMode() override { return m_shadowMapMode; }
    tqUint32 getShadowMapSize() override { return m_shadowMapSize; }
    const float* getShadowViewPosition() override { return m_shadowViewPosition; }
    float getShadowViewDistance() override { return m_shadowViewDistance; }
    const float* getShadowTextureMatrix(tqBool) override
    {
        return m_hasTextureMatrix ? m_textureMatrix : nullptr;
    }

    tqUint16 m_shadowMapMode = 1;
    tqUint32 m_shadowMapSize = 0;
    float m_shadowViewPosition[3] = {0, 0, 0};
    float m_shadowViewDistance = 0;
    tqBool m_hasTextureMatrix = false;
    float m_textureMatrix[16] = {};
};
