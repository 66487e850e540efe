#pragma once
// The render states a billboard or particle render changes, taken when the render begins and given
// back through the display context when it ends, so that a render leaves the states as it found them.
// Also the blend and depth kinds those objects carry.

#include "Common/Base/tqBaseTypes.h"

class tqgDisplayContext;

class tqgOGLRenderStateGuard
{
public:
    explicit tqgOGLRenderStateGuard(tqgDisplayContext* context);
    ~tqgOGLRenderStateGuard();
    tqgOGLRenderStateGuard(const tqgOGLRenderStateGuard&) = delete;
    tqgOGLRenderStateGuard& operator=(const tqgOGLRenderStateGuard&) = delete;

private:
    tqgDisplayContext* m_context;
    tqUint16 m_stateBits;
    tqUint16 m_cullMode;
    tqUint16 m_blendMode;
};

// Blend kind 0: blending off; 1: additive (blend mode 2), on; 4: alpha (blend mode 1), on; any other:
// unchanged. True when the kind is 1 or 4.
tqBool tqgOGLApplyBlendKind(tqgDisplayContext* context, tqUint8 blendKind);
// Depth kind 0: depth writes and test off; 1: writes off, test on; any other: unchanged.
void tqgOGLApplyDepthKind(tqgDisplayContext* context, tqUint8 depthKind);
