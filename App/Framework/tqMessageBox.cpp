#include "App/Framework/tqMessageBox.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/generic/msgdlgg.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "App/Automation/tqAutomation.h"
#include "App/Framework/tqModalGuard.h"

int tqMessageBox(const wxString& text, const wxString& title, long style, wxWindow* parent)
{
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
    if (!tqAutomation::IsActive())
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
    // one chosen, as in the toolkit's dialog; only a new name without an extension gets the default.
    if (!chosen.empty() && !defaultExtension.empty() && chosen.AfterLast('/').Find('.') == wxNOT_FOUND &&
        !wxFileName::Exists(chosen))
    {
        chosen += defaultExtension;
    }
    return chosen;
}
