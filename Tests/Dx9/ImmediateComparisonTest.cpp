// The same immediate drawing through the core on the recording back end (the calls the OpenGL back end
// receives) and on this back end over the recording device: the axes, the window's viewport borders,
// an untextured sky box and viewports made current give the same state changes, world matrices and
// immediate vertices (position, colour, normal, texture coordinate) in the same order.
//
// The recording side is read from the core's calls, with a matrix stack of the test's own; the device
// side from the render states, world transforms and vertex bytes the device received.

#include "Dx9/Support/tqgDX9TestUtil.h"
#include "Graphics/Common/Camera/tqgCamera.h"
#include "Graphics/Common/SkyBox/tqgSkyBox.h"
#include "Graphics/Common/Viewport/tqgViewport.h"
#include "Graphics/Dx9/DisplayContext/tqgDisplayContextDX9.h"
#include "Graphics/Dx9/Window/tqgWindowDX9.h"
#include "Graphics/Support/tqgGraphicsTestUtil.h"
#include "Tests/Graphics/Recording/tqgRecordingBackEnd.h"
#include "Tests/Graphics/Recording/tqgRecordingDisplayContext.h"
#include "Tests/Graphics/Recording/tqgRecordingWindow.h"

namespace
{
typedef tqgDisplayContext C;
typedef std::vector<float> Matrix;

// The common form both sides are converted to. The fields are filled by position in brace lists,
// so a change of their order must be carried into both conversions.
struct Vertex
{
    float position[3];
    float normal[3];
    tqUint32 colour;
    float uv[2];
};

// What both sides are reduced to: state changes as "<state>=<0|1>", and draws with the world matrix
// and the vertices of each.
struct Drawing
{
    // Each "draw" event belongs to the entry at the same position in worlds and vertices, so the
    // three lists must be appended to together.
    std::vector<std::string> events;
    std::vector<Matrix> worlds;
    std::vector<std::vector<Vertex>> vertices;
};

// Runs parallel to STATE_BITS. The number passed to either note is an index into both, so an entry
// added to one needs its partner at the same place in the other.
const char* const STATE_NAMES[] = {"lighting",   "texture", "blending", "depthTest",
                                   "depthWrite", "cull",    "wireframe"};
const tqUint16 STATE_BITS[] = {C::STATE_LIGHTING,   C::STATE_TEXTURE_2D,  C::STATE_BLENDING,
                               C::STATE_DEPTH_TEST, C::STATE_DEPTH_WRITE, C::STATE_CULL_FACE,
                               C::STATE_WIREFRAME};

Matrix identity()
{
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

// a b, column-major: b acts first.
Matrix product(const Matrix& a, const float* b)
{
    Matrix out(16, 0.0f);
    for (int c = 0; c < 4; ++c)
    {
        for (int r = 0; r < 4; ++r)
        {
            for (int k = 0; k < 4; ++k)
            {
                // Element 4 * c + r is column c, row r, so a translation sits in elements 12 to
                // 14, as in the matrices OpenGL takes.
                out[4 * c + r] += a[4 * k + r] * b[4 * c + k];
            }
        }
    }
    return out;
}

tqUint32 channel(float v)
{
    // Truncates like the packed colours it is compared with, so 0.5 becomes 127. Rounding would
    // give 128.
    return tqUint32(v * 255.0f) & 0xFF; // the test's colours lie in 0 to 1
}

// The recording back end's context, with the core's calls also kept as a drawing.
class ProbeContext : public tqgRecordingDisplayContext
{
public:
    explicit ProbeContext(tqgWindow* owner) : tqgRecordingDisplayContext(owner)
    {
        // The stack starts with one identity and never becomes empty, which keeps back() valid
        // everywhere below.
        m_stack.push_back(identity());
    }
    void start()
    {
        // Changes are judged from the bits in force at this moment, so setting up before start
        // leaves no events. The matrix stack and the current colour, normal and texture coordinate
        // are kept.
        m_shown = m_stateBits;
        m_drawing = Drawing();
    }

    void setLightingEnabled(tqBool on) override
    {
        // Each override calls the base first and then records the change. The number is the
        // state's index in STATE_NAMES.
        tqgRecordingDisplayContext::setLightingEnabled(on), note(0, on);
    }
    void setTexture2DEnabled(tqBool on) override
    {
        tqgRecordingDisplayContext::setTexture2DEnabled(on), note(1, on);
    }
    void setBlendEnabled(tqBool on) override { tqgRecordingDisplayContext::setBlendEnabled(on), note(2, on); }
    void setDepthTestEnabled(tqBool on) override
    {
        tqgRecordingDisplayContext::setDepthTestEnabled(on), note(3, on);
    }
    void setDepthWriteEnabled(tqBool on) override
    {
        tqgRecordingDisplayContext::setDepthWriteEnabled(on), note(4, on);
    }
    void setCullFaceEnabled(tqBool on) override
    {
        tqgRecordingDisplayContext::setCullFaceEnabled(on), note(5, on);
    }
    void setWireframeEnabled(tqBool on) override
    {
        tqgRecordingDisplayContext::setWireframeEnabled(on), note(6, on);
    }

    void pushMatrix() override
    {
        tqgRecordingDisplayContext::pushMatrix();
        m_stack.push_back(m_stack.back());
    }
    void popMatrix() override
    {
        tqgRecordingDisplayContext::popMatrix();
        if (m_stack.size() > 1)
        {
            m_stack.pop_back();
        }
        else
        {
            // Popping the last matrix resets it to identity instead of removing it.
            m_stack.back() = identity();
        }
    }
    void multMatrix(const float matrix[16]) override
    {
        tqgRecordingDisplayContext::multMatrix(matrix);
        // Multiplying on the right makes the new matrix act on a vertex before those already on
        // the stack.
        m_stack.back() = product(m_stack.back(), matrix);
    }
    void beginGroup(tqUint16 kind) override
    {
        tqgRecordingDisplayContext::beginGroup(kind);
        m_group.clear();
    }
    void setCurrentColor3(const float rgb[3]) override
    {
        tqgRecordingDisplayContext::setCurrentColor3(rgb);
        // Three-component colours are opaque. The packing is alpha, red, green, blue from the top
        // byte down, the layout of a Direct3D colour.
        m_colour = 0xFF000000u | channel(rgb[0]) << 16 | channel(rgb[1]) << 8 | channel(rgb[2]);
    }
    void setCurrentColor4(const float rgba[4]) override
    {
        tqgRecordingDisplayContext::setCurrentColor4(rgba);
        m_colour = channel(rgba[3]) << 24 | channel(rgba[0]) << 16 | channel(rgba[1]) << 8 | channel(rgba[2]);
    }
    void setCurrentColorPacked(tqUint32 argb) override
    {
        tqgRecordingDisplayContext::setCurrentColorPacked(argb);
        m_colour = argb;
    }
    void setCurrentTextureCoord(const float uv[2]) override
    {
        tqgRecordingDisplayContext::setCurrentTextureCoord(uv);
        m_uv[0] = uv[0], m_uv[1] = uv[1];
    }
    void setCurrentNormal(const float xyz[3]) override
    {
        tqgRecordingDisplayContext::setCurrentNormal(xyz);
        std::copy(xyz, xyz + 3, m_normal);
    }
    // The position completes a vertex: it takes whatever colour, normal and texture coordinate are
    // current. Those must be set beforehand, and they carry over to later vertices and groups
    // until changed.
    void setCurrentPosition(const float xyz[3]) override
    {
        tqgRecordingDisplayContext::setCurrentPosition(xyz);
        Vertex v = {
            {xyz[0], xyz[1], xyz[2]}, {m_normal[0], m_normal[1], m_normal[2]}, m_colour, {m_uv[0], m_uv[1]}};
        m_group.push_back(v);
    }
    void endGroup(tqInt32 flag) override
    {
        tqgRecordingDisplayContext::endGroup(flag);
        // A group without vertices leaves no entry at all. The matrix is the one on top of the
        // stack when the group ends.
        if (!m_group.empty())
        {
            m_drawing.events.push_back("draw");
            m_drawing.worlds.push_back(m_stack.back());
            m_drawing.vertices.push_back(m_group);
        }
        m_group.clear();
    }

    Drawing m_drawing;

private:
    // A setter runs for a changed bit, and setBlendEnabled also for a changed blend mode alone.
    void note(int state, tqBool on)
    {
        if (((m_shown & STATE_BITS[state]) != 0) != on)
        {
            m_drawing.events.push_back(std::string(STATE_NAMES[state]) + "=" + (on ? "1" : "0"));
            // The cast is needed because the bit operations widen the 16-bit value to int.
            m_shown = tqUint16(on ? (m_shown | STATE_BITS[state]) : (m_shown & ~STATE_BITS[state]));
        }
    }

    std::vector<Matrix> m_stack;
    std::vector<Vertex> m_group;
    tqUint32 m_colour = 0xFFFFFFFF;
    float m_normal[3] = {0, 0, 1};
    float m_uv[2] = {0, 0};
    tqUint16 m_shown = 0;
};

// Clearing, presenting and message handling do nothing, so the window can serve the drawing
// without a real one behind it. deviceSide gives it its device.
class TestWindow : public tqgWindowDX9
{
public:
    void clearBuffers() override {}
    void swapBuffers() override {}
    tqUint32 peekMessages(tqBool) override { return 0; }
};

// Two viewports side by side, the borders in their default colours, and a sky box of coloured faces.
void setUp(tqgWindow* window)
{
    window->m_width = 640;
    window->m_height = 480;
    window->m_clearColor[0] = 0.1f, window->m_clearColor[1] = 0.5f, window->m_clearColor[2] = 0.9f;
    // Left, top, right and bottom of each half. Together they cover the 640 by 480 window.
    const tqInt32 rects[2][4] = {{0, 0, 320, 480}, {320, 0, 640, 480}};
    for (const auto& r : rects)
    {
        tqgViewport* viewport = tqgViewport::s_create(window);
        viewport->m_x0 = r[0], viewport->m_y0 = r[1], viewport->m_x1 = r[2], viewport->m_y1 = r[3];
        viewport->m_absolute = true;
        window->appendViewport(viewport); // the window keeps the creator's reference
    }
    window->m_currentViewport = 0;
    // The second viewport draws lit, blended and culled.
    window->getViewport(1)->m_stateBits |= C::STATE_LIGHTING | C::STATE_BLENDING | C::STATE_CULL_FACE;
}

// The one script both sides run. It mixes viewport changes, nested matrices, borders and the sky
// so that state changes fall between draws, where a difference in order would show.
void draw(tqgWindow* window, tqgSkyBox* sky)
{
    C* context = window->m_displayContext;
    window->getViewport(0)->setAsCurrent(context);
    context->drawAxes(true);
    const float moved[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 1, 2, 3, 1};
    context->pushMatrix();
    context->multMatrix(moved);
    context->drawAxes(false);
    context->pushMatrix();
    // Scale 2 with translation (1, 2, 3), applied twice, gives scale 4 and translation (3, 6, 9):
    // 2 * 1 + 1, 2 * 2 + 2 and 2 * 3 + 3. The two pops below undo both levels.
    context->multMatrix(moved);
    context->drawAxes(true);
    context->popMatrix();
    context->popMatrix();
    window->drawViewportBorders();
    tqgCamera* camera = window->getViewport(0)->m_camera;
    sky->render(context, camera);
    window->getViewport(1)->setAsCurrent(context);
    context->drawAxes(true);
    window->drawViewportBorders();
    // Going back to the first viewport makes the states that the second one turned on change back,
    // so both directions are compared.
    window->getViewport(0)->setAsCurrent(context);
    context->drawAxes(false);
}

// A different colour for each face makes a face drawn in the wrong order visible in the vertex
// comparison. The caller must release the returned sky box.
tqgSkyBox* colouredSky()
{
    tqgSkyBox* sky = tqgSkyBox::s_create();
    const tqUint32 colours[6] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00, 0xFF00FFFF, 0xFFFF00FF};
    for (int f = 0; f < 6; ++f)
    {
        sky->m_faceColors[f] = colours[f];
    }
    return sky;
}

// The current normal and texture coordinate before anything is drawn are each back end's own; the
// core's drawing starts from these.
void startValues(C* context)
{
    const float normal[3] = {0.0f, 0.0f, 1.0f};
    const float uv[2] = {0.0f, 0.0f};
    context->setCurrentNormal(normal);
    context->setCurrentTextureCoord(uv);
}

// Each side builds its own window, context and sky box, runs the same draw and reduces the outcome
// to a Drawing. The test then compares the two without knowing either back end.
class ImmediateComparisonTest : public tqgDX9RecordingTest
{
protected:
    Drawing recordingSide()
    {
        tqgRecordingInit();
        tqgRecordingWindow* window = new tqgRecordingWindow();
        ProbeContext* context = new ProbeContext(window);
        tqgReplaceReference(window->m_displayContext, static_cast<C*>(context));
        // The window now holds the remaining reference, so the raw context pointer stays usable
        // until the window is released.
        context->removeReference();
        setUp(window);
        tqgSkyBox* sky = colouredSky();
        startValues(context);
        context->start();
        draw(window, sky);
        // Copied out before the window goes, since the drawing lives inside the context.
        Drawing out = context->m_drawing;
        sky->removeReference();
        window->removeReference();
        return out;
    }

    Drawing deviceSide()
    {
        EXPECT_TRUE(tqgDX9Init());
        tqgDX9RecordingDevice* device = makeDevice(640, 480);
        // This name begins the device's lines in the log, and the "device." filter below depends
        // on it.
        device->m_name.set("device");
        TestWindow* window = new TestWindow();
        // Device, capabilities and behaviour flags are filled in by hand, before s_create builds
        // the context on this window.
        window->m_d3dDevice = device;
        device->GetDeviceCaps(&window->m_deviceCaps);
        window->m_behaviourFlags = D3DCREATE_HARDWARE_VERTEXPROCESSING;
        C* context = tqgDisplayContext::s_create(window);
        tqgReplaceReference(window->m_displayContext, context);
        context->removeReference();
        setUp(window);
        tqgSkyBox* sky = colouredSky();
        startValues(context);
        tqgRecordingLog::clear();
        // Clearing the log does not clear the stored vertices, so reading starts from the number
        // already there.
        const size_t drawnBefore = device->m_drawnVertices.size();
        tqUint16 shown = context->m_stateBits;
        draw(window, sky);

        Drawing out;
        Matrix world = identity();
        size_t draws = drawnBefore;
        // The same rule as ProbeContext::note: setting a state to the value it already has records
        // nothing. Without it, repeated device calls would count as differences.
        auto note = [&](int state, tqBool on)
        {
            if (((shown & STATE_BITS[state]) != 0) != on)
            {
                out.events.push_back(std::string(STATE_NAMES[state]) + "=" + (on ? "1" : "0"));
                shown = tqUint16(on ? (shown | STATE_BITS[state]) : (shown & ~STATE_BITS[state]));
            }
        };
        // The log is replayed in order, so at each draw the world matrix and the states are those
        // the device had at that point.
        for (const std::string& line : tqgRecordingLog::take())
        {
            if (line.rfind("device.", 0) != 0)
            {
                continue;
            }
            // "device.<call>(<arguments>-><result>)"
            const std::string call = line.substr(7, line.rfind("->") - 7) + ")";
            // For example, "device.SetRenderState(137,1->0)" has become "SetRenderState(137,1)",
            // whose name ends at the parenthesis.
            const std::string name = call.substr(0, call.find('('));
            // Arguments are parsed as numbers for these four calls alone, as others may carry text
            // such as object names. The substr strips the name and both parentheses, leaving
            // "137,1" in the example.
            const std::vector<float> args =
                name == "SetRenderState" || name == "SetTransform" || name == "SetTextureStageState" ||
                        name == "DrawPrimitiveUP"
                    ? tqgDX9FloatsOf(call.substr(name.size() + 1, call.size() - name.size() - 2))
                    : std::vector<float>();
            if (name == "SetRenderState")
            {
                // The numbers come back through float, which is exact for the small state and
                // enumeration values compared here.
                const tqUint32 state = tqUint32(args[0]), value = tqUint32(args[1]);
                if (state == D3DRS_LIGHTING)
                    note(0, value != 0);
                if (state == D3DRS_ALPHABLENDENABLE)
                    note(2, value != 0);
                // Depth testing is read from the comparison function: with ALWAYS each pixel
                // passes, which counts as off.
                if (state == D3DRS_ZFUNC)
                    note(3, value != D3DCMP_ALWAYS);
                if (state == D3DRS_ZWRITEENABLE)
                    note(4, value != 0);
                if (state == D3DRS_CULLMODE)
                    note(5, value != D3DCULL_NONE);
                if (state == D3DRS_FILLMODE)
                    note(6, value == D3DFILL_WIREFRAME);
            }
            else if (name == "SetTextureStageState" && args[0] == 0 &&
                     tqUint32(args[1]) == tqUint32(D3DTSS_COLOROP))
            {
                note(1, tqUint32(args[2]) != D3DTOP_DISABLE);
            }
            else if (name == "SetTransform" && tqUint32(args[0]) == tqUint32(D3DTS_WORLD))
            {
                // The first argument names the transform. The sixteen after it are the matrix, in
                // the order the recording side keeps its own.
                world.assign(args.begin() + 1, args.end());
            }
            else if (name == "DrawPrimitiveUP")
            {
                // Each DrawPrimitiveUP line belongs to the next stored vertex block, so the
                // counter must advance once for each such line.
                const std::vector<tqUint8>& bytes = device->m_drawnVertices[draws++];
                std::vector<Vertex> vertices(bytes.size() / sizeof(tqgDX9ImmediateVertex));
                for (size_t i = 0; i < vertices.size(); ++i)
                {
                    tqgDX9ImmediateVertex v;
                    // Copied out because the byte vector is not a tqgDX9ImmediateVertex array. The
                    // fields are then regrouped into Vertex.
                    std::memcpy(&v, bytes.data() + i * sizeof(v), sizeof(v));
                    vertices[i] = {{v.position[0], v.position[1], v.position[2]},
                                   {v.normal[0], v.normal[1], v.normal[2]},
                                   v.color,
                                   {v.texCoord[0], v.texCoord[1]}};
                }
                out.events.push_back("draw");
                out.worlds.push_back(world);
                out.vertices.push_back(vertices);
            }
        }
        sky->removeReference();
        window->m_displayContext->removeReference();
        // The context is released and the pointer cleared before the window goes, so the window
        // has none left to release. The device goes last because the window still points at it.
        window->m_displayContext = nullptr;
        window->removeReference();
        device->Release();
        return out;
    }

    tqgTestMemory m_testMemory;
};

TEST_F(ImmediateComparisonTest, BothBackEndsReceiveTheSameStatesMatricesAndVertices)
{
    const Drawing recorded = recordingSide();
    const Drawing device = deviceSide();
    // Names, values and positions among the draws must all agree. The lists are compared whole, so
    // a failure prints both sequences.
    EXPECT_EQ(device.events, recorded.events);

    // A fatal check, because the loop indexes the device's lists by the recorded count. The vertex
    // counts below are guarded for the same reason.
    ASSERT_EQ(device.worlds.size(), recorded.worlds.size());
    // Five axes, two sets of borders and the two sky-box faces the camera sees.
    EXPECT_EQ(recorded.worlds.size(), 9u);
    for (size_t d = 0; d < recorded.worlds.size(); ++d)
    {
        SCOPED_TRACE("draw " + std::to_string(d));
        for (int k = 0; k < 16; ++k)
        {
            // The device's matrices went through the log as text, hence a tolerance. Its vertices
            // were copied as bytes and are held to the tighter float comparison, and colours must
            // match exactly.
            EXPECT_NEAR(device.worlds[d][k], recorded.worlds[d][k], 1e-4f) << k;
        }
        ASSERT_EQ(device.vertices[d].size(), recorded.vertices[d].size());
        for (size_t i = 0; i < recorded.vertices[d].size(); ++i)
        {
            const Vertex& a = recorded.vertices[d][i];
            const Vertex& b = device.vertices[d][i];
            EXPECT_EQ(b.colour, a.colour) << i;
            for (int k = 0; k < 3; ++k)
            {
                EXPECT_FLOAT_EQ(b.position[k], a.position[k]) << i;
                EXPECT_FLOAT_EQ(b.normal[k], a.normal[k]) << i;
            }
            EXPECT_FLOAT_EQ(b.uv[0], a.uv[0]) << i;
            EXPECT_FLOAT_EQ(b.uv[1], a.uv[1]) << i;
        }
    }
}
} // namespace
