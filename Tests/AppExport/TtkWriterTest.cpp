// The ".ttk" writer: the cube's file byte for byte, the triangles of strips and lists with the vertex
// base of later face sets, an object without vertices and a file that cannot be written.

#include <gtest/gtest.h>

#include "App/Export/tqDisplayObjectGeometry.h"
#include "App/Export/tqDisplayObjectSaving.h"
#include "App/Export/tqTtkWriter.h"
#include "Support/tqExportTestUtil.h"
#include "Tests/Base/Support/tqKilledWrite.h"

namespace
{
// Exports small hand-built objects through WriteTtkFile or tqSaveSelectedObject and compares the
// text on disk with literal lines. The fixture's callback gathers warnings in a vector that the
// calls of one test share, which is how a quiet failure is told from a reported one. Line endings
// are kept when a file is split, because the counts end in a bare newline while vertex, triangle
// and transform lines end in a carriage return and a newline. The triangle rules are also checked
// without a file, and the last test interrupts a write to see what stays on disk.
class TtkWriterTest : public tqExportTest
{
protected:
    tqExportWarning collect()
    {
        // The lambda holds this, so the callback must not outlive the fixture.
        return [this](const std::string& text) { m_warnings.push_back(text); };
    }
    std::vector<std::string> m_warnings;
};

// The lines of a text, each with its own ending.
std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size())
    {
        const size_t end = text.find('\n', start);
        // Taking end + 1 keeps the newline in its piece. "a\nb" gives "a\n" and "b", and a text
        // that ends in a newline gives no empty piece after it.
        const size_t stop = end == std::string::npos ? text.size() : end + 1;
        lines.push_back(text.substr(start, stop - start));
        start = stop;
    }
    return lines;
}

TEST_F(TtkWriterTest, CubeGivesCountsVertexLinesTrianglesAndTransform)
{
    tqgDisplayObject* object = makeObject({cube()}, {1, 0, 0, 1}, {2.0f, -3.5f, 0.25f});
    const std::string file = path("cube.ttk");
    ASSERT_EQ(WriteTtkFile(object, file.c_str(), false, collect()), 0);
    EXPECT_TRUE(m_warnings.empty());

    const std::vector<std::string> lines = linesOf(tqReadFile(file));
    // A count, 4 vertices for each of 6 faces, a count, 2 triangles for each face and the
    // transform make 39 lines. The check is fatal because the fixed indexes below would otherwise
    // read past the vector.
    ASSERT_EQ(lines.size(), 1u + 24u + 1u + 12u + 1u);
    EXPECT_EQ(lines[0], "24\n");
    // Face +x first: (1,0,0), (1,1,0), (1,1,1), (1,0,1); face -x then starts at x = 0.
    EXPECT_EQ(lines[1], "1.000000 0.000000 0.000000 \r\n");
    EXPECT_EQ(lines[3], "1.000000 1.000000 1.000000 \r\n");
    EXPECT_EQ(lines[5], "0.000000 0.000000 0.000000 \r\n");
    EXPECT_EQ(lines[25], "12\n");
    for (int t = 0; t < 12; ++t)
    {
        EXPECT_EQ(lines[size_t(26 + t)].substr(0, 2), "3 ") << t;
    }
    EXPECT_EQ(lines[26], "3 0 1 2 \r\n");
    EXPECT_EQ(lines[27], "3 0 2 3 \r\n");
    // The sixth face owns vertices 20 to 23, so its second triangle repeats corner 20 and skips
    // 21.
    EXPECT_EQ(lines[37], "3 20 22 23 \r\n");
    EXPECT_EQ(lines[38], "1.000000 0.000000 0.000000 0.000000 0.000000 1.000000 0.000000 0.000000 "
                         "0.000000 0.000000 1.000000 0.000000 2.000000 -3.500000 0.250000 1.000000\r\n");
}

TEST_F(TtkWriterTest, TrianglesOfStripsAndListsWithTheVertexBase)
{
    // A primitive has an index list, or an empty one and a vertex count. A strip of n corners
    // gives n - 2 triangles and keeps each in ascending order, without swapping corners in every
    // second one: 10 11 12, then 11 12 13. A list drops what is left after the last full three, so
    // seven indexes give two triangles.
    struct Case
    {
        const char* name;
        tqExportTestPrimitive primitive;
        std::vector<tqUint32> corners; // with base 10
    } cases[] = {
        {"indexed strip",
         {tqgPrimitive::TYPE_TRIANGLE_STRIP, {0, 1, 2, 3, 4}, 0},
         {10, 11, 12, 11, 12, 13, 12, 13, 14}},
        {"unindexed strip", {tqgPrimitive::TYPE_TRIANGLE_STRIP, {}, 5}, {10, 11, 12, 11, 12, 13, 12, 13, 14}},
        {"strip of two", {tqgPrimitive::TYPE_TRIANGLE_STRIP, {3, 4}, 0}, {}},
        {"list with a rest",
         {tqgPrimitive::TYPE_TRIANGLE_LIST, {4, 3, 2, 1, 0, 4, 2}, 0},
         {14, 13, 12, 11, 10, 14}},
        {"unindexed list", {tqgPrimitive::TYPE_TRIANGLE_LIST, {}, 4}, {10, 11, 12}},
        // An index past the vertex set names no vertex: the triangle is left out.
        {"index past the set", {tqgPrimitive::TYPE_TRIANGLE_LIST, {0, 1, 9, 2, 3, 4}, 0}, {12, 13, 14}},
    };
    // With five vertices the index 9 is out of range; the positions may all be equal since only
    // indexes are compared.
    std::vector<tqExportTestVertex> five(5, tqExportTestVertex{{0, 0, 0}, {0, 0, 1}});
    for (const Case& c : cases)
    {
        tqgFaceSet* faceSet = makeFaceSet({five, {c.primitive}});
        std::vector<tqUint32> corners;
        tqAppendExportTriangles(*faceSet, 10, corners);
        EXPECT_EQ(corners, c.corners) << c.name;
        // A mismatch above does not leave the loop, so this release runs for each row.
        faceSet->removeReference();
    }
}

TEST_F(TtkWriterTest, SecondFaceSetCountsFromTheVerticesBeforeIt)
{
    std::vector<tqExportTestVertex> five;
    for (int i = 0; i < 5; ++i)
    {
        // The x value equals the vertex's own index, so a vertex line shows which vertex it came
        // from.
        five.push_back({{float(i), 0, 0}, {0, 0, 1}});
    }
    const tqExportTestFaceSet strip = {five, {{tqgPrimitive::TYPE_TRIANGLE_STRIP, {0, 1, 2, 3, 4}, 0}}};
    tqgDisplayObject* object = makeObject({strip, strip});
    const std::string file = path("strips.ttk");
    ASSERT_EQ(WriteTtkFile(object, file.c_str(), true, collect()), 0);
    const std::vector<std::string> lines = linesOf(tqReadFile(file));
    ASSERT_EQ(lines.size(), 1u + 10u + 1u + 6u + 1u);
    EXPECT_EQ(lines[0], "10\n");
    EXPECT_EQ(lines[6], "0.000000 0.000000 0.000000 \r\n"); // the shared shape is listed again
    EXPECT_EQ(lines[11], "6\n");
    const std::vector<std::string> expected = {"3 0 1 2 \r\n", "3 1 2 3 \r\n", "3 2 3 4 \r\n",
                                               "3 5 6 7 \r\n", "3 6 7 8 \r\n", "3 7 8 9 \r\n"};
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 12, lines.begin() + 18), expected);
}

TEST_F(TtkWriterTest, ObjectWithoutVerticesWarnsAndTheDialogReportsTheFailure)
{
    tqgDisplayObject* object = makeObject({tqExportTestFaceSet{}});
    const std::string file = path("empty.ttk");
    const tqSaveMessage message = tqSaveSelectedObject(object, file, TQ_EXPORT_TTK, collect());
    EXPECT_EQ(m_warnings, std::vector<std::string>{"Cannot find vertices to output."});
    EXPECT_EQ(message.m_text, "Cannot output geometry to given filename");
    EXPECT_TRUE(message.m_warning);
    // F_OK asks only whether the path exists: the failed export must not leave even an empty file.
    EXPECT_NE(access(file.c_str(), F_OK), 0);

    // Without this the warning of the first call would still be there and the quiet call could not
    // be judged.
    m_warnings.clear();
    EXPECT_EQ(WriteTtkFile(object, file.c_str(), true, collect()), 1);
    EXPECT_TRUE(m_warnings.empty()); // quiet
    EXPECT_EQ(WriteTtkFile(nullptr, file.c_str(), false, collect()), 1);
}

TEST_F(TtkWriterTest, UnwritablePathIsAFailure)
{
    tqgDisplayObject* object = makeObject({cube()});
    // A folder that is a file: the stream cannot open, whoever runs the test.
    std::ofstream(path("file")) << "x";
    const std::string file = path("file/cube.ttk");
    const tqSaveMessage message = tqSaveSelectedObject(object, file, TQ_EXPORT_TTK, collect());
    EXPECT_EQ(message.m_text, "Cannot output geometry to given filename");
    // The same object goes to a good path without trouble, so the failure above comes from the
    // path alone.
    const tqSaveMessage written = tqSaveSelectedObject(object, path("cube.ttk"), TQ_EXPORT_TTK, collect());
    EXPECT_EQ(written.m_text, "Wrote to file successfully.");
    EXPECT_FALSE(written.m_warning);
    // The path is unusable here too, yet the missing object is what gets reported, so that check
    // has to come first.
    EXPECT_EQ(tqSaveSelectedObject(nullptr, file, TQ_EXPORT_TTK, collect()).m_text,
              "Cannot find object to output.");
}
} // namespace

TEST_F(TtkWriterTest, AKillDuringTheWriteLeavesTheOldFileWhole)
{
    tqgDisplayObject* object = makeObject({cube()}, {1, 0, 0, 1}, {2.0f, -3.5f, 0.25f});
    const std::string file = path("cube.ttk");
    std::ofstream(file) << "an older export";
    // The old bytes must survive the interrupted call, which rules out writing the new text
    // straight over the existing file.
    EXPECT_TRUE(tqKilledBeforeReplacing([&] { WriteTtkFile(object, file.c_str(), false, collect()); }));
    EXPECT_EQ(tqReadFile(file), "an older export");
    // A normal export afterwards must succeed, so whatever the interrupted one left behind may not
    // block it.
    ASSERT_EQ(WriteTtkFile(object, file.c_str(), false, collect()), 0);
    EXPECT_EQ(linesOf(tqReadFile(file)).size(), 39u);
}
