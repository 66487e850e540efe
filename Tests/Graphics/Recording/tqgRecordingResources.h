#pragma once
// The recording back end's device objects: each logs the device operations the core calls on it.

#include <vector>

#include "Graphics/Common/FaceSet/tqgFaceSet.h"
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

// Keeps its vertices in memory in one of the two layouts the real back ends use, chosen by
// s_layout when the set is allocated:
// - interleaved: position, normal, tangent and binormal as three floats, colour and blend indices
//   packed, texture sets two floats, blend weights four floats, point size one float, one stride;
// - separate runs: the same types except position and normal as four floats, each component in its
//   own run of elements, the runs one after another from the position run.
// The storage is 16-byte aligned and zeroed at allocation.
class tqgRecordingVertexSet : public tqgVertexSet
{
public:
    enum Layout
    {
        LAYOUT_INTERLEAVED,
        LAYOUT_SEPARATE_RUNS
    };

    explicit tqgRecordingVertexSet(tqgDisplayContext* context);
    static tqgVertexSet* create(tqgDisplayContext* context);

    void allocate(tqInt32 numVertices, tqUint16 format, tqBool dynamic) override;
    tqUint8* lock(tqUint8 mode, tqInt32 firstVertex, tqInt32 count) override;
    void unlock(tqInt32 firstVertex, tqInt32 count) override;
    void bind() override;
    void unbind() override;

    static Layout s_layout;

    tqgRecordedName m_name;

private:
    struct alignas(16) Block
    {
        tqUint8 bytes[16];
    };
    std::vector<Block> m_storage;
};

// A device index object that reports a fixed count.
class tqgRecordingIndexObject : public tqgDeviceIndexObject
{
public:
    explicit tqgRecordingIndexObject(tqInt32 count) : m_count(count) {}
    tqInt32 getCount() const override { return m_count; }

    tqInt32 m_count;
};

class tqgRecordingFaceSet : public tqgFaceSet
{
public:
    tqgRecordingFaceSet();
    static tqgFaceSet* create(tqgDisplayContext* context);

    void realize(tqArray<tqUint32>* indexMemoryList) override;
    void draw(tqgDisplayContext* context) override;

    tqgRecordedName m_name;
};

class tqgRecordingBlendMatrixSet : public tqgBlendMatrixSet
{
public:
    explicit tqgRecordingBlendMatrixSet(tqgDisplayContext* context);
    static tqgBlendMatrixSet* create(tqgDisplayContext* context);

    void upload() override;
    // The recording set holds no matrices.
    tqInt32 getCount() const override { return 0; }

    tqgRecordedName m_name;
};
