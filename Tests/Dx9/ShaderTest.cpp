// HLSL shaders on the recording device and the fake D3DX: defines, the known constants registered from
// the compiled shader, constant uploads, binding, the debug output of failed compiles, and the absence
// of D3DX.

#include "Common/Base/System/Io/IStream/tqIstream.h"
#include "Graphics/Common/Shader/tqgKnownShaderConstants.h"
#include "Graphics/Dx9/Shader/tqgShaderDX9.h"
#include "Graphics/Dx9/Util/tqgDX9DebugOutput.h"
#include "Dx9/Support/tqgDX9ObjectTestUtil.h"

namespace
{
// A function-local static, because the debug hook is a plain function pointer with no context
// argument and has to reach the text through something global. All tests of the file share it, so
// SetUp empties it.
std::string& debugText()
{
    static std::string text;
    return text;
}

// The bar closes each piece handed to the hook, so an expected text also fixes where one call
// ended and the next began: a heading and a message written separately read "heading|message|".
void captureDebug(const char* text)
{
    debugText() += text;
    debugText() += "|";
}

class ShaderTest : public tqgDX9ObjectTest
{
protected:
    void SetUp() override
    {
        tqgDX9ObjectTest::SetUp();
        debugText().clear();
        tqgDX9SetDebugOutputHook(captureDebug);
    }
    void TearDown() override
    {
        // The hook goes first, so nothing written while the base class unloads the loader reaches
        // the captured text.
        tqgDX9SetDebugOutputHook(nullptr);
        tqgDX9ObjectTest::TearDown();
    }

    // The source text is the same for every caller; whether it compiles is decided by the D3DX
    // script, not by the text. The defines are a list ended by a null pointer, and a null list
    // means none.
    static tqBool compile(tqgShader* shader, const char* const* defines = nullptr)
    {
        const std::string source = "float4 main() : COLOR { return 1; }";
        tqIstream stream(source.data(), int(source.size()));
        stream.m_memSizeAndFlags = 0;
        return shader->compileFromStream(stream, "main", nullptr, "source", defines);
    }
};

// The vertex and pixel classes, with the names of their device calls.
struct Kind
{
    const char* name;
    // The class's own creator, called directly instead of through the creator pointers of
    // tqgShader.
    tqgShader* (*create)(tqgDisplayContext*);
    // Also the stem of the creation call: with its first three letters replaced, "SetVertexShader"
    // becomes "CreateVertexShader".
    const char* set;
    // Logged with the first register, the number of four-float registers and then the floats
    // themselves.
    const char* constants;
    const char* profile;
};

const Kind s_kinds[] = {
    {"vertex", tqgVertexShaderDX9::create, "SetVertexShader", "SetVertexShaderConstantF", "vs_3_0"},
    {"pixel", tqgPixelShaderDX9::create, "SetPixelShader", "SetPixelShaderConstantF", "ps_3_0"},
};

TEST_F(ShaderTest, TheKnownNamesAreFortyNineRowsEndedByAnEmptyOne)
{
    tqInt32 rows = 0;
    // Both semantics have to be zero to end the table, since a matrix constant has no state
    // semantic and a state constant no matrix semantic.
    while (tqgKnownShaderConstants[rows].m_matrixSemantic != 0 ||
           tqgKnownShaderConstants[rows].m_stateSemantic != 0)
    {
        ++rows;
    }
    EXPECT_EQ(rows, 49);
    EXPECT_STREQ(tqgKnownShaderConstants[12].m_name, "g_mWorldViewProj");
    EXPECT_EQ(tqgKnownShaderConstants[12].m_matrixSemantic, 0x1000u);
    EXPECT_EQ(tqgKnownShaderConstants[18].m_matrixSemantic, 0x40000u);
    EXPECT_STREQ(tqgKnownShaderConstants[20].m_name, "g_cDiffuseColor");
    EXPECT_EQ(tqgKnownShaderConstants[20].m_stateSemantic, 0x4u);
    EXPECT_STREQ(tqgKnownShaderConstants[47].m_name, "g_cLight3SpotAngle");
    // The same value as the matrix semantic of row 12, so a semantic has a meaning only together
    // with the field it stands in. State bits do not follow the row number either: row 47 has bit
    // 12 and row 48 has bit 14.
    EXPECT_EQ(tqgKnownShaderConstants[47].m_stateSemantic, 0x1000u);
    EXPECT_STREQ(tqgKnownShaderConstants[48].m_name, "g_iNumLights");
    EXPECT_EQ(tqgKnownShaderConstants[48].m_stateSemantic, 0x4000u);
}

TEST_F(ShaderTest, DefinesBecomeNamesDefinedAsOneWithAnEnd)
{
    tqgShader* shader = tqgShader::s_createVertexShader(m_context);
    const char* const defines[] = {"TQG_SHADOWS_NONE", "TQG_SKINNED", nullptr};
    EXPECT_TRUE(compile(shader, defines));
    // The recorder writes "end" for the terminating entry, which proves that the list given to
    // D3DX was closed.
    EXPECT_EQ(tqgDX9RecordingD3DX::script().seenDefines,
              (std::vector<std::string>{"TQG_SHADOWS_NONE=1", "TQG_SKINNED=1", "end"}));
    shader->removeReference();
    tqgShader* plain = tqgShader::s_createVertexShader(m_context);
    EXPECT_TRUE(compile(plain));
    // Not even an "end" is seen here: without defines no list is passed at all, and the list of
    // the compile before is not kept.
    EXPECT_EQ(tqgDX9RecordingD3DX::script().seenDefines, std::vector<std::string>());
    plain->removeReference();
}

TEST_F(ShaderTest, KnownConstantsRegisterWithTheCompiledRegistersAndSizesInFloats)
{
    // Each row is a name, a register set, the first register and the number of registers.
    // "g_custom" is not among the known names, so the compile registers two constants out of these
    // three.
    tqgDX9RecordingD3DX::script().constants = {{"g_mWorldViewProj", D3DXRS_FLOAT4, 0, 4},
                                               {"g_cDiffuseColor", D3DXRS_FLOAT4, 4, 1},
                                               {"g_custom", D3DXRS_FLOAT4, 9, 2}};
    for (const Kind& kind : s_kinds)
    {
        SCOPED_TRACE(kind.name);
        tqgShader* shader = kind.create(m_context);
        tqgRecordingLog::clear();
        ASSERT_TRUE(compile(shader));
        const tqgDX9Calls calls = deviceCalls();
        ASSERT_EQ(calls.size(), 1u);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test that leaves the arguments of the call open.
        EXPECT_EQ(calls[0].rfind(std::string(kind.set).replace(0, 3, "Create") + "(", 0), 0u);
        ASSERT_EQ(shader->m_constants.getSize(), 2);
        const tqgShaderConstant& matrix = shader->m_constants[0];
        EXPECT_EQ(matrix.m_matrixSemantic, 0x1000u);
        EXPECT_EQ(matrix.m_stateSemantic, 0u);
        // The field counts floats, whatever its name says: four registers of four floats give 16,
        // and the single register of the colour below gives 4.
        EXPECT_EQ(matrix.m_sizeInBytes, 16u);
        EXPECT_EQ(matrix.m_register, 0);
        const tqgShaderConstant& diffuse = shader->m_constants[1];
        EXPECT_EQ(diffuse.m_matrixSemantic, 0u);
        EXPECT_EQ(diffuse.m_stateSemantic, 0x4u);
        EXPECT_EQ(diffuse.m_sizeInBytes, 4u);
        EXPECT_EQ(diffuse.m_register, 4);
        // The masks gather the semantics of the registered constants; with one of each kind they
        // equal that constant's own bit.
        EXPECT_EQ(shader->m_matrixSemanticMask, 0x1000u);
        EXPECT_EQ(shader->m_stateSemanticMask, 0x4u);
        // A second compile finds the shader made and does nothing.
        EXPECT_TRUE(compile(shader));
        // Reading the calls above emptied the log, so this sees only what the second compile did.
        EXPECT_EQ(deviceCalls(), tqgDX9Calls());
        shader->removeReference();
    }
}

TEST_F(ShaderTest, ConstantsUploadMatricesTransposedAndAnyNameAtItsRegister)
{
    // The only constant is one the known names lack, so the compile registers nothing and the
    // three registrations below get the indices 0, 1 and 2.
    tqgDX9RecordingD3DX::script().constants = {{"g_custom", D3DXRS_FLOAT4, 9, 2}};
    const float m[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    for (const Kind& kind : s_kinds)
    {
        SCOPED_TRACE(kind.name);
        tqgShader* shader = kind.create(m_context);
        ASSERT_TRUE(compile(shader));
        shader->registerExtendedConstant(0x1, 16, 0);
        // Twelve floats are three registers: the upload is the transposed matrix without its last
        // row, 4, 8, 12, 16.
        shader->registerExtendedConstant(0x2, 12, 4);
        // A constant registered this way is uploaded as it stands, so four floats from m arrive as
        // 1, 2, 3, 4.
        shader->registerConstant(0x4, 4, 7);
        tqgRecordingLog::clear();
        for (tqInt32 i = 0; i < 3; ++i)
        {
            shader->setShaderConstants(i, m);
        }
        // Register and size come from the compiled shader's constants, here register 9 and two
        // registers, so the first eight floats go up untransposed. The unknown name after it makes
        // no device call.
        shader->setConstantByName("g_custom", m);
        shader->setConstantByName("g_missing", m);
        const std::string c = kind.constants;
        EXPECT_EQ(deviceCalls(), (tqgDX9Calls{c + "(0,4,1,5,9,13,2,6,10,14,3,7,11,15,4,8,12,16)",
                                              c + "(4,3,1,5,9,13,2,6,10,14,3,7,11,15)", c + "(7,1,1,2,3,4)",
                                              c + "(9,2,1,2,3,4,5,6,7,8)"}));
        shader->removeReference();
    }
}

TEST_F(ShaderTest, ABoundShaderIsSetOnceAndUnbindingSetsNull)
{
    for (const Kind& kind : s_kinds)
    {
        SCOPED_TRACE(kind.name);
        tqgShader* empty = kind.create(m_context);
        // Nothing was compiled into this one, so there is no device shader to set.
        EXPECT_FALSE(empty->bind());
        tqgShader* shader = kind.create(m_context);
        ASSERT_TRUE(compile(shader));
        auto* dx9 = static_cast<tqgShaderDX9*>(shader);
        tqgRecordingLog::clear();
        EXPECT_TRUE(shader->bind());
        EXPECT_TRUE(shader->bind());
        EXPECT_TRUE(dx9->m_bound);
        EXPECT_TRUE(shader->unbind());
        EXPECT_FALSE(dx9->m_bound);
        const std::string set = kind.set;
        const tqgDX9Calls calls = deviceCalls();
        // Two binds and one unbind make two calls, because the second bind finds the shader
        // already bound.
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_EQ(calls[0].rfind(set + "(", 0), 0u);
        EXPECT_EQ(calls[1], set + "(null)");
        // Releasing a bound shader unbinds it first.
        shader->bind();
        // This gives up the device shader but not the object, which stays usable until its
        // reference is removed.
        shader->release();
        EXPECT_FALSE(dx9->hasDeviceShader());
        EXPECT_EQ(deviceCalls({kind.set}).back(), set + "(null)");
        EXPECT_STREQ(shader->getDefaultFileExtension(), ".hlsl");
        shader->removeReference();
        empty->removeReference();
    }
}

TEST_F(ShaderTest, FailedCompilesWriteTheirMessagesToTheDebugOutputAndMakeNoShader)
{
    tqgDX9TempFolder folder;
    const std::string present = folder.write("broken.hlsl", "float4 main(");
    tqgDX9RecordingD3DX::script().compileResult = E_FAIL;
    tqgDX9RecordingD3DX::script().compileErrors = "broken.hlsl(1): syntax error";
    tqgShader* shader = tqgShader::s_createVertexShader(m_context);
    const std::string missing = folder.path("missing.hlsl");
    EXPECT_FALSE(shader->compileFromFile(missing.c_str(), "main", nullptr, nullptr, nullptr));
    // The script's compiler message is absent: when the compile fails and the file does not exist,
    // the missing path is reported in its place.
    EXPECT_EQ(debugText(), "HLSL COMPILE: Could not find file: \n|" + missing + "|");
    debugText().clear();
    EXPECT_FALSE(shader->compileFromFile(present.c_str(), "main", nullptr, nullptr, nullptr));
    // The text comes from the script, so it would be the same for whatever the file holds.
    EXPECT_EQ(debugText(), "HLSL COMPILE ERRORS:\n|broken.hlsl(1): syntax error|");
    debugText().clear();
    EXPECT_FALSE(compile(shader));
    EXPECT_EQ(debugText(), "HLSL COMPILE ERRORS:\n|broken.hlsl(1): syntax error|");
    EXPECT_FALSE(static_cast<tqgShaderDX9*>(shader)->hasDeviceShader());
    EXPECT_EQ(deviceCalls({"CreateVertexShader"}), tqgDX9Calls());
    shader->removeReference();
}

TEST_F(ShaderTest, ACompiledShaderLoadsFromAStreamOnceAndAFileCompileSucceeds)
{
    tqgShader* shader = tqgShader::s_createPixelShader(m_context);
    const tqUint32 code[4] = {0xFFFF0300u, 0, 0, 0x0000FFFFu};
    tqIstream stream(code, int(sizeof(code)));
    stream.m_memSizeAndFlags = 0;
    // The second argument ends up in the feature flags of the shader.
    EXPECT_TRUE(shader->loadCompiled(stream, 0x1234));
    EXPECT_EQ(shader->m_featureFlags, 0x1234u);
    EXPECT_EQ(shader->m_constants.getSize(), 0);
    // The shader already exists, so this succeeds without creating another; one creation call is
    // counted for both loads.
    EXPECT_TRUE(shader->loadCompiled(stream, 0));
    EXPECT_EQ(deviceCalls({"CreatePixelShader"}).size(), 1u);
    shader->removeReference();

    tqgShader* fromFile = tqgShader::s_createVertexShader(m_context);
    // The test never writes this file. The fake compiler succeeds without it, so a missing file
    // matters only once a compile has failed.
    EXPECT_TRUE(fromFile->compileFromFile("any.hlsl", "main", nullptr, nullptr, nullptr));
    EXPECT_TRUE(fromFile->compileFromFile("any.hlsl", "main", nullptr, nullptr, nullptr));
    EXPECT_EQ(deviceCalls({"CreateVertexShader"}).size(), 1u);
    fromFile->removeReference();
}

TEST_F(ShaderTest, WithoutD3DXEveryLoadFailsWithoutADeviceCall)
{
    // SetUp has already loaded D3DX, so the loader has to be shut down before the library is
    // removed and then started again to miss it.
    tqgDX9Quit();
    m_seam.removeLibrary(tqgDX9GetD3DXLibraryName());
    // The loader still starts, as D3DX is optional to it.
    ASSERT_TRUE(tqgDX9Init());
    tqgRecordingLog::clear();
    for (const Kind& kind : s_kinds)
    {
        SCOPED_TRACE(kind.name);
        tqgShader* shader = kind.create(m_context);
        EXPECT_FALSE(compile(shader));
        EXPECT_FALSE(shader->compileFromFile("a.hlsl", "main", nullptr, nullptr, nullptr));
        const tqUint32 code[4] = {0xFFFF0300u, 0, 0, 0x0000FFFFu};
        tqIstream stream(code, int(sizeof(code)));
        stream.m_memSizeAndFlags = 0;
        EXPECT_FALSE(shader->loadCompiled(stream, 0));
        EXPECT_FALSE(shader->bind());
        const float value[4] = {1, 2, 3, 4};
        // With no compiled constants to search, the name is not found and nothing is uploaded.
        shader->setConstantByName("g_custom", value);
        shader->removeReference();
    }
    EXPECT_EQ(deviceCalls(), tqgDX9Calls());
    // Even the file compile is silent here: without D3DX there are no compiler messages and no
    // report of a missing file.
    EXPECT_EQ(debugText(), "");
}
} // namespace
