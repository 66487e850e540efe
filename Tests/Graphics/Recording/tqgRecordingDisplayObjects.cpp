/*
 * Implements instanced, particle and billboard objects, the first two keeping their data in plain
 * float arrays with 16 floats per instance and 4 per particle vector. The capacity setters give
 * the arrays their room, so they come before the element setters, which ignore an index outside
 * the capacity; the getters answer such an index with null. Getters return pointers into the
 * arrays, so a later change of capacity can leave them dangling. Particle vector writes and all
 * getters leave no log line.
 */
#include "Tests/Graphics/Recording/tqgRecordingDisplayObjects.h"

#include <cstring>

typedef tqgRecordingLog L;

tqgRecordingInstancedDisplayObject::tqgRecordingInstancedDisplayObject() : m_name("instanced", this) {}

tqgInstancedDisplayObject* tqgRecordingInstancedDisplayObject::create(tqgDisplayContext*)
{
    return new tqgRecordingInstancedDisplayObject();
}

// Logs first, so a refused call leaves a line too. The grow flag is logged and has no other
// effect.
void tqgRecordingInstancedDisplayObject::setMaxInstances(tqInt32 count, tqBool grow)
{
    m_name.record("setMaxInstances", L::number(count) + "," + (grow ? "1" : "0"));
    // The size is in floats, so 3 instances take 48. A count below 1 is refused before setSize is
    // called, and either refusal leaves the capacity and the count in use as they were.
    if (count < 1 || m_transforms.setSize(16 * count, 0.0f) != TQ_SUCCESS)
    {
        return;
    }
    m_maxInstances = count;
    // Shrinking drops the instances past the new end: with 5 in use and a capacity of 3, 3 remain.
    if (m_numInstances > count)
    {
        m_numInstances = count;
    }
    // After a successful call at least one instance is in use. There is room for it because count
    // is at least 1 here.
    if (m_numInstances < 1)
    {
        m_numInstances = 1;
        std::memcpy(m_transforms.begin(), m_transform, sizeof(m_transform));
    }
}

void tqgRecordingInstancedDisplayObject::setInstancingMode(tqUint8 mode)
{
    m_name.record("setInstancingMode", L::number(mode));
    m_instancingMode = mode;
}

void tqgRecordingInstancedDisplayObject::setInstanceTransform(const float matrix[16], tqInt32 index)
{
    m_name.record("setInstanceTransform", L::number(index));
    // The bound is the capacity, not the number in use, so slots can be filled ahead; writing one
    // does not raise m_numInstances.
    if (index >= 0 && index < m_maxInstances)
    {
        std::memcpy(m_transforms.begin() + 16 * index, matrix, 16 * sizeof(float));
    }
}

const float* tqgRecordingInstancedDisplayObject::getInstanceTransform(tqInt32 index)
{
    return index >= 0 && index < m_maxInstances ? m_transforms.begin() + 16 * index : nullptr;
}

tqgRecordingParticleDisplayObject::tqgRecordingParticleDisplayObject() : m_name("particles", this) {}

tqgParticleDisplayObject* tqgRecordingParticleDisplayObject::create(tqgDisplayContext*)
{
    return new tqgRecordingParticleDisplayObject();
}

void tqgRecordingParticleDisplayObject::setMaxParticles(tqInt32 count, tqBool createBuffers)
{
    m_name.record("setMaxParticles", L::number(count) + "," + (createBuffers ? "1" : "0"));
    // Zero passes here, unlike in setMaxInstances, and leaves no particles in use; a negative
    // count changes nothing.
    if (count < 0)
    {
        return;
    }
    for (tqArray<float>& vectors : m_vectors)
    {
        vectors.setSize(4 * count, 0.0f);
    }
    m_maxParticles = count;
    // Lowers the number in use to the new capacity but never raises it.
    m_numParticles = m_numParticles > count ? count : m_numParticles;
}

// The array number must be 0, 1 or 2; the public setters pass only these.
void tqgRecordingParticleDisplayObject::setVector(tqInt32 which, const float vector[4], tqInt32 index)
{
    // The array's own size is tested as well, because m_maxParticles is set without looking at the
    // result of setSize. Particle 2 starts at float 8.
    if (index >= 0 && index < m_maxParticles && 4 * index < m_vectors[which].getSize())
    {
        std::memcpy(m_vectors[which].begin() + 4 * index, vector, 4 * sizeof(float));
    }
}

const float* tqgRecordingParticleDisplayObject::getVector(tqInt32 which, tqInt32 index)
{
    return index >= 0 && index < m_maxParticles && 4 * index < m_vectors[which].getSize()
               ? m_vectors[which].begin() + 4 * index
               : nullptr;
}

void tqgRecordingParticleDisplayObject::setParticlePosition(const float vector[4], tqInt32 index)
{
    setVector(0, vector, index);
}

const float* tqgRecordingParticleDisplayObject::getParticlePosition(tqInt32 index)
{
    return getVector(0, index);
}

void tqgRecordingParticleDisplayObject::setParticleData1(const float vector[4], tqInt32 index)
{
    setVector(1, vector, index);
}

const float* tqgRecordingParticleDisplayObject::getParticleData1(tqInt32 index)
{
    return getVector(1, index);
}

void tqgRecordingParticleDisplayObject::setParticleData2(const float vector[4], tqInt32 index)
{
    setVector(2, vector, index);
}

const float* tqgRecordingParticleDisplayObject::getParticleData2(tqInt32 index)
{
    return getVector(2, index);
}

tqgRecordingBillboardDisplayObject::tqgRecordingBillboardDisplayObject() : m_name("billboard", this) {}

tqgBillboardDisplayObject* tqgRecordingBillboardDisplayObject::create()
{
    return new tqgRecordingBillboardDisplayObject();
}

void tqgRecordingBillboardDisplayObject::render(tqgDisplayContext*)
{
    // Logs the material's name, or "null" without one; the context is not part of the line.
    m_name.record("render", tqgRecordedNameOf(m_material));
}
