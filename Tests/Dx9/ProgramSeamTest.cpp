// The program's library seam over real files: on this system no Direct3D 9 library exists; a file of
// the mapped name without our tag is closed again; a tagged one whose Direct3DCreate9 makes nothing
// stops the loader after the probe; and D3DX is never taken from a folder an environment variable
// names, nor is any settings key written.

#include <gtest/gtest.h>

#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "Base/Support/tqScopedEnvironment.h"
#include "Graphics/Dx9/Loader/tqgDX9Loader.h"
#include "Graphics/Dx9/Loader/tqgDX9ProgramSeam.h"
#include "Platform/Registry/tqRegistryFile.h"

namespace
{
namespace fs = std::filesystem;

const std::string s_libraries = TQG_TEST_LIBRARIES;

// Whether the file is mapped into the process now.
bool isLoaded(const std::string& path)
{
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr)
    {
        return false;
    }
    ::dlclose(handle);
    return true;
}

class ProgramSeamTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        tqgDX9Quit();
        tqgDX9SetLibrarySeam(nullptr);
    }

    // The loader's seam over the given folders, alive until the loader has let go of it.
    tqgDX9ProgramSeam& use(const std::string& folder)
    {
        m_seam = std::make_unique<tqgDX9ProgramSeam>(std::vector<std::string>{folder});
        tqgDX9SetLibrarySeam(m_seam.get());
        return *m_seam;
    }

    std::unique_ptr<tqgDX9ProgramSeam> m_seam;
};

TEST_F(ProgramSeamTest, ThisSystemHasNoDirect3D9SoTheLoaderStopsAtItsFirstStep)
{
    tqgDX9SetLibrarySeam(nullptr);
    EXPECT_FALSE(tqgDX9Init());
    EXPECT_EQ(tqgDX9Direct3D9Library, nullptr);
    EXPECT_EQ(tqgDX9D3DXLibrary, nullptr);
    EXPECT_EQ(tqgDX9DirectInput8Library, nullptr);
}

TEST_F(ProgramSeamTest, AFileOfTheMappedNameWithoutOurTagIsClosedAgain)
{
    const std::string folder = s_libraries + "/untagged";
    ASSERT_TRUE(fs::exists(folder + "/libd3d9.so"));
    tqgDX9ProgramSeam& seam = use(folder);
    EXPECT_EQ(seam.open("d3d9.dll"), nullptr);
    EXPECT_FALSE(isLoaded(folder + "/libd3d9.so"));
    EXPECT_FALSE(tqgDX9Init());
    EXPECT_EQ(tqgDX9Direct3D9Library, nullptr);
    EXPECT_FALSE(isLoaded(folder + "/libd3d9.so"));
}

TEST_F(ProgramSeamTest, ATaggedLibraryWhoseDirect3DCreate9GivesNullFailsAfterTheProbe)
{
    const std::string path = s_libraries + "/nullcreate/libd3d9.so";
    tqgDX9ProgramSeam& seam = use(s_libraries + "/nullcreate");
    EXPECT_FALSE(tqgDX9Init());
    ASSERT_NE(tqgDX9Direct3D9Library, nullptr);
    EXPECT_NE(tqgDX9Direct3DCreate9, nullptr);
    const int* calls = static_cast<const int*>(seam.findSymbol(tqgDX9Direct3D9Library, "tqgTestCreateCalls"));
    const tqUint32* version =
        static_cast<const tqUint32*>(seam.findSymbol(tqgDX9Direct3D9Library, "tqgTestLastVersion"));
    ASSERT_NE(calls, nullptr);
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(*calls, 1);
    EXPECT_EQ(*version, 32u);
    // The step after the probe never ran: DirectInput is open but its entry point was not looked up.
    EXPECT_NE(tqgDX9DirectInput8Library, nullptr);
    EXPECT_EQ(tqgDX9DirectInput8Create, nullptr);
    EXPECT_EQ(tqgDX9D3DXLibrary, nullptr);
    tqgDX9Quit();
    EXPECT_FALSE(isLoaded(path));
}

TEST_F(ProgramSeamTest, D3DXIsNeverTakenFromAFolderAnEnvironmentVariableNamesAndNoKeyIsWritten)
{
    const std::string standIn = s_libraries + "/filters/bin/libd3dx9_39.so";
    // The stand-in is a good D3DX file: from a search folder the seam keeps it.
    {
        tqgDX9ProgramSeam direct({s_libraries + "/filters/bin"});
        void* library = direct.open("d3dx9_39.dll");
        ASSERT_NE(library, nullptr);
        direct.close(library);
    }
    ASSERT_FALSE(isLoaded(standIn));

    char pattern[] = "/tmp/tqgDX9ConfigXXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string configFolder = pattern;
    const tqScopedEnvironment root("TARQO_EXPORT_FILTERS_ROOT", (s_libraries + "/filters").c_str());
    const tqScopedEnvironment config("XDG_CONFIG_HOME", configFolder.c_str());

    use(s_libraries + "/nullcreate");
    EXPECT_FALSE(tqgDX9Init());
    EXPECT_NE(tqgDX9Direct3D9Library, nullptr) << "the loader must have reached the D3DX step";
    EXPECT_EQ(tqgDX9D3DXLibrary, nullptr);
    EXPECT_FALSE(isLoaded(standIn));
    EXPECT_TRUE(fs::is_empty(configFolder));
    fs::remove_all(configFolder);
}

TEST_F(ProgramSeamTest, D3DXIsNeverTakenFromTheFolderOfTheSettingsValueAndTheHiveIsLeftAsItWas)
{
    const std::string standIn = s_libraries + "/filters/bin/libd3dx9_39.so";
    char pattern[] = "/tmp/tqgDX9HiveXXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string configFolder = pattern;
    const tqScopedEnvironment own("LUMO_CONFIG_HOME", configFolder.c_str());
    const tqScopedEnvironment root("TARQO_EXPORT_FILTERS_ROOT", nullptr);

    // The value names the folder of a good D3DX file.
    tqRegistry hive;
    hive.setString("Software\\Tarqo\\tqFilters", "FilterPath", s_libraries + "/filters/bin/");
    const std::string hivePath = tqRegistryFile::getDefaultPath();
    ASSERT_EQ(hivePath.rfind(configFolder, 0), 0u);
    ASSERT_TRUE(tqRegistryFile::save(hivePath, hive));
    auto bytesOf = [](const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    const std::string before = bytesOf(hivePath);

    use(s_libraries + "/nullcreate");
    EXPECT_FALSE(tqgDX9Init());
    EXPECT_NE(tqgDX9Direct3D9Library, nullptr) << "the loader must have reached the D3DX step";
    EXPECT_EQ(tqgDX9D3DXLibrary, nullptr);
    EXPECT_FALSE(isLoaded(standIn));
    EXPECT_EQ(bytesOf(hivePath), before);
    size_t files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(configFolder))
    {
        files += entry.is_regular_file() ? 1 : 0;
    }
    EXPECT_EQ(files, 1u) << "nothing beside the hive";
    fs::remove_all(configFolder);
}
} // namespace
