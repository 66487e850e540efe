/*
 * Keeps vertex data in one memory block split into a run per component, and feeds the runs to
 * OpenGL's fixed client arrays. allocate lays out the block and makes buffer names, lock hands out
 * the memory, and unlock copies it into the buffers. bind and bindInPlaceOf share pointArrays,
 * which takes each pointer from source: a bound buffer or the memory itself. m_boundArrays records
 * what was enabled, so that a set with the same arrays can take over without enabling them again.
 * The calls start from texture unit 0 as the active client unit and no bound buffer, and
 * pointArrays restores both.
 */
#include "Graphics/Ogl/VertexSet/tqgVertexSetOGL.h"

#include <climits>
#include <cstring>

#include "Common/Base/Memory/tqMemoryClasses.h"
#include "Common/Base/Memory/tqThreadMemory.h"
#include "Graphics/Ogl/Extensions/tqgOGLExtensions.h"
#include "Graphics/Ogl/Extensions/tqgOGLTextureUnits.h"

namespace
{
enum
{
    ARRAY_ALIGNMENT = 16,
    // The first units of the extra vector sets and of the blend data, past the texture sets before them.
    FIRST_EXTRA_UNIT = 3,
    FIRST_BLEND_UNIT = 5
};

// What each array stores, in the order of allocation.
struct ArrayLayout
{
    tqInt32 m_array;
    tqInt32 m_component;
    tqUint8 m_type;
};

// The rows are not in enum order (color comes before the texture sets), so code must go by m_array
// and not by the row's index. Position has to stay first: the offsets in allocate are unsigned and
// count from its run.
const ArrayLayout s_layout[tqgVertexSetOGL::NUM_ARRAYS] = {
    {tqgVertexSetOGL::ARRAY_POSITION, tqgVertexSet::COMPONENT_POSITION, tqgVertexSet::TYPE_FLOAT4},
    {tqgVertexSetOGL::ARRAY_NORMAL, tqgVertexSet::COMPONENT_NORMAL, tqgVertexSet::TYPE_FLOAT4},
    {tqgVertexSetOGL::ARRAY_BLEND_WEIGHTS, tqgVertexSet::COMPONENT_BLEND_WEIGHTS, tqgVertexSet::TYPE_FLOAT3},
    {tqgVertexSetOGL::ARRAY_BLEND_INDICES, tqgVertexSet::COMPONENT_BLEND_INDICES, tqgVertexSet::TYPE_FLOAT4},
    {tqgVertexSetOGL::ARRAY_COLOR, tqgVertexSet::COMPONENT_COLOR, tqgVertexSet::TYPE_FLOAT4},
    {tqgVertexSetOGL::ARRAY_TEXCOORD0, tqgVertexSet::COMPONENT_TEXCOORD0, tqgVertexSet::TYPE_FLOAT2},
    {tqgVertexSetOGL::ARRAY_TEXCOORD0 + 1, tqgVertexSet::COMPONENT_TEXCOORD0 + 1, tqgVertexSet::TYPE_FLOAT2},
    {tqgVertexSetOGL::ARRAY_TEXCOORD0 + 2, tqgVertexSet::COMPONENT_TEXCOORD0 + 2, tqgVertexSet::TYPE_FLOAT2},
    {tqgVertexSetOGL::ARRAY_TEXCOORD0 + 3, tqgVertexSet::COMPONENT_TEXCOORD0 + 3, tqgVertexSet::TYPE_FLOAT2},
    {tqgVertexSetOGL::ARRAY_EXTRA0, tqgVertexSet::COMPONENT_TANGENT, tqgVertexSet::TYPE_FLOAT3},
    {tqgVertexSetOGL::ARRAY_EXTRA1, tqgVertexSet::COMPONENT_BINORMAL, tqgVertexSet::TYPE_FLOAT3},
};

// The components of a format that get an array: texture sets only up to the first one missing.
tqUint16 storedFormat(tqUint16 format)
{
    // Clears all four texture bits, then puts them back one by one until a bit is missing. Other
    // components pass through unchanged.
    tqUint16 stored = format & ~(tqgVertexSet::FORMAT_TEXCOORD0 | tqgVertexSet::FORMAT_TEXCOORD1 |
                                 tqgVertexSet::FORMAT_TEXCOORD2 | tqgVertexSet::FORMAT_TEXCOORD3);
    for (tqUint16 bit = tqgVertexSet::FORMAT_TEXCOORD0;
         bit <= tqgVertexSet::FORMAT_TEXCOORD3 && (format & bit); bit = tqUint16(bit << 1))
    {
        stored |= bit;
    }
    return stored;
}

tqInt64 roundUp(tqInt64 bytes)
{
    // Keeps each run's start on the block's alignment: 36 bytes become 51 / 16 * 16 = 48, while 48
    // stay 48.
    return (bytes + ARRAY_ALIGNMENT - 1) / ARRAY_ALIGNMENT * ARRAY_ALIGNMENT;
}

// Works on the active client texture unit, so the caller selects the unit first. The stride of 0
// means tightly packed, which fits runs holding a single component.
void pointTexCoords(tqInt32 floats, const void* data, tqBool enable)
{
    if (enable)
    {
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    glTexCoordPointer(floats, GL_FLOAT, 0, data);
}
} // namespace

tqgVertexSetOGL::tqgVertexSetOGL(tqgDisplayContext* context)
    : tqgVertexSet(context), m_arrays{}, m_bufferNames{}, m_block(nullptr)
{
    m_interleaved = false;
    m_stride = 0;
}

tqgVertexSetOGL::~tqgVertexSetOGL()
{
    // A count of 0 makes allocate release everything and return before it allocates.
    allocate(0, 0, false);
}

tqgVertexSet* tqgVertexSetOGL::create(tqgDisplayContext* context)
{
    return new tqgVertexSetOGL(context);
}

// Gives -1 for a number outside the table. The callers here use the result as an index unchecked,
// so they must pass a real array.
tqInt32 tqgVertexSetOGL::componentOf(tqInt32 array)
{
    for (const ArrayLayout& layout : s_layout)
    {
        if (layout.m_array == array)
        {
            return layout.m_component;
        }
    }
    return -1;
}

void tqgVertexSetOGL::release()
{
    if (m_block != nullptr)
    {
        tqThreadMemory::getInstance().alignedDeallocate(m_block);
        m_block = nullptr;
    }
    // The names are zeroed even when there is no delete function, so a later release or
    // usesBuffers does not see stale ones.
    for (tqUint32& name : m_bufferNames)
    {
        if (name != 0 && tqgExtensionEntryPoints.glDeleteBuffersARB)
        {
            tqgExtensionEntryPoints.glDeleteBuffersARB(1, &name);
        }
        name = 0;
    }
    std::memset(m_arrays, 0, sizeof(m_arrays));
}

// The old contents are dropped first, so any early return leaves an empty set: no arrays, no names
// and a vertex count of 0. m_format still keeps the requested bits, including those of texture
// sets that get no array.
void tqgVertexSetOGL::allocate(tqInt32 numVertices, tqUint16 format, tqBool dynamic)
{
    release();
    std::memset(m_componentOffset, 0, sizeof(m_componentOffset));
    std::memset(m_componentType, 0, sizeof(m_componentType));
    m_lockedData = nullptr;
    m_numVertices = 0;
    m_format = format;
    m_dynamic = dynamic;
    m_stride = 0;
    if (numVertices < 1)
    {
        return;
    }
    const tqUint16 stored = storedFormat(format);
    // First pass: find where each run starts. Three vertices with position, normal and texture set
    // 0 take 48, 48 and 24 bytes; the last is rounded up to 32, so the runs start at 0, 48 and 96
    // and the total is 128. The sums are 64-bit so that a large count cannot wrap before the limit
    // is checked.
    tqInt64 runStart[NUM_ARRAYS] = {};
    tqInt64 total = 0;
    for (const ArrayLayout& layout : s_layout)
    {
        if ((stored & (1u << layout.m_component)) != 0)
        {
            runStart[layout.m_array] = total;
            total += roundUp(tqInt64(numVertices) * getElementSize(layout.m_type));
        }
    }
    // The thread memory counts in 32-bit sizes: a set beyond that stays empty.
    if (total == 0 || total > INT_MAX)
    {
        return;
    }
    m_block = static_cast<tqUint8*>(tqThreadMemory::getInstance().alignedAllocate(
        ARRAY_ALIGNMENT, tqInt32(total), TQ_MEMORY_CLASS_GRAPHICS));
    if (m_block == nullptr)
    {
        return;
    }
    // Components the caller never writes read as zero.
    std::memset(m_block, 0, size_t(total));
    m_numVertices = numVertices;
    // Without a position run the offsets count from the block's start; such a set locks to null.
    const tqInt64 base = (stored & FORMAT_POSITION) != 0 ? runStart[ARRAY_POSITION] : 0;
    for (const ArrayLayout& layout : s_layout)
    {
        if ((stored & (1u << layout.m_component)) != 0)
        {
            m_arrays[layout.m_array] = m_block + runStart[layout.m_array];
            m_componentType[layout.m_component] = layout.m_type;
            m_componentOffset[layout.m_component] = tqUint32(runStart[layout.m_array] - base);
        }
    }
    // This only reserves names, one for each array present. The buffers get their storage and data
    // in unlock, so a set has to be locked for writing and unlocked before it is drawn from
    // buffers.
    if (tqgExtensionEntryPoints.glGenBuffersARB)
    {
        for (const ArrayLayout& layout : s_layout)
        {
            if (m_arrays[layout.m_array] != nullptr)
            {
                tqgExtensionEntryPoints.glGenBuffersARB(1, &m_bufferNames[layout.m_array]);
            }
        }
    }
}

// The mode is kept because unlock decides by it whether to upload.
tqUint8* tqgVertexSetOGL::lock(tqUint8 mode, tqInt32, tqInt32)
{
    m_lockMode = mode;
    m_lockedData = m_arrays[ARRAY_POSITION];
    return m_lockedData;
}

tqBool tqgVertexSetOGL::usesBuffers() const
{
    // The position name stands for the whole set, since allocate makes the names of all present
    // arrays in one pass.
    return tqgExtensionEntryPoints.glBindBufferARB && m_bufferNames[ARRAY_POSITION] != 0;
}

void tqgVertexSetOGL::unlock(tqInt32, tqInt32)
{
    if (m_lockMode != LOCK_READ && usesBuffers() && tqgExtensionEntryPoints.glBufferDataARB)
    {
        const GLenum dynamicUsage = m_dynamic ? GL_DYNAMIC_DRAW_ARB : GL_STATIC_DRAW_ARB;
        struct Upload
        {
            tqInt32 m_array;
            GLenum m_usage;
        };
        // The dynamic flag reaches only positions, normals and the two extra vector sets; colors,
        // texture coordinates and blend data get the static hint even in a dynamic set.
        const Upload uploads[] = {
            {ARRAY_POSITION, dynamicUsage},
            {ARRAY_NORMAL, dynamicUsage},
            {ARRAY_COLOR, GL_STATIC_DRAW_ARB},
            {ARRAY_TEXCOORD0, GL_STATIC_DRAW_ARB},
            {ARRAY_TEXCOORD0 + 1, GL_STATIC_DRAW_ARB},
            {ARRAY_TEXCOORD0 + 2, GL_STATIC_DRAW_ARB},
            {ARRAY_TEXCOORD0 + 3, GL_STATIC_DRAW_ARB},
            {ARRAY_EXTRA0, dynamicUsage},
            {ARRAY_EXTRA1, dynamicUsage},
            {ARRAY_BLEND_WEIGHTS, GL_STATIC_DRAW_ARB},
            {ARRAY_BLEND_INDICES, GL_STATIC_DRAW_ARB},
        };
        for (const Upload& upload : uploads)
        {
            // A name of 0 means that the set has no such array.
            if (m_bufferNames[upload.m_array] == 0)
            {
                continue;
            }
            const tqInt32 component = componentOf(upload.m_array);
            // The whole run is sent whatever range was locked, without the padding that rounds up
            // its size: three two-float texture coordinates send 24 bytes of a 32-byte run.
            const GLsizeiptrARB bytes =
                GLsizeiptrARB(getElementSize(m_componentType[component])) * GLsizeiptrARB(m_numVertices);
            tqgExtensionEntryPoints.glBindBufferARB(GL_ARRAY_BUFFER_ARB, m_bufferNames[upload.m_array]);
            tqgExtensionEntryPoints.glBufferDataARB(GL_ARRAY_BUFFER_ARB, bytes, m_arrays[upload.m_array],
                                                    upload.m_usage);
        }
        // Left bound, a buffer would turn the next client-memory pointer of other drawing into an offset.
        tqgExtensionEntryPoints.glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
    }
    m_lockedData = nullptr;
    m_lockMode = 0;
}

// With buffers this has a side effect: the array's buffer stays bound. OpenGL ties a client array
// to the buffer bound when its pointer is set, so the pointer call must follow before source is
// called for another array. pointArrays unbinds at the end.
const void* tqgVertexSetOGL::source(tqInt32 array)
{
    if (usesBuffers())
    {
        tqgExtensionEntryPoints.glBindBufferARB(GL_ARRAY_BUFFER_ARB, m_bufferNames[array]);
        return nullptr;
    }
    return m_arrays[array];
}

void tqgVertexSetOGL::bindTexCoordArray(tqInt32 unit, tqInt32 array, tqInt32 numUnits, tqBool enable)
{
    if (unit >= numUnits)
    {
        return;
    }
    const tqInt32 component = componentOf(array);
    // Comes first, because both the enable and the pointer call apply to the active client unit.
    tqgExtensionEntryPoints.glClientActiveTextureARB(GLenum(GL_TEXTURE0_ARB + unit));
    // Bytes over the size of a float give the number of coordinates: a three-float element of 12
    // bytes gives 3.
    pointTexCoords(getElementSize(m_componentType[component]) / 4, source(array), enable);
}

void tqgVertexSetOGL::bind()
{
    pointArrays(true);
}

tqBool tqgVertexSetOGL::bindInPlaceOf(tqgVertexSet* previous)
{
    tqgVertexSetOGL* other = dynamic_cast<tqgVertexSetOGL*>(previous);
    // Which client arrays bind enables, and on which units, follows from which arrays there are alone;
    // the previous set's are taken as they were when it was bound.
    if (other == nullptr || other->m_boundArrays == 0 || other->m_boundArrays != presentArrays())
    {
        return false;
    }
    // The previous set gives up its record because its pointers are about to be replaced. Clearing
    // it before pointArrays also lets a set take its own place, since pointArrays then writes the
    // record anew.
    other->m_boundArrays = 0;
    pointArrays(false);
    return true;
}

tqUint32 tqgVertexSetOGL::presentArrays() const
{
    tqUint32 present = 0;
    for (tqInt32 array = 0; array < NUM_ARRAYS; ++array)
    {
        present |= m_arrays[array] != nullptr ? 1u << array : 0u;
    }
    // Without positions bind sends nothing.
    return m_arrays[ARRAY_POSITION] != nullptr ? present : 0u;
}

void tqgVertexSetOGL::pointArrays(tqBool enable)
{
    // Recorded before the early return, so a set without positions is marked as not bound.
    m_boundArrays = presentArrays();
    if (m_arrays[ARRAY_POSITION] == nullptr)
    {
        return;
    }
    if (enable)
    {
        glEnableClientState(GL_VERTEX_ARRAY);
    }
    // Three floats are read at a stride of 16 bytes, which skips the fourth float stored with each
    // position; normals work the same way.
    glVertexPointer(3, GL_FLOAT, 16, source(ARRAY_POSITION));
    if (m_arrays[ARRAY_NORMAL] != nullptr)
    {
        if (enable)
        {
            glEnableClientState(GL_NORMAL_ARRAY);
        }
        glNormalPointer(GL_FLOAT, 16, source(ARRAY_NORMAL));
    }
    if (m_arrays[ARRAY_COLOR] != nullptr)
    {
        if (enable)
        {
            glEnableClientState(GL_COLOR_ARRAY);
        }
        glColorPointer(4, GL_FLOAT, 0, source(ARRAY_COLOR));
    }
    // Set 0 goes to unit 0 without selecting it, so it also works where glClientActiveTextureARB
    // is absent. The arrays handled below need that function and are left out without it.
    if (m_arrays[ARRAY_TEXCOORD0] != nullptr)
    {
        pointTexCoords(2, source(ARRAY_TEXCOORD0), enable);
    }
    if (tqgExtensionEntryPoints.glClientActiveTextureARB)
    {
        const tqInt32 numUnits = tqgOGLTexCoordUnits();
        // next is the first unit free after the arrays placed so far. With texture set 0 alone,
        // the extra sets take units 3 and 4 and the blend data 5 and 6; with all four texture
        // sets, they take 4 and 5, then 6 and 7. The choice depends on the arrays present and on
        // nothing else, which bindInPlaceOf relies on.
        tqInt32 next = 0;
        for (tqInt32 set = 1; set < 4; ++set)
        {
            if (m_arrays[ARRAY_TEXCOORD0 + set] != nullptr)
            {
                bindTexCoordArray(set, ARRAY_TEXCOORD0 + set, numUnits, enable);
                next = set + 1;
            }
        }
        // Either extra set starts past unit 0, which texture set 0 may hold.
        if (m_arrays[ARRAY_EXTRA0] != nullptr || m_arrays[ARRAY_EXTRA1] != nullptr)
        {
            next = next > FIRST_EXTRA_UNIT ? next : tqInt32(FIRST_EXTRA_UNIT);
            for (tqInt32 array = ARRAY_EXTRA0; array <= ARRAY_EXTRA1; ++array)
            {
                if (m_arrays[array] != nullptr)
                {
                    bindTexCoordArray(next++, array, numUnits, enable);
                }
            }
        }
        // Weights and indices go together: a set with just one of them sends neither.
        if (m_arrays[ARRAY_BLEND_WEIGHTS] != nullptr && m_arrays[ARRAY_BLEND_INDICES] != nullptr)
        {
            next = next > FIRST_BLEND_UNIT ? next : tqInt32(FIRST_BLEND_UNIT);
            bindTexCoordArray(next, ARRAY_BLEND_WEIGHTS, numUnits, enable);
            bindTexCoordArray(next + 1, ARRAY_BLEND_INDICES, numUnits, enable);
        }
        tqgExtensionEntryPoints.glClientActiveTextureARB(GL_TEXTURE0_ARB);
    }
    if (usesBuffers())
    {
        tqgExtensionEntryPoints.glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
    }
}

// Switches off every client array that bind can enable, without looking at what this set holds.
// Unit 0 is handled by the plain calls, the rest by the loop. Unit 7 is the highest bind can
// reach, hence the limit of 8; giving bind more units means raising it.
void tqgVertexSetOGL::unbind()
{
    m_boundArrays = 0;
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    if (tqgExtensionEntryPoints.glClientActiveTextureARB)
    {
        const tqInt32 numUnits = tqgOGLTexCoordUnits();
        for (tqInt32 unit = 1; unit < 8 && unit < numUnits; ++unit)
        {
            tqgExtensionEntryPoints.glClientActiveTextureARB(GLenum(GL_TEXTURE0_ARB + unit));
            glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        }
        tqgExtensionEntryPoints.glClientActiveTextureARB(GL_TEXTURE0_ARB);
    }
}
