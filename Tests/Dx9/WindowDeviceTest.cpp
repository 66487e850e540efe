// The Direct3D 9 window's start: present parameters and creation flags, the device statistics, the
// fall-back to the reference device, start-up messages through the desktop, and the system version.

#include <cstring>
#include <string>

#include "Dx9/Support/tqgDX9WindowTestUtil.h"

namespace
{
// Opens windows against the recording device and desktop and checks what a start sends to them and
// leaves in the window. Tests that need special hardware replace the current script before calling
// open, because the adapters and the result of device creation are read from it. Failures are
// followed through message boxes and the quit message in the desktop's queue. The last test works
// without a device: it swaps the version query for a scripted one and derives the shadow defaults
// from it.
typedef tqgWindowDX9PC W;

class WindowDeviceTest : public tqgDX9WindowTest
{
};

TEST_F(WindowDeviceTest, PresentParametersFollowTheFlagsAndTheWindow)
{
    struct Row
    {
        const char* name;
        tqUint32 flags;
        tqInt32 windowed;
        D3DMULTISAMPLE_TYPE samples;
        tqUint32 refresh;
        tqUint32 interval;
    };
    // Flags 0 must give the same result as 5. Windowed rows expect a refresh rate of 0, as
    // Direct3D 9 requires for a windowed swap chain, and present immediately. Full screen takes
    // the 60 Hz of the chosen mode and waits for one vertical blank.
    const Row rows[] = {
        {"windowed", 5, 1, D3DMULTISAMPLE_NONE, 0, D3DPRESENT_INTERVAL_IMMEDIATE},
        {"flags 0 as 5", 0, 1, D3DMULTISAMPLE_NONE, 0, D3DPRESENT_INTERVAL_IMMEDIATE},
        {"four samples", 5 | W::FLAG_MULTISAMPLE_4X, 1, D3DMULTISAMPLE_4_SAMPLES, 0,
         D3DPRESENT_INTERVAL_IMMEDIATE},
        {"full screen", 5 | W::FLAG_FULLSCREEN, 0, D3DMULTISAMPLE_NONE, 60, D3DPRESENT_INTERVAL_ONE},
    };
    for (const Row& row : rows)
    {
        ASSERT_TRUE(open(row.flags)) << row.name;
        // Belongs to the current device, so it is used only before the window is released at the
        // end of the loop body.
        const D3DPRESENT_PARAMETERS& p = device()->m_parameters;
        EXPECT_EQ(p.Windowed, row.windowed) << row.name;
        EXPECT_EQ(p.MultiSampleType, row.samples) << row.name;
        EXPECT_EQ(p.FullScreen_RefreshRateInHz, row.refresh) << row.name;
        EXPECT_EQ(p.PresentationInterval, row.interval) << row.name;
        EXPECT_EQ(p.BackBufferWidth, 640u) << row.name;
        EXPECT_EQ(p.BackBufferHeight, 480u) << row.name;
        EXPECT_EQ(p.BackBufferFormat, D3DFMT_X8R8G8B8) << row.name;
        EXPECT_EQ(p.BackBufferCount, 1u) << row.name;
        EXPECT_EQ(p.SwapEffect, D3DSWAPEFFECT_DISCARD) << row.name;
        EXPECT_EQ(p.hDeviceWindow, reinterpret_cast<HWND>(VIEW_WINDOW)) << row.name;
        EXPECT_EQ(p.EnableAutoDepthStencil, 1) << row.name;
        EXPECT_EQ(p.AutoDepthStencilFormat, D3DFMT_D24X8) << row.name;
        // Mixed processing, preserving the FPU, multithreaded.
        EXPECT_EQ(device()->m_behaviour, 0x86u) << row.name;
        // The window keeps just the vertex processing choice. The 0x06 for the FPU and
        // multithreading bits is present only in the flags passed to the device: 0x80 + 0x06 =
        // 0x86.
        EXPECT_EQ(m_window->m_behaviourFlags, 0x80u) << row.name;
        EXPECT_EQ(tqUint32(m_window->m_fullscreen), tqUint32(row.windowed == 0)) << row.name;
        EXPECT_STREQ(m_window->m_deviceStats, "HAL (mixed vp): Recording Adapter") << row.name;
        EXPECT_EQ(m_window->m_width, 640u);
        EXPECT_NE(m_window->m_displayContext, nullptr);
        m_window->removeReference();
        m_window = nullptr;
    }
}

TEST_F(WindowDeviceTest, DeviceStatisticsStopAtEightyNineCharacters)
{
    tqgDX9RecordingScript script = tqgDX9RecordingScript::standard();
    // Far longer than the statistics can hold. The prefix "HAL (mixed vp): " takes 16 characters,
    // which leaves room for 73 of the 200.
    const std::string description(200, 'd');
    std::strcpy(script.adapters[0].identifier.Description, description.c_str());
    tqgDX9RecordingDirect3D::currentScript() = script;
    ASSERT_TRUE(open());
    const std::string stats = m_window->m_deviceStats;
    EXPECT_EQ(stats.size(), 89u);
    EXPECT_EQ(stats, ("HAL (mixed vp): " + description).substr(0, 89));
}

TEST_F(WindowDeviceTest, AnAdapterAskingForTheReferenceDeviceGetsItWithHardwareProcessing)
{
    tqgDX9RecordingScript script = tqgDX9RecordingScript::standard();
    // The second adapter is a copy of the first apart from its description, so the description
    // alone causes the choice. No preference for adapter 1 is passed to open.
    script.adapters.push_back(script.adapters[0]);
    std::strcpy(script.adapters[1].identifier.Description, "NVIDIA NVPerfHUD");
    tqgDX9RecordingDirect3D::currentScript() = script;
    ASSERT_TRUE(open());
    EXPECT_EQ(device()->m_adapter, 1u);
    EXPECT_EQ(device()->m_type, D3DDEVTYPE_REF);
    // Hardware processing, 0x40, plus the same 0x06 that the other devices get.
    EXPECT_EQ(device()->m_behaviour, 0x46u);
    EXPECT_STREQ(m_window->m_deviceStats, "REF (simulated hw vp)");
}

TEST_F(WindowDeviceTest, AFailingHalFallsBackOnceToTheReferenceDeviceOfAdapterZero)
{
    tqgDX9RecordingScript script = tqgDX9RecordingScript::standard();
    script.adapters.push_back(script.adapters[0]);
    // Applies to every creation, so the reference device fails as well and the whole chain of
    // fall-backs is run through.
    script.createDeviceResult = E_FAIL;
    tqgDX9RecordingDirect3D::currentScript() = script;
    EXPECT_FALSE(open(1 | 0x08)); // adapter 1 preferred
    const tqgDX9Calls calls = callsOf({"CreateDevice", "messageBox", "postQuitMessage"});
    // The expected order is the HAL on the preferred adapter, a warning, the reference device on
    // adapter 0, an error and the quit message. Exactly five calls means that there is no third
    // attempt.
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_NE(calls[0].find("CreateDevice(1,1,0x00000086)"), std::string::npos) << calls[0];
    EXPECT_EQ(calls[1], "desktop.messageBox(0x00000030)");
    EXPECT_NE(calls[2].find("CreateDevice(0,2,0x00000086)"), std::string::npos) << calls[2];
    EXPECT_EQ(calls[3], "desktop.messageBox(0x00000010)");
    EXPECT_EQ(calls[4], "desktop.postQuitMessage(0)");
    // A failed start must leave neither the Direct3D object nor a device behind.
    EXPECT_EQ(m_window->m_direct3D, nullptr);
    EXPECT_EQ(m_window->m_d3dDevice, nullptr);
}

TEST_F(WindowDeviceTest, MessagesReachTheDesktopVerbatim)
{
    const std::string exitSuffix = "\n\nThis program will now exit.";
    struct Row
    {
        HRESULT code;
        // In these rows kind 1 adds the exit sentence and the error icon, while kinds 0 and 3 show
        // the plain text with a warning icon.
        tqInt32 kind;
        tqUlong window;
        std::string text;
        tqUint32 icon;
        // A quit is posted only for kind 1 with a window handle: the first two rows differ in the
        // handle alone, and the one with 0 leaves the queue empty.
        tqBool quits;
    };
    const std::string generic = "Generic application error. Enable\ndebug output for detailed information.";
    const std::vector<Row> rows = {
        {W::ERROR_NO_COMPATIBLE_DEVICES, 1, VIEW_WINDOW,
         "Could not find any compatible Direct3D\ndevices." + exitSuffix, TQ_MB_ICONERROR, true},
        {W::ERROR_NO_COMPATIBLE_DEVICES, 1, 0,
         "Could not find any compatible Direct3D\ndevices." + exitSuffix, TQ_MB_ICONERROR, false},
        {W::ERROR_OUT_OF_VIDEO_MEMORY, 3, VIEW_WINDOW, "Not enough video memory.", TQ_MB_ICONWARNING, false},
        {W::ERROR_OUT_OF_MEMORY, 0, VIEW_WINDOW, "Not enough memory.", TQ_MB_ICONWARNING, false},
        {E_FAIL, 1, 0, generic + exitSuffix, TQ_MB_ICONERROR, false},
    };
    for (const Row& row : rows)
    {
        tqgWindowDX9PC window;
        window.m_windowHandle = row.window;
        m_desktop.m_boxes.clear();
        // The quit posted in the first row would otherwise be counted in the following ones.
        m_desktop.m_queue.clear();
        // The code comes back unchanged, so a caller can show the message and return the error in
        // one statement.
        EXPECT_EQ(window.displayErrorMsg(row.code, row.kind), row.code);
        ASSERT_EQ(m_desktop.m_boxes.size(), 1u);
        EXPECT_EQ(m_desktop.m_boxes[0].text, row.text);
        EXPECT_EQ(m_desktop.m_boxes[0].title, "Tarqo Graphics Lib");
        EXPECT_EQ(m_desktop.m_boxes[0].icon, row.icon);
        EXPECT_EQ(m_desktop.m_queue.size(), row.quits ? 1u : 0u);
        // The handle was put in by hand and is not a window this object created, so it is taken
        // out again before the destructor runs.
        window.m_windowHandle = 0;
    }
}

TEST_F(WindowDeviceTest, WithoutADirect3DObjectTheStartFailsWithItsMessageAndNoQuit)
{
    tqgDX9RecordingDirect3D::currentScript().createFails = true;
    EXPECT_FALSE(open());
    ASSERT_EQ(m_desktop.m_boxes.size(), 1u);
    // The beginning and the end are compared separately, 39 and 29 characters long, which leaves
    // the wording in between free.
    EXPECT_EQ(m_desktop.m_boxes[0].text.substr(0, 39), "Could not initialize Direct3D. You may\n");
    EXPECT_EQ(m_desktop.m_boxes[0].text.substr(m_desktop.m_boxes[0].text.size() - 29),
              "\n\nThis program will now exit.");
    // The text announces the exit but no quit is posted, as in the row with handle 0 of the
    // message table above.
    EXPECT_TRUE(m_desktop.m_queue.empty());
}

TEST_F(WindowDeviceTest, AWindowOfItsOwnIsMadeInItsClassAndLeavesTheMapWhenDestroyed)
{
    tqgWindowManagerDX9PC* manager = new tqgWindowManagerDX9PC();
    tqgWindowManagerDX9PC::replaceInstance(manager);
    // Gives up the test's own reference once the manager is installed. The raw pointer is used
    // further on and relies on the manager staying the current instance.
    manager->removeReference();
    // The last argument, 0, passes no existing window, which makes the object create and own one.
    ASSERT_TRUE(open(5, 320, 200, 0));
    // Copied because the object is gone by the time the map is searched for the handle again. The
    // value 0x500 returns below as 1280 in destroyWindow.
    const tqUlong own = m_window->m_windowHandle;
    EXPECT_EQ(own, 0x500u);
    EXPECT_TRUE(m_window->m_ownsWindow);
    EXPECT_EQ(manager->findWindow(own), m_window);
    const tqgDX9Calls made = callsOf({"registerClass", "createWindow"});
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0], "desktop.registerClass(TQGRAPHICSWINDOWDX9)");
    EXPECT_EQ(made[1], "desktop.createWindow(TQGRAPHICSWINDOWDX9,0x10CF0000,0,0,320,200)");
    m_window->removeReference();
    m_window = nullptr;
    EXPECT_EQ(manager->findWindow(own), nullptr);
    // The window is destroyed before its class is unregistered, since Windows refuses to
    // unregister a class that still has windows.
    EXPECT_EQ(callsOf({"destroyWindow", "unregisterClass"}),
              (tqgDX9Calls{"desktop.destroyWindow(1280)", "desktop.unregisterClass(TQGRAPHICSWINDOWDX9)"}));

    // No window to be had: false.
    m_desktop.m_refuseWindows = true;
    EXPECT_FALSE(open(5, 320, 200, 0));
}

tqgWindowDX9PC::VersionInfo s_version;
// Reads s_version at the time of the call, so the table changes the answer by assignment alone. A
// platform of 0 makes the query itself fail.
tqBool scriptedVersion(tqgWindowDX9PC::VersionInfo& info)
{
    info = s_version;
    return s_version.platformId != 0;
}

TEST_F(WindowDeviceTest, TheSystemVersionTableAndWhatTheShadowDefaultsMakeOfIt)
{
    typedef tqgWindowDX9PC::VersionInfo V;
    struct Row
    {
        V info;
        tqUint32 version;
        tqUint16 shadowMode;
        tqUint32 mask;
    };
    // For the 5.2 and 6.0 rows the last hex digit tells the variants apart: server gives 1, and a
    // workstation with the final field set gives 2, as in 0x522. Version 6.1 is not in the table
    // and yields 0, like a failed query. Shadow mode 1 and mask 0 go with 0x600 and 0x601; every
    // other result, 0 included, gets mode 4 and mask 255.
    const Row rows[] = {
        {{0, 0, 0, 0, false}, 0, 4, 255},
        {{V::PLATFORM_WIN32_WINDOWS, 4, 10, 0, false}, 0x100, 4, 255},
        {{V::PLATFORM_WIN32_NT, 6, 0, V::NT_WORKSTATION, false}, 0x600, 1, 0},
        {{V::PLATFORM_WIN32_NT, 6, 0, V::NT_SERVER, false}, 0x601, 1, 0},
        {{V::PLATFORM_WIN32_NT, 5, 2, V::NT_WORKSTATION, true}, 0x522, 4, 255},
        {{V::PLATFORM_WIN32_NT, 5, 2, V::NT_WORKSTATION, false}, 0x520, 4, 255},
        {{V::PLATFORM_WIN32_NT, 5, 2, V::NT_SERVER, false}, 0x521, 4, 255},
        {{V::PLATFORM_WIN32_NT, 5, 1, V::NT_WORKSTATION, false}, 0x510, 4, 255},
        {{V::PLATFORM_WIN32_NT, 5, 0, V::NT_WORKSTATION, false}, 0x500, 4, 255},
        {{V::PLATFORM_WIN32_NT, 4, 0, V::NT_WORKSTATION, false}, 0x400, 4, 255},
        {{V::PLATFORM_WIN32_NT, 6, 1, V::NT_WORKSTATION, false}, 0, 4, 255},
    };
    tqgWindowDX9PC window;
    EXPECT_EQ(window.getWindowsVersion(), 0u) << "no record on this system";
    tqgWindowDX9PC::s_versionQuery = scriptedVersion;
    for (const Row& row : rows)
    {
        s_version = row.info;
        EXPECT_EQ(window.getWindowsVersion(), row.version)
            << row.info.majorVersion << "." << row.info.minorVersion;
        EXPECT_EQ(window.getDefaultShadowMapMode(), row.shadowMode);
        EXPECT_EQ(window.getNonVistaMask(), row.mask);
    }
    // The query is static and would stay in force for windows created by later tests.
    tqgWindowDX9PC::s_versionQuery = nullptr;
}

} // namespace
