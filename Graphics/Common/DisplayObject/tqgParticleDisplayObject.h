#pragma once
// Base of the back ends' particle systems: up to three four-float vectors per particle, kept and drawn
// by the back ends (their shaders move the particles). The library core keeps the counts, the drawing
// parameters' defaults and the material.
//
// The particles are drawn through a material in every back end, so the slot holds a referenced
// tqgMaterial, replaced under the sharing rule.

#include "Common/Base/tqBaseTypes.h"
#include "Graphics/Common/DisplayObject/tqgDisplayObject.h"

class tqgMaterial;

class tqgParticleDisplayObject : public tqgDisplayObject
{
public:
    enum
    {
        PARTICLE_FLAGS = 0x2100
    };

    // The display object's defaults, then flags 0x2100, status 2 and the defaults of the fields below.
    tqgParticleDisplayObject();
    // Releases the material.
    ~tqgParticleDisplayObject() override;

    // No back end gives it a meaning: 0.
    virtual tqInt32 reservedOperation(void* argument);
    // Back end: room for count particles; with createBuffers the object makes its own device buffers.
    virtual void setMaxParticles(tqInt32 count, tqBool createBuffers) = 0;
    // Back end: four floats per particle; an index at or past the capacity is ignored (set) or null (get).
    virtual void setParticlePosition(const float vector[4], tqInt32 index) = 0;
    virtual const float* getParticlePosition(tqInt32 index) = 0;
    virtual void setParticleData1(const float vector[4], tqInt32 index) = 0;
    virtual const float* getParticleData1(tqInt32 index) = 0;
    virtual void setParticleData2(const float vector[4], tqInt32 index) = 0;
    virtual const float* getParticleData2(tqInt32 index) = 0;
    virtual void setNumParticles(tqInt32 count);
    // The first particle drawn from buffers a caller supplies.
    virtual void setFirstParticle(tqInt32 first);

    // Reference to the new material first, then release of the old one.
    void setParticleMaterial(tqgMaterial* material);

    // The back end's creator, for the display context the object draws with.
    static tqgParticleDisplayObject* (*s_create)(tqgDisplayContext* context);

    tqInt32 m_maxParticles;  // 0
    tqInt32 m_firstParticle; // 0
    tqInt32 m_numParticles;  // 0
    float m_pointSize;       // 3
    float m_time;            // 0
    float m_lifeTime;        // 500
    tqUint8 m_blendKind;     // 1
    tqUint8 m_renderMode;    // 2
    tqgMaterial* m_material; // one reference, or null
    tqUint32 m_reservedParticleWord;
};
