#pragma once
// "Display Object Properties": statistics of a display object and the current camera, a new colour and
// opacity for it (handed to the document as a material override on OK), and its export to ".ttk",
// ".tqx" or ".xml" files. The writers are toolkit-free (App/Export); this class only asks for file
// names and shows their messages. The caller sets the fields before ShowModal.

#include <string>

#include <wx/dialog.h>

#include "Common/Base/tqBaseTypes.h"

class CConnectionDoc;
class tqgCamera;
class tqgDisplayObject;
class tqgDisplayWorld;
class wxCheckBox;
class wxColourPickerCtrl;
class wxRadioButton;
class wxSlider;
class wxTextCtrl;

class CDisplayObjDlg : public wxDialog
{
public:
    explicit CDisplayObjDlg(wxWindow* parent);

    int ShowModal() override;

    tqgDisplayObject* object = nullptr;
    tqgDisplayWorld* displayWorld = nullptr;
    // Where OK hands the override; its display id and the current camera, for the information text.
    CConnectionDoc* document = nullptr;
    tqUint64 displayId = 0x00000000FFFFFFFFull;
    const tqgCamera* camera = nullptr;

    tqUint32 colour = 0x00FFFFFF; // 0x00BBGGRR
    int alpha = 0;
    std::string info;
    int showLocalFrame = 0;
    int exportFormat = 0;
    int materialOnlySelected = 0;

private:
    void OnInitDialog();
    void UpdateData(bool save);
    void OnOK(wxCommandEvent& event);
    void OnBnClickedSaveSelected(wxCommandEvent& event);
    void OnBnClickedSaveAll(wxCommandEvent& event);
    void OnBnClickedSaveAllToOneFile(wxCommandEvent& event);
    wxString AskFileName(const char* const titles[3], bool oneBinaryFile);
    void Show(const std::string& text, bool warning);

    wxColourPickerCtrl* m_colourPicker = nullptr;
    wxSlider* m_alphaSlider = nullptr;
    wxCheckBox* m_showLocalFrameCheck = nullptr;
    wxTextCtrl* m_infoEdit = nullptr;
    wxRadioButton* m_formatButtons[3] = {};
    wxCheckBox* m_materialOnlySelectedCheck = nullptr;
};
