// The timer colour table file of the statistics graph: written with the defaults into an empty working
// folder, read back and used at the next start, and every file that cannot yield a colour table of the
// current release reported and left as it is while the graph runs with the defaults.

#include <sys/stat.h>

#include <functional>

#include "Common/Base/Monitor/tqMonitorStreamColorTable.h"
#include "Common/Base/Monitor/tqMonitorStreamFrameInfo.h"
#include "Common/Base/System/Io/Reader/Memory/tqMemoryStreamReader.h"
#include "Common/Base/System/Io/Writer/Array/tqArrayStreamWriter.h"
#include "Common/Serialize/Classes/tqBaseClasses.h"
#include "Common/Serialize/Classes/tqSerializeClasses.h"
#include "Common/Serialize/Packfile/Xml/tqXmlPackfileReader.h"
#include "Common/Serialize/Packfile/Xml/tqXmlPackfileWriter.h"
#include "Common/Serialize/Packfile/tqPackfileData.h"
#include "Common/Serialize/Util/tqRootLevelContainer.h"
#include "Graphics/Support/tqgStatGraphTestUtil.h"
#include "Tests/Base/Support/tqKilledWrite.h"

namespace
{
const char* const FILE_NAME = "tqColorTable.tqx";
// The colour of "Physics" in the file's data section, and a hand edit of it.
const char* const PHYSICS_GREY = "Physics</tqparam>\n\t\t\t\t\t<tqparam name=\"color\">GREY25";
const char* const PHYSICS_RED = "Physics</tqparam>\n\t\t\t\t\t<tqparam name=\"color\">RED";

// A few of the 36 defaults, written out.
struct DefaultColour
{
    const char* m_name;
    tqUint32 m_color;
};
const DefaultColour SOME_DEFAULTS[] = {
    {"Physics", 0xFF404040},      {"Broadphase", 0xFF0000FF},         {"PostSimCB", 0xFFF5DEB3},
    {"CriticalLock", 0xFFDC143C}, {"KdBuildFastDistSub", 0xFF6495ED},
};

class StatGraphColorTableTest : public tqgStatGraphTest
{
protected:
    void TearDown() override
    {
        tqgStatGraph::s_reportFunction = nullptr;
        tqgStatGraphTest::TearDown();
    }
    static std::vector<std::string> s_shown;

    // The graph runs with the 36 defaults of its own table.
    static void expectDefaults(const tqgStatGraph& graph)
    {
        ASSERT_NE(graph.m_colorTable, nullptr);
        EXPECT_EQ(graph.m_colorTableData, nullptr);
        EXPECT_EQ(graph.m_colorTable->m_colorPairs.getSize(), 36);
        for (const DefaultColour& c : SOME_DEFAULTS)
        {
            EXPECT_EQ(graph.m_colorTable->findColor(c.m_name), c.m_color) << c.m_name;
        }
    }

    // A report of the file that says needle.
    bool reportedOfTheFile(const std::string& needle) const
    {
        return reported(needle) && reported(FILE_NAME);
    }

    // An XML packfile of one object, as the program writes them.
    static std::string packfileOf(const void* object, const tqClass& klass)
    {
        tqArray<char> text;
        tqXmlPackfileWriter* writer = new tqXmlPackfileWriter();
        writer->setContents(object, klass);
        {
            tqArrayStreamWriter out(&text, tqArrayStreamWriter::ARRAY_BORROW);
            EXPECT_EQ(writer->save(&out, tqPackfileWriter::Options()), TQ_SUCCESS);
        }
        writer->removeReference();
        return std::string(text.begin(), size_t(text.getSize()));
    }

    static std::string defaultFile()
    {
        tqMonitorStreamColorTable* table = new tqMonitorStreamColorTable();
        table->setupDefaultColorTable();
        const std::string text = packfileOf(table, tqMonitorStreamColorTableClass);
        table->removeReference();
        return text;
    }

    static std::string replaced(std::string text, const std::string& from, const std::string& to)
    {
        const size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at != std::string::npos ? text.replace(at, from.size(), to) : text;
    }
};
std::vector<std::string> StatGraphColorTableTest::s_shown;
} // namespace

TEST_F(StatGraphColorTableTest, FirstStartWritesTheDefaultsThatTheReaderLoadsBack)
{
    ASSERT_FALSE(std::filesystem::exists(FILE_NAME));
    m_graph = makeGraph();
    expectDefaults(*m_graph);
    EXPECT_TRUE(m_errors.m_reports.empty());

    // The file through the reader on its own.
    const std::string text = readFile(FILE_NAME);
    ASSERT_FALSE(text.empty());
    tqMemoryStreamReader stream(text.data(), int(text.size()), tqMemoryStreamReader::MEMORY_REFERENCE);
    tqXmlPackfileReader* reader = new tqXmlPackfileReader();
    ASSERT_EQ(reader->loadEntireFile(&stream), TQ_SUCCESS);
    EXPECT_STREQ(reader->getContentsVersion(), "Tarqo-6.5.0-r1");
    tqPackfileData* data = reader->getPackfileData();
    data->addReference();
    const auto* loaded =
        static_cast<const tqMonitorStreamColorTable*>(reader->getContents("tqMonitorStreamColorTable"));
    reader->removeReference();
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(loaded->m_colorPairs.getSize(), 36);
    for (int i = 0; i < 36; ++i)
    {
        EXPECT_STREQ(loaded->m_colorPairs[i].m_colorName, m_graph->m_colorTable->m_colorPairs[i].m_colorName);
        EXPECT_EQ(loaded->m_colorPairs[i].m_color, m_graph->m_colorTable->m_colorPairs[i].m_color);
    }
    EXPECT_EQ(loaded->m_defaultColor, 0xFFFFFFFFu);
    data->removeReference();

    // The next start reads the file and keeps what it loaded.
    tqgStatGraph* second = makeGraph();
    ASSERT_NE(second->m_colorTable, nullptr);
    EXPECT_NE(second->m_colorTableData, nullptr);
    EXPECT_EQ(second->m_colorTable->findColor("Physics"), 0xFF404040u);
    second->removeReference();
    EXPECT_EQ(readFile(FILE_NAME), text);
    EXPECT_TRUE(m_errors.m_reports.empty());
}

TEST_F(StatGraphColorTableTest, AKillWhileTheDefaultsAreWrittenLeavesNoPartOfATable)
{
    // The graph writes the defaults when there is no file; a kill at the end of that write leaves none.
    EXPECT_TRUE(tqKilledBeforeReplacing([this] { makeGraph()->removeReference(); }));
    EXPECT_FALSE(std::filesystem::exists(FILE_NAME));
    m_graph = makeGraph();
    EXPECT_EQ(readFile(FILE_NAME), defaultFile());
}

TEST_F(StatGraphColorTableTest, AColourChangedInTheFileIsUsedAtTheNextStart)
{
    // Physics becomes red by hand.
    const std::string text = replaced(defaultFile(), PHYSICS_GREY, PHYSICS_RED);
    writeFile(FILE_NAME, text);
    m_graph = makeGraph();
    ASSERT_NE(m_graph->m_colorTable, nullptr);
    EXPECT_NE(m_graph->m_colorTableData, nullptr);
    EXPECT_EQ(m_graph->m_colorTable->findColor("physics"), 0xFFFF0000u);
    EXPECT_EQ(m_graph->m_colorTable->findColor("Broadphase"), 0xFF0000FFu);
    EXPECT_EQ(readFile(FILE_NAME), text);
    EXPECT_TRUE(m_errors.m_reports.empty());
}

TEST_F(StatGraphColorTableTest, AFileThatYieldsNoCurrentTableIsReportedAndKept)
{
    tqMonitorStreamFrameInfo info;
    const std::string table = defaultFile();
    const std::string edited = replaced(table, PHYSICS_GREY, PHYSICS_RED);
    struct Case
    {
        const char* m_what;
        std::string m_bytes;
        const char* m_report;
    };
    const Case cases[] = {
        {"another class", packfileOf(&info, tqMonitorStreamFrameInfoClass),
         "holds no tqMonitorStreamColorTable"},
        // A person's table cut short: not the start of the default table.
        {"truncated", edited.substr(0, edited.find(PHYSICS_RED) + 100), "could not be loaded"},
        {"not a packfile", "colours: Physics=red\n", "is not an XML packfile"},
        {"a release no step leads from", replaced(table, "Tarqo-6.5.0-r1", "Tarqo-9.9.9-r1"),
         "cannot be brought to the current release"},
        {"a class the file's release lacks",
         replaced(table, "class=\"tqMonitorStreamColorTable\" signature",
                  "class=\"tqMonitorStreamColourTable\" signature"),
         "could not be loaded"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_what);
        m_errors.m_reports.clear();
        writeFile(FILE_NAME, c.m_bytes);
        tqgStatGraph* graph = makeGraph();
        expectDefaults(*graph);
        EXPECT_TRUE(reportedOfTheFile(c.m_report));
        graph->removeReference();
        EXPECT_EQ(readFile(FILE_NAME), c.m_bytes) << "byte for byte";
    }
}

TEST_F(StatGraphColorTableTest, TheDefaultTableCutShortIsReportedAndWrittenAgain)
{
    // What a program killed while it wrote its defaults in place left: no person's edit is in it.
    const std::string table = defaultFile();
    const struct
    {
        const char* m_what;
        std::string m_bytes;
    } cases[] = {
        {"truncated", table.substr(0, table.size() / 2)},
        {"cut inside the header", table.substr(0, 60)},
        {"cut inside its last pair", table.substr(0, table.rfind("KdBuild"))},
        {"empty", ""},
    };
    tqgStatGraph::s_reportFunction = [](const char* text, void*) { s_shown.push_back(text); };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_what);
        m_errors.m_reports.clear();
        s_shown.clear();
        writeFile(FILE_NAME, c.m_bytes);
        tqgStatGraph* graph = makeGraph();
        expectDefaults(*graph);
        EXPECT_TRUE(reportedOfTheFile("is the default table cut short"));
        ASSERT_EQ(s_shown.size(), 1u); // and where the program shows its messages, once
        EXPECT_EQ(s_shown[0],
                  "The timer colour table \"tqColorTable.tqx\" is the default table cut short; the "
                  "default colours are used and written to it again.");
        graph->removeReference();
        EXPECT_EQ(readFile(FILE_NAME), table) << "byte for byte";
    }
}

TEST_F(StatGraphColorTableTest, AnOlderReleasesTableIsBroughtForwardAndUsed)
{
    const std::string table = replaced(defaultFile(), PHYSICS_GREY, PHYSICS_RED);
    for (const char* release : {"Tarqo-4.5.1-r1", "Tarqo-5.0.0-r1"})
    {
        SCOPED_TRACE(release);
        const std::string text = replaced(table, "Tarqo-6.5.0-r1", release);
        writeFile(FILE_NAME, text);
        tqgStatGraph* graph = makeGraph();
        ASSERT_NE(graph->m_colorTable, nullptr);
        EXPECT_NE(graph->m_colorTableData, nullptr);
        EXPECT_EQ(graph->m_colorTable->m_colorPairs.getSize(), 36);
        EXPECT_EQ(graph->m_colorTable->findColor("Physics"), 0xFFFF0000u);
        EXPECT_EQ(graph->m_colorTable->findColor("Broadphase"), 0xFF0000FFu);
        graph->removeReference();
        EXPECT_EQ(readFile(FILE_NAME), text);
    }
    EXPECT_TRUE(m_errors.m_reports.empty());
}

TEST_F(StatGraphColorTableTest, AMisnamedFieldIsDroppedByTheReaderAndTheTableLoadsWithoutPairs)
{
    // The reader passes over members it does not know; what it gives is a table, used as loaded.
    const std::string text = replaced(defaultFile(), "name=\"colorPairs\"", "name=\"colourPairs\"");
    writeFile(FILE_NAME, text);
    m_graph = makeGraph();
    ASSERT_NE(m_graph->m_colorTable, nullptr);
    EXPECT_EQ(m_graph->m_colorTable->m_colorPairs.getSize(), 0);
    EXPECT_EQ(m_graph->m_colorTable->findColor("Physics"), 0xFFFFFFFFu);
    EXPECT_EQ(readFile(FILE_NAME), text);
}

// A pipe would hold the graph's start until something wrote to it, and /dev/zero would be read until
// memory ran out: neither is opened as a table, and neither is written over.
TEST_F(StatGraphColorTableTest, APipeADeviceOrAFolderOfTheFilesNameIsReportedAndLeftAlone)
{
    const std::function<void()> makers[] = {
        [] { ASSERT_EQ(mkfifo(FILE_NAME, 0600), 0); },
        [] { std::filesystem::create_symlink("/dev/zero", FILE_NAME); },
        [] { ASSERT_EQ(mkdir(FILE_NAME, 0755), 0); },
    };
    for (const auto& make : makers)
    {
        m_errors.m_reports.clear();
        make();
        m_graph = makeGraph();
        expectDefaults(*m_graph);
        EXPECT_TRUE(
            reportedOfTheFile("\"tqColorTable.tqx\" is not a regular file; the default colours are used "
                              "and the file is left as it is."));
        EXPECT_FALSE(std::filesystem::is_regular_file(FILE_NAME));
        m_graph->removeReference();
        m_graph = nullptr;
        std::filesystem::remove(FILE_NAME);
    }
}

// The reader holds the whole file: one far longer than any table is refused before it is read.
TEST_F(StatGraphColorTableTest, AFileTooLongForATableIsReportedAndLeftAlone)
{
    {
        std::ofstream out(FILE_NAME, std::ios::binary);
        out.seekp(16 * 1024 * 1024);
        out.put('x');
    }
    m_graph = makeGraph();
    expectDefaults(*m_graph);
    EXPECT_TRUE(reportedOfTheFile("is larger than the 16777216 bytes it may hold"));
    EXPECT_EQ(std::filesystem::file_size(FILE_NAME), 16u * 1024 * 1024 + 1);
}

TEST_F(StatGraphColorTableTest, AFailedWriteIsReported)
{
    // A working folder that is gone takes no file.
    std::filesystem::remove_all(m_folder);
    m_graph = makeGraph();
    expectDefaults(*m_graph);
    EXPECT_TRUE(reported("could not be written"));
}

TEST_F(StatGraphColorTableTest, OtherGraphTypesLoadNoTable)
{
    m_graph = new tqgStatGraph();
    ASSERT_TRUE(m_graph->init(2, m_context, 512, 256, 0));
    EXPECT_EQ(m_graph->m_colorTable, nullptr);
    EXPECT_EQ(m_graph->m_plotTexture, nullptr);
    EXPECT_FALSE(std::filesystem::exists(FILE_NAME));
}

// The graph writes its table as the file's contents. A table put into a root-level container is no table
// to it: of the current release the file's contents are the container; of an older release the container
// cannot be brought forward, as the graph's program does not add it to the current release's classes.
// Either way the defaults are used and the file is kept.
TEST_F(StatGraphColorTableTest, ATableInARootLevelContainerIsReportedAndKept)
{
    tqMonitorStreamColorTable* table = new tqMonitorStreamColorTable();
    table->setupDefaultColorTable();
    tqRootLevelContainer::NamedVariant entry("Timer Colors", table, &tqMonitorStreamColorTableClass);
    tqRootLevelContainer container(&entry, 1);
    const std::string current = packfileOf(&container, tqRootLevelContainerClass);
    table->removeReference();
    struct Case
    {
        const char* m_release;
        std::string m_bytes;
        const char* m_report;
    };
    const Case cases[] = {
        {"Tarqo-6.5.0-r1", current, "holds no tqMonitorStreamColorTable"},
        {"Tarqo-6.5.0-b1", replaced(current, "Tarqo-6.5.0-r1", "Tarqo-6.5.0-b1"),
         "cannot be brought to the current release"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_release);
        m_errors.m_reports.clear();
        writeFile(FILE_NAME, c.m_bytes);
        tqgStatGraph* graph = makeGraph();
        expectDefaults(*graph);
        EXPECT_TRUE(reportedOfTheFile(c.m_report));
        graph->removeReference();
        EXPECT_EQ(readFile(FILE_NAME), c.m_bytes) << "byte for byte";
    }
}
