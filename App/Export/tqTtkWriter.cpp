/*
 * Writes a display object as a text file of vertices, triangles and one transform. All face sets
 * are first gathered into one vertex list and one corner list; only then is a temporary file
 * written in the fixed order vertices, triangles, transform, and committed if the stream is still
 * good.
 */
#include "App/Export/tqTtkWriter.h"

#include <vector>

#include "App/Export/tqDisplayObjectGeometry.h"
#include "Common/Base/System/Io/FileSystem/tqFileReplacement.h"
#include "Common/Base/System/Io/OStream/tqOstream.h"
#include "Graphics/Common/DisplayObject/tqgDisplayObject.h"
#include "Graphics/Common/FaceSet/tqgFaceSet.h"

namespace
{
void writeVertices(tqOstream& out, const std::vector<tqExportVertex>& vertices)
{
    out.printf("%i\n", int(vertices.size()));
    for (const tqExportVertex& vertex : vertices)
    {
        out.printf("%f %f %f \r\n", double(vertex.m_position[0]), double(vertex.m_position[1]),
                   double(vertex.m_position[2]));
    }
}

void writeTriangles(tqOstream& out, const std::vector<tqUint32>& corners)
{
    // Division and loop both ignore an incomplete last triple, so the count matches the lines: 7
    // corners give 2 triangles.
    out.printf("%i\n", int(corners.size() / 3));
    for (size_t i = 0; i + 2 < corners.size(); i += 3)
    {
        out.printf("3 %i %i %i \r\n", int(corners[i]), int(corners[i + 1]), int(corners[i + 2]));
    }
}

void writeTransform(tqOstream& out, const float transform[16])
{
    for (int i = 0; i < 16; ++i)
    {
        out.printf(i == 0 ? "%f" : " %f", double(transform[i]));
    }
    out.printf("\r\n");
}
} // namespace

int WriteTtkFile(const tqgDisplayObject* object, const char* fileName, bool quiet,
                 const tqExportWarning& warn, tqFileRefusal* refusal)
{
    if (object == nullptr || fileName == nullptr)
    {
        return 1;
    }
    // Vertex numbers of a face set count from the vertices listed before it, so a vertex set that two
    // face sets share is listed twice.
    std::vector<tqExportVertex> vertices;
    std::vector<tqUint32> corners;
    tqForEachExportFaceSet(*object,
                           [&](tqgFaceSet& faceSet, tqgMaterial*)
                           {
                               // Has to run before the vertices are appended, since the base is
                               // the current list size.
                               tqAppendExportTriangles(faceSet, tqUint32(vertices.size()), corners);
                               tqAppendExportVertices(faceSet, vertices);
                           });
    // Checked before any file work, so an object without vertices leaves an existing file alone.
    if (vertices.empty())
    {
        // Calling an empty std::function throws, hence the test of warn.
        if (!quiet && warn)
        {
            warn("Cannot find vertices to output.");
        }
        return 1;
    }
    tqFileReplacement replacement(fileName);
    if (replacement.getRefusal().isRefused())
    {
        if (refusal != nullptr)
        {
            *refusal = replacement.getRefusal();
        }
        return 1;
    }
    tqOstream* out = new tqOstream(replacement.getTemporaryPath());
    tqBool ok = out->isOk();
    if (ok)
    {
        writeVertices(*out, vertices);
        writeTriangles(*out, corners);
        writeTransform(*out, object->m_transform);
        // Flushed before the last check so that errors in buffered output count too.
        out->flush();
        ok = out->isOk();
    }
    out->removeReference(); // closes the file
    // Commit is skipped after a failed write.
    ok = ok && replacement.commit() == TQ_SUCCESS;
    return ok ? 0 : 1;
}
