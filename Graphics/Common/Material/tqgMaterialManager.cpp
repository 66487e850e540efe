/*
 * Owns the materials shared by display objects together with a fixed palette of default ones, and
 * can realize the textures of both lists again. Construction builds the critical section and then
 * the palette through tqgMaterial::s_create, which must be set by then. Both lists own a reference
 * per entry, dropped by releaseAll on destruction.
 */
#include "Graphics/Common/Material/tqgMaterialManager.h"

#include <initializer_list>
#include <new>

#include "Common/Base/Memory/tqThreadMemory.h"
#include "Common/Base/System/Io/OStream/tqOstream.h"
#include "Common/Base/Thread/tqCriticalSection.h"
#include "Graphics/Common/Material/tqgMaterial.h"
#include "Graphics/Common/Texture/tqgTexture.h"

tqgMaterialManager* (*tqgMaterialManager::s_create)(tqgDisplayContext* context) = nullptr;

namespace
{
// Red, green and blue bytes, divided by 255 in the constructor: 51 becomes 0.2 and 127 about
// 0.498.
const tqUint8 s_defaultColours[tqgMaterialManager::NUM_DEFAULT_MATERIALS][3] = {
    {127, 127, 127}, {255, 51, 51},  {51, 255, 51},  {51, 51, 255},
    {255, 51, 255},  {255, 255, 51}, {51, 255, 255}, {255, 255, 255},
};

void releaseAll(tqArray<tqgMaterial*>& list)
{
    for (tqgMaterial* material : list)
    {
        material->removeReference();
    }
    list.clearAndDeallocate();
}
} // namespace

tqgMaterialManager::tqgMaterialManager(tqgDisplayContext*) : m_lock(nullptr)
{
    void* block = tqThreadMemory::getInstance().allocateChunk(tqInt32(sizeof(tqCriticalSection)),
                                                              TQ_MEMORY_CLASS_SYSTEM);
    // A failed allocation leaves m_lock null, which unlock and the destructor both allow for.
    if (block != nullptr)
    {
        m_lock = new (block) tqCriticalSection(LOCK_SPIN_COUNT);
    }
    for (const tqUint8* colour : s_defaultColours)
    {
        tqgMaterial* material = tqgMaterial::s_create();
        material->m_secondFlag = 1;
        material->setDiffuseColor(colour[0] / 255.0f, colour[1] / 255.0f, colour[2] / 255.0f, 1.0f);
        // The reference from creation passes to the list, so no addReference is made.
        m_defaultMaterials.pushBack(material);
    }
}

tqgMaterialManager::~tqgMaterialManager()
{
    releaseAll(m_materials);
    releaseAll(m_defaultMaterials);
    if (m_lock != nullptr)
    {
        // Placement new built the object in a raw chunk, so it is destroyed by hand, and the chunk
        // goes back with the same size and memory class it was allocated with.
        m_lock->~tqCriticalSection();
        tqThreadMemory::getInstance().deallocateChunk(m_lock, tqInt32(sizeof(tqCriticalSection)),
                                                      TQ_MEMORY_CLASS_SYSTEM);
        m_lock = nullptr;
    }
}

tqgMaterialManager* tqgMaterialManager::create(tqgDisplayContext* context)
{
    return new tqgMaterialManager(context);
}

void tqgMaterialManager::unlock()
{
    if (m_lock != nullptr)
    {
        m_lock->leave();
    }
}

void tqgMaterialManager::realizeAllTextures()
{
    for (const tqArray<tqgMaterial*>* list : {&m_materials, &m_defaultMaterials})
    {
        for (tqgMaterial* material : *list)
        {
            // A texture used by several materials is realized once for each use.
            for (tqgTexture* texture : material->m_textures)
            {
                if (texture != nullptr)
                {
                    texture->realize(false);
                }
            }
        }
    }
}

tqInt32 tqgMaterialManager::findMaterial(const tqArray<tqgMaterial*>& list, const tqgMaterial* material)
{
    // The search is by pointer, not by isEqual; the cast merely matches the list's element type.
    return list.indexOf(const_cast<tqgMaterial*>(material));
}

void tqgMaterialManager::removeMaterialAt(tqArray<tqgMaterial*>& list, tqInt32 index)
{
    // An index of -1 from findMaterial is ignored, so its result can be passed straight in.
    if (index >= 0 && index < list.getSize())
    {
        list.removeAt(index);
    }
}

void tqgMaterialManager::print(tqOstream& stream) const
{
    stream << "[" << m_materials.getSize() << "] materials.\n";
    stream << "[" << m_defaultMaterials.getSize() << "] default materials.\n";
}
