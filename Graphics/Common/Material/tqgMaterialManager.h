#pragma once
// The material store of a display world: the materials that display objects share and eight coloured
// default materials made at construction. Its critical section guards the lists for callers that
// change them from more than one thread; its own operations do not take it.

#include "Common/Base/tqBaseTypes.h"
#include "Common/Base/Container/Array/tqArray.h"
#include "Graphics/Common/Object/tqgReferencedObject.h"

class tqCriticalSection;
class tqgDisplayContext;
class tqgMaterial;
class tqOstream;

class tqgMaterialManager : public tqgReferencedObject
{
public:
    enum
    {
        NUM_DEFAULT_MATERIALS = 8,
        LOCK_SPIN_COUNT = 1000
    };

    // Empty lists, the critical section, then the default materials (grey, red, green, blue, magenta,
    // yellow, cyan, white) through the material creator.
    explicit tqgMaterialManager(tqgDisplayContext* context);
    // Releases every material and destroys the critical section.
    ~tqgMaterialManager() override;

    // The shared creator, the same whichever back end is loaded.
    static tqgMaterialManager* create(tqgDisplayContext* context);
    static tqgMaterialManager* (*s_create)(tqgDisplayContext* context);

    void unlock();
    // Makes the device textures of every material again (after the device was lost).
    void realizeAllTextures();
    // The first index of material in list, or -1.
    static tqInt32 findMaterial(const tqArray<tqgMaterial*>& list, const tqgMaterial* material);
    // The last entry moves into index; the reference is not released here.
    static void removeMaterialAt(tqArray<tqgMaterial*>& list, tqInt32 index);
    void print(tqOstream& stream) const;

    tqArray<tqgMaterial*> m_materials;        // one reference each
    tqArray<tqgMaterial*> m_defaultMaterials; // one reference each
    tqCriticalSection* m_lock;                // null when it could not be made
};
