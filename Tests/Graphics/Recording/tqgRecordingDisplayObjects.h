#pragma once
// The recording back end's display-object kinds: instanced objects and particle systems that keep
// their instances and particles in memory as a back end must, and a billboard. Each logs the
// operations that the core leaves to the back ends.

#include "Graphics/Common/DisplayObject/tqgBillboardDisplayObject.h"
#include "Graphics/Common/DisplayObject/tqgInstancedDisplayObject.h"
#include "Graphics/Common/DisplayObject/tqgParticleDisplayObject.h"
#include "Tests/Graphics/Recording/tqgRecordingLog.h"

class tqgRecordingInstancedDisplayObject : public tqgInstancedDisplayObject
{
public:
    tqgRecordingInstancedDisplayObject();
    static tqgInstancedDisplayObject* create(tqgDisplayContext* context);

    // 16 floats per instance, new ones zero; the count clamped to the capacity, and a first instance
    // from the object's transform when there was none.
    void setMaxInstances(tqInt32 count, tqBool grow) override;
    void setInstancingMode(tqUint8 mode) override;
    void setInstanceTransform(const float matrix[16], tqInt32 index) override;
    const float* getInstanceTransform(tqInt32 index) override;

    tqArray<float> m_transforms;
    tqgRecordedName m_name;
};

class tqgRecordingParticleDisplayObject : public tqgParticleDisplayObject
{
public:
    tqgRecordingParticleDisplayObject();
    static tqgParticleDisplayObject* create(tqgDisplayContext* context);

    void setMaxParticles(tqInt32 count, tqBool createBuffers) override;
    void setParticlePosition(const float vector[4], tqInt32 index) override;
    const float* getParticlePosition(tqInt32 index) override;
    void setParticleData1(const float vector[4], tqInt32 index) override;
    const float* getParticleData1(tqInt32 index) override;
    void setParticleData2(const float vector[4], tqInt32 index) override;
    const float* getParticleData2(tqInt32 index) override;

    tqArray<float> m_vectors[3]; // positions, data 1, data 2: four floats per particle
    tqgRecordedName m_name;

private:
    void setVector(tqInt32 which, const float vector[4], tqInt32 index);
    const float* getVector(tqInt32 which, tqInt32 index);
};

class tqgRecordingBillboardDisplayObject : public tqgBillboardDisplayObject
{
public:
    tqgRecordingBillboardDisplayObject();
    static tqgBillboardDisplayObject* create();

    void render(tqgDisplayContext* context) override;

    tqgRecordedName m_name;
};
