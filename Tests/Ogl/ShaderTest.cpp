// The Cg shaders on a real llvmpipe context, first without any Cg runtime (every entry point null, so
// a call through one would crash the test) and then with the fake runtime, which records the
// compiler's arguments, the parameters looked up, the profiles bound and the values set.

#include <string>

#include "Common/Base/System/Io/IStream/tqIstream.h"
#include "Common/Base/System/Io/Reader/tqStreamReader.h"
#include "Graphics/Common/Shader/tqgShaderContext.h"
#include "Graphics/Ogl/Shader/tqgShaderOGL.h"
#include "Graphics/Ogl/Util/tqgOGLDebugOutput.h"
#include "Graphics/Ogl/VertexSet/tqgCgBlendMatrixUpload.h"
#include "Tests/Ogl/Support/tqgOglFakeCg.h"

namespace
{
// The debug hook is a plain function without a user argument, so the text it gathers has to live
// in static storage. It outlasts a test, which is why SetUp clears it.
std::string& debugText()
{
    static std::string text;
    return text;
}

// The bar after each piece marks where one call ended, so a test can check how the output was
// split as well as its text.
void captureDebug(const char* text)
{
    debugText() += text;
    debugText() += "|";
}

const std::string s_source = "float4 main() : COLOR { return 1; }";

// A reader that cannot seek: its stream is usable but its size unknown.
class UnseekableReader : public tqStreamReader
{
public:
    tqBool isOk() const override { return true; }
    // Hands out one byte for each call, however many were asked for, and never reports an end, so
    // a caller that read on to find the size would not finish.
    int read(void* buffer, int n) override
    {
        if (n > 0)
        {
            static_cast<char*>(buffer)[0] = 'x';
            return 1;
        }
        return 0;
    }
};

// A test opens the context with or without the fake runtime, makes its shaders through make() and
// compiles them, then reads what the fake recorded in m_core and m_gl. The debug hook is in place
// for the whole test, so compiler listings can be checked too.
class OglShader : public tqgOglFakeCgTest
{
protected:
    void SetUp() override
    {
        debugText().clear();
        tqgOGLSetDebugOutputHook(captureDebug);
    }
    // The hook goes first, so releasing the shaders adds nothing to the captured text. The shaders
    // go before the base class's teardown because they were made on its context.
    void TearDown() override
    {
        tqgOGLSetDebugOutputHook(nullptr);
        for (tqgShader* shader : m_shaders)
        {
            shader->removeReference();
        }
        tqgOglFakeCgTest::TearDown();
    }

    // The shader is stored before the cast, so its reference is dropped in TearDown even if the
    // cast gives null. The caller gets a borrowed pointer and must not release it.
    tqgShaderOGL* make(tqBool vertex)
    {
        tqgShader* shader =
            vertex ? tqgShader::s_createVertexShader(m_context) : tqgShader::s_createPixelShader(m_context);
        m_shaders.push_back(shader);
        return dynamic_cast<tqgShaderOGL*>(shader);
    }
    // Builds a new stream on each call, so one test can compile several times without meeting a
    // stream that was already read. The list of defines, if given, ends with a null pointer.
    static tqBool compile(tqgShader* shader, const char* const* defines = nullptr)
    {
        tqIstream stream(s_source.data(), int(s_source.size()));
        stream.m_memSizeAndFlags = 0;
        return shader->compileFromStream(stream, "main", "ignored", "source", defines);
    }

    std::vector<tqgShader*> m_shaders;
};

TEST_F(OglShader, WithoutCgEveryOperationFailsOrDoesNothing)
{
    ASSERT_NO_FATAL_FAILURE(open(false));
    for (tqBool vertex : {true, false})
    {
        SCOPED_TRACE(vertex ? "vertex" : "pixel");
        tqgShaderOGL* shader = make(vertex);
        ASSERT_NE(shader, nullptr);
        EXPECT_STREQ(shader->getDefaultFileExtension(), ".cg");
        EXPECT_EQ(shader->m_cgContext, nullptr);
        EXPECT_FALSE(compile(shader));
        EXPECT_FALSE(shader->compileFromFile("a.cg", "main", nullptr, nullptr, nullptr));
        tqIstream stream(s_source.data(), int(s_source.size()));
        stream.m_memSizeAndFlags = 0;
        EXPECT_FALSE(shader->loadCompiled(stream, 7));
        EXPECT_FALSE(shader->bind());
        EXPECT_FALSE(shader->unbind());
        const float values[16] = {1, 2, 3, 4};
        shader->setConstantByName("g_custom", values);
        shader->setShaderConstants(0, values);
        shader->release();
        EXPECT_EQ(shader->m_program, nullptr);
        EXPECT_EQ(shader->m_constants.getSize(), 0);
        EXPECT_EQ(tqgCgProgramOf(shader), nullptr);
    }
    EXPECT_EQ(debugText(), "");
}

TEST_F(OglShader, DefinesBecomeDashDArgumentsInTheirOrder)
{
    ASSERT_NO_FATAL_FAILURE(open(true));
    tqgShaderOGL* shader = make(true);
    const char* const defines[] = {"LIGHTS=2", "SKINNED", nullptr};
    EXPECT_TRUE(compile(shader, defines));
    EXPECT_EQ(m_core->m_createProgram, 1);
    EXPECT_EQ(m_core->m_lastContext, m_context->m_cgContext);
    // Source text goes in as kind 4112, where the test of compiled code expects 4113.
    EXPECT_EQ(m_core->m_lastKind, 4112);
    EXPECT_EQ(m_core->m_lastProfile, 7001); // the context's vertex profile
    EXPECT_EQ(std::string(m_core->m_lastSource), s_source);
    EXPECT_STREQ(m_core->m_lastEntry, "main");
    // The null that ends the list of defines is not counted as an argument.
    ASSERT_EQ(m_core->m_argCount, 2);
    EXPECT_STREQ(m_core->m_args[0], "-DLIGHTS=2");
    EXPECT_STREQ(m_core->m_args[1], "-DSKINNED");
    EXPECT_EQ(m_gl->m_loadProgram, 1);
    EXPECT_EQ(m_gl->m_loadedProgram, shader->m_program);

    // Without defines there is no argument list at all; a file goes by its name.
    tqgShaderOGL* pixel = make(false);
    EXPECT_TRUE(pixel->compileFromFile("shaders/a.cg", "entry", nullptr, nullptr, nullptr));
    EXPECT_EQ(m_core->m_createProgramFromFile, 1);
    EXPECT_EQ(m_core->m_argCount, -1);
    // The pixel shader is compiled for another profile than the vertex shader's 7001; the bind
    // test sees the same 6151 enabled.
    EXPECT_EQ(m_core->m_lastProfile, 6151);
    EXPECT_STREQ(m_core->m_lastSource, "shaders/a.cg");
    EXPECT_STREQ(m_core->m_lastEntry, "entry");
}

TEST_F(OglShader, OnlyReferencedKnownConstantsAreRegisteredInTableOrder)
{
    ASSERT_NO_FATAL_FAILURE(open(true));
    // The colour is named first in the program, the view matrix is declared but never read, and the
    // custom name is none the library knows.
    setParameters({{"g_cDiffuseColor", 1}, {"g_mView", 0}, {"g_mWorldViewProj", 1}, {"g_custom", 1}});
    tqgShaderOGL* shader = make(true);
    ASSERT_TRUE(compile(shader));
    // Of the four parameters only two pass both conditions, being referenced and being known.
    // Entry i of m_constants and entry i of m_parameters describe the same constant, so the two
    // arrays must stay in step.
    ASSERT_EQ(shader->m_constants.getSize(), 2);
    ASSERT_EQ(shader->m_parameters.getSize(), 2);
    EXPECT_EQ(shader->m_constants[0].m_matrixSemantic, 0x1000u);
    EXPECT_EQ(shader->m_constants[0].m_stateSemantic, 0u);
    // Despite its name the field counts floats: 16 for a 4 x 4 matrix and 4 for a colour.
    // setShaderConstants picks its setter by this number.
    EXPECT_EQ(shader->m_constants[0].m_sizeInBytes, 16u);
    EXPECT_EQ(shader->m_constants[0].m_register, 0);
    EXPECT_EQ(shader->m_constants[1].m_matrixSemantic, 0u);
    EXPECT_EQ(shader->m_constants[1].m_stateSemantic, 0x4u);
    EXPECT_EQ(shader->m_constants[1].m_sizeInBytes, 4u);
    EXPECT_EQ(shader->m_constants[1].m_register, 0);
    // The matrix is third in the program but first in the table, so parameter 2 comes before
    // parameter 0.
    EXPECT_EQ(shader->m_parameters[0], &m_core->m_parameters[2]);
    EXPECT_EQ(shader->m_parameters[1], &m_core->m_parameters[0]);
    EXPECT_EQ(shader->m_matrixSemanticMask, 0x1000u);
    EXPECT_EQ(shader->m_stateSemanticMask, 0x4u);

    // A second compile answers true and changes nothing.
    const char* const defines[] = {"OTHER", nullptr};
    EXPECT_TRUE(compile(shader, defines));
    tqIstream stream(s_source.data(), int(s_source.size()));
    stream.m_memSizeAndFlags = 0;
    EXPECT_TRUE(shader->loadCompiled(stream, 9));
    // The counter still stands at 1 and the argument count at -1, although the second compile
    // passed a define, so Cg was not called again. The 9 given to loadCompiled is not kept either.
    EXPECT_EQ(m_core->m_createProgram, 1);
    EXPECT_EQ(m_core->m_argCount, -1);
    EXPECT_EQ(shader->m_constants.getSize(), 2);
    EXPECT_EQ(shader->m_featureFlags, 0u);
}

TEST_F(OglShader, LightRowsTakeTheSizesOfTheirCgTypes)
{
    ASSERT_NO_FATAL_FAILURE(open(true));
    setParameters(
        {{"g_vLight1Pos", 1}, {"g_cLight1Color", 1}, {"g_cLight1SpotAngle", 1}, {"g_iNumLights", 1}});
    tqgShaderOGL* shader = make(false);
    ASSERT_TRUE(compile(shader));
    const tqUint32 bits[] = {0x200, 0x800, 0x1000, 0x4000};
    // In floats: three each for the position and the colour, one each for the spot angle and the
    // number of lights.
    const tqUint32 sizes[] = {3, 3, 1, 1};
    ASSERT_EQ(shader->m_constants.getSize(), 4);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(shader->m_constants[i].m_stateSemantic, bits[i]) << i;
        EXPECT_EQ(shader->m_constants[i].m_sizeInBytes, sizes[i]) << i;
    }
}

TEST_F(OglShader, TwoBindsEnableTheProfileOnce)
{
    ASSERT_NO_FATAL_FAILURE(open(true));
    tqgShaderOGL* shader = make(false);
    EXPECT_FALSE(shader->bind()); // no program yet
    ASSERT_TRUE(compile(shader));
    int preBinds = 0;
    // The callback is a plain function pointer, and only a lambda without captures converts to
    // one. The static pointer gives it a way to the local counter and is set anew on each run of
    // the test.
    static int* s_preBinds = nullptr;
    s_preBinds = &preBinds;
    shader->m_preBindCallback = [](tqgShader*) { ++*s_preBinds; };
    EXPECT_TRUE(shader->bind());
    EXPECT_TRUE(shader->bind());
    // The callback runs on both binds, even though the second finds the shader already bound and
    // leaves the profile and the program alone.
    EXPECT_EQ(preBinds, 2);
    EXPECT_EQ(m_gl->m_enableProfile, 1);
    EXPECT_EQ(m_gl->m_enabledProfile, 6151);
    EXPECT_EQ(m_gl->m_bindProgram, 1);
    EXPECT_EQ(m_gl->m_boundProgram, shader->m_program);
    EXPECT_TRUE(shader->m_bound);

    EXPECT_TRUE(shader->unbind());
    EXPECT_FALSE(shader->m_bound);
    EXPECT_EQ(m_gl->m_disableProfile, 1);
    EXPECT_EQ(m_gl->m_disabledProfile, 6151);
    shader->release(); // not bound: nothing
    EXPECT_EQ(m_gl->m_disableProfile, 1);
    EXPECT_TRUE(shader->bind());
    // Releasing a bound shader disables its profile as unbind() does, which takes the count from 1
    // to 2.
    shader->release();
    EXPECT_EQ(m_gl->m_disableProfile, 2);
}

TEST_F(OglShader, ConstantsGoToTheSetterOfTheirSize)
{
    ASSERT_NO_FATAL_FAILURE(open(true));
    setParameters({{"g_mWorld", 1}, {"g_cAmbientColor", 1}, {"g_cSpecularPower", 1}, {"g_vLightDir", 1}});
    tqgShaderOGL* shader = make(true);
    ASSERT_TRUE(compile(shader));
    ASSERT_EQ(shader->m_constants.getSize(), 4);
    float values[16];
    for (int i = 0; i < 16; ++i)
    {
        // Each value equals its index, so a value that lands in the wrong place names where it
        // came from.
        values[i] = float(i);
    }
    // Entry 0 is the matrix: column-major 0..15 arrives as rows (0 4 8 12) (1 5 9 13) ...
    shader->setShaderConstants(0, values);
    EXPECT_EQ(m_gl->m_setMatrix, 1);
    EXPECT_EQ(m_gl->m_lastParameter, &m_core->m_parameters[0]);
    const float transposed[16] = {0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15};
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_EQ(m_gl->m_lastValues[i], transposed[i]) << i;
    }
    struct Row
    {
        tqInt32 entry;
        int floats;
        void* parameter;
    };
    const Row rows[] = {
        {1, 4, &m_core->m_parameters[1]}, {2, 1, &m_core->m_parameters[2]}, {3, 3, &m_core->m_parameters[3]}};
    for (const Row& row : rows)
    {
        shader->setShaderConstants(row.entry, values);
        // m_setParameter is indexed by the number of floats. Each size occurs once in the rows, so
        // each counter must be exactly 1.
        EXPECT_EQ(m_gl->m_setParameter[row.floats], 1) << row.entry;
        EXPECT_EQ(m_gl->m_lastParameter, row.parameter) << row.entry;
    }
    // Past the entries: nothing.
    shader->setShaderConstants(4, values);
    shader->setShaderConstants(-1, values);
    // One matrix and three vectors or scalars were sent before, and the two calls outside 0 to 3
    // must leave that sum at 4.
    EXPECT_EQ(m_gl->m_setMatrix + m_gl->m_setParameter[1] + m_gl->m_setParameter[3] + m_gl->m_setParameter[4],
              4);
}

TEST_F(OglShader, ATwelveFloatConstantReadsTwelveFloats)
{
    ASSERT_NO_FATAL_FAILURE(open(true));
    setParameters({{"g_mWorld", 1}});
    tqgShaderOGL* shader = make(true);
    ASSERT_TRUE(compile(shader));
    // The size is overwritten by hand to reach the twelve-float path. Row r, column c is read from
    // values[4 * c + r], so the last one, row 3 of column 2, is element 11.
    shader->m_constants[0].m_sizeInBytes = 12;
    // Exactly twelve floats on the heap, so that a read past them shows under the address sanitizer.
    std::vector<float> values = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    shader->setShaderConstants(0, values.data());
    EXPECT_EQ(m_gl->m_setMatrix, 1);
    // Three columns of four become four rows of three.
    const float rows[12] = {0, 4, 8, 1, 5, 9, 2, 6, 10, 3, 7, 11};
    for (int i = 0; i < 12; ++i)
    {
        EXPECT_EQ(m_gl->m_lastValues[i], rows[i]) << i;
    }
}

// The name is one the library's table lacks, so no entry in m_constants stands for it; the
// parameter is found by name in the program. Without a program, or without the parameter, no
// setter is called.
TEST_F(OglShader, SetConstantByNameSendsFourFloatsOnlyToAParameterThatExists)
{
    ASSERT_NO_FATAL_FAILURE(open(true));
    setParameters({{"g_custom", 1}});
    tqgShaderOGL* shader = make(false);
    const float value[4] = {1, 2, 3, 4};
    shader->setConstantByName("g_custom", value); // no program yet
    EXPECT_EQ(m_gl->m_setParameter[4], 0);
    ASSERT_TRUE(compile(shader));
    shader->setConstantByName("g_absent", value);
    EXPECT_EQ(m_gl->m_setParameter[4], 0);
    shader->setConstantByName("g_custom", value);
    EXPECT_EQ(m_gl->m_setParameter[4], 1);
    EXPECT_EQ(m_gl->m_lastParameter, &m_core->m_parameters[0]);
    EXPECT_EQ(m_gl->m_lastValues[3], 4.0f);
}

TEST_F(OglShader, CompiledCodeAndListingsAndUnusableStreams)
{
    ASSERT_NO_FATAL_FAILURE(open(true));
    tqgShaderOGL* shader = make(true);
    // A stream that cannot seek, and an empty one, compile nothing.
    UnseekableReader* reader = new UnseekableReader;
    tqIstream unseekable(reader);
    unseekable.m_memSizeAndFlags = 0;
    // Drops the reference from new; the stream has to hold its own for the calls that follow.
    reader->removeReference();
    EXPECT_FALSE(shader->compileFromStream(unseekable, "main", nullptr, nullptr, nullptr));
    EXPECT_FALSE(shader->loadCompiled(unseekable, 1));
    tqIstream empty("", 0);
    empty.m_memSizeAndFlags = 0;
    EXPECT_FALSE(shader->loadCompiled(empty, 1));
    // Neither stream gets as far as Cg: without a usable size there is nothing to hand to the
    // compiler.
    EXPECT_EQ(m_core->m_createProgram, 0);
    EXPECT_EQ(shader->m_program, nullptr);

    // Object code: kind 4113, no entry, no arguments, the flags kept; already compiled.
    m_core->m_programCompiled = 1;
    const std::string code = "compiled";
    tqIstream stream(code.data(), int(code.size()));
    stream.m_memSizeAndFlags = 0;
    EXPECT_TRUE(shader->loadCompiled(stream, 0x55));
    EXPECT_EQ(m_core->m_lastKind, 4113);
    EXPECT_STREQ(m_core->m_lastSource, "compiled");
    EXPECT_STREQ(m_core->m_lastEntry, "");
    EXPECT_EQ(m_core->m_argCount, -1);
    EXPECT_EQ(shader->m_featureFlags, 0x55u);
    // The fake reports the program as compiled already, so creating it is enough and no second
    // compile step follows.
    EXPECT_EQ(m_core->m_compileProgram, 0);
    EXPECT_EQ(debugText(), "");

    // A program that is not compiled yet is compiled, and the listing goes out with a line feed.
    m_core->m_programCompiled = 0;
    std::strcpy(m_core->m_listing, "line 1: error");
    tqgShaderOGL* pixel = make(false);
    EXPECT_TRUE(compile(pixel));
    EXPECT_EQ(m_core->m_compileProgram, 1);
    // Two bars mean two calls of the hook: the listing first, then the line feed on its own.
    EXPECT_EQ(debugText(), "line 1: error|\n|");

    // Cg handing back no program: false, and bind stays false.
    m_core->m_noProgram = 1;
    tqgShaderOGL* none = make(false);
    EXPECT_FALSE(compile(none));
    EXPECT_FALSE(none->bind());
    // The only bind in this test is on the shader without a program, and it must return before it
    // enables a profile.
    EXPECT_EQ(m_gl->m_enableProfile, 0);
}
TEST_F(OglShader, NoEntryPointThatDidNotResolveIsCalled)
{
    ASSERT_NO_FATAL_FAILURE(open(true));
    setParameters({{"g_mWorld", 1}, {"g_cAmbientColor", 1}, {"g_mLocalMatrixArray", 1}});
    const tqgCgFunctions resolved = tqgCg;
    const float values[16] = {};
    // Each entry point missing in turn: a call through it would crash the test.
    for (int i = 0; i < TQG_CG_NUM_FUNCTIONS; ++i)
    {
        SCOPED_TRACE(tqgCgFunctionNames[i]);
        // Puts back the entry removed in the round before, so that just one is missing at a time.
        tqgCg = resolved;
        // Treats the table as an array of pointers. This holds only while tqgCgFunctions consists
        // of nothing but function pointers, TQG_CG_NUM_FUNCTIONS of them, in the order of
        // tqgCgFunctionNames.
        reinterpret_cast<void**>(&tqgCg)[i] = nullptr;
        for (tqBool vertex : {true, false})
        {
            tqgShaderOGL* shader = make(vertex);
            // The results are ignored, since they depend on which entry point is missing. Where
            // this compile makes a program, loadCompiled answers at once without calling Cg, so it
            // matters in the rounds where no program came about.
            compile(shader);
            shader->compileFromFile("a.cg", "main", nullptr, nullptr, nullptr);
            tqIstream stream(s_source.data(), int(s_source.size()));
            stream.m_memSizeAndFlags = 0;
            shader->loadCompiled(stream, 0);
            shader->bind();
            // The array may be empty when the missing function is one that the registration needs;
            // then the loop does nothing.
            for (tqInt32 entry = 0; entry < shader->m_constants.getSize(); ++entry)
            {
                shader->setShaderConstants(entry, values);
            }
            shader->setConstantByName("g_cAmbientColor", values);
            if (vertex)
            {
                // The upload is given the context and not the shader, so the shader has to be
                // current for it. It is taken off again before it is unbound and released.
                m_context->setCurrentVertexShader(shader);
                tqgCgUploadBlendMatrices(m_context, values, 1, 26);
                m_context->setCurrentVertexShader(nullptr);
            }
            shader->unbind();
            shader->release();
        }
    }
    // TearDown still has to release the shaders made in every round, so the table must be whole
    // again before the test ends.
    tqgCg = resolved;
}
} // namespace
