#pragma once
// The particle system on OpenGL: three four-float vectors per particle (position, data 1, data 2) in
// arrays of its own, mirrored in vertex buffers of its own or read from three buffers a caller
// supplies, and drawn as points, point sprites or quads by the current Cg programs, which move the
// particles. Render mode 0 draws the positions as red debug points by the fixed-function pipeline and
// needs no Cg; every other mode needs Cg and draws nothing without it.
//
// The vectors go to vertex attributes 0 (positions), 9 (data 1) and 8 (data 2). Quad mode draws four
// vertices per particle: buffers a caller supplies hold four vectors per particle; the object's own
// hold one, so from them no more quads are drawn than they have vertices for.

#include "Common/Base/Container/Array/tqArray.h"
#include "Graphics/Common/DisplayObject/tqgParticleDisplayObject.h"
#include "Graphics/Ogl/Loader/tqgCgTypes.h"

class tqgParticleDisplayObjectOGL : public tqgParticleDisplayObject
{
public:
    enum RenderMode
    {
        RENDER_DEBUG_POINTS = 0,
        RENDER_SPRITES = 1,
        RENDER_TEXTURED_SPRITES = 2,
        RENDER_QUADS = 4
    };

    // A new particle system, one reference; it draws nothing until it has buffers.
    // OpenGL draws through the current context: the one the creator is given is not kept.
    static tqgParticleDisplayObject* create(tqgDisplayContext* context);

    tqgParticleDisplayObjectOGL();
    // Deletes the own buffers and frees the arrays.
    ~tqgParticleDisplayObjectOGL() override;

    void render(tqgDisplayContext* context) override;
    // Room for count particles (new floats 0); the count is clamped to it, and a system without
    // particles gets particle 0 at the object's translation. createBuffers makes the own buffers.
    void setMaxParticles(tqInt32 count, tqBool createBuffers) override;
    // Indices below 0 or at or past the room: ignored (set) or null (get).
    void setParticlePosition(const float vector[4], tqInt32 index) override;
    const float* getParticlePosition(tqInt32 index) override;
    void setParticleData1(const float vector[4], tqInt32 index) override;
    const float* getParticleData1(tqInt32 index) override;
    void setParticleData2(const float vector[4], tqInt32 index) override;
    const float* getParticleData2(tqInt32 index) override;

    void setAttributeFormat(tqUint32 type, tqUint32 size);
    // Each makes the system draw from the callers' buffers when name is not 0.
    void setExternalPositionBuffer(tqUint32 name);
    void setExternalData1Buffer(tqUint32 name);
    void setExternalData2Buffer(tqUint32 name);

    tqUint32 m_attributeType;
    tqUint32 m_attributeSize;
    tqArray<float> m_positions;
    tqArray<float> m_data1;
    tqArray<float> m_data2;
    tqBool m_dirty;
    tqUint32 m_positionBuffer;
    tqUint32 m_data1Buffer;
    tqUint32 m_data2Buffer;
    tqBool m_useExternalBuffers;
    tqUint32 m_externalPositionBuffer;
    tqUint32 m_externalData1Buffer;
    tqUint32 m_externalData2Buffer;

private:
    void setVector(tqArray<float>& array, const float vector[4], tqInt32 index);
    const float* getVector(tqArray<float>& array, tqInt32 index);
    void renderDebugPoints(tqgDisplayContext* context);
    // The buffers to draw from, uploading the own arrays when they changed; false when there are none.
    tqBool prepareBuffers(tqUint32 names[3]);
    void setParameters(tqgDisplayContext* context, tqgCgProgram vertexProgram, tqgCgProgram fragmentProgram);
    // The vertices a draw of count may take from the buffers.
    tqInt32 drawableVertices(tqInt32 count) const;
    void drawArrays(tqUint32 primitive, tqInt32 count);
};
