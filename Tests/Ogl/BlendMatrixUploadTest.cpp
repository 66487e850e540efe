// The skinning matrices sent to the current Cg vertex program: how many by the vertex profile's model,
// which array parameter, the rows of each matrix, and nothing at all without Cg or a program; and the
// blend matrix set that sends them when the display context makes it current.

#include <vector>

#include "Common/Base/System/Io/IStream/tqIstream.h"
#include "Graphics/Ogl/Shader/tqgShaderOGL.h"
#include "Graphics/Ogl/VertexSet/tqgBlendMatrixSetOGL.h"
#include "Graphics/Ogl/VertexSet/tqgCgBlendMatrixUpload.h"
#include "Tests/Ogl/Support/tqgOglFakeCg.h"

namespace
{
class OglBlendMatrixUpload : public tqgOglFakeCgTest
{
protected:
    void TearDown() override
    {
        if (m_context)
        {
            m_context->setCurrentVertexShader(nullptr);
        }
        if (m_shader)
        {
            m_shader->removeReference();
        }
        tqgOglFakeCgTest::TearDown();
    }

    // A current vertex shader whose program (with Cg) has the parameters the fake was given.
    void makeCurrentShader(tqBool withCg = true)
    {
        tqgOGLInstallCreators();
        m_shader = tqgShader::s_createVertexShader(m_context);
        const char source[] = "void main() {}";
        tqIstream stream(source, int(sizeof(source) - 1));
        stream.m_memSizeAndFlags = 0;
        ASSERT_EQ(m_shader->compileFromStream(stream, "main", nullptr, nullptr, nullptr), withCg);
        m_context->setCurrentVertexShader(m_shader);
    }

    // Matrix i holds 1000 i + the element's column-major index.
    static std::vector<float> matrices(int count)
    {
        std::vector<float> values(size_t(count) * 16);
        for (size_t i = 0; i < values.size(); ++i)
        {
            values[i] = float(1000 * (i / 16) + i % 16);
        }
        return values;
    }

    tqgShader* m_shader = nullptr;
};

TEST_F(OglBlendMatrixUpload, TheProfileModelDecidesTheRoom)
{
    ASSERT_NO_FATAL_FAILURE(open(true));
    struct Row
    {
        tqgCgProfile profile;
        tqInt32 room;
    };
    // Profiles 6150 and 7000 are of shader model 1, 6147 of model 2, 7001 of model 3.
    const Row rows[] = {{6150, 26}, {7000, 26}, {6147, 78}, {7001, 78}, {TQG_CG_PROFILE_UNKNOWN, 26}};
    for (const Row& row : rows)
    {
        m_context->m_vertexProfile = row.profile;
        EXPECT_EQ(tqgCgMaxBlendMatrices(m_window), row.room) << row.profile;
    }
    EXPECT_EQ(tqgCgMaxBlendMatrices(nullptr), 26);
}

TEST_F(OglBlendMatrixUpload, OneHundredMatricesSendTheRoomsWorthThreeRowsEach)
{
    ASSERT_NO_FATAL_FAILURE(open(true));
    setParameters({{"g_mWorldMatrixArray", 1}, {"g_mLocalMatrixArray", 1}});
    ASSERT_NO_FATAL_FAILURE(makeCurrentShader());
    const std::vector<float> values = matrices(100);
    // Profile 7000 is of shader model 1, 6147 of model 2.
    const std::pair<tqgCgProfile, long> profiles[] = {{7000, 26}, {6147, 78}};
    for (const auto& [profile, room] : profiles)
    {
        SCOPED_TRACE(profile);
        m_context->m_vertexProfile = profile;
        EXPECT_TRUE(tqgCgUploadBlendMatrices(m_context, values.data(), 100, tqgCgMaxBlendMatrices(m_window)));
        EXPECT_EQ(m_gl->m_arrayParameter, &m_core->m_parameters[1]); // the local array first
        EXPECT_EQ(m_gl->m_arrayOffset, 0);
        EXPECT_EQ(m_gl->m_arrayCount, room);
    }
    // The last matrix sent (77): rows (0 4 8 12) (1 5 9 13) (2 6 10 14) of its elements.
    const float last[12] = {77000, 77004, 77008, 77012, 77001, 77005,
                            77009, 77013, 77002, 77006, 77010, 77014};
    for (int i = 0; i < 12; ++i)
    {
        EXPECT_EQ(m_gl->m_arrayValues[77 * 12 + i], last[i]) << i;
    }
    EXPECT_EQ(m_gl->m_arrayValues[0], 0.0f);
    EXPECT_EQ(m_gl->m_arrayValues[1], 4.0f);
    EXPECT_EQ(m_gl->m_arrayValues[12], 1000.0f);

    // Fewer than the room: all of them.
    EXPECT_TRUE(tqgCgUploadBlendMatrices(m_context, values.data(), 3, 78));
    EXPECT_EQ(m_gl->m_arrayCount, 3);
    EXPECT_EQ(m_gl->m_setMatrixArray, 3);
}

TEST_F(OglBlendMatrixUpload, TheWorldArrayServesWhenTheLocalOneIsMissing)
{
    ASSERT_NO_FATAL_FAILURE(open(true));
    setParameters({{"g_mWorldMatrixArray", 1}});
    ASSERT_NO_FATAL_FAILURE(makeCurrentShader());
    const std::vector<float> values = matrices(2);
    EXPECT_TRUE(tqgCgUploadBlendMatrices(m_context, values.data(), 2, 26));
    EXPECT_EQ(m_gl->m_arrayParameter, &m_core->m_parameters[0]);
    EXPECT_EQ(m_gl->m_arrayCount, 2);
}

TEST_F(OglBlendMatrixUpload, NothingIsSentWithoutAnArrayAShaderOrCg)
{
    ASSERT_NO_FATAL_FAILURE(open(true));
    const std::vector<float> values = matrices(2);
    // No current vertex shader.
    EXPECT_FALSE(tqgCgUploadBlendMatrices(m_context, values.data(), 2, 26));
    // A shader whose program has neither array.
    setParameters({{"g_mWorld", 1}});
    ASSERT_NO_FATAL_FAILURE(makeCurrentShader());
    EXPECT_FALSE(tqgCgUploadBlendMatrices(m_context, values.data(), 2, 26));
    EXPECT_EQ(m_gl->m_setMatrixArray, 0);
}

TEST_F(OglBlendMatrixUpload, WithoutCgNothingIsCalled)
{
    ASSERT_NO_FATAL_FAILURE(open(false));
    ASSERT_NO_FATAL_FAILURE(makeCurrentShader(false));
    const std::vector<float> values = matrices(2);
    EXPECT_FALSE(tqgCgUploadBlendMatrices(m_context, values.data(), 2, 26));
    EXPECT_FALSE(tqgCgUploadBlendMatrices(nullptr, values.data(), 2, 26));
}
TEST_F(OglBlendMatrixUpload, TheSetKeepsItsMatricesAndItsRoomFromTheProfileAtMaking)
{
    ASSERT_NO_FATAL_FAILURE(open(true));
    m_context->m_vertexProfile = 7000; // shader model 1
    tqgBlendMatrixSetOGL* set = static_cast<tqgBlendMatrixSetOGL*>(tqgBlendMatrixSet::s_create(m_context));
    m_context->m_vertexProfile = 7001;
    EXPECT_EQ(set->m_maxMatrices, 26);
    const std::vector<float> values = matrices(3);
    for (tqUint16 bone = 0; bone < 3; ++bone)
    {
        set->addMatrix(values.data() + 16 * bone, tqUint16(bone + 10));
    }
    EXPECT_EQ(set->getNumMatrices(), 3);
    EXPECT_EQ(set->getCount(), 3);
    EXPECT_EQ(set->m_boneIndices[2], 12);
    EXPECT_EQ(set->m_matrices[16 * 2 + 5], 2005.0f);
    set->setMatrix(3, values.data()); // the count: nothing
    set->setMatrix(-1, values.data());
    EXPECT_EQ(set->m_matrices.getSize(), 48);
    set->setMatrix(2, values.data());
    EXPECT_EQ(set->m_matrices[16 * 2 + 5], 5.0f);
    set->clear();
    EXPECT_EQ(set->getNumMatrices(), 0);
    EXPECT_EQ(set->m_boneIndices.getSize(), 0);
    EXPECT_GE(set->m_matrices.getCapacity(), 48);
    set->removeReference();
}

TEST_F(OglBlendMatrixUpload, MakingTheSetCurrentSendsTheRoomsWorth)
{
    ASSERT_NO_FATAL_FAILURE(open(true));
    setParameters({{"g_mLocalMatrixArray", 1}});
    ASSERT_NO_FATAL_FAILURE(makeCurrentShader());
    m_context->m_vertexProfile = 7000;
    tqgBlendMatrixSetOGL* set = static_cast<tqgBlendMatrixSetOGL*>(tqgBlendMatrixSet::s_create(m_context));
    const std::vector<float> values = matrices(100);
    for (int i = 0; i < 100; ++i)
    {
        set->addMatrix(values.data() + 16 * i, tqUint16(i));
    }
    m_context->setCurrentBlendMatrixSet(set);
    EXPECT_EQ(m_gl->m_setMatrixArray, 1);
    EXPECT_EQ(m_gl->m_arrayCount, 26);
    EXPECT_EQ(m_gl->m_arrayValues[25 * 12 + 3], 25012.0f);
    m_context->setCurrentBlendMatrixSet(nullptr);
    // Without a current vertex program nothing goes, and the matrices stay.
    m_context->setCurrentVertexShader(nullptr);
    EXPECT_FALSE(set->uploadToProgram());
    EXPECT_EQ(m_gl->m_setMatrixArray, 1);
    EXPECT_EQ(set->getNumMatrices(), 100);
    set->removeReference();
}
} // namespace
