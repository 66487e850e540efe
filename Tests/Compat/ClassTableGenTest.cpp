/*
 * Runs the class table converter as a child process on small lists and checks its exit status, its
 * printed message and whether a source file appeared. The fixture gives each test its own
 * temporary folder and removes it afterwards. convert does one whole run: it writes the list,
 * starts the converter, gathers the output and records in m_wroteSource whether the source exists,
 * so that flag speaks of the latest call only.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

// The converter refuses a list it cannot turn into a sound table, naming the line and the fault, and
// writes no source.

namespace
{
class ClassTableGenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X characters in place, so this must be a writable array and not a
        // pointer to a literal.
        char folder[] = "/tmp/lumo-classtablegen-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        m_folder = folder;
    }
    void TearDown() override { std::system(("rm -rf '" + m_folder + "'").c_str()); }

    // Runs the converter on text; returns its exit status and fills output with what it printed.
    int convert(const std::string& text, std::string& output)
    {
        const std::string list = m_folder + "/list.txt";
        const std::string source = m_folder + "/out.cpp";
        // A source left by an earlier run in the same folder would otherwise count as written by
        // this one.
        std::remove(source.c_str());
        // The temporary stream closes at the end of this statement, so the list is complete on
        // disk before the converter starts.
        std::ofstream(list) << text;
        // Error output is joined to standard output, because the pipe carries only the latter.
        const std::string command =
            std::string("'") + LUMO_CLASS_TABLE_GEN + "' release '" + list + "' '" + source + "' 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        char buffer[512];
        output.clear();
        while (pipe != nullptr && std::fgets(buffer, sizeof(buffer), pipe) != nullptr)
        {
            // A line longer than the buffer arrives in several pieces, and appending puts it
            // together again.
            output += buffer;
        }
        const int status = pipe != nullptr ? pclose(pipe) : -1;
        m_wroteSource = std::ifstream(source).good();
        // A converter killed by a signal gives -1, as does a pipe that failed to open. Neither can
        // pass for the refusal status 1 or for success.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string m_folder;
    bool m_wroteSource = false;
};
} // namespace

TEST_F(ClassTableGenTest, FaultyListsAreRefusedWithTheirLine)
{
    struct Case
    {
        const char* m_text;
        const char* m_message;
    };
    // The expected message is a fragment, so the wording around it may change. Entries are meant
    // to hold a single fault, or another check could answer first. In the loop case, for example,
    // tqA names a parent listed after it, and the complaint must be about the loop, not about a
    // missing parent.
    const Case cases[] = {
        {"class tqA - 0 0 - described\n", "line 1"},
        {"release Tarqo-0.9.0 3\nclass tqA tqMissing 0 0 - described\n", "parent 'tqMissing'"},
        {"release Tarqo-0.9.0 3\nclass tqA - 0 0 - described\nmember a STRUCT VOID 0 tqB - 0 -\n",
         "class 'tqB' is no class"},
        {"release Tarqo-0.9.0 3\nclass tqA - 0 0 - described\nmember a ENUM VOID 0 - tqA::E 8 -\n",
         "no enum 'tqA::E'"},
        {"release Tarqo-0.9.0 3\nclass tqA - 0 0 - described\nmember a REALLY VOID 0 - - 0 -\n",
         "unknown member type"},
        {"release Tarqo-0.9.0 3\nclass tqA - 0 0 - described\nclass tqA - 0 0 - described\n",
         "already a class"},
        {"release Tarqo-0.9.0 3\nclass tqA - 0 0 - described\nenum E 2\nitem 0 X\nclass tqB - 0 0 - "
         "described\n",
         "fewer item lines"},
        {"release Tarqo-0.9.0 3\nclass tqA tqB 0 0 - described\nclass tqB tqA 0 0 - described\n", "loops"},
        {"release Tarqo-0.9.0 3\nclass tqA - 0 0 - described\nmember a STRUCT VOID 0 tqA - 0 -\n",
         "holds itself by value"},
        {"release Tarqo-0.9.0 1\nclass tqA - 0 0 - described\nmember a INT32 VOID 0 - - 0 3\n",
         "class version 1 release has no defaults"},
        {"release Tarqo-0.9.0 3\nclass tqA - 0 0 - described\nmember a UINT8 VOID 0 - - 0 256\n",
         "no value of type UINT8"},
        {"release Tarqo-0.9.0 3\nclass tqA - 0 0 - described\nmember a VECTOR4 VOID 0 - - 0 (1, 2, 3)\n",
         "no value of type VECTOR4"},
        {"release Tarqo-0.9.0 3\nclass tqA - 0 0 - described\nmember a CSTRING VOID 0 - - 0 \"text\"\n",
         "no value of type CSTRING"},
        {"release Tarqo-0.9.0 3\nclass tqA - 0 0 - described\nmember a POINTER VOID 0 - - 0 \"\"\n",
         "no value of type POINTER"},
        {"release Tarqo-0.9.0 3\nclass tqA - 0 0 - described\nenum E 1\nitem 6 SIX\n"
         "member a ENUM VOID 0 - tqA::E 8 6 (SEVEN)\n",
         "not 'SEVEN'"},
        {"release Tarqo-0.9.0 3\nclass tqA - 0 0 - described\nmember a ENUM VOID 0 - - 8 300\n",
         "does not fit"},
        {"release Tarqo-0.9.0 3\nclass tqA - 0 0 - nameonly\nmember a INT32 VOID 0 - - 0 -\n",
         "described class"},
        {"release Tarqo-0.9.0 3\nclass tqA - 0 0 - described\nmember a INT32 VOID 2 - - 0 5\n",
         "fixed-size array"},
    };
    for (const Case& c : cases)
    {
        std::string output;
        // Exactly 1 is asked for, since a shell that cannot find the converter returns 127, which
        // is also a failure but no refusal.
        EXPECT_EQ(convert(c.m_text, output), 1) << c.m_text;
        EXPECT_NE(output.find(c.m_message), std::string::npos) << c.m_text << "\nprinted: " << output;
        EXPECT_FALSE(m_wroteSource) << c.m_text;
    }
}

TEST_F(ClassTableGenTest, ASoundListGivesASource)
{
    std::string output;
    // The comment and the blank line before the release line must be skipped without complaint.
    EXPECT_EQ(convert("# a comment\n\nrelease Tarqo-0.9.0 3\nclass tqA - 0 0 - described\n"
                      "member a INT32 VOID 0 - - 0 5\n",
                      output),
              0)
        << output;
    EXPECT_TRUE(m_wroteSource);
    // The empty string is the one string default: its address goes into the block.
    EXPECT_EQ(convert("release Tarqo-0.9.0 3\nclass tqA - 0 0 - described\n"
                      "member a INT32 VOID 0 - - 0 5\nmember b CSTRING VOID 0 - - 0 \"\"\n"
                      "member c INT32 VOID 0 - - 0 7\n",
                      output),
              0)
        << output;
    EXPECT_TRUE(m_wroteSource);
}
