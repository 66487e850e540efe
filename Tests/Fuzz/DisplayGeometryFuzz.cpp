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
    MAX_WELDED_VERTICES = 256,
    // Shapes are built and drawn only up to this many segments (rings times segments for spheres and
    // swept shapes). The protocol allows meshes of up to a million elements, but building one costs a
    // hundred milliseconds and reaches no code that a few thousand elements do not.
    MAX_RESOLUTION = 4096
};

// The number of segments that building and drawing the shape walk, from its own fields.
tqInt64 resolution(const tqDisplayGeometry& geometry)
{
    switch (geometry.getType())
    {
    case TQ_DISPLAY_GEOMETRY_SPHERE:
    {
        const tqDisplaySphere& sphere = static_cast<const tqDisplaySphere&>(geometry);
        return tqInt64(sphere.getFirstInteger()) * sphere.getSecondInteger();
    }
    case TQ_DISPLAY_GEOMETRY_CONE:
        return static_cast<const tqDisplayCone&>(geometry).getNumSegments();
    case TQ_DISPLAY_GEOMETRY_SEMICIRCLE:
        return static_cast<const tqDisplaySemiCircle&>(geometry).getNumSegments();
    case TQ_DISPLAY_GEOMETRY_CAPSULE:
    case TQ_DISPLAY_GEOMETRY_CYLINDER:
    {
        const tqDisplaySweptShape& swept = static_cast<const tqDisplaySweptShape&>(geometry);
        return tqInt64(swept.getCircumferentialCount()) * swept.getAxialCount();
    }
    default:
        return 0;
    }
}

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
    const tqInt64 segments = resolution(geometry);
    if (segments < -MAX_RESOLUTION || segments > MAX_RESOLUTION)
    {
        return;
    }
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
    static tqTestMemory* memory = new tqTestMemory();
    (void)memory;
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
