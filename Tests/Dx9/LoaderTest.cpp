// The Direct3D 9 loader over the recording seam: every way a step can fail, what each leaves open, the
// D3DX entry points, the creators installed on success and the order of unloading.

#include <functional>
#include <set>

#include "Support/tqgDX9TestUtil.h"
#include "Tests/Graphics/Recording/tqgRecordingBackEnd.h"

namespace
{
// Runs the loader's start and stop against a seam that stands in for opening, searching and
// closing libraries, and compares the recorded calls with the expected sequence. Starting opens
// Direct3D, D3DX and DirectInput in that order, creates a Direct3D object as a probe, releases it
// and then installs the creators. The library handles, entry points and creator table are globals,
// so the tests check them directly, and a test that swaps the seam must quit and put the old one
// back.
typedef tqgDX9RecordingTest LoaderTest;

// One way to break the loader: arrange spoils a fresh seam or script, and the other fields give
// the return value, the libraries still open afterwards and the exact calls made.
struct FailureRow
{
    const char* name;
    std::function<void(tqgDX9RecordingSeam& seam)> arrange;
    bool result;
    std::set<std::string> leftOpen;
    tqgDX9Calls log;
};

// Asks the seam rather than the loader's own globals, so the two can be checked against each
// other. A set makes the comparison independent of the order of opening.
std::set<std::string> openLibraries(const tqgDX9RecordingSeam& seam)
{
    std::set<std::string> open;
    for (const char* name : {"d3d9.dll", "d3dx9_39.dll", "dinput8.dll"})
    {
        if (seam.handleOf(name) != nullptr)
        {
            open.insert(name);
        }
    }
    return open;
}

TEST_F(LoaderTest, EveryStepThatFailsLeavesWhatTheLoaderSaysAndTheCreatorTableUntouched)
{
    const tqgDX9Calls opened = {"seam.open(d3d9.dll->ok)", "seam.open(d3dx9_39.dll->ok)",
                                "seam.open(dinput8.dll->ok)"};
    // The rows fall into three groups. Without d3d9.dll the loader stops after the first attempt.
    // If Direct3DCreate9 is missing or gives null, all three libraries stay open. If DirectInput
    // fails, which is noticed only after the probe was made and released, d3d9.dll and dinput8.dll
    // are closed where open and D3DX stays open.
    const FailureRow rows[] = {
        {"no Direct3D 9 library",
         [](tqgDX9RecordingSeam& s) { s.removeLibrary("d3d9.dll"); },
         false,
         {},
         {"seam.open(d3d9.dll->null)"}},
        {"Direct3DCreate9 missing",
         [](tqgDX9RecordingSeam& s) { s.removeSymbol("d3d9.dll", "Direct3DCreate9"); },
         false,
         {"d3d9.dll", "d3dx9_39.dll", "dinput8.dll"},
         opened},
        {"Direct3DCreate9 gives null for version 32",
         [](tqgDX9RecordingSeam&) { tqgDX9RecordingDirect3D::currentScript().createFails = true; },
         false,
         {"d3d9.dll", "d3dx9_39.dll", "dinput8.dll"},
         {opened[0], opened[1], opened[2], "Direct3DCreate9(32->null)"}},
        {"no DirectInput8Create",
         [](tqgDX9RecordingSeam& s) { s.removeSymbol("dinput8.dll", "DirectInput8Create"); },
         false,
         {"d3dx9_39.dll"},
         {opened[0], opened[1], opened[2], "Direct3DCreate9(32->d3d1)", "d3d1.Release()",
          "seam.close(d3d9.dll)", "seam.close(dinput8.dll)"}},
        {"no DirectInput 8 library",
         [](tqgDX9RecordingSeam& s) { s.removeLibrary("dinput8.dll"); },
         false,
         {"d3dx9_39.dll"},
         {opened[0], opened[1], "seam.open(dinput8.dll->null)", "Direct3DCreate9(32->d3d1)", "d3d1.Release()",
          "seam.close(d3d9.dll)"}},
    };
    for (const FailureRow& row : rows)
    {
        SCOPED_TRACE(row.name);
        tqgDX9RecordingSeam seam;
        tqgDX9SetLibrarySeam(&seam);
        // The script is shared, not part of the seam, so without this the createFails of one row
        // would spoil the rows after it.
        tqgDX9RecordingDirect3D::currentScript() = tqgDX9RecordingScript::standard();
        // Another back end's table is in place, with a light limit of its own.
        tqgRecordingInit();
        tqgMaxHardwareLights = 3;
        const tqgCreatorTable before = tqgCreatorTable::capture();
        row.arrange(seam);
        tqgRecordingLog::clear();

        EXPECT_EQ(tqgDX9Init(), row.result);
        std::vector<std::string> log = calls();
        // Object names count on across rows: compare with the row's first Direct3D object as d3d1.
        for (std::string& line : log)
        {
            const size_t at = line.find("d3d");
            // Lines of the seam are left alone, as the library name d3d9.dll also starts with d3d
            // and would turn into d3d1.dll. Elsewhere the digits are replaced: d3d7.Release()
            // becomes d3d1.Release().
            if (at != std::string::npos && line.compare(0, 4, "seam") != 0)
            {
                const size_t end = line.find_first_not_of("0123456789", at + 3);
                line.replace(at, end - at, "d3d1");
            }
        }
        EXPECT_EQ(log, row.log);
        EXPECT_EQ(openLibraries(seam), row.leftOpen);
        EXPECT_TRUE(tqgCreatorTable::capture().sameBytes(before));
        // The handle must be set exactly when the library is still open: a stale one would be
        // closed twice, a lost one never.
        EXPECT_EQ(tqgDX9Direct3D9Library != nullptr, row.leftOpen.count("d3d9.dll") == 1);
        EXPECT_EQ(tqgDX9DirectInput8Library != nullptr, row.leftOpen.count("dinput8.dll") == 1);
        // Quit has to close whatever the failed start left open, and it must run while this row's
        // seam is still installed.
        tqgDX9Quit();
        EXPECT_EQ(seam.openCount(), 0);
        // The local seam ends with this pass of the loop, so the loader must stop pointing at it
        // first.
        tqgDX9SetLibrarySeam(&m_seam);
    }
}

TEST_F(LoaderTest, D3DXByItsPlainNameGivesTheNineEntryPointsInOrder)
{
    ASSERT_TRUE(tqgDX9Init());
    EXPECT_STREQ(tqgDX9GetD3DXLibraryName(), "d3dx9_39.dll");
    // Lists the members by name in the expected order, so that a swapped pair in the structure or
    // in the name table shows up below.
    const void* resolved[] = {
        reinterpret_cast<void*>(tqgDX9D3DX.D3DXCompileShader),
        reinterpret_cast<void*>(tqgDX9D3DX.D3DXCompileShaderFromFileA),
        reinterpret_cast<void*>(tqgDX9D3DX.D3DXCreateEffect),
        reinterpret_cast<void*>(tqgDX9D3DX.D3DXCreateCubeTextureFromFileInMemory),
        reinterpret_cast<void*>(tqgDX9D3DX.D3DXCreateTextureFromFileInMemoryEx),
        reinterpret_cast<void*>(tqgDX9D3DX.D3DXCreateVolumeTextureFromFileInMemoryEx),
        reinterpret_cast<void*>(tqgDX9D3DX.D3DXGetVertexShaderProfile),
        reinterpret_cast<void*>(tqgDX9D3DX.D3DXGetPixelShaderProfile),
        reinterpret_cast<void*>(tqgDX9D3DX.D3DXLoadSurfaceFromSurface),
    };
    const char* const names[] = {"D3DXCompileShader",
                                 "D3DXCompileShaderFromFileA",
                                 "D3DXCreateEffect",
                                 "D3DXCreateCubeTextureFromFileInMemory",
                                 "D3DXCreateTextureFromFileInMemoryEx",
                                 "D3DXCreateVolumeTextureFromFileInMemoryEx",
                                 "D3DXGetVertexShaderProfile",
                                 "D3DXGetPixelShaderProfile",
                                 "D3DXLoadSurfaceFromSurface"};
    // Ties the structure to the list: a tenth entry point would stop the build here until both
    // arrays are extended.
    static_assert(sizeof(tqgD3DXFunctions) == 9 * sizeof(void*), "nine entry points");
    for (int i = 0; i < 9; ++i)
    {
        EXPECT_STREQ(tqgDX9D3DXFunctionNames[i], names[i]);
        EXPECT_NE(resolved[i], nullptr) << names[i];
        // Being non-null is not enough, as two exchanged pointers would pass. Each must be the
        // function exported under its own name.
        EXPECT_EQ(resolved[i], tqgDX9RecordingD3DX::findEntryPoint(names[i])) << names[i];
    }
}

TEST_F(LoaderTest, WithoutD3DXTheEntryPointsStayNullAndTheBackEndStillLoads)
{
    m_seam.removeLibrary("d3dx9_39.dll");
    ASSERT_TRUE(tqgDX9Init());
    const tqgD3DXFunctions none = {};
    // D3DX is optional: its absence does not fail the start, so code that uses an entry point has
    // to allow for null.
    EXPECT_EQ(std::memcmp(&tqgDX9D3DX, &none, sizeof(none)), 0);
    EXPECT_EQ(tqgDX9D3DXLibrary, nullptr);
}

TEST_F(LoaderTest, ALibraryWithoutAnEntryPointLeavesThatOneNull)
{
    m_seam.removeSymbol("d3dx9_39.dll", "D3DXCreateEffect");
    ASSERT_TRUE(tqgDX9Init());
    // The search does not stop at a missing name. The entries just before and after it in the
    // table are still filled.
    EXPECT_EQ(tqgDX9D3DX.D3DXCreateEffect, nullptr);
    EXPECT_NE(tqgDX9D3DX.D3DXCompileShaderFromFileA, nullptr);
    EXPECT_NE(tqgDX9D3DX.D3DXCreateCubeTextureFromFileInMemory, nullptr);
}

TEST_F(LoaderTest, SuccessReleasesTheProbeAndInstallsTheCreatorsAndTheLightLimit)
{
    tqgRecordingInit();
    tqgMaxHardwareLights = 3;
    ASSERT_TRUE(tqgDX9Init());
    const tqgDX9Calls log = calls();
    ASSERT_EQ(log.size(), 5u);
    // Three library openings come first, so the probe is at index 3 and its release at index 4.
    // Only the start of the name is compared, as the object's number can vary.
    EXPECT_EQ(log[3].rfind("Direct3DCreate9(32->d3d", 0), 0u) << log[3];
    EXPECT_EQ(log[4].substr(log[4].find('.')), ".Release()");
    // The count of live objects is back where it was, so the release really ended the probe.
    EXPECT_EQ(tqgDX9RecordingLive::count(), m_liveBefore);
    EXPECT_EQ(tqgMaxHardwareLights, 8);
    // These three have no class of their own in this back end; their creators are the common
    // classes' create functions.
    EXPECT_EQ(tqgLightManager::s_create, &tqgLightManager::create);
    EXPECT_EQ(tqgShaderCollection::s_create, &tqgShaderCollection::create);
    EXPECT_EQ(tqgShaderContext::s_create, &tqgShaderContext::create);
    EXPECT_NE(tqgDX9Direct3DCreate9, nullptr);
    EXPECT_EQ(reinterpret_cast<void*>(tqgDX9DirectInput8Create),
              reinterpret_cast<void*>(&DirectInput8Create));
}

TEST_F(LoaderTest, QuitClosesD3DXThenDirect3DThenDirectInputAndKeepsTheCreators)
{
    ASSERT_TRUE(tqgDX9Init());
    const tqgCreatorTable loaded = tqgCreatorTable::capture();
    tqgRecordingLog::clear();
    tqgDX9Quit();
    EXPECT_EQ(calls(),
              (tqgDX9Calls{"seam.close(d3dx9_39.dll)", "seam.close(d3d9.dll)", "seam.close(dinput8.dll)"}));
    // The creators stay installed after unloading, so a filled table does not mean that the
    // libraries are loaded.
    EXPECT_TRUE(tqgCreatorTable::capture().sameBytes(loaded));
    EXPECT_EQ(m_seam.openCount(), 0);
    EXPECT_EQ(tqgDX9Direct3D9Library, nullptr);
    EXPECT_EQ(tqgDX9D3DXLibrary, nullptr);
    EXPECT_EQ(tqgDX9DirectInput8Library, nullptr);
    // The entry points are cleared with the handle, as they would otherwise point into a closed
    // library.
    EXPECT_EQ(tqgDX9D3DX.D3DXCompileShader, nullptr);
    // A second quit finds nothing to close.
    tqgDX9Quit();
    EXPECT_TRUE(calls().empty());
}

TEST_F(LoaderTest, TheBuiltInDirectInputCreatesAnInterfaceThatFindsNoController)
{
    ASSERT_TRUE(tqgDX9Init());
    void* object = nullptr;
    ASSERT_EQ(tqgDX9DirectInput8Create(nullptr, DIRECTINPUT_VERSION, IID_IDirectInput8A, &object, nullptr),
              0);
    ASSERT_NE(object, nullptr);
    IDirectInput8A* input = static_cast<IDirectInput8A*>(object);
    int found = 0;
    // The lambda captures nothing, so that it converts to a plain callback; the counter travels
    // through the context pointer instead.
    auto count = [](const DIDEVICEINSTANCEA*, void* context) -> tqInt32
    {
        ++*static_cast<int*>(context);
        return DIENUM_CONTINUE;
    };
    EXPECT_EQ(input->EnumDevices(DI8DEVCLASS_GAMECTRL, count, &found, DIEDFL_ATTACHEDONLY), 0);
    EXPECT_EQ(found, 0);
    // A result of 0 means that the creation gave out exactly one reference and this was the last.
    EXPECT_EQ(input->Release(), 0u);
    // Another version or interface is refused, with nothing handed out.
    object = &found;
    EXPECT_LT(tqgDX9DirectInput8Create(nullptr, 0x0700, IID_IDirectInput8A, &object, nullptr), 0);
    EXPECT_EQ(object, nullptr);
    EXPECT_LT(tqgDX9DirectInput8Create(nullptr, DIRECTINPUT_VERSION, "other", &object, nullptr), 0);
}
} // namespace
