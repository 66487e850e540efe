#pragma once
// What the connection document needs of the main frame: console lines, the source-state texts, the
// bars it checks, the window that receives socket messages, message boxes and a wake-up of the idle
// loop. The program's CMainFrame implements it; the document's tests use a recording stand-in, so
// that the document runs without the toolkit.

#include <memory>
#include <string>

#include "Common/Base/tqBaseTypes.h"

class CDocument;
class tqMenuSurface;
class CTQGDisplayHandler;
class tqgDisplayWorld;
class tqSocketMessageSink;

class CConnectionDocHost
{
public:
    enum ConsoleTab
    {
        CONSOLE_LOCAL = 0,
        CONSOLE_REMOTE = 1
    };

    enum MessageIcon
    {
        ICON_EXCLAMATION,
        ICON_ERROR
    };

    // CConsoleBar::Append: "\n" becomes "\r\n" on the way in.
    virtual void AppendConsole(int tab, const std::string& text) = 0;

    virtual void SetStatusIdle() = 0;
    virtual void SetStatusConnecting(const char* host, int port) = 0;
    virtual void SetStatusConnected(const char* host, int port) = 0;
    virtual void SetStatusRecording(const char* host, int port, const char* file)
    {
        (void)host;
        (void)port;
        (void)file;
    }

    virtual tqBool IsBarVisible(int id) const = 0;
    // Exists, is shown and is not minimised.
    virtual tqBool IsFrameVisible() const = 0;
    virtual tqBool IsInMenuLoop() const = 0;
    virtual void RefreshStatBars() = 0;
    virtual void ResetStatBars() = 0;
    // Every statistics bar hands its stored enabled group to the new source's handlers.
    virtual void RestoreStatBars() {}
    // The graphics views of the document: invalidate without erase, then paint at once.
    virtual void InvalidateViews() = 0;
    virtual void UpdateViews() = 0;
    // What the document asks of each of its graphics views: make sure it has its display world and
    // bridge; release them and make them anew (after the client discarded the display); one frame step.
    enum ViewOperation
    {
        VIEW_ENSURE_DISPLAY,
        VIEW_RESET_DISPLAY,
        VIEW_STEP
    };
    virtual void ForEachGraphicsView(const CDocument& document, ViewOperation operation)
    {
        (void)document;
        (void)operation;
    }

    // Where the client's socket posts its events.
    virtual tqSocketMessageSink* GetSocketSink() = 0;

    // A modal message box; never called from inside the client's packet processing.
    virtual void MessageBox(const std::string& text, const std::string& title, MessageIcon icon) = 0;

    // Idle processing runs again after this many seconds, even when nothing else happens.
    virtual void WakeIdleAfter(double seconds) = 0;

    // The document's playback-bar model changed (shown, hidden, range, position, texts): the bar copies
    // it and repaints at once, since indexing runs without message processing.
    virtual void PlaybackBarChanged() {}
    // The modeless wait dialog of the movie indexing, painted explicitly; an empty text takes it down.
    virtual void ShowWaitDialog(const std::string& text) { (void)text; }
    // The snapshot dialog, modal: the file name and the "do not show again" box in and out; true for
    // OK. Never called from inside the client's packet processing.
    virtual tqBool RunSnapshotDialog(std::string& fileName, const std::string& layoutText,
                                     tqBool& dontShowAgain)
    {
        (void)fileName;
        (void)layoutText;
        (void)dontShowAgain;
        return false;
    }
    // A new connection or movie: the object tree and object data bars start empty.
    virtual void ClearInspectBars() {}
    // The statistics text bar: its report of the frame step, or "No Stats" when the source changed.
    virtual void UpdateStatsText() {}
    virtual void ShowNoStats() {}

    // The dynamic menus: a new popup "Viewe&rs" before the last two menus of the document's menu
    // bar, or "&User Cameras" at position 2 of its View menu. Null where the frame has no menu bar.
    enum DynamicMenu
    {
        MENU_VIEWERS,
        MENU_USER_CAMERAS
    };
    virtual std::unique_ptr<tqMenuSurface> CreateDynamicMenu(DynamicMenu which);
    // The active graphics view's display bridge and display world, null without one: where the
    // document's material overrides are applied.
    virtual CTQGDisplayHandler* GetActiveDisplayHandler() const { return nullptr; }
    virtual tqgDisplayWorld* GetActiveDisplayWorld() const { return nullptr; }

protected:
    ~CConnectionDocHost() = default;
};
