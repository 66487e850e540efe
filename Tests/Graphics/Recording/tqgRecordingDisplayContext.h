/*
 * Declares a context whose operations end in the log, so that code written against
 * tqgDisplayContext can be checked by its calls. Callers get one through create, which returns the
 * base type, and then use it through the virtual operations. Lines are written through m_name,
 * which ties them to this one context.
 */
#pragma once
// The recording back end's display context: every back-end operation is logged; the state setters also
// keep their bit of m_stateBits, as every back end must.

#include "Graphics/Common/DisplayContext/tqgDisplayContext.h"
#include "Tests/Graphics/Recording/tqgRecordingLog.h"

class tqgRecordingDisplayContext : public tqgDisplayContext
{
public:
    explicit tqgRecordingDisplayContext(tqgWindow* owner);

    static tqgDisplayContext* create(tqgWindow* owner);

    void setLightingEnabled(tqBool on) override;
    void setTexture2DEnabled(tqBool on) override;
    void setBlendEnabled(tqBool on) override;
    void setDepthTestEnabled(tqBool on) override;
    void setDepthWriteEnabled(tqBool on) override;
    void setDepthBias(float bias) override;
    void setCullFaceEnabled(tqBool on) override;
    void setWireframeEnabled(tqBool on) override;
    void setLightEnabled(tqInt32 index, tqBool on) override;

    void popMatrix() override;
    void pushMatrix() override;
    void multMatrix(const float matrix[16]) override;
    void beginGroup(tqUint16 kind) override;
    void setCurrentColor3(const float rgb[3]) override;
    void setCurrentColor4(const float rgba[4]) override;
    void setCurrentColorPacked(tqUint32 argb) override;
    void setCurrentTextureCoord(const float uv[2]) override;
    void setCurrentNormal(const float xyz[3]) override;
    void setCurrentPosition(const float xyz[3]) override;
    void endGroup(tqInt32 flag) override;
    void flush() override;

    // Renaming it through set changes later lines only; those already logged keep the old name.
    tqgRecordedName m_name;

private:
    // Serves the setters whose line is just 1 or 0; the blend and cull setters log a mode too and
    // change their bit themselves.
    void setStateBit(const char* operation, tqUint16 bit, tqBool on);
};
