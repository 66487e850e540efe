/*
 * Moves values between the public fields, the controls and the export functions. ShowModal fills
 * the fields from the display object and writes them to the controls, and every button handler
 * begins with UpdateData(true) to read them back. OK turns the colour and opacity into a material
 * override on the document. The three save handlers ask for a path, call their export function and
 * show the message it returns, leaving the dialog open.
 */
#include "App/Dialogs/CDisplayObjDlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/clrpicker.h>
#include <wx/filedlg.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "App/Document/CConnectionDoc.h"
#include "App/Export/tqDisplayObjectGeometry.h"
#include "App/Export/tqDisplayObjectInfo.h"
#include "App/Export/tqDisplayObjectSaving.h"
#include "App/Export/tqSceneExport.h"
#include "App/Framework/tqColourConvert.h"
#include "App/Framework/tqMessageBox.h"
#include "App/Framework/tqShownText.h"
#include "App/Ids/Resource.h"
#include "Graphics/Common/DisplayObject/tqgDisplayObject.h"
#include "Graphics/Common/Material/tqgMaterial.h"

namespace
{
// Indexed by exportFormat, like ALL_TITLES and FILTERS: 0 is .ttk, 1 is .tqx, 2 is .xml. The radio
// buttons are made in the same order, so the tables and buttons must change together.
const char* const SELECTED_TITLES[3] = {"Save Selected Object to .ttk (Transformed TK) File",
                                        "Save Selected Object to .tqx (Similar to TK) File",
                                        "Save Selected Object to .xml (Similar to TK) File"};
const char* const ALL_TITLES[3] = {"Save All Objects to .ttk (Transformed TK) Files",
                                   "Save All Objects to .tqx (Similar to TK) Files",
                                   "Save All Objects to .xml (Similar to TK) Files"};
const char* const FILTERS[3] = {"Tarqo .ttk Files (*.ttk)|*.ttk|All Files (*.*)|*.*",
                                "Tarqo .tqx Files (*.tqx)|*.tqx|All Files (*.*)|*.*",
                                "Tarqo .xml Files (*.xml)|*.xml|All Files (*.*)|*.*"};

// Turns a colour channel into a byte, clamped at both ends and cut rather than rounded: 0.5 scales
// to 127.5 and gives 127, 1.2 gives 255, and -0.1 gives 0.
tqUint32 component(float value)
{
    const float scaled = value * 255.0f;
    return scaled >= 255.0f ? 255u : scaled > 0.0f ? tqUint32(scaled) : 0u;
}
} // namespace

// Only creates, lays out and binds the controls. Their values are placeholders until ShowModal
// loads them, so the caller can set the public fields after construction.
CDisplayObjDlg::CDisplayObjDlg(wxWindow* parent)
    : wxDialog(parent, IDD_DISPLAY_OBJECT, "Display Object Properties", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE)
{
    m_colourPicker = new wxColourPickerCtrl(this, IDC_DISPOBJ_COLOR, *wxWHITE);
    m_alphaSlider = new wxSlider(this, IDC_DISPOBJ_ALPHA, 0, 0, 100, wxDefaultPosition, wxSize(200, -1));
    m_showLocalFrameCheck = new wxCheckBox(this, IDC_DISPOBJ_SHOW_LOCAL_FRAME, "Show Local Frame");
    m_infoEdit = new wxTextCtrl(this, IDC_DISPOBJ_INFO, wxEmptyString, wxDefaultPosition, wxSize(360, 220),
                                wxTE_MULTILINE | wxTE_READONLY);

    wxFlexGridSizer* look = new wxFlexGridSizer(2, 8, 8);
    look->Add(new wxStaticText(this, wxID_ANY, "Color:"), 0, wxALIGN_CENTER_VERTICAL);
    look->Add(m_colourPicker);
    look->Add(new wxStaticText(this, wxID_ANY, "Alpha"), 0, wxALIGN_CENTER_VERTICAL);
    look->Add(m_alphaSlider, 1, wxEXPAND);

    wxStaticBoxSizer* format = new wxStaticBoxSizer(wxHORIZONTAL, this, "Export Format");
    const char* const labels[3] = {".ttk", ".tqx", ".xml"};
    const int ids[3] = {IDC_DISPOBJ_FORMAT_TTK, IDC_DISPOBJ_FORMAT_TQX, IDC_DISPOBJ_FORMAT_XML};
    for (int i = 0; i < 3; ++i)
    {
        // wxRB_GROUP on the first button alone starts one group, which makes the three buttons
        // exclude each other.
        m_formatButtons[i] = new wxRadioButton(format->GetStaticBox(), ids[i], labels[i], wxDefaultPosition,
                                               wxDefaultSize, i == 0 ? wxRB_GROUP : 0);
        format->Add(m_formatButtons[i], 0, wxALL, 4);
    }
    wxStaticBoxSizer* oneFile = new wxStaticBoxSizer(wxVERTICAL, this, "All To Tqx Export ");
    oneFile->Add(
        new wxButton(oneFile->GetStaticBox(), IDC_DISPOBJ_SAVE_ALL_TO_ONE, "Save ALL to binary .tqx file"), 0,
        wxALL, 4);
    wxBoxSizer* material = new wxBoxSizer(wxHORIZONTAL);
    m_materialOnlySelectedCheck =
        new wxCheckBox(oneFile->GetStaticBox(), IDC_DISPOBJ_MATERIAL_ONLY_SELECTED, "Material ");
    material->Add(m_materialOnlySelectedCheck, 0, wxALIGN_CENTER_VERTICAL);
    material->Add(new wxStaticText(oneFile->GetStaticBox(), wxID_ANY, "Only Selected"), 0,
                  wxALIGN_CENTER_VERTICAL | wxLEFT, 4);
    oneFile->Add(material, 0, wxALL, 4);

    wxBoxSizer* all = new wxBoxSizer(wxVERTICAL);
    all->Add(look, 0, wxEXPAND | wxALL, 12);
    all->Add(m_showLocalFrameCheck, 0, wxLEFT | wxRIGHT, 12);
    all->Add(m_infoEdit, 1, wxEXPAND | wxALL, 12);
    all->Add(format, 0, wxEXPAND | wxLEFT | wxRIGHT, 12);
    all->Add(new wxButton(this, IDC_DISPOBJ_SAVE_SELECTED, "Save selected to output file"), 0, wxLEFT | wxTOP,
             12);
    all->Add(new wxButton(this, IDC_DISPOBJ_SAVE_ALL, "Save ALL to output files"), 0, wxLEFT | wxTOP, 12);
    all->Add(oneFile, 0, wxEXPAND | wxALL, 12);
    all->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 12);
    SetSizer(all);

    Bind(wxEVT_BUTTON, &CDisplayObjDlg::OnOK, this, wxID_OK);
    Bind(wxEVT_BUTTON, &CDisplayObjDlg::OnBnClickedSaveSelected, this, IDC_DISPOBJ_SAVE_SELECTED);
    Bind(wxEVT_BUTTON, &CDisplayObjDlg::OnBnClickedSaveAll, this, IDC_DISPOBJ_SAVE_ALL);
    Bind(wxEVT_BUTTON, &CDisplayObjDlg::OnBnClickedSaveAllToOneFile, this, IDC_DISPOBJ_SAVE_ALL_TO_ONE);
}

// Loads the controls afresh on each call, so nothing left in them from an earlier showing
// survives. The constructor sets the sizer without fitting, so the window gets its size here.
int CDisplayObjDlg::ShowModal()
{
    OnInitDialog();
    Fit();
    return wxDialog::ShowModal();
}

// With an object set, its own values replace whatever the caller put in info, colour, alpha and
// showLocalFrame; without one, the caller's values are shown. The two export choices are left
// alone in both cases.
void CDisplayObjDlg::OnInitDialog()
{
    if (object != nullptr)
    {
        const tqDisplayObjectCounts counts = tqCountDisplayObject(*object);
        info = tqDisplayObjectInfoText(displayId, counts, camera);
        // Red goes in the low byte, then green, then blue: channels 1.0, 0.5 and 0 give
        // 0x00007FFF.
        colour = component(counts.m_colour[0]) | component(counts.m_colour[1]) << 8 |
                 component(counts.m_colour[2]) << 16;
        // Opacity becomes a whole percentage, cut downwards: 0.756 gives 75. OnOK multiplies by
        // 0.01, so fractions of a percent do not survive the round trip.
        alpha = int(counts.m_colour[3] * 100.0f);
        showLocalFrame = object->m_showAxes ? 1 : 0;
    }
    UpdateData(false);
}

// Copies the controls to the fields when save is true, and the fields to the controls otherwise.
// The information text goes only towards its read-only box.
void CDisplayObjDlg::UpdateData(bool save)
{
    if (save)
    {
        colour = tqColorRefFromColour(m_colourPicker->GetColour());
        alpha = m_alphaSlider->GetValue();
        showLocalFrame = m_showLocalFrameCheck->GetValue() ? 1 : 0;
        for (int i = 0; i < 3; ++i)
        {
            // A button that is not chosen leaves the value as it was, so the format changes only
            // to that of a chosen button.
            exportFormat = m_formatButtons[i]->GetValue() ? i : exportFormat;
        }
        materialOnlySelected = m_materialOnlySelectedCheck->GetValue() ? 1 : 0;
        return;
    }
    m_colourPicker->SetColour(tqColourFromColorRef(colour));
    // The slider runs from 0 to 100, so an alpha of 150 shows as 100; the field itself keeps 150
    // until the controls are next read.
    m_alphaSlider->SetValue(std::max(0, std::min(100, alpha)));
    m_showLocalFrameCheck->SetValue(showLocalFrame != 0);
    wxString text = wxString::FromUTF8(info);
    text.Replace("\r\n", "\n");
    m_infoEdit->ChangeValue(text);
    // An out-of-range format picks the nearest button: -1 selects .ttk and 7 selects .xml.
    m_formatButtons[std::max(0, std::min(2, exportFormat))]->SetValue(true);
    m_materialOnlySelectedCheck->SetValue(materialOnlySelected != 0);
}

// Makes a new material on every OK, even if the user changed nothing. The colour is unpacked from
// the low byte up, so 0x00007FFF gives red 1.0, green about 0.498 and blue 0. Without both an
// object and a document, OK only closes the dialog.
void CDisplayObjDlg::OnOK(wxCommandEvent& event)
{
    UpdateData(true);
    // "Show Local Frame" is shown, not applied.
    if (object != nullptr && document != nullptr)
    {
        tqgMaterial* material = tqgMaterial::s_create();
        material->setDiffuseColor(float(colour & 0xFF) / 255.0f, float((colour >> 8) & 0xFF) / 255.0f,
                                  float((colour >> 16) & 0xFF) / 255.0f, float(alpha) * 0.01f);
        document->SetMaterialOverride(object, material); // takes the reference
        document->InvalidateViews();
    }
    // Passes the event on to wxDialog's own OK handling, which closes the dialog; without this it
    // would stay open.
    event.Skip();
}

// The callers treat an empty result as a cancelled choice. The one-file export is .tqx whatever
// format is selected, so that branch ignores both titles and exportFormat.
wxString CDisplayObjDlg::AskFileName(const char* const titles[3], bool oneBinaryFile)
{
    if (oneBinaryFile)
    {
        return tqFileDialog(this, "Save All Objects To One Binary .tqx File", ".tqx", FILTERS[TQ_EXPORT_TQX],
                            wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    }
    // Clamped because it indexes the title and filter tables directly.
    const int format = std::max(0, std::min(2, exportFormat));
    return tqFileDialog(this, titles[format], tqExportExtension(format), FILTERS[format],
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
}

// Hides wxDialog::Show(bool) by name without overriding it, so the toolkit's own virtual calls
// still reach the base version.
void CDisplayObjDlg::Show(const std::string& text, bool warning)
{
    tqMessageBox(tqShownText(text), "TarqoLumoscope",
                 wxOK | (warning ? wxICON_EXCLAMATION : wxICON_INFORMATION), this);
}

// The fields are read before the path is asked for, because AskFileName picks its title and filter
// from exportFormat. Texts the export hands to the callback appear as warnings, apart from the
// message it returns.
void CDisplayObjDlg::OnBnClickedSaveSelected(wxCommandEvent&)
{
    UpdateData(true);
    const wxString path = AskFileName(SELECTED_TITLES, false);
    if (path.empty())
    {
        return;
    }
    const tqSaveMessage message = tqSaveSelectedObject(object, path.utf8_string(), exportFormat,
                                                       [this](const std::string& text) { Show(text, true); });
    Show(message.m_text, message.m_warning);
}

// Nothing is written or reported when the path is empty or there is no display world.
void CDisplayObjDlg::OnBnClickedSaveAll(wxCommandEvent&)
{
    UpdateData(true);
    const wxString path = AskFileName(ALL_TITLES, false);
    if (path.empty() || displayWorld == nullptr)
    {
        return;
    }
    const tqSaveMessage message = tqSaveAllObjects(*displayWorld, path.utf8_string(), exportFormat,
                                                   [this](const std::string& text) { Show(text, true); });
    Show(message.m_text, message.m_warning);
}

void CDisplayObjDlg::OnBnClickedSaveAllToOneFile(wxCommandEvent&)
{
    UpdateData(true);
    const wxString path = AskFileName(ALL_TITLES, true);
    if (path.empty() || displayWorld == nullptr)
    {
        return;
    }
    // The object's colour is looked up only when the box is ticked; otherwise -1 goes along with
    // the false flag.
    const tqInt64 selected = materialOnlySelected != 0 ? GetDisplayObjectColor(object) : -1;
    const tqSaveMessage message =
        tqSaveAllToOneFile(*displayWorld, path.utf8_string(), materialOnlySelected != 0, selected);
    Show(message.m_text, message.m_warning);
}
