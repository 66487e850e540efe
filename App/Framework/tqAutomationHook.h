#pragma once
// What the toolkit helpers ask of a test harness that drives the program. The harness installs itself
// when it starts and takes itself back when it stops; with none installed every helper behaves as for
// a person at the screen. The harness stands above every window, so the helpers reach it only through
// this interface.

class tqAutomationHook
{
public:
    // The installed harness, or null.
    static tqAutomationHook* Get();
    // Null takes the installed one back.
    static void Install(tqAutomationHook* hook);

    // The harness answers file dialogs itself: each is a plain dialog with one path field
    // (ID_FILE_DIALOG_PATH) and OK / Cancel, which the harness fills like any other dialog.
    virtual bool AnswersFileDialogs() const = 0;

protected:
    ~tqAutomationHook() = default;
};
