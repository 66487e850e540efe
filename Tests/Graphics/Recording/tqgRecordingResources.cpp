/*
 * Logs the calls on textures, materials, shaders, vertex sets, blend matrix sets and face sets.
 * Material apply, shader bind and face set realize also run the core's version, and the vertex set
 * keeps real memory so that vertices can be written and read back. For a vertex set, s_layout is
 * chosen first, then allocate fixes types, offsets and stride, and only then does lock have memory
 * to hand out.
 */
#include "Tests/Graphics/Recording/tqgRecordingResources.h"

typedef tqgRecordingLog L;

tqgRecordingTexture::tqgRecordingTexture(tqgDisplayContext* context)
    : tqgTexture(context), m_name("texture", this)
{
}

tqgTexture* tqgRecordingTexture::create(tqgDisplayContext* context)
{
    return new tqgRecordingTexture(context);
}

tqBool tqgRecordingTexture::realize(tqBool keepImage)
{
    m_name.record("realize", keepImage ? "1" : "0");
    // Success is reported without looking at an image or a device, so callers take their path for
    // a realized texture.
    return true;
}

void tqgRecordingTexture::release()
{
    m_name.record("release");
}

void tqgRecordingTexture::bind(tqInt32 stage, tqInt32 mode)
{
    m_name.record("bind", L::number(stage) + "," + L::number(mode));
}

void tqgRecordingTexture::unbind(tqInt32 stage)
{
    m_name.record("unbind", L::number(stage));
}

tqgRecordingMaterial::tqgRecordingMaterial() : m_name("material", this) {}

tqgMaterial* tqgRecordingMaterial::create()
{
    return new tqgRecordingMaterial();
}

void tqgRecordingMaterial::apply(tqgDisplayContext* context, tqUint32 vertexFlags)
{
    // Logged before the base runs, so any lines that its work causes follow the material's own
    // line.
    m_name.record("apply", tqgRecordedNameOf(context) + "," + L::number(vertexFlags));
    tqgMaterial::apply(context, vertexFlags);
}

tqgRecordingShader::tqgRecordingShader(const char* kind) : m_name(kind, this) {}

tqgShader* tqgRecordingShader::createVertexShader(tqgDisplayContext*)
{
    return new tqgRecordingShader("vertexShader");
}

tqgShader* tqgRecordingShader::createPixelShader(tqgDisplayContext*)
{
    return new tqgRecordingShader("pixelShader");
}

tqBool tqgRecordingShader::bind()
{
    // The base runs first, so any lines that it causes come before the bind line.
    const tqBool result = tqgShader::bind();
    m_name.record("bind");
    return result;
}

void tqgRecordingShader::constantsSet()
{
    m_name.record("constantsSet");
}

tqBool tqgRecordingShader::unbind()
{
    m_name.record("unbind");
    return true;
}

void tqgRecordingShader::setShaderConstants(tqInt32 entryIndex, const float* data)
{
    // An index outside the constant table counts as zero floats; then only the index is logged and
    // data is not read.
    const tqUint32 floats =
        entryIndex >= 0 && entryIndex < m_constants.getSize() ? m_constants[entryIndex].m_sizeInBytes / 4 : 0;
    // Caps the line at 16 values: an entry of 12 bytes logs 3 floats, and one of 256 bytes logs
    // the first 16 of its 64.
    const int count = int(floats < 16 ? floats : 16);
    m_name.record("setShaderConstants",
                  L::number(entryIndex) + (count > 0 ? "," + L::reals(data, count) : ""));
}

tqgRecordingVertexSet::tqgRecordingVertexSet(tqgDisplayContext* context)
    : tqgVertexSet(context), m_name("vertexSet", this)
{
}

tqgVertexSet* tqgRecordingVertexSet::create(tqgDisplayContext* context)
{
    return new tqgRecordingVertexSet(context);
}

// Shared by all recording vertex sets. A change takes effect at the next allocate; sets already
// allocated keep their layout.
tqgRecordingVertexSet::Layout tqgRecordingVertexSet::s_layout = tqgRecordingVertexSet::LAYOUT_INTERLEAVED;

void tqgRecordingVertexSet::allocate(tqInt32 numVertices, tqUint16 format, tqBool dynamic)
{
    m_name.record("allocate",
                  L::number(numVertices) + "," + L::number(format) + "," + L::number(dynamic ? 1 : 0));
    const tqBool separate = s_layout == LAYOUT_SEPARATE_RUNS;
    // Indexed by component number, so the order of the entries must follow the component
    // enumeration.
    static const tqUint8 interleavedTypes[NUM_COMPONENTS] = {
        TYPE_FLOAT3, TYPE_PACKED32, TYPE_FLOAT2, TYPE_FLOAT2,   TYPE_FLOAT2, TYPE_FLOAT2, TYPE_FLOAT3,
        TYPE_FLOAT3, TYPE_FLOAT3,   TYPE_FLOAT4, TYPE_PACKED32, TYPE_FLOAT1, TYPE_NONE};
    m_storage.clear();
    // A count of zero or less gives an empty set, whose format is 0 whatever was asked for.
    m_numVertices = numVertices > 0 ? numVertices : 0;
    m_format = m_numVertices > 0 ? format : 0;
    m_dynamic = dynamic;
    m_interleaved = !separate;
    tqUint32 offset = 0, perVertex = 0;
    for (tqInt32 component = 0; component < NUM_COMPONENTS; ++component)
    {
        tqUint8 type = hasComponent(component) ? interleavedTypes[component] : tqUint8(TYPE_NONE);
        if (separate && type != TYPE_NONE &&
            (component == COMPONENT_POSITION || component == COMPONENT_NORMAL))
        {
            type = TYPE_FLOAT4;
        }
        m_componentType[component] = type;
        // An absent component gets offset 0, the same as the first one present, so the type must
        // be checked before the offset is used.
        m_componentOffset[component] = type != TYPE_NONE ? offset : 0;
        // The offset steps by one element when interleaved and by a whole run when separate. For
        // 10 vertices with position and packed colour, colour starts at byte 12 when interleaved
        // and at byte 160, after ten four-float positions, when separate.
        offset += tqUint32(getElementSize(type)) * (separate ? tqUint32(m_numVertices) : 1u);
        perVertex += tqUint32(getElementSize(type));
    }
    // Bytes per vertex in either layout; only interleaved addressing steps by it.
    m_stride = tqInt32(perVertex);
    // By now offset is the size of one vertex when interleaved but of all runs when separate, so
    // only the first is multiplied by the vertex count.
    const size_t bytes = separate ? offset : size_t(offset) * size_t(m_numVertices);
    // Rounds up to whole 16-byte blocks, so 40 bytes take 3. An empty set takes none, which lock
    // then reports as null.
    m_storage.assign((bytes + 15) / 16, Block{});
}

tqUint8* tqgRecordingVertexSet::lock(tqUint8 mode, tqInt32 firstVertex, tqInt32 count)
{
    m_name.record("lock", L::number(mode) + "," + L::number(firstVertex) + "," + L::number(count));
    m_lockMode = mode;
    // The pointer is the start of the whole storage whatever firstVertex is; the range is only
    // logged. It stays valid until the next allocate, which rebuilds the storage.
    m_lockedData = m_storage.empty() ? nullptr : m_storage.front().bytes;
    return m_lockedData;
}

void tqgRecordingVertexSet::unlock(tqInt32 firstVertex, tqInt32 count)
{
    m_name.record("unlock", L::number(firstVertex) + "," + L::number(count));
    // Ends the lock however often lock was called, as locks are not counted; the vertices stay in
    // the storage.
    m_lockMode = 0;
    m_lockedData = nullptr;
}

void tqgRecordingVertexSet::bind()
{
    m_name.record("bind");
}

void tqgRecordingVertexSet::unbind()
{
    m_name.record("unbind");
}

tqgRecordingBlendMatrixSet::tqgRecordingBlendMatrixSet(tqgDisplayContext* context)
    : tqgBlendMatrixSet(context), m_name("blendMatrixSet", this)
{
}

tqgBlendMatrixSet* tqgRecordingBlendMatrixSet::create(tqgDisplayContext* context)
{
    return new tqgRecordingBlendMatrixSet(context);
}

void tqgRecordingBlendMatrixSet::upload()
{
    m_name.record("upload");
}

tqgRecordingFaceSet::tqgRecordingFaceSet() : m_name("faceSet", this) {}

tqgFaceSet* tqgRecordingFaceSet::create(tqgDisplayContext*)
{
    return new tqgRecordingFaceSet();
}

void tqgRecordingFaceSet::realize(tqArray<tqUint32>* indexMemoryList)
{
    // Logs only whether a list was passed, not its contents, and does so before the base does the
    // realizing.
    m_name.record("realize", indexMemoryList != nullptr ? "list" : "null");
    tqgFaceSet::realize(indexMemoryList);
}

void tqgRecordingFaceSet::draw(tqgDisplayContext* context)
{
    // Nothing is drawn; the line names the context, or gives "null" without one.
    m_name.record("draw", tqgRecordedNameOf(context));
}
