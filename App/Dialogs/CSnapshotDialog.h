#pragma once
// "Snapshot": where to save a world snapshot the server sent, with the snapshot's structure layout
// shown and the box that stops the offer during movie playback. The caller sets the fields before
// ShowModal and reads them afterwards.

#include <string>

#include <wx/dialog.h>

#include "Common/Base/tqBaseTypes.h"

class wxCheckBox;
class wxStaticText;
class wxTextCtrl;

class CSnapshotDialog : public wxDialog
{
public:
    explicit CSnapshotDialog(wxWindow* parent);

    int ShowModal() override;

    std::string fileName = "LUMOSnapshot.tqx";
    std::string layoutText;
    tqBool dontShowAgain = false;

private:
    void OnOK(wxCommandEvent& event);
    void OnBnClickedBrowse(wxCommandEvent& event);

    wxTextCtrl* m_fileEdit = nullptr;
    wxStaticText* m_layoutStatic = nullptr;
    wxCheckBox* m_dontShowCheck = nullptr;
};
