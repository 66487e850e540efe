/*
 * Asks for a snapshot's file name, typed or browsed for, and writes no snapshot itself. The caller
 * sets the public fields, calls ShowModal, which loads them into the controls, and reads fileName
 * and dontShowAgain afterwards.
 */
#include "App/Dialogs/CSnapshotDialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/filedlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "App/Framework/tqMessageBox.h"
#include "App/Ids/Resource.h"

CSnapshotDialog::CSnapshotDialog(wxWindow* parent)
    : wxDialog(parent, IDD_SNAPSHOT, "Snapshot", wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE)
{
    m_fileEdit = new wxTextCtrl(this, IDC_SNAPSHOT_FILE, wxEmptyString, wxDefaultPosition, wxSize(300, -1));
    wxButton* browse =
        new wxButton(this, IDC_SNAPSHOT_BROWSE, "...", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    m_layoutStatic = new wxStaticText(this, wxID_ANY, wxEmptyString);
    m_dontShowCheck =
        new wxCheckBox(this, IDC_SNAPSHOT_DONT_SHOW, "Do not show me this again (in movie playback)");

    wxBoxSizer* file = new wxBoxSizer(wxHORIZONTAL);
    file->Add(m_fileEdit, 1, wxEXPAND);
    file->Add(browse, 0, wxLEFT, 4);
    wxBoxSizer* all = new wxBoxSizer(wxVERTICAL);
    all->Add(new wxStaticText(this, wxID_ANY, "Save snapshot to file:"), 0, wxLEFT | wxRIGHT | wxTOP, 12);
    all->Add(file, 0, wxEXPAND | wxALL, 12);
    all->Add(m_layoutStatic, 0, wxLEFT | wxRIGHT, 12);
    all->Add(m_dontShowCheck, 0, wxALL, 12);
    all->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 12);
    SetSizer(all);

    Bind(wxEVT_BUTTON, &CSnapshotDialog::OnOK, this, wxID_OK);
    browse->Bind(wxEVT_BUTTON, &CSnapshotDialog::OnBnClickedBrowse, this);
}

int CSnapshotDialog::ShowModal()
{
    m_fileEdit->ChangeValue(wxString::FromUTF8(fileName));
    // The layout text's "\r\n" line ends show as line breaks.
    wxString layout = wxString::FromUTF8(layoutText);
    layout.Replace("\r\n", "\n");
    m_layoutStatic->SetLabel(layout);
    m_dontShowCheck->SetValue(dontShowAgain);
    // The size depends on the layout text, so fitting waits until the label is set.
    Fit();
    const int result = wxDialog::ShowModal();
    // Read back whatever the result, so the tick counts even when the user cancels; typed file
    // names are taken only on OK.
    dontShowAgain = m_dontShowCheck->GetValue();
    return result;
}

void CSnapshotDialog::OnOK(wxCommandEvent& event)
{
    fileName = m_fileEdit->GetValue().utf8_string();
    // Lets wxDialog's own handling close the dialog after the name is stored.
    event.Skip();
}

void CSnapshotDialog::OnBnClickedBrowse(wxCommandEvent&)
{
    const wxString path =
        tqFileDialog(this, "Save Snapshot", ".tqx", "Tarqo Binary Files (*.tqx)|*.tqx|All Files (*.*)|*.*",
                     wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (!path.empty())
    {
        // A browsed name is stored at once and stays in fileName even if the dialog is then
        // cancelled, so only ShowModal's result tells whether the user accepted it. An empty path,
        // from a cancelled file dialog, changes nothing.
        fileName = path.utf8_string();
        m_fileEdit->ChangeValue(path);
    }
}
