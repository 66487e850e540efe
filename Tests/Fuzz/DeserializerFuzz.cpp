// Arbitrary bytes as a server or a movie file may send them: framed into packets and dispatched by the
// deserializer in each mode, with every handler and callback of the client present, then replayed as a
// movie; the same bytes also read as a serialized object block.

#include "Tests/Base/Support/tqTestMemory.h"
#include "Common/Base/System/Io/Reader/Memory/tqMemoryStreamReader.h"
#include "Common/Base/System/Io/Writer/Array/tqArrayStreamWriter.h"
#include "Lumo/Deserializer/tqLumoDeserializer.h"
#include "Lumo/Display/tqDisplayGeometry.h"
#include "Lumo/Handler/tqLumoCameraList.h"
#include "Lumo/Handler/tqLumoDisplayHandler.h"
#include "Lumo/Handler/tqLumoPluginHandler.h"
#include "Lumo/Protocol/tqLumoObjectBlock.h"
#include "Lumo/Protocol/tqLumoPacketFramer.h"
#include "Lumo/Protocol/tqLumoPacketReader.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace
{
// What the application's callbacks do with what they are given: look at every byte, keep nothing.
volatile tqUint32 g_sink;

// Reads up to the terminating zero, so text must not be null and a string without its terminator
// makes the loop run past the end. The volatile sink keeps the reads from being optimized away.
void touchText(const char* text)
{
    for (const char* c = text; *c != 0; ++c)
    {
        g_sink = g_sink + tqUint32(*c);
    }
}

void onAdd(const tqArray<tqDisplayGeometry*>* geometries, const tqTransform* t, tqUint64 id, tqUint32 tag,
           void*)
{
    // The coordinate is compared with zero instead of being converted: it may be any bit pattern,
    // and converting an out-of-range float to an integer is undefined.
    g_sink = g_sink + tqUint32(id) + tag + tqUint32(t->getTranslation().m_quad[0] != 0);
    tqArray<tqVector4> lines;
    for (tqDisplayGeometry* geometry : *geometries)
    {
        geometry->getWireframeGeometry(lines);
        // A geometry may arrive with its mesh, so only those without one are built. Building can
        // still leave none, hence the second test below.
        if (geometry->getGeometry() == nullptr)
        {
            geometry->buildGeometry();
        }
        if (tqTriangleGeometry* mesh = geometry->getGeometry())
        {
            g_sink = g_sink + tqUint32(mesh->m_vertices.getSize() + mesh->m_triangles.getSize());
        }
    }
    g_sink = g_sink + tqUint32(lines.getSize());
}

// Fills in the callbacks with functions that capture nothing, as they must convert to plain
// function pointers. What they read therefore goes to the global g_sink, and the user pointer
// stays unused.
void setCallbacks(tqLumoDisplayHandler& display, tqLumoPluginHandler& viewers, tqLumoCameraList& cameras,
                  tqLumoTextCallbacks& text, tqLumoListCallbacks& lists)
{
    display.m_addGeometry.m_function = &onAdd;
    display.m_updateColor.m_function = [](tqUint32 c, tqUint64 id, tqUint32, void*)
    { g_sink = g_sink + c + tqUint32(id); };
    display.m_updateTransform.m_function = [](const tqTransform* t, tqUint64, tqUint32, void*)
    { g_sink = g_sink + tqUint32(t->getRotation().m_cols[0].m_quad[0] != 0); };
    display.m_removeGeometry.m_function = [](tqUint64 id, tqUint32, void*)
    { g_sink = g_sink + tqUint32(id); };
    display.m_showGeometry.m_function = [](tqUint64 id, void*) { g_sink = g_sink + tqUint32(id); };
    display.m_hideGeometry.m_function = [](tqUint64 id, void*) { g_sink = g_sink + tqUint32(id); };
    display.m_immPoint.m_function = [](const tqLumoImmPoint* p, tqUint32, void*)
    { g_sink = g_sink + p->m_color; };
    display.m_immLine.m_function = [](const tqLumoImmLine* l, tqUint32, void*)
    { g_sink = g_sink + l->m_color; };
    // This callback receives the name as its own and must delete it. The camera callbacks below
    // only read their names and must not.
    viewers.m_registered.m_function = [](char* name, tqUint32, void*)
    {
        touchText(name);
        delete[] name;
    };
    viewers.m_active.m_function = [](tqUint32 id, void*) { g_sink = g_sink + id; };
    cameras.m_added.m_function = [](const char* name, void*) { touchText(name); };
    cameras.m_updated.m_function = [](tqLumoCameraInfo* c, void*) { touchText(c->m_name); };
    text.m_text.m_function = [](const char* t, tqUint32, void*) { touchText(t); };
    text.m_3dText.m_function = [](const char* t, tqUint32, const tqReal*, void*) { touchText(t); };
    // The two arrays run in parallel, one id for each text at the same index. The strings belong
    // to the callback and are deleted here, while the arrays themselves are left alone.
    lists.m_namedIdList.m_function = [](const tqArray<char*>* texts, const tqArray<tqUint32>* ids)
    {
        for (tqInt32 i = 0; i < texts->getSize(); ++i)
        {
            touchText((*texts)[i]);
            g_sink = g_sink + (*ids)[i];
            delete[](*texts)[i];
        }
    };
    lists.m_structuredRecord.m_function = [](const tqArray<tqUint32>* a, const tqArray<tqUint32>* b,
                                             const tqArray<tqUint32>* c, const tqArray<tqVector4>* v,
                                             const tqArray<char*>* strings, const tqArray<tqUint32>* d,
                                             const tqArray<tqUint32>* e, const tqArray<tqTransform>* t)
    {
        // The arrays are only measured. The strings are handled separately below, since they must
        // also be deleted.
        g_sink = g_sink + tqUint32(a->getSize() + b->getSize() + c->getSize() + v->getSize() + d->getSize() +
                                   e->getSize() + t->getSize());
        for (char* s : *strings)
        {
            touchText(s);
            delete[] s;
        }
    };
}

// Frames the bytes into packets and dispatches each; false once a packet refuses the server.
void dispatchAll(tqLumoDeserializer& deserializer, const char* data, int size)
{
    tqMemoryStreamReader source(data, size, tqMemoryStreamReader::MEMORY_REFERENCE);
    tqArray<char> packet;
    // Stops at the first status other than OK, such as the one for a packet cut short by the end
    // of the bytes. The packet buffer is reused, so each packet is processed before the next one
    // is read.
    while (tqLumoReadWholePacket(source, packet) == TQ_LUMO_PACKET_READ_OK)
    {
        deserializer.processPacket(packet.begin(), packet.getSize());
    }
}

// Reads the bytes as one object block with no packet framing, for a server whose pointers have the
// given width. A block that is read hands over its image, which must be given back to the thread
// memory at the end.
void objectBlock(const char* data, int size, tqInt32 bytesInPointer)
{
    tqLumoPacketReader reader(data, size);
    tqUint64 classId;
    void* image;
    tqInt32 imageSize;
    tqArray<tqLumoGlobalFixup> globals;
    tqArray<tqLumoLocalFixup> locals;
    if (tqLumoReadObjectBlock(&reader, classId, image, imageSize, globals, bytesInPointer, &locals) != 0 &&
        image != nullptr)
    {
        // Every slot that a fixup names is inside the image.
        const char* bytes = static_cast<const char*>(image);
        for (const tqLumoGlobalFixup& f : globals)
        {
            // Reading the last byte of the slot proves that the whole slot fits: an offset of 12
            // with 8-byte pointers reads byte 19.
            g_sink = g_sink + tqUint32(bytes[f.m_fromOffset + bytesInPointer - 1]);
        }
        tqThreadMemory::getInstance().deallocate(image);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The first byte is needed for the plan, and the limit of 1048576 bytes keeps the later
    // conversion to int in range.
    if (size < 1 || size > (1 << 20))
    {
        return 0;
    }
    // Made first so that it is destroyed last, after the handlers and arrays below have released
    // their blocks.
    tqTestMemory memory;
    // Bits 0 and 1 give the mode, bit 2 leaves out the writer, bit 3 leaves out the callbacks, bit
    // 4 hides a tag and bits 5 to 7 say which. For example 0x51 means mode 1, writer and callbacks
    // present, tag 2 hidden.
    const tqUint8 plan = data[0];
    const char* bytes = reinterpret_cast<const char*>(data + 1);
    const int n = int(size - 1);

    tqArray<char> sent;
    tqArrayStreamWriter sendWriter(&sent, tqArrayStreamWriter::ARRAY_BORROW);
    // The writer collects in sent whatever the handler sends. Both are declared earlier, so they
    // outlive the handler that points to them.
    tqLumoPluginHandler viewers((plan & 4) != 0 ? nullptr : &sendWriter);
    tqLumoDisplayHandler display;
    tqLumoCameraList cameras;
    tqLumoTextCallbacks text = {};
    tqLumoListCallbacks lists = {};
    if ((plan & 8) == 0)
    {
        // Without this call the handlers keep their initial callbacks, which puts the paths with
        // no listener under test as well.
        setCallbacks(display, viewers, cameras, text, lists);
    }
    {
        // The inner block ends the deserializer's life before the object blocks are read and while
        // its handlers still exist.
        tqLumoDeserializer deserializer(&viewers, &display, nullptr, nullptr, &cameras, &text, nullptr,
                                        &lists);
        const tqUint32 mode = plan & 3;
        deserializer.m_mode = mode;
        if ((plan & 0x10) != 0)
        {
            deserializer.setTagHidden(plan >> 5, true);
        }
        dispatchAll(deserializer, bytes, n);
        if (mode == tqLumoDeserializer::MODE_MOVIE_INDEXING)
        {
            // The indexing pass is over: play the same bytes back and move through the records.
            const tqInt32 frames = deserializer.m_frameCount;
            deserializer.m_mode = tqLumoDeserializer::MODE_MOVIE_PLAYBACK;
            deserializer.m_frameCount = 0;
            // The three calls go from the start to the end, back again, and from the middle to one
            // past the end. With 5 frames they are (0, 5), (5, 0) and (2, 6).
            deserializer.replayFrames(0, frames);
            deserializer.replayFrames(frames, 0);
            deserializer.replayFrames(frames / 2, frames + 1);
            // The same bytes go through once more, now in playback mode and after the frame
            // position has been moved about.
            dispatchAll(deserializer, bytes, n);
        }
    }
    // The same bytes are read for both pointer widths, as the width changes how far each fixup
    // slot reaches.
    objectBlock(bytes, n, 4);
    objectBlock(bytes, n, 8);
    return 0;
}
