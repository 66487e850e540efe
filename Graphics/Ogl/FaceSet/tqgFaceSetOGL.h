#pragma once
// The OpenGL face set: each indexed primitive's indices in an index set of the narrowest width that
// holds the vertex set's indices (8 bits below 256 vertices, else 16), drawn with glDrawElements;
// primitives without indices are drawn with glDrawArrays. Type 0 is a triangle list, any other a strip.
//
// Index values come from outside: realize gives a primitive that references a vertex outside the set
// an empty index set, so that no draw reads past the bound arrays.

#include "Common/Base/Container/Array/tqArray.h"
#include "Graphics/Common/FaceSet/tqgFaceSet.h"

class tqgIndexSetOGL;

class tqgFaceSetOGL : public tqgFaceSet
{
public:
    tqgFaceSetOGL() = default;
    // Releases every index set.
    ~tqgFaceSetOGL() override;

    static tqgFaceSet* create(tqgDisplayContext* context);

    void realize(tqArray<tqUint32>* indexMemoryList) override;
    void draw(tqgDisplayContext* context) override;

    // The vertex set made current on the context.
    void bindVertexSet(tqgDisplayContext* context);
    // Every primitive from the vertex set already bound, without switching blend matrix sets.
    void drawPrimitives();

    // One per indexed primitive, in primitive order; one reference each.
    tqArray<tqgIndexSetOGL*> m_indexSets;

private:
    void releaseIndexSets();
    // A primitive whose vertices all lie in the vertex set, as an index set of the given type.
    tqgIndexSetOGL* makeIndexSet(const tqgPrimitive& primitive, tqUint8 indexType);
    void drawPrimitive(const tqgPrimitive& primitive, tqInt32& nextIndexSet);
};
