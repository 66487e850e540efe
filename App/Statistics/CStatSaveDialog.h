/*
 * Works on its own copy of the save options: the caller passes options in, runs the dialog and,
 * after OK, reads the chosen ones from GetOptions.
 */
#pragma once
// "Save Stats to File": the file name, the form of the file and the frames to record.

#include <wx/dialog.h>

#include "App/Ids/Resource.h"
#include "App/StatisticsModel/tqStatDialogs.h"

class wxRadioButton;
class wxTextCtrl;

class CStatSaveDialog : public wxDialog
{
public:
    enum
    {
        IDC_FILENAME = IDC_STAT_SAVE_FILENAME,
        IDC_BROWSE = IDC_STAT_SAVE_BROWSE,
        IDC_TYPE_TEXT = IDC_STAT_SAVE_TYPE_TEXT, // then TGA, binary
        IDC_RANGE_CURRENT = IDC_STAT_SAVE_RANGE_CURRENT,
        IDC_RANGE_NEXT = IDC_STAT_SAVE_RANGE_NEXT,
        IDC_FRAMES = IDC_STAT_SAVE_FRAMES
    };

    CStatSaveDialog(wxWindow* parent, const tqStatSaveOptions& options);
    // The reference points into the dialog, so a caller that needs the options for longer has to
    // copy them.
    const tqStatSaveOptions& GetOptions() const { return m_options; }

    bool TransferDataFromWindow() override;

private:
    void OnFileNameChanged(wxCommandEvent& event);
    void OnBrowse(wxCommandEvent& event);
    void SelectType(int type);

    tqStatSaveOptions m_options;
    // The controls belong to the wxWidgets window tree, so these pointers own nothing.
    wxTextCtrl* m_fileName = nullptr;
    wxRadioButton* m_types[3] = {};
    wxRadioButton* m_current = nullptr;
    wxRadioButton* m_next = nullptr;
    wxTextCtrl* m_frames = nullptr;
};
