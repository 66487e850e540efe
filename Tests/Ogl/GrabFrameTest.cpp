// The frame grab on a real llvmpipe context: a 24-bit BMP of the window's size, its buffer kept while
// the size stays, and false for a file that cannot be made.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include "Common/Base/System/Io/FileSystem/Native/tqNativeFileSystem.h"
#include "Graphics/Ogl/Loader/tqgOGLLoader.h"
#include "Tests/Graphics/Support/tqgGraphicsTestUtil.h"
#include "Tests/Ogl/Support/tqgOglTestWindow.h"

namespace
{
class OglGrabFrame : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_previous = tqSingleton<tqFileSystem>::s_instance;
        m_fileSystem = new tqNativeFileSystem;
        tqSingleton<tqFileSystem>::s_instance = m_fileSystem;
        ASSERT_NE(mkdtemp(m_folder), nullptr);
        m_path = std::string(m_folder) + "/frame.bmp";

        tqgOGLInstallCreators();
        m_window = new tqgOglTestWindow;
        ASSERT_TRUE(m_window->open(3, 2));
        // Exactly representable in 8 bits: red 0x33, green 0x66, blue 0xCC.
        m_window->m_clearColor[0] = 51.0f / 255.0f;
        m_window->m_clearColor[1] = 102.0f / 255.0f;
        m_window->m_clearColor[2] = 204.0f / 255.0f;
        glViewport(0, 0, 3, 2);
        m_window->clearBuffers();
    }
    void TearDown() override
    {
        if (m_window)
        {
            m_window->removeReference();
        }
        std::remove(m_path.c_str());
        rmdir(m_folder);
        tqSingleton<tqFileSystem>::s_instance = m_previous;
        m_fileSystem->removeReference();
    }

    std::vector<unsigned char> readFile()
    {
        std::vector<unsigned char> bytes;
        FILE* file = std::fopen(m_path.c_str(), "rb");
        if (file)
        {
            int c;
            while ((c = std::fgetc(file)) != EOF)
            {
                bytes.push_back(static_cast<unsigned char>(c));
            }
            std::fclose(file);
        }
        return bytes;
    }

    tqgTestMemory m_memory;
    tqFileSystem* m_previous = nullptr;
    tqNativeFileSystem* m_fileSystem = nullptr;
    char m_folder[32] = "/tmp/tqgGrabFrameTestXXXXXX";
    std::string m_path;
    tqgOglTestWindow* m_window = nullptr;
};

TEST_F(OglGrabFrame, ThreeByTwoWritesPaddedRowsOfTheClearColour)
{
    ASSERT_TRUE(m_window->grabFrame(m_path.c_str()));
    const std::vector<unsigned char> bytes = readFile();
    // 54 bytes of headers, then two rows of 9 pixel bytes padded to 12.
    ASSERT_EQ(bytes.size(), 54u + 2u * 12u);
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(bytes[1], 'M');
    EXPECT_EQ(bytes[2], 78);  // file size, little-endian
    EXPECT_EQ(bytes[18], 3);  // width
    EXPECT_EQ(bytes[22], 2);  // height
    EXPECT_EQ(bytes[28], 24); // bits per pixel
    for (int row = 0; row < 2; ++row)
    {
        const unsigned char* p = &bytes[54 + row * 12];
        for (int x = 0; x < 3; ++x)
        {
            EXPECT_EQ(p[x * 3 + 0], 0xCC) << row << "," << x; // blue first
            EXPECT_EQ(p[x * 3 + 1], 0x66) << row << "," << x;
            EXPECT_EQ(p[x * 3 + 2], 0x33) << row << "," << x;
        }
        EXPECT_EQ(p[9], 0);
        EXPECT_EQ(p[10], 0);
        EXPECT_EQ(p[11], 0);
    }
}

TEST_F(OglGrabFrame, TheBufferIsKeptForOneSizeAndRemadeForAnother)
{
    ASSERT_TRUE(m_window->grabFrame(m_path.c_str()));
    tqUint8* first = m_window->m_grabBuffer;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(m_window->m_grabBufferSize, 24u); // two rows of 12
    const tqInt32 blocks = m_memory.liveBlocks();
    ASSERT_TRUE(m_window->grabFrame(m_path.c_str()));
    EXPECT_EQ(m_window->m_grabBuffer, first);
    EXPECT_EQ(m_memory.liveBlocks(), blocks);

    m_window->m_width = 2;
    m_window->m_height = 1;
    ASSERT_TRUE(m_window->grabFrame(m_path.c_str()));
    EXPECT_EQ(m_window->m_grabBufferSize, 8u); // one row of 6 bytes padded to 8
    // The old buffer was given back and one of the new size taken.
    EXPECT_EQ(m_memory.liveBlocks(), blocks);
    EXPECT_EQ(readFile().size(), 54u + 8u);
}

TEST_F(OglGrabFrame, AFileThatCannotBeMadeIsAFailure)
{
    EXPECT_FALSE(m_window->grabFrame((std::string(m_folder) + "/missing/frame.bmp").c_str()));
}
} // namespace
