/*
 * Asks for the file, type and frame range of a statistics recording. The dialog works on its own
 * copy of the options: choosing a type through SelectType updates the copy at once, while the rest
 * is written by TransferDataFromWindow when OK is pressed. Typing or browsing for a name also
 * picks the type, as both end in the text field's change event. The caller should use the options
 * only after the dialog returned OK.
 */
#include "App/Statistics/CStatSaveDialog.h"

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "App/Framework/tqMessageBox.h"

CStatSaveDialog::CStatSaveDialog(wxWindow* parent, const tqStatSaveOptions& options)
    : wxDialog(parent, 294, "Save Stats to File"), m_options(options)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* nameRow = new wxBoxSizer(wxHORIZONTAL);
    nameRow->Add(new wxStaticText(this, wxID_ANY, "Filename:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    m_fileName = new wxTextCtrl(this, IDC_FILENAME, wxString::FromUTF8(options.fileName));
    m_fileName->SetMaxLength(260);
    nameRow->Add(m_fileName, 1, wxEXPAND);
    nameRow->Add(new wxButton(this, IDC_BROWSE, "...", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT), 0,
                 wxLEFT, 4);
    top->Add(nameRow, 0, wxEXPAND | wxALL, 8);

    auto* typeBox = new wxStaticBoxSizer(wxVERTICAL, this, "Type");
    // The order matters: an index here is the saveType value, the place in m_types and the offset
    // from IDC_TYPE_TEXT, so the three ids must be consecutive.
    const char* typeNames[] = {"Text File (complete dump)", "TGA image (bar graph)", "Binary dump"};
    for (int i = 0; i < 3; ++i)
    {
        // Only the first button carries the group flag; the two after it join that group, so
        // choosing one clears the others.
        m_types[i] = new wxRadioButton(typeBox->GetStaticBox(), IDC_TYPE_TEXT + i, typeNames[i],
                                       wxDefaultPosition, wxDefaultSize, i == 0 ? wxRB_GROUP : 0);
        typeBox->Add(m_types[i], 0, wxALL, 2);
    }
    top->Add(typeBox, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);

    auto* rangeBox = new wxStaticBoxSizer(wxHORIZONTAL, this, "Range");
    // Starts a second group, so the range can be chosen without disturbing the type.
    m_current = new wxRadioButton(rangeBox->GetStaticBox(), IDC_RANGE_CURRENT, "Current Frame",
                                  wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    m_next = new wxRadioButton(rangeBox->GetStaticBox(), IDC_RANGE_NEXT, "Next :");
    m_frames = new wxTextCtrl(rangeBox->GetStaticBox(), IDC_FRAMES, wxString::Format("%d", options.numFrames),
                              wxDefaultPosition, wxSize(60, -1));
    rangeBox->Add(m_current, 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
    rangeBox->Add(m_next, 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
    rangeBox->Add(m_frames, 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
    rangeBox->Add(new wxStaticText(rangeBox->GetStaticBox(), wxID_ANY, "Frames"), 0,
                  wxALIGN_CENTER_VERTICAL | wxALL, 2);
    top->Add(rangeBox, 0, wxEXPAND | wxALL, 8);
    top->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(top);

    // The stored type is selected before the name's change event is bound, so opening the dialog
    // keeps that type even if the file name suggests another one.
    SelectType(options.saveType);
    (options.useRange > 0 ? m_next : m_current)->SetValue(true);
    m_fileName->Bind(wxEVT_TEXT, &CStatSaveDialog::OnFileNameChanged, this);
    Bind(wxEVT_BUTTON, &CStatSaveDialog::OnBrowse, this, IDC_BROWSE);
}

void CStatSaveDialog::SelectType(int type)
{
    // A type outside 0 to 2 is ignored and the present choice stays, which also keeps the array
    // index in range.
    if (type >= 0 && type < 3)
    {
        m_options.saveType = type;
        m_types[type]->SetValue(true);
    }
}

void CStatSaveDialog::OnFileNameChanged(wxCommandEvent&)
{
    // Runs on each edit of the name, so a type picked by hand is replaced when a later edit yields
    // a valid type.
    SelectType(tqStatSaveTypeFromFileName(m_fileName->GetValue().utf8_string()));
}

void CStatSaveDialog::OnBrowse(wxCommandEvent&)
{
    const wxString path = tqFileDialog(this, "Save Stats to File", ".txt",
                                       "Tarqo Binary Stat Files (*.tqs)|*.tqs|Text Files (*.txt)|*.txt|"
                                       "Targa Image Files (*.tga)|*.tga|All Files (*.*)|*.*",
                                       wxFD_OPEN | wxFD_OVERWRITE_PROMPT);
    // An empty path means the file dialog was cancelled, and the name typed so far is kept.
    if (!path.empty())
    {
        m_fileName->SetValue(path); // its change event picks the type
    }
}

// The toolkit calls this when OK is pressed, and returning false keeps the dialog open.
bool CStatSaveDialog::TransferDataFromWindow()
{
    long long frames = 0;
    // The count is checked even when "Current Frame" is chosen, and before any option is written,
    // so a refused entry leaves the name, range and count in the options unchanged.
    if (!m_frames->GetValue().ToLongLong(&frames) || !tqStatSaveFrameCountValid(frames))
    {
        tqMessageBox(wxString::Format("Please enter an integer between %d and %d.", int(STAT_SAVE_MIN_FRAMES),
                                      int(STAT_SAVE_MAX_FRAMES)),
                     "Lumoscope", wxOK | wxICON_EXCLAMATION, this);
        m_frames->SetFocus();
        return false;
    }
    m_options.fileName = m_fileName->GetValue().utf8_string();
    // The buttons are read again because a click on one of them does not pass through SelectType.
    for (int i = 0; i < 3; ++i)
    {
        if (m_types[i]->GetValue())
        {
            m_options.saveType = i;
        }
    }
    // The range is stored as 1 for "Next" and 0 for the current frame; the count is kept in both
    // cases, so it is there when the dialog is next filled from these options.
    m_options.useRange = m_next->GetValue() ? 1 : 0;
    m_options.numFrames = int(frames);
    return true;
}
