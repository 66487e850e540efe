/*
 * Keeps the text, background and node cursor of a statistics view, and tells its caller what a key
 * press asks for. update() settles the background, makes sure a node is current, lets the caller's
 * writer fill a buffer and converts that into the kept text. keyDown() moves the cursor but leaves
 * the text alone, so after KEY_MOVED it is stale until the next update().
 */
#include "App/StatisticsModel/tqStatTextModel.h"

#include "Common/Base/System/Io/OStream/tqOstream.h"

tqMonitorStreamAnalyzer::ReportLayout tqStatTextLayout(const tqMonitorStreamAnalyzer::Node* current)
{
    tqMonitorStreamAnalyzer::ReportLayout layout;
    layout.m_nameColumnWidth = -1;
    layout.m_columnWidth = 13;
    layout.m_indentPerLevel = 1;
    layout.m_columnShiftPerLevel = 1;
    layout.m_treeMarkers = true;
    layout.m_selectedNode = current;
    layout.m_closedMark = '>';
    layout.m_openMark = char(STAT_TEXT_OPEN_MARK);
    return layout;
}

std::string tqStatTextForEditControl(const char* report, size_t size)
{
    std::string out;
    // The extra eighth is an estimate for the added characters; the string still grows when a
    // report needs more.
    out.reserve(size + size / 8);
    for (size_t i = 0; i < size; i++)
    {
        if (report[i] == '\n')
        {
            out += '\r';
        }
        else if (report[i] == '\t')
        {
            out += "    ";
        }
        out += report[i];
    }
    return out;
}

void tqStatTextModel::showNoStats()
{
    m_current = nullptr;
    m_text = "No Stats";
    m_background = STAT_TEXT_NORMAL;
}

void tqStatTextModel::takeFirstNode(Node* root)
{
    // A cursor already set is kept, so the root is opened only when the cursor is first placed. A
    // root without children becomes the current node itself.
    if (m_current == nullptr && root != nullptr)
    {
        root->m_userFlags |= Node::FLAG_EXPANDED;
        m_current = root->m_children.getSize() > 0 ? root->m_children[0] : root;
    }
}

bool tqStatTextModel::update(bool paused, bool recording, Node* root, const ReportWriter& write)
{
    // Only a change of the paused state sets the background, and not during a recording, whose
    // colour the next update would otherwise replace.
    if (m_pausedLook != paused && !recording)
    {
        m_background = paused ? STAT_TEXT_PAUSED : STAT_TEXT_NORMAL;
        m_pausedLook = paused;
    }
    takeFirstNode(root);
    // The old text stays, though the background may have changed above: the result speaks of the
    // text alone.
    if (m_current == nullptr || root == nullptr)
    {
        return false;
    }
    tqArray<char> report;
    {
        tqOstream out(report);
        tqMonitorStreamAnalyzer::ReportLayout layout = tqStatTextLayout(m_current);
        write(out, layout);
    }
    m_text = tqStatTextForEditControl(report.begin(), size_t(report.getSize()));
    return true;
}

tqStatTextModel::KeyResult tqStatTextModel::keyDown(int key, Node* root)
{
    const bool up = key == STAT_KEY_UP, down = key == STAT_KEY_DOWN;
    const bool left = key == STAT_KEY_LEFT, right = key == STAT_KEY_RIGHT;
    if (up || down || left || right)
    {
        takeFirstNode(root);
        if (m_current == nullptr)
        {
            return KEY_DEFAULT;
        }
        m_current = tqMonitorStreamAnalyzer::navigate(up, down, left, right, m_current);
        return KEY_MOVED;
    }
    m_aDown = key == STAT_KEY_A ? true : m_aDown;
    m_cDown = key == STAT_KEY_C ? true : m_cDown;
    if (key == STAT_KEY_CONTROL)
    {
        m_controlDown = true;
    }
    // Control then the letter, or the letter held when Control goes down.
    const bool control = m_controlDown && (key == STAT_KEY_A || key == STAT_KEY_C);
    const bool letterHeld = key == STAT_KEY_CONTROL && (m_aDown || m_cDown);
    if (control || letterHeld)
    {
        // With both letters held when Control goes down, A wins. Pressing C under Control copies
        // even while A is held, because letterHeld is false then.
        const bool a = key == STAT_KEY_A || (letterHeld && m_aDown);
        return a ? KEY_SELECT_ALL : KEY_COPY;
    }
    return KEY_DEFAULT;
}

void tqStatTextModel::keyUp(int key)
{
    m_controlDown = key == STAT_KEY_CONTROL ? false : m_controlDown;
    m_aDown = key == STAT_KEY_A ? false : m_aDown;
    m_cDown = key == STAT_KEY_C ? false : m_cDown;
}

void tqStatTextModel::pauseToggled(bool wasPaused, bool recording)
{
    if (wasPaused)
    {
        m_background = recording ? STAT_TEXT_RECORDING : STAT_TEXT_NORMAL;
        // Taking over the new state here lets the next update() find no change and keep the colour
        // just chosen.
        m_pausedLook = false;
    }
    else
    {
        m_background = STAT_TEXT_PAUSED;
        m_pausedLook = true;
    }
}

void tqStatTextModel::recordingStarted(bool paused)
{
    // A recording started while paused keeps the paused look; pauseToggled() brings its colour
    // once the statistics continue.
    if (!paused)
    {
        m_pausedLook = false;
        m_background = STAT_TEXT_RECORDING;
    }
}

void tqStatTextModel::recordingEnded(bool paused)
{
    // Set without comparing, since update() ignored pause changes while the recording ran.
    m_background = paused ? STAT_TEXT_PAUSED : STAT_TEXT_NORMAL;
    m_pausedLook = paused;
}
