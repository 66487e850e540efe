// The "Perf Stats Summary" text: the cursor on the timer tree, the keys that move it and open
// branches, the line ends and tabs the edit control gets, and the backgrounds of pause and recording.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "App/StatisticsModel/tqStatTextModel.h"
#include "Tests/Base/Support/tqTestMemory.h"

typedef tqMonitorStreamAnalyzer::Node Node;

namespace
{
class StatText : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_root = new Node(nullptr, "/", tqMonitorStreamAnalyzer::NODE_GROUP);
        m_simulate = timer(m_root, "Simulate", 2.0f);
        timer(m_simulate, "NarrowPhase", 0.5f);
        timer(m_simulate, "Integrate", 1.25f);
        m_store = timer(m_root, "Store", 0.75f);
    }
    void TearDown() override { delete m_root; }

    static Node* timer(Node* parent, const char* name, float value)
    {
        Node* n = new Node(parent, name, tqMonitorStreamAnalyzer::NODE_TIMER);
        n->m_value[0] = value;
        n->m_count[0] = 1;
        return n;
    }

    tqStatTextModel::ReportWriter writer()
    {
        return [this](tqOstream& out, tqMonitorStreamAnalyzer::ReportLayout& layout)
        { tqMonitorStreamAnalyzer::writeColumnHeadings(m_root, 1, 0, out, layout); };
    }

    // The lines of the text, split at "\r\n"; a bare "\n" fails the test.
    static std::vector<std::string> lines(const std::string& text)
    {
        std::vector<std::string> out;
        size_t start = 0;
        for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', start))
        {
            EXPECT_TRUE(at > 0 && text[at - 1] == '\r') << "a line feed without carriage return";
            out.push_back(text.substr(start, at - start - 1));
            start = at + 1;
        }
        return out;
    }

    // The row of a node's name: the cursor, one blank of indentation per level below the root's
    // children, the branch marker, the name.
    static std::string rowOf(const std::vector<std::string>& rows, const std::string& name)
    {
        for (const std::string& row : rows)
        {
            if (row.find(name) != std::string::npos)
            {
                return row;
            }
        }
        return std::string();
    }

    tqTestMemory m_memory;
    Node* m_root = nullptr;
    Node* m_simulate = nullptr;
    Node* m_store = nullptr;
    tqStatTextModel m_model;
};
} // namespace

TEST_F(StatText, TheFirstUpdateOpensTheRootAndPutsTheCursorOnItsFirstChild)
{
    EXPECT_EQ(m_model.text(), "No Stats");
    ASSERT_TRUE(m_model.update(false, false, m_root, writer()));
    EXPECT_EQ(m_model.current(), m_simulate);
    EXPECT_NE(m_root->m_userFlags & Node::FLAG_EXPANDED, 0u);
    const std::vector<std::string> rows = lines(m_model.text());
    // The cursor, then '>' for the closed branch with children; a leaf has a blank.
    EXPECT_EQ(rowOf(rows, "Simulate").substr(0, 10), ">>Simulate");
    EXPECT_EQ(rowOf(rows, "Store").substr(0, 7), "  Store");
    EXPECT_EQ(rowOf(rows, "NarrowPhase"), ""); // inside the closed branch
}

TEST_F(StatText, DownMovesTheCursorAndRightOpensTheBranch)
{
    ASSERT_TRUE(m_model.update(false, false, m_root, writer()));
    EXPECT_EQ(m_model.keyDown(STAT_KEY_RIGHT, m_root), tqStatTextModel::KEY_MOVED);
    ASSERT_TRUE(m_model.update(false, false, m_root, writer()));
    std::vector<std::string> rows = lines(m_model.text());
    EXPECT_EQ(rowOf(rows, "Simulate").substr(0, 10), ">\xA6Simulate");
    EXPECT_EQ(rowOf(rows, "NarrowPhase").substr(0, 14), "   NarrowPhase");

    EXPECT_EQ(m_model.keyDown(STAT_KEY_DOWN, m_root), tqStatTextModel::KEY_MOVED);
    ASSERT_TRUE(m_model.update(false, false, m_root, writer()));
    rows = lines(m_model.text());
    EXPECT_EQ(m_model.current(), m_simulate->m_children[0]);
    EXPECT_EQ(rowOf(rows, "NarrowPhase").substr(0, 14), ">  NarrowPhase");
    EXPECT_EQ(rowOf(rows, "Simulate").substr(0, 2), " \xA6");

    // Left on a leaf closes its parent and moves there; the branch's rows go.
    m_model.keyDown(STAT_KEY_LEFT, m_root);
    m_model.update(false, false, m_root, writer());
    EXPECT_EQ(m_model.current(), m_simulate);
    EXPECT_EQ(rowOf(lines(m_model.text()), "NarrowPhase"), "");
}

TEST_F(StatText, ArrowsWithoutACursorTakeTheFirstChildFirst)
{
    EXPECT_EQ(m_model.keyDown(STAT_KEY_DOWN, nullptr), tqStatTextModel::KEY_DEFAULT);
    EXPECT_EQ(m_model.keyDown(STAT_KEY_DOWN, m_root), tqStatTextModel::KEY_MOVED);
    EXPECT_EQ(m_model.current(), m_store);
}

TEST_F(StatText, NoUpdateWithoutARoot)
{
    EXPECT_FALSE(m_model.update(false, false, nullptr, writer()));
    EXPECT_EQ(m_model.text(), "No Stats");
    m_model.update(false, false, m_root, writer());
    m_model.showNoStats();
    EXPECT_EQ(m_model.current(), nullptr);
    EXPECT_EQ(m_model.text(), "No Stats");
}

TEST(StatTextConversion, LineFeedsGetACarriageReturnAndTabsFourBlanksBefore)
{
    const struct
    {
        const char* in;
        const char* out;
    } cases[] = {
        {"a\nb\n", "a\r\nb\r\n"}, {"\tx", "    \tx"}, {"a\t\n", "a    \t\r\n"}, {"", ""}, {"\r\n", "\r\r\n"},
    };
    for (const auto& row : cases)
    {
        EXPECT_EQ(tqStatTextForEditControl(row.in, std::strlen(row.in)), row.out) << row.in;
    }
}

TEST(StatTextKeys, ControlWithAOrCSelectsOrCopiesInEitherOrder)
{
    typedef tqStatTextModel M;
    const struct
    {
        std::vector<int> downs; // keys pressed in order, none released
        M::KeyResult last;
    } cases[] = {
        {{STAT_KEY_CONTROL, STAT_KEY_A}, M::KEY_SELECT_ALL},
        {{STAT_KEY_A, STAT_KEY_CONTROL}, M::KEY_SELECT_ALL},
        {{STAT_KEY_CONTROL, STAT_KEY_C}, M::KEY_COPY},
        {{STAT_KEY_C, STAT_KEY_CONTROL}, M::KEY_COPY},
        {{STAT_KEY_A}, M::KEY_DEFAULT},
        {{STAT_KEY_CONTROL}, M::KEY_DEFAULT},
        {{STAT_KEY_CONTROL, 'B'}, M::KEY_DEFAULT},
    };
    for (const auto& row : cases)
    {
        M model;
        M::KeyResult result = M::KEY_DEFAULT;
        for (int key : row.downs)
        {
            result = model.keyDown(key, nullptr);
        }
        EXPECT_EQ(result, row.last) << row.downs.size();
    }
    // Control released: A alone again.
    M model;
    model.keyDown(STAT_KEY_CONTROL, nullptr);
    model.keyUp(STAT_KEY_CONTROL);
    EXPECT_EQ(model.keyDown(STAT_KEY_A, nullptr), M::KEY_DEFAULT);
}

TEST(StatTextBackground, PauseAndRecordingColourTheBackground)
{
    tqStatTextModel model;
    EXPECT_EQ(model.background(), 0xFAFAFAu);
    model.pauseToggled(false, false);
    EXPECT_EQ(model.background(), 0xFAC8C8u);
    model.pauseToggled(true, true); // continued while a recording runs
    EXPECT_EQ(model.background(), 0xC8C8FAu);
    model.recordingEnded(false);
    EXPECT_EQ(model.background(), 0xFAFAFAu);
    model.recordingStarted(false);
    EXPECT_EQ(model.background(), 0xC8C8FAu);
    model.recordingEnded(true);
    EXPECT_EQ(model.background(), 0xFAC8C8u);
    // A pause made elsewhere (a statistics bar) shows at the next update, unless a recording runs.
    tqStatTextModel other;
    other.update(true, true, nullptr, nullptr);
    EXPECT_EQ(other.background(), 0xFAFAFAu);
    other.update(true, false, nullptr, nullptr);
    EXPECT_EQ(other.background(), 0xFAC8C8u);
    EXPECT_TRUE(other.pausedLook());
    other.update(false, false, nullptr, nullptr);
    EXPECT_EQ(other.background(), 0xFAFAFAu);
}
