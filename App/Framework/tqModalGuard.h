#pragma once
// Counts the modal dialogs that run, message boxes and file dialogs included, so that the frame loop
// can stand still while one does: wxDialog::ShowModal keeps sending idle events (wxEVT_IDLE) inside
// its loop. The open dialogs are kept in order, the newest last, for the
// automation harness to answer.

#include <vector>

#include <wx/modalhook.h>

class wxDialog;

class tqModalGuard : public wxModalDialogHook
{
public:
    static tqModalGuard& Get();

    bool IsModalRunning() const { return !m_dialogs.empty(); }
    wxDialog* GetTopDialog() const { return m_dialogs.empty() ? nullptr : m_dialogs.back(); }
    // Each open dialog once, oldest first (a message box enters the hook twice, as itself and as a
    // dialog).
    std::vector<wxDialog*> GetDialogs() const;

    // Counts a dialog whose ShowModal may run its loop without the hook (wxFileDialog, the desktop's
    // native GtkFileChooserDialog); counting it twice is harmless.
    class Scope
    {
    public:
        explicit Scope(wxDialog* dialog) : m_dialog(dialog) { Get().Enter(dialog); }
        ~Scope() { Get().Exit(m_dialog); }

    private:
        wxDialog* m_dialog;
    };

protected:
    int Enter(wxDialog* dialog) override;
    void Exit(wxDialog* dialog) override;

private:
    std::vector<wxDialog*> m_dialogs;
};
