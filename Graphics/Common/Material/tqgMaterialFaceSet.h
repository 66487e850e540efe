#pragma once
// One material with the face sets drawn with it: the unit of a geometry's solid and alpha lists.

#include "Common/Base/tqBaseTypes.h"
#include "Common/Base/Container/Array/tqArray.h"
#include "Graphics/Common/Object/tqgReferencedObject.h"

class tqClass;
class tqgDisplayContext;
class tqgFaceSet;
class tqgMaterial;
class tqOstream;

extern const tqClass tqgMaterialFaceSetClass;

class tqgMaterialFaceSet : public tqgReferencedObject
{
public:
    tqgMaterialFaceSet();
    // Releases the face sets and the material.
    ~tqgMaterialFaceSet() override;
    const tqClass* getClassType() const override;
    void collectMemoryStatistics(tqStatisticsCollector* collector, const tqClass* cls) const override;

    // The shared creator, the same whichever back end is loaded.
    static tqgMaterialFaceSet* create();
    static tqgMaterialFaceSet* (*s_create)();

    void setMaterial(tqgMaterial* material);
    // Appends the face set with a reference.
    void addFaceSet(tqgFaceSet* faceSet);
    // Makes the material current (or refreshes its shader constants) and draws every face set.
    void render(tqgDisplayContext* context);
    // Joins face sets of equal vertex formats into one face set each, then joins their primitives.
    void mergeFaceSets(tqgDisplayContext* context);
    void print(tqOstream& stream) const;

    tqgMaterial* m_material; // one reference, or null
    tqArray<tqgFaceSet*> m_faceSets;
};
