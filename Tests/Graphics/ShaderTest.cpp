/*
 * Checks how a shader lays out its constants, when it runs its pre-bind callback, and how it turns
 * a file into a compile call. The first two tests take named shaders from the recording fixture
 * and compare results or logged calls. The last one swaps the global file system for a native one,
 * writes a real temporary file, and compiles it through a subclass that stores its arguments. The
 * swapped singleton has to be put back before the native file system is released.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>

#include "Common/Base/System/Io/FileSystem/Native/tqNativeFileSystem.h"
#include "Common/Base/System/Io/IStream/tqIstream.h"
#include "Graphics/Common/Shader/tqgShader.h"
#include "Support/tqgGraphicsTestUtil.h"

namespace
{
typedef tqgRecordingTest ShaderTest;

TEST_F(ShaderTest, ConstantsAreAppendedWithTheirMasksAndRegisters)
{
    tqgShader* shader = makeVertexShader("vs");
    EXPECT_EQ(shader->m_featureFlags, 0u);
    struct Row
    {
        int kind; // 0 state, 1 matrix, 2 full entry
        tqgShaderConstant entry;
        tqInt32 expectedRegister;
    };
    // A negative register follows the previous entry: register + size in bytes / 4.
    const Row rows[] = {
        {0, {0, 0x0004, 64, -1}, 0},        // the first entry starts at 0
        {0, {0, 0x0008, 64, 4}, 4},         // an explicit register is kept
        {0, {0, 0x0010, 16, -1}, 20},       // 4 + 64 / 4
        {1, {0x1000, 0, 64, -1}, 24},       // 20 + 16 / 4
        {1, {0x8000, 0, 64, 100}, 100},     //
        {2, {0x0040, 0x0200, 12, -1}, 116}, // 100 + 64 / 4
        {2, {0, 0x4000, 4, 7}, 7},
    };
    for (const Row& row : rows)
    {
        const tqgShaderConstant& e = row.entry;
        // Each of the three calls returns the register it settled on, so a row holding -1 comes
        // back resolved and the next row can build on it.
        const tqInt32 used =
            row.kind == 0 ? shader->registerConstant(e.m_stateSemantic, e.m_sizeInBytes, e.m_register)
            : row.kind == 1
                ? shader->registerExtendedConstant(e.m_matrixSemantic, e.m_sizeInBytes, e.m_register)
                : shader->registerConstantEntry(e);
        EXPECT_EQ(used, row.expectedRegister);
    }
    // Stops here on a wrong count, because the loop below indexes the shader's constants by row.
    ASSERT_EQ(shader->m_constants.getSize(), tqInt32(std::size(rows)));
    for (size_t i = 0; i < std::size(rows); ++i)
    {
        SCOPED_TRACE(i);
        const tqgShaderConstant& actual = shader->m_constants[tqInt32(i)];
        EXPECT_EQ(actual.m_matrixSemantic, rows[i].entry.m_matrixSemantic);
        EXPECT_EQ(actual.m_stateSemantic, rows[i].entry.m_stateSemantic);
        EXPECT_EQ(actual.m_sizeInBytes, rows[i].entry.m_sizeInBytes);
        EXPECT_EQ(actual.m_register, rows[i].expectedRegister);
    }
    // Each mask is the union of its semantics over the rows. The state bits 0x0004 and 0x4000 are
    // written together as 0x4004.
    EXPECT_EQ(shader->m_stateSemanticMask, 0x4004u | 0x0200u | 0x0010u | 0x0008u);
    // 0x1000 | 0x8000 | 0x0040, the last one coming from the full entry that carries both kinds of
    // semantic.
    EXPECT_EQ(shader->m_matrixSemanticMask, 0x9040u);
    shader->removeReference();
}

// Writes to the same log as the shader's own bind, so the order of the two can be compared.
void recordPreBind(tqgShader* shader)
{
    tqgRecordingLog::record("preBind(" + tqgRecordedNameOf(shader) + ")");
}

TEST_F(ShaderTest, BindCallsThePreBindCallbackFirst)
{
    tqgShader* shader = makePixelShader("ps");
    EXPECT_FALSE(shader->bind());
    EXPECT_EQ(calls(), (tqgCalls{"ps.bind()"}));
    shader->m_preBindCallback = recordPreBind;
    EXPECT_FALSE(shader->bind());
    // calls() hands over the log and empties it, which is why the first bind does not appear again
    // here.
    EXPECT_EQ(calls(), (tqgCalls{"preBind(ps)", "ps.bind()"}));
    // Through the display context, which binds the shader it makes current.
    m_context->setCurrentPixelShader(shader);
    EXPECT_EQ(calls(), (tqgCalls{"preBind(ps)", "ps.bind()", "ps.constantsSet()"}));
    // Unset before the test drops its reference, so the context is not left with this shader as
    // its current one.
    m_context->setCurrentPixelShader(nullptr);
    shader->removeReference();
}

// A shader that keeps what compileFromStream was given.
class CompilingShader : public tqgShader
{
public:
    tqBool compileFromStream(tqIstream& stream, const char* entryPoint, const char* profile,
                             const char* sourceName, const char* const* defines) override
    {
        // Zero-filled and read one byte short, so the text stays terminated even when the stream
        // holds 31 bytes or more.
        char text[32] = {};
        stream.read(text, int(sizeof(text)) - 1);
        m_text = text;
        m_entryPoint = entryPoint;
        m_profile = profile;
        m_sourceName = sourceName;
        // Keeps the pointer, not the strings, so the test can check that the very same array was
        // passed through.
        m_defines = defines;
        ++m_compiles;
        return true;
    }
    void setShaderConstants(tqInt32, const float*) override {}

    std::string m_text, m_entryPoint, m_profile, m_sourceName;
    const char* const* m_defines = nullptr;
    int m_compiles = 0;
};

TEST(ShaderFiles, CompileFromFileReadsTheFileUnderItsSourceName)
{
    tqgTestMemory memory;
    tqFileSystem* previous = tqSingleton<tqFileSystem>::s_instance;
    tqNativeFileSystem* fileSystem = new tqNativeFileSystem;
    tqSingleton<tqFileSystem>::s_instance = fileSystem;

    // mkdtemp replaces the six X characters in place, so this must be a writable array and not a
    // pointer to a literal.
    char folder[] = "/tmp/tqgShaderTestXXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string path = std::string(folder) + "/shader.src";
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("float4 main()", file);
    std::fclose(file);

    CompilingShader* shader = new CompilingShader;
    const char* const defines[] = {"TQG_SHADOWS_NONE", nullptr};
    EXPECT_TRUE(shader->compileFromFile(path.c_str(), "main", "vs_2_0", nullptr, defines));
    EXPECT_EQ(shader->m_text, "float4 main()");
    EXPECT_EQ(shader->m_entryPoint, "main");
    EXPECT_EQ(shader->m_profile, "vs_2_0");
    // With a null source name the path stands in for it; the next call shows that a given name
    // wins.
    EXPECT_EQ(shader->m_sourceName, path);
    EXPECT_EQ(shader->m_defines, defines);
    EXPECT_TRUE(shader->compileFromFile(path.c_str(), "main", "vs_2_0", "named", nullptr));
    EXPECT_EQ(shader->m_sourceName, "named");

    // A file that cannot be read never reaches the compiler.
    EXPECT_FALSE(shader->compileFromFile((std::string(folder) + "/missing.src").c_str(), "main", "vs_2_0",
                                         nullptr, nullptr));
    // Two successful calls were counted, so the failed one stopped before compileFromStream.
    EXPECT_EQ(shader->m_compiles, 2);

    // The base compiles nothing.
    EXPECT_EQ(shader->getDefaultFileExtension(), nullptr);
    tqIstream empty("", 0);
    empty.m_memSizeAndFlags = 0;
    // The qualified name bypasses the override above and reaches the base implementation.
    EXPECT_FALSE(shader->tqgShader::compileFromStream(empty, "main", "vs_2_0", "x", nullptr));
    EXPECT_FALSE(shader->loadCompiled(empty, 0));
    shader->removeReference();

    // The file goes first, since rmdir removes only an empty folder.
    std::remove(path.c_str());
    rmdir(folder);
    // Restored before the release below, or the singleton would point at an object that has been
    // let go.
    tqSingleton<tqFileSystem>::s_instance = previous;
    fileSystem->removeReference();
}
} // namespace
