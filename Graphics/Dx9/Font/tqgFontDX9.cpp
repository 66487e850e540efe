/*
 * Turns a text into textured quads in a temporary block and draws them straight from memory in one
 * call. The pen starts at the given position, moves right by one character width per glyph and
 * goes back to the left edge, one line down, at a newline. Empty and null texts return before any
 * state is touched.
 */
#include "Graphics/Dx9/Font/tqgFontDX9.h"

#include <algorithm>
#include <cstring>

#include "Common/Base/Memory/tqMemoryClasses.h"
#include "Common/Base/Memory/tqThreadMemory.h"
#include "Graphics/Dx9/DisplayContext/tqgDisplayContextDX9.h"
#include "Graphics/Dx9/Util/tqgDX9Color.h"

namespace
{
// Field order and sizes must match TEXT_FVF: 12 bytes of position, 4 of colour and 8 of texture
// coordinates.
struct TextVertex
{
    float x, y, z;
    tqUint32 color;
    float u, v;
};
static_assert(sizeof(TextVertex) == 24, "the device reads 24 bytes a vertex");

// In front of the depth of whatever the text is drawn over.
constexpr float TEXT_DEPTH = -0.001f;
} // namespace

tqgFont* tqgFontDX9::create()
{
    return new tqgFontDX9();
}

void tqgFontDX9::drawText(tqgDisplayContext* context, const char* text, float x, float y,
                          const float colour[4])
{
    const size_t length = text != nullptr ? std::strlen(text) : 0;
    if (length == 0)
    {
        return;
    }
    tqgDisplayContextDX9* dx9 = tqgDX9Context(context);
    // Drawing from user memory leaves the device's stream 0 unset, so the context must not go on
    // taking a vertex set as bound.
    context->setCurrentVertexSet(nullptr);
    // Room for the characters that can be drawn, not for the whole text.
    const tqInt32 characters = tqInt32(std::min(length, size_t(MAX_CHARACTERS)));
    // At the limit this is 4096 * 6 * 24 = 589824 bytes.
    const tqInt32 bytes = characters * 6 * tqInt32(sizeof(TextVertex));
    tqThreadMemory& memory = tqThreadMemory::getInstance();
    TextVertex* block = static_cast<TextVertex*>(memory.allocate(bytes, TQ_MEMORY_CLASS_GRAPHICS));
    if (block == nullptr)
    {
        return;
    }
    if (m_texture != nullptr)
    {
        context->setSoleTexture(m_texture, 1);
    }
    const tqUint32 c = tqgColorToARGB(colour);
    const float w = m_charWidth;
    const float h = m_charHeight;
    float cx = x;
    float cy = y;
    tqInt32 written = 0;
    // Newlines write no vertices, so the bound counts glyphs: "ab\nc" reserves 24 vertices and
    // fills 18.
    for (size_t i = 0; i < length && written < characters * 6; ++i)
    {
        if (text[i] == '\n')
        {
            cx = x;
            cy -= h;
            continue;
        }
        float u0, v0, u1, v1;
        getGlyphUV(text[i], &u0, &v0, &u1, &v1);
        const TextVertex lowerLeft = {cx, cy, TEXT_DEPTH, c, u0, v0};
        const TextVertex lowerRight = {cx + w, cy, TEXT_DEPTH, c, u1, v0};
        const TextVertex upperLeft = {cx, cy + h, TEXT_DEPTH, c, u0, v1};
        const TextVertex upperRight = {cx + w, cy + h, TEXT_DEPTH, c, u1, v1};
        // The two triangles share the diagonal from lower right to upper left and wind the same
        // way.
        const TextVertex quad[6] = {lowerLeft, lowerRight, upperLeft, upperLeft, lowerRight, upperRight};
        std::memcpy(block + written, quad, sizeof(quad));
        written += 6;
        cx += w;
    }
    const tqUint32 triangles = tqUint32(written / 3);
    // A text made up of newlines alone has nothing to draw and leaves the render states untouched.
    if (triangles >= 2)
    {
        IDirect3DDevice9* device = dx9->getDevice();
        device->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1);
        device->SetRenderState(D3DRS_LIGHTING, 0);
        context->setCurrentVertexShader(nullptr);
        context->setCurrentPixelShader(nullptr);
        device->SetFVF(TEXT_FVF);
        device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, triangles, block, sizeof(TextVertex));
        if ((context->m_stateBits & tqgDisplayContext::STATE_LIGHTING) != 0)
        {
            device->SetRenderState(D3DRS_LIGHTING, 1);
        }
    }
    // The device has taken its copy of the vertices by the time the draw call returns, so the
    // block can go.
    memory.deallocate(block);
}
