// Reading the Direct3D 9 window's back buffer and grabbing it into a bitmap file.

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "Dx9/Support/tqgDX9WindowTestUtil.h"

namespace
{
// Fills the back buffer with a pattern whose colour bytes are computed from each pixel's position,
// then reads it back through the window, as a bitmap file and as raw memory, so that flipped rows,
// swapped channels or a wrong stride show up as wrong values. A window has to be opened before
// painting, which goes through its device. The fixture holds the window until TearDown, and a test
// that needs a second one gives up the first itself.
class WindowGrabTest : public tqgDX9WindowTest
{
protected:
    // The folder's file system comes from the thread memory: gone before the fixture counts blocks.
    void SetUp() override
    {
        tqgDX9WindowTest::SetUp();
        m_folder = std::make_unique<tqgDX9TempFolder>();
    }
    void TearDown() override
    {
        // A test may already have let its window go and set the pointer to null, so only one still
        // held is released.
        if (m_window != nullptr)
        {
            m_window->removeReference();
            m_window = nullptr;
        }
        m_folder.reset();
        tqgDX9WindowTest::TearDown();
    }
    // Pixel (x, y) of the back buffer, top row 0: blue x, green y, red x + y, alpha 0x77.
    void paintBackBuffer()
    {
        IDirect3DSurface9* target = nullptr;
        ASSERT_EQ(device()->GetRenderTarget(0, &target), D3D_OK);
        D3DSURFACE_DESC desc = {};
        target->GetDesc(&desc);
        D3DLOCKED_RECT locked = {};
        ASSERT_EQ(target->LockRect(&locked, nullptr, 0), D3D_OK);
        for (tqUint32 y = 0; y < desc.Height; ++y)
        {
            // Pitch is the distance in bytes between row starts and may be more than 4 * Width, so
            // each row is located from it.
            tqUint8* row = static_cast<tqUint8*>(locked.pBits) + y * tqUint32(locked.Pitch);
            for (tqUint32 x = 0; x < desc.Width; ++x)
            {
                // The values wrap at 256: x = 300 is stored as 44, and x + y = 640 + 479 = 1119 as
                // 95.
                row[4 * x + 0] = tqUint8(x);
                row[4 * x + 1] = tqUint8(y);
                row[4 * x + 2] = tqUint8(x + y);
                row[4 * x + 3] = 0x77;
            }
        }
        target->UnlockRect();
        target->Release();
    }
    static tqUint32 le32(const std::vector<tqUint8>& b, size_t at)
    {
        // The caller must keep at + 3 inside the vector. Bytes 0x81, 0x02, 0, 0 give 0x281 = 641.
        return tqUint32(b[at]) | tqUint32(b[at + 1]) << 8 | tqUint32(b[at + 2]) << 16 |
               tqUint32(b[at + 3]) << 24;
    }
    static tqUint32 le16(const std::vector<tqUint8>& b, size_t at)
    {
        return tqUint32(b[at]) | tqUint32(b[at + 1]) << 8;
    }

    std::unique_ptr<tqgDX9TempFolder> m_folder;
};

TEST_F(WindowGrabTest, AGrabIsABottomUpBitmapOfBlueGreenRedRows)
{
    // The odd width makes padding necessary; 640 pixels would give rows of 1920 bytes, already a
    // multiple of four.
    ASSERT_TRUE(open(5, 641, 480));
    paintBackBuffer();
    const std::string path = m_folder->path("grab.bmp");
    ASSERT_TRUE(m_window->grabFrame(path.c_str()));
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::vector<tqUint8> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Rows of 641 * 3 = 1923 bytes padded to 1924.
    ASSERT_EQ(bytes.size(), 54u + 1924u * 480u);
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(bytes[1], 'M');
    // The 54 at offset 10 is where the pixels start, after 14 + 40 bytes of headers. The positive
    // height at offset 22 says that the rows run bottom-up.
    const struct
    {
        size_t offset;
        int size;
        tqUint32 value;
    } header[] = {{2, 4, 54 + 1924 * 480},
                  {6, 4, 0},
                  {10, 4, 54},
                  {14, 4, 40},
                  {18, 4, 641},
                  {22, 4, 480},
                  {26, 2, 1},
                  {28, 2, 24},
                  {30, 4, 0},
                  {34, 4, 1924 * 480},
                  {38, 4, 0},
                  {42, 4, 0},
                  {46, 4, 0},
                  {50, 4, 0}};
    for (const auto& field : header)
    {
        EXPECT_EQ(field.size == 4 ? le32(bytes, field.offset) : le16(bytes, field.offset), field.value)
            << "offset " << field.offset;
    }
    for (tqUint32 y : {0u, 1u, 255u, 479u})
    {
        // Buffer row 479 comes right after the headers, and row 0 is last, at 54 + 479 * 1924 =
        // 921650.
        const size_t row = 54 + size_t(479 - y) * 1924;
        for (tqUint32 x : {0u, 1u, 300u, 640u})
        {
            EXPECT_EQ(bytes[row + 3 * x + 0], tqUint8(x)) << x << "," << y;
            EXPECT_EQ(bytes[row + 3 * x + 1], tqUint8(y)) << x << "," << y;
            EXPECT_EQ(bytes[row + 3 * x + 2], tqUint8(x + y)) << x << "," << y;
        }
        EXPECT_EQ(bytes[row + 1923], 0) << "padding of row " << y;
    }
    EXPECT_EQ(m_window->m_readBackBufferSize, 1924u * 480u);

    EXPECT_FALSE(m_window->grabFrame((m_folder->path("missing") + "/grab.bmp").c_str()));
}

TEST_F(WindowGrabTest, AReadBackThatCannotBeDoneLeavesTheDestinationAlone)
{
    ASSERT_TRUE(open(5, 64, 32));
    paintBackBuffer();
    std::vector<tqUint8> pixels(64 * 32 * 4, 0xEE);
    ASSERT_TRUE(m_window->readBackBuffer(pixels.data(), 64 * 4, 4));
    // Bottom row first: the destination's first row is the buffer's row 31.
    EXPECT_EQ(pixels[0 * 4 + 1], 31);
    EXPECT_EQ(pixels[5 * 4 + 0], 5);
    EXPECT_EQ(pixels[3], 0xEE) << "the fourth byte is not written";

    // One device call fails per round and is restored afterwards, so each round has a single
    // cause. The 0xEE fill would reveal even a partial write.
    for (const char* call : {"GetRenderTargetData", "CreateOffscreenPlainSurface", "GetRenderTarget"})
    {
        device()->failCall(call);
        std::vector<tqUint8> untouched(64 * 32 * 4, 0xEE);
        EXPECT_FALSE(m_window->readBackBuffer(untouched.data(), 64 * 4, 4)) << call;
        EXPECT_EQ(untouched, std::vector<tqUint8>(64 * 32 * 4, 0xEE)) << call;
        device()->succeedCall(call);
    }
    // The first window goes before the script is replaced, and the null pointer keeps TearDown
    // from releasing it twice if the next open fails.
    m_window->removeReference();
    m_window = nullptr;

    // A sixteen-bit desktop: no four-byte pixels to read.
    tqgDX9RecordingScript script = tqgDX9RecordingScript::standard();
    script.adapters[0].desktopMode.Format = D3DFMT_R5G6B5;
    script.adapters[0].modes = {{640, 480, 60, D3DFMT_R5G6B5}};
    tqgDX9RecordingDirect3D::currentScript() = script;
    ASSERT_TRUE(open(5, 64, 32));
    std::vector<tqUint8> untouched(64 * 32 * 3, 0xEE);
    EXPECT_FALSE(m_window->readBackBuffer(untouched.data(), 64 * 3, 3));
    EXPECT_EQ(untouched, std::vector<tqUint8>(64 * 32 * 3, 0xEE));
    EXPECT_FALSE(m_window->grabFrame(m_folder->path("sixteen.bmp").c_str()));
}

} // namespace
