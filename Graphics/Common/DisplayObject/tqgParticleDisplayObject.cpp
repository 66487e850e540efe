/*
 * Holds the particle counts, drawing defaults and one material reference for the back ends'
 * particle objects.
 */
#include "Graphics/Common/DisplayObject/tqgParticleDisplayObject.h"

#include "Graphics/Common/Material/tqgMaterial.h"

tqgParticleDisplayObject* (*tqgParticleDisplayObject::s_create)(tqgDisplayContext*) = nullptr;

tqgParticleDisplayObject::tqgParticleDisplayObject()
    : m_maxParticles(0), m_firstParticle(0), m_numParticles(0), m_pointSize(3.0f), m_time(0.0f),
      m_lifeTime(500.0f), m_blendKind(1), m_renderMode(2), m_material(nullptr), m_reservedParticleWord(0)
{
    m_flags |= PARTICLE_FLAGS;
    // This status makes tqgDisplayWorld file the particles in its alpha list.
    m_status = STATUS_ALPHA;
}

tqgParticleDisplayObject::~tqgParticleDisplayObject()
{
    tqgReplaceReference(m_material, static_cast<tqgMaterial*>(nullptr));
}

tqInt32 tqgParticleDisplayObject::reservedOperation(void*)
{
    return 0;
}

void tqgParticleDisplayObject::setNumParticles(tqInt32 count)
{
    // Unlike the instanced object's count, this one does not grow the capacity: setMaxParticles
    // has to make the room.
    m_numParticles = count;
}

void tqgParticleDisplayObject::setFirstParticle(tqInt32 first)
{
    m_firstParticle = first;
}

void tqgParticleDisplayObject::setParticleMaterial(tqgMaterial* material)
{
    // Referencing the new material first keeps it alive when the same one is set again.
    tqgReplaceReference(m_material, material);
}
