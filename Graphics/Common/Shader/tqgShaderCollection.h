#pragma once
// The (vertex shader, pixel shader) pairs from which a material picks the pair that fits the current
// state. A display context can hold one as an override of every material's own.
//
// The choice: in the shadow-map pass, the first pair made for that pass; otherwise among the pairs
// whose receiver, texture-stage and vertex features equal what is drawn, the one that handles the
// number of active lights or the fewest more, and only when there is none, the first that handles
// fewer; without lighting, the last pair that handles no lights. When nothing fits, vertex colours and
// then tangents are given up one after the other; when even that fails, the first pair is taken.

#include "Common/Base/tqBaseTypes.h"
#include "Common/Base/Container/Array/tqArray.h"
#include "Graphics/Common/Object/tqgReferencedObject.h"

class tqClass;
class tqgDisplayContext;
class tqgShader;

// Either shader may be null. In a collection each pointer holds one reference; a pair handed out does
// not.
struct tqgShaderPair
{
    tqgShader* m_vertexShader;
    tqgShader* m_pixelShader;
};

extern const tqClass tqgShaderCollectionClass;

class tqgShaderCollection : public tqgReferencedObject
{
public:
    // Bits of the vertexFlags that a material passes: what the vertices about to be drawn carry.
    enum VertexFlags
    {
        VERTEX_COLORS = 1,
        VERTEX_TANGENTS = 2,
        VERTEX_BLEND_WEIGHTS = 4
    };

    tqgShaderCollection();
    // Releases both shaders of every pair.
    ~tqgShaderCollection() override;
    const tqClass* getClassType() const override;

    // The shared creator, the same whichever back end is loaded.
    static tqgShaderCollection* create();
    static tqgShaderCollection* (*s_create)();

    void collectMemoryStatistics(tqStatisticsCollector* collector, const tqClass* cls) const override;

    // The pair for the context's state and vertexFlags (above); false only for an empty collection.
    tqBool selectShaders(tqgDisplayContext* context, tqUint32 vertexFlags, tqgShaderPair& outPair) const;

    // The shader of the first pair whose vertex (pixel) shader has exactly these feature flags, or null.
    tqgShader* findVertexShader(tqUint32 flags) const;
    tqgShader* findPixelShader(tqUint32 flags) const;

    tqInt32 getNumPairs() const { return m_pairs.getSize(); }
    // Null for an index outside the collection.
    const tqgShaderPair* getPair(tqInt32 index) const;

    tqArray<tqgShaderPair> m_pairs;
};
