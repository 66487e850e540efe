// Arbitrary bytes read as the geometries of a geometry command, the way the client reads them: each
// geometry that decodes is built, drawn as a wireframe and written back, and its mesh must be sound
// (every triangle names a vertex of the mesh) and its encoding as long as its size says.

#include "Tests/Base/Support/tqTestMemory.h"
#include "Common/Base/System/Io/Writer/Array/tqArrayStreamWriter.h"
#include "Lumo/Display/Util/tqTriangleGeometryUtil.h"
#include "Lumo/Display/tqDisplayGeometries.h"
#include "Lumo/Display/tqDisplaySerializeIStream.h"
#include "Lumo/Display/tqDisplaySerializeOStream.h"
#include "Lumo/Protocol/tqLumoPacketReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace
{
enum
{
    // Welding compares every pair of vertices; only small meshes are worth the time here.
    MAX_WELDED_VERTICES = 256
};

volatile tqReal g_sink;

void check(const tqDisplayGeometry& geometry)
{
    const tqTriangleGeometry* mesh = geometry.getGeometry();
    if (mesh == nullptr)
    {
        return;
    }
    if (mesh->m_vertices.getSize() > TQ_DISPLAY_GEOMETRY_MAX_ELEMENTS ||
        mesh->m_triangles.getSize() > TQ_DISPLAY_GEOMETRY_MAX_ELEMENTS)
    {
        std::abort();
    }
    for (const tqTriangleGeometry::Triangle& t : mesh->m_triangles)
    {
        if (!mesh->isTriangleValid(t))
        {
            std::abort();
        }
    }
    g_sink = tqComputeTriangleGeometryVolume(*mesh);
}

void exercise(tqDisplayGeometry& geometry)
{
    tqArray<tqVector4> points;
    geometry.getWireframeGeometry(points);
    if (points.getSize() % 2 != 0 || points.getSize() > 6 * TQ_DISPLAY_GEOMETRY_MAX_ELEMENTS)
    {
        std::abort();
    }

    // Written back before building: a built convex keeps its mesh, the other kinds write their fields.
    tqArray<char> bytes;
    tqArrayStreamWriter* writer = new tqArrayStreamWriter(&bytes, tqArrayStreamWriter::ARRAY_BORROW);
    {
        tqDisplaySerializeOStream out(writer);
        out.writeGeometry(geometry);
    }
    writer->removeReference();
    if (tqUint64(bytes.getSize()) != tqDisplaySerializeOStream::getGeometrySize(geometry))
    {
        std::abort();
    }

    check(geometry);
    geometry.buildGeometry();
    check(geometry);

    tqTriangleGeometry* mesh = geometry.getGeometry();
    if (mesh != nullptr && mesh->m_vertices.getSize() <= MAX_WELDED_VERTICES)
    {
        tqWeldTriangleGeometry(*mesh, 0.01f);
        check(geometry);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tqTestMemory memory;
    tqLumoPacketReader* reader = new tqLumoPacketReader(data, int(size));
    {
        tqDisplaySerializeIStream in(reader);
        for (;;)
        {
            tqDisplayGeometry* geometry = nullptr;
            in.readGeometry(geometry);
            if (geometry == nullptr)
            {
                break;
            }
            exercise(*geometry);
            geometry->removeReference();
        }
    }
    reader->removeReference();
    return 0;
}
