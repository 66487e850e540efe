#include "Tests/Graphics/Recording/tqgRecordingResources.h"

typedef tqgRecordingLog L;

tqgRecordingTexture::tqgRecordingTexture(tqgDisplayContext* context)
    : tqgTexture(context), m_name("texture", this)
{
}

tqgTexture* tqgRecordingTexture::create(tqgDisplayContext* context)
{
    return new tqgRecordingTexture(context);
}

tqBool tqgRecordingTexture::realize(tqBool keepImage)
{
    m_name.record("realize", keepImage ? "1" : "0");
    return true;
}

void tqgRecordingTexture::release()
{
    m_name.record("release");
}

void tqgRecordingTexture::bind(tqInt32 stage, tqInt32 mode)
{
    m_name.record("bind", L::number(stage) + "," + L::number(mode));
}

void tqgRecordingTexture::unbind(tqInt32 stage)
{
    m_name.record("unbind", L::number(stage));
}

tqgRecordingMaterial::tqgRecordingMaterial() : m_name("material", this) {}

tqgMaterial* tqgRecordingMaterial::create()
{
    return new tqgRecordingMaterial();
}

void tqgRecordingMaterial::apply(tqgDisplayContext* context, tqUint32 vertexFlags)
{
    m_name.record("apply", tqgRecordedNameOf(context) + "," + L::number(vertexFlags));
    tqgMaterial::apply(context, vertexFlags);
}

tqgRecordingShader::tqgRecordingShader(const char* kind) : m_name(kind, this) {}

tqgShader* tqgRecordingShader::createVertexShader(tqgDisplayContext*)
{
    return new tqgRecordingShader("vertexShader");
}

tqgShader* tqgRecordingShader::createPixelShader(tqgDisplayContext*)
{
    return new tqgRecordingShader("pixelShader");
}

tqBool tqgRecordingShader::bind()
{
    const tqBool result = tqgShader::bind();
    m_name.record("bind");
    return result;
}

void tqgRecordingShader::constantsSet()
{
    m_name.record("constantsSet");
}

tqBool tqgRecordingShader::unbind()
{
    m_name.record("unbind");
    return true;
}

void tqgRecordingShader::setShaderConstants(tqInt32 entryIndex, const float* data)
{
    const tqUint32 floats =
        entryIndex >= 0 && entryIndex < m_constants.getSize() ? m_constants[entryIndex].m_sizeInBytes / 4 : 0;
    const int count = int(floats < 16 ? floats : 16);
    m_name.record("setShaderConstants",
                  L::number(entryIndex) + (count > 0 ? "," + L::reals(data, count) : ""));
}

tqgRecordingVertexSet::tqgRecordingVertexSet(tqgDisplayContext* context)
    : tqgVertexSet(context), m_name("vertexSet", this)
{
}

tqgVertexSet* tqgRecordingVertexSet::create(tqgDisplayContext* context)
{
    return new tqgRecordingVertexSet(context);
}

void tqgRecordingVertexSet::bind()
{
    m_name.record("bind");
}

void tqgRecordingVertexSet::unbind()
{
    m_name.record("unbind");
}

tqgRecordingBlendMatrixSet::tqgRecordingBlendMatrixSet(tqgDisplayContext* context)
    : tqgBlendMatrixSet(context), m_name("blendMatrixSet", this)
{
}

tqgBlendMatrixSet* tqgRecordingBlendMatrixSet::create(tqgDisplayContext* context)
{
    return new tqgRecordingBlendMatrixSet(context);
}

void tqgRecordingBlendMatrixSet::upload()
{
    m_name.record("upload");
}
