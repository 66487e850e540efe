/*
 * Writes the counts and the camera into one fixed text with a single format call, with or without
 * a camera.
 */
#include "App/Export/tqDisplayObjectInfo.h"

#include <cinttypes>
#include <cstdio>

#include "Graphics/Common/Camera/tqgCamera.h"

std::string tqDisplayObjectInfoText(tqUint64 id, const tqDisplayObjectCounts& counts, const tqgCamera* camera)
{
    // Stands in for the three camera vectors, so the element reads below are valid when camera is
    // null.
    const float zero[3] = {0.0f, 0.0f, 0.0f};
    const float* from = camera != nullptr ? camera->m_from : zero;
    const float* to = camera != nullptr ? camera->m_to : zero;
    const float* up = camera != nullptr ? camera->m_up : zero;
    char text[1024];
    // The arguments pass through a variadic call that does not convert them to what the format
    // names, so each cast must match its specifier: uint64_t for PRIX64, int for %d, double for
    // %.3f. Text beyond the buffer would be cut, not written past it.
    std::snprintf(
        text, sizeof(text),
        "Display Object Properties (id: 0x%" PRIX64 ")\r\n%d geometries\r\n%d vertex buffers\r\n"
        "%d primitives\r\n%d vertices\r\n%d triangles\r\n\r\nCurrent Camera Properties:\r\n"
        " From [%.3f %.3f %.3f]\r\n POI [%.3f %.3f %.3f]\r\n Up [%.3f %.3f %.3f]\r\n"
        " Near [%.3f] Far [%.3f] FOV [%.3f]",
        uint64_t(id), int(counts.m_geometries), int(counts.m_vertexBuffers), int(counts.m_primitives),
        int(counts.m_vertices), int(counts.m_triangles), double(from[0]), double(from[1]), double(from[2]),
        double(to[0]), double(to[1]), double(to[2]), double(up[0]), double(up[1]), double(up[2]),
        double(camera != nullptr ? camera->m_near : 0.0f), double(camera != nullptr ? camera->m_far : 0.0f),
        double(camera != nullptr ? camera->m_fov : 0.0f));
    return text;
}
