// The Direct3D 9 window's device list: which display modes qualify, their order and bounds, the device
// types and their behaviour, the adapter preference of the flags, why the reference device was taken,
// and the depth format search.

#include <string>
#include <vector>

#include "Dx9/Support/tqgDX9WindowTestUtil.h"

namespace
{
// Runs the window's search for adapters, devices and modes against scripted Direct3D answers and
// checks the list that comes out. A test shapes a script, build hands it to a new window, and the
// test then reads the window's adapter array, the recorded calls or the message boxes. The helpers
// device and modes read from the current m_window, so they need a preceding build. The script and
// the log are shared state outside the window, which is why tests clear the log or the boxes
// before counting.
typedef tqgWindowDX9PC W;

class WindowDeviceListTest : public tqgDX9WindowTest
{
protected:
    // The script is put in place before the Direct3D object is created, and the list is built
    // straight away without opening a device. Each call overwrites m_window without releasing it,
    // so a test that builds more than once releases the earlier window first. The result is the
    // list's own code, which lets tests expect failures as well.
    HRESULT build(const tqgDX9RecordingScript& script, tqUint32 width, tqUint32 height, tqUint32 flags)
    {
        tqgDX9RecordingDirect3D::currentScript() = script;
        m_window = new tqgWindowDX9PC();
        m_window->m_direct3D = tqgDX9RecordingDirect3DCreate9(D3D_SDK_VERSION);
        return m_window->buildDeviceList(width, height, flags);
    }
    const W::Device& device(tqUint32 adapter, tqUint32 index) const
    {
        return m_window->m_adapters[tqInt32(adapter)].devices[index];
    }
    // "WxH:format" of each mode of a device.
    std::vector<std::string> modes(tqUint32 adapter, tqUint32 index) const
    {
        std::vector<std::string> out;
        const W::Device& d = device(adapter, index);
        for (tqUint32 i = 0; i < d.modeCount; ++i)
        {
            // The format appears as its decimal number, so an 800 by 600 mode in D3DFMT_X8R8G8B8
            // reads "800x600:22". The refresh rate is left out.
            out.push_back(std::to_string(d.modes[i].width) + "x" + std::to_string(d.modes[i].height) + ":" +
                          std::to_string(d.modes[i].format));
        }
        return out;
    }
};

// Replaces the modes of the first adapter and keeps the other answers of the standard script.
tqgDX9RecordingScript withModes(const std::vector<D3DDISPLAYMODE>& modes)
{
    tqgDX9RecordingScript script = tqgDX9RecordingScript::standard();
    script.adapters[0].modes = modes;
    return script;
}

TEST_F(WindowDeviceListTest, WindowedModesAreAtLeastTheSizeFullScreenOnesExactlyItSortedFormatDownSizeUp)
{
    const D3DFORMAT X = D3DFMT_X8R8G8B8; // 22
    const D3DFORMAT R = D3DFMT_R5G6B5;   // 23
    struct Row
    {
        const char* name;
        std::vector<D3DDISPLAYMODE> modes;
        tqBool everyFormat;
        tqUint32 flags;
        std::vector<std::string> expected;
    };
    // In the first row seven modes go in and four come out: 640x480 is too small, 800x480 fails on
    // height alone, and 800x600 at 75 Hz repeats the size and format of the one at 60 Hz. In the
    // last row 800x768 stands before 1024x600, which shows that width is compared before height,
    // and format 23 precedes 22 whatever the size.
    const std::vector<Row> rows = {
        {"windowed: at least 800x600, a repeat at another rate once",
         {{1280, 1024, 60, X},
          {640, 480, 60, X},
          {800, 600, 60, X},
          {800, 600, 75, X},
          {1024, 768, 60, X},
          {800, 480, 60, X},
          {1024, 600, 60, X}},
         false,
         5,
         {"800x600:22", "1024x600:22", "1024x768:22", "1280x1024:22"}},
        {"full screen: exactly 800x600",
         {{1280, 1024, 60, X}, {800, 600, 60, X}, {1024, 768, 60, X}},
         false,
         5 | W::FLAG_FULLSCREEN,
         {"800x600:22"}},
        {"two formats: the higher first, then width and height up",
         {{1024, 768, 60, X}, {800, 600, 60, R}, {1024, 600, 60, R}, {800, 600, 60, X}, {800, 768, 60, R}},
         true,
         5,
         {"800x600:23", "800x768:23", "1024x600:23", "800x600:22", "1024x768:22"}},
    };
    for (const Row& row : rows)
    {
        tqgDX9RecordingScript script = withModes(row.modes);
        script.modesOfEveryFormat = row.everyFormat;
        ASSERT_EQ(build(script, 800, 600, row.flags), D3D_OK) << row.name;
        EXPECT_EQ(modes(0, 0), row.expected) << row.name;
        // Released and cleared within the loop because the next build stores a new window in the
        // same member.
        m_window->removeReference();
        m_window = nullptr;
    }
}

TEST_F(WindowDeviceListTest, OneHundredModesAndTwentyFormatsAreKeptOfMore)
{
    std::vector<D3DDISPLAYMODE> many;
    for (tqUint32 i = 0; i < 130; ++i)
    {
        // Widths run from 1000 to 1129 and all exceed the requested 640x480, so the size test
        // drops none of them. With a limit of 100 the last one kept is number 99, width 1099.
        many.push_back({1000 + i, 1000, 60, D3DFMT_X8R8G8B8});
    }
    ASSERT_EQ(build(withModes(many), 640, 480, 5), D3D_OK);
    EXPECT_EQ(device(0, 0).modeCount, 100u);
    EXPECT_EQ(device(0, 0).modes[99].width, 1099u);
    m_window->removeReference();
    m_window = nullptr;

    // The desktop format and 24 more, one mode each: the list holds the desktop's and the first 19.
    std::vector<D3DDISPLAYMODE> formats;
    for (tqUint32 i = 0; i < 24; ++i)
    {
        // The made-up format numbers 100 to 123 differ from each other and from the desktop
        // format, so each mode adds a format to the list.
        formats.push_back({1024, 768, 60, D3DFORMAT(100 + i)});
    }
    tqgDX9RecordingScript script = withModes(formats);
    script.modesOfEveryFormat = true;
    // The calls of the first build would otherwise be counted among the checks below.
    tqgRecordingLog::clear();
    ASSERT_EQ(build(script, 640, 480, 5), D3D_OK);
    int halChecks = 0;
    for (const std::string& line : callsOf({"CheckDeviceType"}))
    {
        // The prefix selects adapter 0 and device type 1, which is the HAL, so checks of the
        // reference device are not counted.
        halChecks += line.find("CheckDeviceType(0,1,") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(halChecks, 20);
    // Twenty formats are checked, but the desktop's own has no mode here, which leaves 19. The
    // kept numbers are 100 to 118, and as higher formats sort first, 118 leads.
    EXPECT_EQ(device(0, 0).modeCount, 19u);
    EXPECT_EQ(device(0, 0).modes[0].format, D3DFORMAT(118));
}

TEST_F(WindowDeviceListTest, HalComesBeforeRefWithMixedProcessingOnlyWhenItTransformsAndLights)
{
    tqgDX9RecordingScript script = tqgDX9RecordingScript::standard();
    // With no capability bits the reference device lacks hardware transform and lighting, so it
    // must fall to software processing, while the HAL keeps the standard capabilities and gets
    // mixed processing.
    script.adapters[0].refCaps.DevCaps = 0;
    ASSERT_EQ(build(script, 640, 480, 5), D3D_OK);
    // Must hold before device(0, 1) is read further down.
    ASSERT_EQ(m_window->m_adapters[0].deviceCount, 2u);
    EXPECT_EQ(device(0, 0).deviceType, D3DDEVTYPE_HAL);
    EXPECT_STREQ(device(0, 0).description, "HAL");
    EXPECT_EQ(device(0, 0).modes[0].behaviourFlags, D3DCREATE_MIXED_VERTEXPROCESSING);
    EXPECT_EQ(device(0, 1).deviceType, D3DDEVTYPE_REF);
    EXPECT_STREQ(device(0, 1).description, "REF");
    EXPECT_EQ(device(0, 1).modes[0].behaviourFlags, D3DCREATE_SOFTWARE_VERTEXPROCESSING);
    // 640x480 is a mode of the size: the current one; windowed in the desktop format.
    EXPECT_EQ(device(0, 0).currentMode, 0u);
    EXPECT_EQ(device(0, 0).windowed, 1u);
    EXPECT_EQ(device(0, 0).canDoWindowed, 1u);
    EXPECT_EQ(m_window->m_adapters[0].currentDevice, 0u);
    EXPECT_TRUE(m_desktop.m_boxes.empty());
}

TEST_F(WindowDeviceListTest, ThePreferenceBitsChooseAnAdapterThatExists)
{
    // Bits 0x04, 0x08, 0x10 and 0x20 ask for adapters 0 to 3. With 0x08 and 0x20 both set the
    // lower one wins, giving adapter 1. A wish for adapter 3 among two falls back to 0, and so
    // does 0x01, which carries none of these bits.
    const struct
    {
        tqUint32 adapters;
        tqUint32 flags;
        tqUint32 expected;
    } rows[] = {{4, 0x04, 0},        {4, 0x08, 1}, {4, 0x10, 2}, {4, 0x20, 3},
                {4, 0x08 | 0x20, 1}, {2, 0x20, 0}, {3, 0x01, 0}};
    for (const auto& row : rows)
    {
        tqgDX9RecordingScript script = tqgDX9RecordingScript::standard();
        // The adapters are copies of the first, so the choice can depend on nothing but the flags
        // and the index.
        script.adapters.resize(row.adapters, script.adapters[0]);
        ASSERT_EQ(build(script, 640, 480, row.flags), D3D_OK);
        EXPECT_EQ(m_window->m_adapterIndex, row.expected) << "flags " << row.flags;
        EXPECT_EQ(m_window->m_usableAdapterCount, row.adapters);
        m_window->removeReference();
        m_window = nullptr;
    }
}

TEST_F(WindowDeviceListTest, TakingTheReferenceDeviceSaysWhyAndFailuresHaveTheirCodes)
{
    const D3DFORMAT X = D3DFMT_X8R8G8B8;
    const D3DFORMAT R = D3DFMT_R5G6B5;
    struct Row
    {
        const char* name;
        // Whether the HAL passes the type check and the depth check of a format.
        std::function<bool(D3DFORMAT)> halType;
        std::function<bool(D3DFORMAT)> halDepth;
        std::function<bool(D3DFORMAT)> refType;
        HRESULT result;
        HRESULT warning; // 0: no box
    };
    const auto all = [](D3DFORMAT) { return true; };
    const auto none = [](D3DFORMAT) { return false; };
    const auto desktopOnly = [X](D3DFORMAT f) { return f == X; };
    const auto notDesktop = [X](D3DFORMAT f) { return f != X; };
    // The warning tells how far the HAL got: refused for every format, accepted without a matching
    // depth format, usable only outside the desktop format, or accepted in the desktop format but
    // without depth there. When the reference device cannot serve either, the result is an error
    // code and no box appears. A windowed start needs the desktop format, so devices that work
    // only in the other one give ERROR_NO_WINDOWED_DEVICE.
    const std::vector<Row> rows = {
        {"no HAL at all", none, all, all, D3D_OK, W::ERROR_NO_HAL},
        {"a HAL without a usable mode", all, none, all, D3D_OK, W::ERROR_NO_HAL_MODE},
        {"a HAL only outside the desktop format", notDesktop, all, all, D3D_OK,
         W::ERROR_HAL_NOT_IN_DESKTOP_FORMAT},
        {"a HAL in the desktop format but without its depth", all, notDesktop, all, D3D_OK,
         W::ERROR_HAL_NOT_IN_DESKTOP_SETTINGS},
        {"the HAL", all, all, all, D3D_OK, 0},
        {"nothing at all", none, all, none, W::ERROR_NO_COMPATIBLE_DEVICES, 0},
        {"nothing in the desktop format", notDesktop, all, notDesktop, W::ERROR_NO_WINDOWED_DEVICE, 0},
        {"the REF only in the desktop format", none, all, desktopOnly, D3D_OK, W::ERROR_NO_HAL},
    };
    for (const Row& row : rows)
    {
        // One mode in each of two formats, equal in size and rate, lets the predicates tell the
        // desktop format from another without the size playing a part.
        tqgDX9RecordingScript script = withModes({{800, 600, 60, X}, {800, 600, 60, R}});
        script.modesOfEveryFormat = true;
        script.checkDeviceType = [&row](tqUint32, D3DDEVTYPE type, D3DFORMAT f, D3DFORMAT, tqInt32)
        { return (type == D3DDEVTYPE_HAL ? row.halType(f) : row.refType(f)) ? D3D_OK : D3DERR_NOTAVAILABLE; };
        // Only the HAL can be refused here. The reference device finds a depth match for any
        // format, so its fate depends on refType alone.
        script.checkDepthStencilMatch = [&row](tqUint32, D3DDEVTYPE type, D3DFORMAT f, D3DFORMAT, D3DFORMAT)
        { return type != D3DDEVTYPE_HAL || row.halDepth(f) ? D3D_OK : D3DERR_NOTAVAILABLE; };
        // The desktop outlives the window of one row, so boxes from the row before have to go.
        m_desktop.m_boxes.clear();
        EXPECT_EQ(build(script, 640, 480, 5), row.result) << row.name;
        if (row.warning == 0)
        {
            EXPECT_TRUE(m_desktop.m_boxes.empty()) << row.name;
        }
        else
        {
            ASSERT_EQ(m_desktop.m_boxes.size(), 1u) << row.name;
            EXPECT_EQ(m_desktop.m_boxes[0].text,
                      std::string(W::errorText(row.warning)) +
                          "\n\nSwitching to the reference rasterizer,\na software device that implements the "
                          "entire\nDirect3D feature set, but runs very slowly.")
                << row.name;
            EXPECT_EQ(m_desktop.m_boxes[0].icon, tqUint32(TQ_MB_ICONWARNING));
            const W::Adapter& adapter = m_window->m_adapters[0];
            EXPECT_EQ(adapter.devices[adapter.currentDevice].deviceType, D3DDEVTYPE_REF) << row.name;
        }
        m_window->removeReference();
        m_window = nullptr;
    }
}

TEST_F(WindowDeviceListTest, TheDepthSearchStartsAtTheFirstFormatTheBitsAllow)
{
    const struct
    {
        // The bits are minimums, and a stencil request moves the start: 24 bits begin at D24X8
        // without stencil and at D24S8 with 8 stencil bits.
        tqUint32 depth;
        tqUint32 stencil;
        D3DFORMAT first;
    } rows[] = {{24, 0, D3DFMT_D24X8}, {16, 0, D3DFMT_D16}, {24, 8, D3DFMT_D24S8}, {15, 1, D3DFMT_D15S1}};
    for (const auto& row : rows)
    {
        ASSERT_EQ(build(tqgDX9RecordingScript::standard(), 640, 480, 5), D3D_OK);
        // Set after the build, so they affect the direct search below and not the device list.
        // Clearing the log then makes calls[0] the first query of that search.
        m_window->m_minDepthBits = row.depth;
        m_window->m_minStencilBits = row.stencil;
        tqgRecordingLog::clear();
        D3DFORMAT found = D3DFMT_UNKNOWN;
        EXPECT_TRUE(m_window->findDepthStencilFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, found));
        EXPECT_EQ(found, row.first);
        const tqgDX9Calls calls = callsOf({"CheckDeviceFormat"});
        ASSERT_FALSE(calls.empty());
        // The text carries the depth-stencil usage, 2, the surface resource type, 1, and the
        // format in decimal, so D24X8 is found as ",0x00000002,1,77)".
        EXPECT_NE(calls[0].find(",0x00000002,1," + std::to_string(row.first) + ")"), std::string::npos)
            << calls[0];
        m_window->removeReference();
        m_window = nullptr;
    }

    // Nothing that matches: false, and the format left alone.
    tqgDX9RecordingScript refusing = tqgDX9RecordingScript::standard();
    refusing.checkDepthStencilMatch = [](tqUint32, D3DDEVTYPE, D3DFORMAT, D3DFORMAT, D3DFORMAT)
    { return D3DERR_NOTAVAILABLE; };
    // Without any depth match no device qualifies, yet the window and its Direct3D object remain,
    // so the search can still be called directly.
    EXPECT_EQ(build(refusing, 640, 480, 5), W::ERROR_NO_COMPATIBLE_DEVICES);
    // A format that is no depth format, so any write by the search would show.
    D3DFORMAT untouched = D3DFMT_A8;
    EXPECT_FALSE(m_window->findDepthStencilFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, untouched));
    EXPECT_EQ(untouched, D3DFMT_A8);
}

} // namespace
