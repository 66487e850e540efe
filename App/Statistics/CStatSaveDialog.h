#pragma once
// "Save Stats to File": the file name, the form of the file and the frames to record.

#include <wx/dialog.h>

#include "App/StatisticsModel/tqStatDialogs.h"

class wxRadioButton;
class wxTextCtrl;

class CStatSaveDialog : public wxDialog
{
public:
    enum
    {
        IDC_FILENAME = 59580,
        IDC_BROWSE = 59565,
        IDC_TYPE_TEXT = 59611, // then 59612 TGA, 59613 binary
        IDC_RANGE_CURRENT = 59614,
        IDC_RANGE_NEXT = 59615,
        IDC_FRAMES = 59616
    };

    CStatSaveDialog(wxWindow* parent, const tqStatSaveOptions& options);
    const tqStatSaveOptions& GetOptions() const { return m_options; }

    bool TransferDataFromWindow() override;

private:
    void OnFileNameChanged(wxCommandEvent& event);
    void OnBrowse(wxCommandEvent& event);
    void SelectType(int type);

    tqStatSaveOptions m_options;
    wxTextCtrl* m_fileName = nullptr;
    wxRadioButton* m_types[3] = {};
    wxRadioButton* m_current = nullptr;
    wxRadioButton* m_next = nullptr;
    wxTextCtrl* m_frames = nullptr;
};
