/*
 * Turns each context operation into one log line instead of driving a device. The switches for
 * lighting, texturing, blending, depth, culling and wireframe also update their bit in m_stateBits
 * after logging; depth bias, light switches and the matrix, vertex and flush calls leave nothing
 * behind but their line. No call is filtered, so the log shows the exact order and number of
 * calls, repeated ones included.
 */
#include "Tests/Graphics/Recording/tqgRecordingDisplayContext.h"

typedef tqgRecordingLog L;

tqgRecordingDisplayContext::tqgRecordingDisplayContext(tqgWindow* owner)
    : tqgDisplayContext(owner), m_name("context", this)
{
}

tqgDisplayContext* tqgRecordingDisplayContext::create(tqgWindow* owner)
{
    return new tqgRecordingDisplayContext(owner);
}

// Logs even when the bit already has the wanted value, so a redundant call shows up as a second
// line. The operation text goes into the log as it is, so it must match the calling setter's name.
void tqgRecordingDisplayContext::setStateBit(const char* operation, tqUint16 bit, tqBool on)
{
    m_name.record(operation, on ? "1" : "0");
    // The operands are promoted to int, hence the cast back to 16 bits. From 0x0005, clearing bit
    // 0x0004 leaves 0x0001, and setting bit 0x0002 gives 0x0007.
    m_stateBits = on ? tqUint16(m_stateBits | bit) : tqUint16(m_stateBits & ~bit);
}

void tqgRecordingDisplayContext::setLightingEnabled(tqBool on)
{
    setStateBit("setLightingEnabled", STATE_LIGHTING, on);
}

void tqgRecordingDisplayContext::setTexture2DEnabled(tqBool on)
{
    setStateBit("setTexture2DEnabled", STATE_TEXTURE_2D, on);
}

void tqgRecordingDisplayContext::setBlendEnabled(tqBool on)
{
    // The blend function follows the mode, so the mode is part of what a blend call does.
    m_name.record("setBlendEnabled", std::string(on ? "1" : "0") + ",mode=" + L::number(m_blendMode));
    // Done here and not through setStateBit, which would add a second line holding the bare flag
    // without the mode.
    m_stateBits = on ? tqUint16(m_stateBits | STATE_BLENDING) : tqUint16(m_stateBits & ~STATE_BLENDING);
}

void tqgRecordingDisplayContext::setDepthTestEnabled(tqBool on)
{
    setStateBit("setDepthTestEnabled", STATE_DEPTH_TEST, on);
}

void tqgRecordingDisplayContext::setDepthWriteEnabled(tqBool on)
{
    setStateBit("setDepthWriteEnabled", STATE_DEPTH_WRITE, on);
}

void tqgRecordingDisplayContext::setDepthBias(float bias)
{
    m_name.record("setDepthBias", L::real(bias));
}

void tqgRecordingDisplayContext::setCullFaceEnabled(tqBool on)
{
    // The mode is the one in force at the time of the call: with m_cullMode at 2, switching on
    // logs "1,mode=2".
    m_name.record("setCullFaceEnabled", std::string(on ? "1" : "0") + ",mode=" + L::number(m_cullMode));
    m_stateBits = on ? tqUint16(m_stateBits | STATE_CULL_FACE) : tqUint16(m_stateBits & ~STATE_CULL_FACE);
}

void tqgRecordingDisplayContext::setWireframeEnabled(tqBool on)
{
    setStateBit("setWireframeEnabled", STATE_WIREFRAME, on);
}

void tqgRecordingDisplayContext::setLightEnabled(tqInt32 index, tqBool on)
{
    // The index is written as given, without a range test, and the switch is kept nowhere but in
    // the log.
    m_name.record("setLightEnabled", L::number(index) + "," + (on ? "1" : "0"));
}

void tqgRecordingDisplayContext::popMatrix()
{
    m_name.record("popMatrix");
}

void tqgRecordingDisplayContext::pushMatrix()
{
    m_name.record("pushMatrix");
}

void tqgRecordingDisplayContext::multMatrix(const float matrix[16])
{
    // The matrix must hold 16 floats; they are logged in memory order.
    m_name.record("multMatrix", L::reals(matrix, 16));
}

void tqgRecordingDisplayContext::beginGroup(tqUint16 kind)
{
    m_name.record("beginGroup", L::number(kind));
}

void tqgRecordingDisplayContext::setCurrentColor3(const float rgb[3])
{
    m_name.record("setCurrentColor3", L::reals(rgb, 3));
}

void tqgRecordingDisplayContext::setCurrentColor4(const float rgba[4])
{
    m_name.record("setCurrentColor4", L::reals(rgba, 4));
}

void tqgRecordingDisplayContext::setCurrentColorPacked(tqUint32 argb)
{
    // Leading zeros are kept, so 0x00FF0000 is logged with all eight digits.
    m_name.record("setCurrentColorPacked", L::hex(argb));
}

void tqgRecordingDisplayContext::setCurrentTextureCoord(const float uv[2])
{
    m_name.record("setCurrentTextureCoord", L::reals(uv, 2));
}

void tqgRecordingDisplayContext::setCurrentNormal(const float xyz[3])
{
    m_name.record("setCurrentNormal", L::reals(xyz, 3));
}

void tqgRecordingDisplayContext::setCurrentPosition(const float xyz[3])
{
    m_name.record("setCurrentPosition", L::reals(xyz, 3));
}

void tqgRecordingDisplayContext::endGroup(tqInt32 flag)
{
    m_name.record("endGroup", L::number(flag));
}

void tqgRecordingDisplayContext::flush()
{
    m_name.record("flush");
}
