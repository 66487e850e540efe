#include "App/Framework/tqMessageBox.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/generic/msgdlgg.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "App/Framework/tqAutomationHook.h"
#include "App/Framework/tqModalGuard.h"

int tqMessageBox(const wxString& text, const wxString& title, long style, wxWindow* parent)
{
    // A frame that has been closed is deleted in the next idle pass, and a modal loop runs idle passes
    // of its own: a box shown on it (by work that was already queued when the person closed it) would
    // be deleted with the frame from under its own loop. Nobody is there to answer; the box is left
    // out and the answer is the one that changes least.
    wxWindow* top = parent != nullptr ? wxGetTopLevelParent(parent) : nullptr;
    if (top != nullptr && wxTheApp != nullptr && wxTheApp->IsScheduledForDestruction(top))
    {
        return (style & wxCANCEL) != 0 ? wxCANCEL : (style & wxNO) != 0 ? wxNO : wxOK;
    }
    wxGenericMessageDialog dialog(parent, text, title, style | wxCENTRE);
    const int answer = dialog.ShowModal();
    switch (answer)
    {
    case wxID_YES:
        return wxYES;
    case wxID_NO:
        return wxNO;
    case wxID_CANCEL:
        return wxCANCEL;
    default:
        return wxOK;
    }
}

wxString tqFileDialog(wxWindow* parent, const wxString& title, const wxString& defaultExtension,
                      const wxString& wildcard, long style)
{
    const tqAutomationHook* harness = tqAutomationHook::Get();
    if (harness == nullptr || !harness->AnswersFileDialogs())
    {
        wxFileDialog dialog(parent, title, wxEmptyString, wxEmptyString, wildcard, style);
        const tqModalGuard::Scope counted(&dialog);
        return dialog.ShowModal() == wxID_OK ? dialog.GetPath() : wxString();
    }
    wxDialog dialog(parent, wxID_ANY, title);
    wxBoxSizer* column = new wxBoxSizer(wxVERTICAL);
    wxTextCtrl* path =
        new wxTextCtrl(&dialog, ID_FILE_DIALOG_PATH, wxEmptyString, wxDefaultPosition, wxSize(400, -1));
    column->Add(path, 0, wxEXPAND | wxALL, 8);
    column->Add(dialog.CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
    dialog.SetSizerAndFit(column);
    if (dialog.ShowModal() != wxID_OK)
    {
        return wxString();
    }
    wxString chosen = path->GetValue();
    // A name that exists as typed (a device such as /dev/full, a file without an extension) is the
    // one chosen, as in wxFileDialog; only a new name without an extension gets the default.
    if (!chosen.empty() && !defaultExtension.empty() && chosen.AfterLast('/').Find('.') == wxNOT_FOUND &&
        !wxFileName::Exists(chosen))
    {
        chosen += defaultExtension;
    }
    return chosen;
}
