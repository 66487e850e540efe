#pragma once
// The recording back end's device objects: each logs the device operations the core calls on it.

#include "Graphics/Common/Material/tqgMaterial.h"
#include "Graphics/Common/Shader/tqgShader.h"
#include "Graphics/Common/Texture/tqgTexture.h"
#include "Graphics/Common/VertexSet/tqgBlendMatrixSet.h"
#include "Graphics/Common/VertexSet/tqgVertexSet.h"
#include "Tests/Graphics/Recording/tqgRecordingLog.h"

class tqgRecordingTexture : public tqgTexture
{
public:
    explicit tqgRecordingTexture(tqgDisplayContext* context);
    static tqgTexture* create(tqgDisplayContext* context);

    tqBool realize(tqBool keepImage) override;
    void release() override;
    void bind(tqInt32 stage, tqInt32 mode) override;
    void unbind(tqInt32 stage) override;

    tqgRecordedName m_name;
};

class tqgRecordingMaterial : public tqgMaterial
{
public:
    tqgRecordingMaterial();
    static tqgMaterial* create();

    // Logs, then runs the base.
    void apply(tqgDisplayContext* context, tqUint32 vertexFlags) override;

    tqgRecordedName m_name;
};

class tqgRecordingShader : public tqgShader
{
public:
    explicit tqgRecordingShader(const char* kind);
    static tqgShader* createVertexShader(tqgDisplayContext* context);
    static tqgShader* createPixelShader(tqgDisplayContext* context);

    // Run the base, then log.
    tqBool bind() override;
    void constantsSet() override;
    tqBool unbind() override;
    // Logs the entry and as many floats as its size holds.
    void setShaderConstants(tqInt32 entryIndex, const float* data) override;

    tqgRecordedName m_name;
};

class tqgRecordingVertexSet : public tqgVertexSet
{
public:
    explicit tqgRecordingVertexSet(tqgDisplayContext* context);
    static tqgVertexSet* create(tqgDisplayContext* context);

    void bind() override;
    void unbind() override;

    tqgRecordedName m_name;
};

class tqgRecordingBlendMatrixSet : public tqgBlendMatrixSet
{
public:
    explicit tqgRecordingBlendMatrixSet(tqgDisplayContext* context);
    static tqgBlendMatrixSet* create(tqgDisplayContext* context);

    void upload() override;

    tqgRecordedName m_name;
};
