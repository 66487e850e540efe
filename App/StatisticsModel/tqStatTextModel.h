#pragma once
// What the "Perf Stats Summary" bar shows, without the toolkit: the timer tree of the latest frame as
// a text report with a cursor on one node, the background that tells paused and recording apart, and
// what the arrow keys, Control+A and Control+C do.
//
// The current node points into the performance handler's timer tree, whose nodes live as long as the
// handler; the bar forgets it (showNoStats) whenever the statistics source changes, so it never
// outlives the tree it points into.

#include <functional>
#include <string>

#include "Common/Base/Monitor/tqMonitorStreamAnalyzer.h"

class tqOstream;

enum
{
    // Background colours, 0x00BBGGRR.
    STAT_TEXT_NORMAL = 0xFAFAFA,
    STAT_TEXT_PAUSED = 0xFAC8C8,
    STAT_TEXT_RECORDING = 0xC8C8FA,

    // The key codes the bar's keys are handled by.
    STAT_KEY_LEFT = 37,
    STAT_KEY_UP = 38,
    STAT_KEY_RIGHT = 39,
    STAT_KEY_DOWN = 40,
    STAT_KEY_CONTROL = 17,
    STAT_KEY_A = 'A',
    STAT_KEY_C = 'C',

    // The marker of an expanded branch in the report; shown as U+00A6.
    STAT_TEXT_OPEN_MARK = 166
};

// The report options: name column from the longest visible name, columns 13 wide, one blank of
// indentation and of column shift per level, cursor mode with '>' on the current node, '>' for a
// closed branch and character 166 for an open one.
tqMonitorStreamAnalyzer::ReportLayout tqStatTextLayout(const tqMonitorStreamAnalyzer::Node* current);

// The report as the edit control takes it: "\r" before every "\n", four blanks before every tab (the
// tab itself stays).
std::string tqStatTextForEditControl(const char* report, size_t size);

class tqStatTextModel
{
public:
    typedef tqMonitorStreamAnalyzer::Node Node;
    // Writes the report of the current tree with the layout given.
    typedef std::function<void(tqOstream&, tqMonitorStreamAnalyzer::ReportLayout&)> ReportWriter;

    enum KeyResult
    {
        KEY_DEFAULT,    // the edit control's own handling
        KEY_MOVED,      // the cursor moved: the text is to be rebuilt
        KEY_SELECT_ALL, // select the whole text
        KEY_COPY        // copy the selection
    };

    // Cursor none, "No Stats", normal background.
    void showNoStats();

    // A frame step or a cursor move, while there are statistics and the bar is visible (the caller's
    // test). The first update after showNoStats opens the root and puts the cursor on its first child.
    // Returns true when the text was rebuilt.
    bool update(bool paused, bool recording, Node* root, const ReportWriter& write);

    KeyResult keyDown(int key, Node* root);
    void keyUp(int key);

    // "&Pause" was chosen while the statistics were paused (they continue) or not (they pause).
    void pauseToggled(bool wasPaused, bool recording);
    // A recording starts, or the client reported that it ended.
    void recordingStarted(bool paused);
    void recordingEnded(bool paused);

    const std::string& text() const { return m_text; }
    tqUint32 background() const { return m_background; }
    bool pausedLook() const { return m_pausedLook; }
    const Node* current() const { return m_current; }

private:
    void takeFirstNode(Node* root);

    std::string m_text = "No Stats";
    tqUint32 m_background = STAT_TEXT_NORMAL;
    bool m_pausedLook = false;
    bool m_controlDown = false;
    bool m_aDown = false;
    bool m_cDown = false;
    Node* m_current = nullptr;
};
