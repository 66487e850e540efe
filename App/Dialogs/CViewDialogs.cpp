/*
 * Builds four modal dialogs and moves values between their controls and the data behind them. A
 * constructor creates the controls, lays them out through one shared helper and binds the OK
 * button. ShowModal fills the controls just before the modal loop starts, so the record pointer or
 * the values must be set before that call. OnOK reads the controls back and then skips the event,
 * which lets wxDialog close the window. The camera dialog holds no pointer: it edits its own copy
 * of the numbers, which LoadFromCamera fills beforehand and ApplyToCamera writes out afterwards.
 */
#include "App/Dialogs/CViewDialogs.h"

#include <cstdlib>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/clrpicker.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "App/Dialogs/CSimpleKeyEditCtrl.h"
#include "App/Framework/tqColourConvert.h"
#include "App/Ids/Resource.h"
#include "App/ViewModel/tqViewDialogData.h"
#include "Graphics/Common/Camera/tqgCamera.h"
#include "Graphics/Common/Math/tqgMathFunctions.h"
#include "Graphics/Common/Math/tqgMathHelpers.h"

namespace
{
wxSizer* buttons(wxDialog* dialog)
{
    return dialog->CreateStdDialogButtonSizer(wxOK | wxCANCEL);
}

// Must run after the body holds its controls, because SetSizerAndFit sizes the window from what
// the sizers contain at that moment. The dialog then owns the sizer tree. The buttons are created
// here, after the body's controls, which puts them last in the tab order.
void finish(wxDialog* dialog, wxSizer* body)
{
    wxBoxSizer* all = new wxBoxSizer(wxVERTICAL);
    all->Add(body, 1, wxEXPAND | wxALL, 12);
    all->Add(buttons(dialog), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 12);
    dialog->SetSizerAndFit(all);
}
} // namespace

CLightDialog::CLightDialog(wxWindow* parent)
    : wxDialog(parent, IDD_LIGHT, "Light", wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE)
{
    m_picker = new wxColourPickerCtrl(this, IDC_LIGHT_COLOUR);
    m_enabled = new wxCheckBox(this, IDC_LIGHT_ENABLED, "Enabled");
    wxBoxSizer* body = new wxBoxSizer(wxHORIZONTAL);
    body->Add(m_picker, 0, wxRIGHT, 12);
    body->Add(m_enabled, 0, wxALIGN_CENTER_VERTICAL);
    finish(this, body);
    // The OK button's event travels up to the dialog, where a handler added with Bind runs before
    // wxDialog's own one.
    Bind(wxEVT_BUTTON, &CLightDialog::OnOK, this, wxID_OK);
}

int CLightDialog::ShowModal()
{
    if (m_light != nullptr)
    {
        // The record keeps red and blue in the opposite order to the colour reference that the
        // conversion takes; OnOK swaps them again on the way back.
        m_picker->SetColour(tqColourFromColorRef(tqSwapRedBlue(m_light->colour)));
        m_enabled->SetValue(m_light->enabled);
    }
    return wxDialog::ShowModal();
}

void CLightDialog::OnOK(wxCommandEvent& event)
{
    if (m_light != nullptr)
    {
        m_light->colour = tqSwapRedBlue(tqColorRefFromColour(m_picker->GetColour()));
        m_light->enabled = m_enabled->GetValue();
    }
    // Without Skip the default OK handler would not run, and the dialog would stay open.
    event.Skip();
}

CMovementDialog::CMovementDialog(wxWindow* parent)
    : wxDialog(parent, IDD_MOVEMENT, "Movement Control", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE)
{
    // The order here is also the order of labels, m_sliders and the speeds array, so all four must
    // change together.
    const int ids[4] = {IDC_MOVE_FLY_MOVE, IDC_MOVE_FLY_STRAFE, IDC_MOVE_TRACK_PAN, IDC_MOVE_TRACK_ZOOM};
    const char* labels[4] = {"Move:", "Strafe:", "Pan:", "Zoom:"};
    wxBoxSizer* body = new wxBoxSizer(wxVERTICAL);
    wxStaticBoxSizer* groups[2] = {new wxStaticBoxSizer(wxVERTICAL, this, "Fly"),
                                   new wxStaticBoxSizer(wxVERTICAL, this, "Trackball")};
    for (int i = 0; i < 4; i++)
    {
        // Integer division picks the box: 0 and 1 go to Fly, 2 and 3 to Trackball.
        wxStaticBoxSizer* group = groups[i / 2];
        // The minimum is just a starting position; ShowModal sets the real one when there is a
        // record.
        m_sliders[i] = new wxSlider(group->GetStaticBox(), ids[i], tqMovementDialogData::SLIDER_MIN,
                                    tqMovementDialogData::SLIDER_MIN, tqMovementDialogData::SLIDER_MAX,
                                    wxDefaultPosition, wxSize(200, -1));
        wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(new wxStaticText(group->GetStaticBox(), wxID_ANY, labels[i]), 0, wxALIGN_CENTER_VERTICAL);
        row->Add(m_sliders[i], 1, wxLEFT, 8);
        group->Add(row, 0, wxEXPAND | wxALL, 4);
    }
    wxStaticBoxSizer* mode = new wxStaticBoxSizer(wxHORIZONTAL, this, "Mode ");
    // wxRB_GROUP starts a new group and the next button, without the flag, joins it, so choosing
    // one clears the other.
    m_absolute = new wxRadioButton(mode->GetStaticBox(), IDC_MOVE_ABSOLUTE, "Absolute", wxDefaultPosition,
                                   wxDefaultSize, wxRB_GROUP);
    m_proportional = new wxRadioButton(mode->GetStaticBox(), IDC_MOVE_PROPORTIONAL, "Proportional to POI");
    mode->Add(m_absolute, 0, wxALL, 4);
    mode->Add(m_proportional, 0, wxALL, 4);
    body->Add(groups[0], 0, wxEXPAND | wxBOTTOM, 8);
    body->Add(groups[1], 0, wxEXPAND | wxBOTTOM, 8);
    body->Add(mode, 0, wxEXPAND);
    finish(this, body);
    Bind(wxEVT_BUTTON, &CMovementDialog::OnOK, this, wxID_OK);
}

int CMovementDialog::ShowModal()
{
    if (m_userKeys != nullptr)
    {
        // A mode other than absolute selects the proportional button, so one of the two is always
        // chosen when a record is given.
        tqMovementDialogData data;
        data.Load(*m_userKeys);
        for (int i = 0; i < 4; i++)
        {
            m_sliders[i]->SetValue(data.speeds[i]);
        }
        (data.mode == tqMovementDialogData::MODE_ABSOLUTE ? m_absolute : m_proportional)->SetValue(true);
    }
    return wxDialog::ShowModal();
}

void CMovementDialog::OnOK(wxCommandEvent& event)
{
    if (m_userKeys != nullptr)
    {
        // Starts from a new data object rather than a loaded one, so the mode and the four speeds
        // must be filled in before Store.
        tqMovementDialogData data;
        data.mode = m_absolute->GetValue() ? tqMovementDialogData::MODE_ABSOLUTE
                                           : tqMovementDialogData::MODE_PROPORTIONAL;
        for (int i = 0; i < 4; i++)
        {
            data.speeds[i] = m_sliders[i]->GetValue();
        }
        data.Store(*m_userKeys);
    }
    event.Skip();
}

CUserKeysDisplay::CUserKeysDisplay(wxWindow* parent)
    : wxDialog(parent, IDD_USER_KEYS, "User Keys", wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE)
{
    wxBoxSizer* body = new wxBoxSizer(wxVERTICAL);
    wxFlexGridSizer* top = new wxFlexGridSizer(2, 4, 8);
    wxStaticBoxSizer* fly = new wxStaticBoxSizer(wxVERTICAL, this, "Fly Mode");
    wxFlexGridSizer* flyGrid = new wxFlexGridSizer(2, 4, 8);
    for (int i = 0; i < 9; i++)
    {
        const tqUserKeyField& field = TQ_USER_KEY_FIELDS[i];
        // The first three fields sit directly on the dialog; the other six belong to the Fly Mode
        // box and need it as their parent.
        wxWindow* parentOfEdit = i < 3 ? static_cast<wxWindow*>(this) : fly->GetStaticBox();
        wxFlexGridSizer* grid = i < 3 ? top : flyGrid;
        m_edits[i] = new CSimpleKeyEditCtrl(parentOfEdit, field.controlId);
        grid->Add(new wxStaticText(parentOfEdit, wxID_ANY, field.label), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(m_edits[i]);
    }
    fly->Add(flyGrid, 0, wxALL, 4);
    body->Add(top, 0, wxBOTTOM, 8);
    body->Add(fly, 0, wxEXPAND);
    finish(this, body);
    Bind(wxEVT_BUTTON, &CUserKeysDisplay::OnOK, this, wxID_OK);
}

int CUserKeysDisplay::ShowModal()
{
    if (m_userKeys != nullptr)
    {
        for (int i = 0; i < 9; i++)
        {
            // The table entry holds a pointer to member, which selects the setting that this edit
            // shows.
            m_edits[i]->SetKey(tqUint16(m_userKeys->*TQ_USER_KEY_FIELDS[i].field));
        }
    }
    m_edits[0]->SetFocus();
    return wxDialog::ShowModal();
}

void CUserKeysDisplay::OnOK(wxCommandEvent& event)
{
    if (m_userKeys != nullptr)
    {
        for (int i = 0; i < 9; i++)
        {
            // The setting takes the low byte of the key code, so 0x0141 would be stored as 0x41.
            m_userKeys->*TQ_USER_KEY_FIELDS[i].field = tqUint8(m_edits[i]->GetKey() & 0xFF);
        }
    }
    event.Skip();
}

CPerspectiveCameraDlg::CPerspectiveCameraDlg(wxWindow* parent)
    : wxDialog(parent, IDD_CAMERA_SETTINGS, "Camera Settings", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE)
{
    // This order is the layout of m_values: 0 to 2 from, 3 to 5 target, 6 to 8 up, then near, far
    // and field of view.
    const int ids[12] = {IDC_CAMERA_FROM_X, IDC_CAMERA_FROM_Y, IDC_CAMERA_FROM_Z, IDC_CAMERA_TO_X,
                         IDC_CAMERA_TO_Y,   IDC_CAMERA_TO_Z,   IDC_CAMERA_UP_X,   IDC_CAMERA_UP_Y,
                         IDC_CAMERA_UP_Z,   IDC_CAMERA_NEAR,   IDC_CAMERA_FAR,    IDC_CAMERA_FOV};
    const char* rows[3] = {"Camera World From:", "Camera World Point of Interest (POI):", "Camera World Up:"};
    const char* planes[3] = {"Near Plane", "Far Plane", "F.O.V."};
    for (int i = 0; i < 12; i++)
    {
        // The edits are created before they are laid out, so the tab order follows the value
        // order.
        m_edits[i] = new wxTextCtrl(this, ids[i], wxEmptyString, wxDefaultPosition, wxSize(90, -1));
    }
    wxFlexGridSizer* grid = new wxFlexGridSizer(4, 4, 8);
    for (int row = 0; row < 3; row++)
    {
        grid->Add(new wxStaticText(this, wxID_ANY, rows[row]), 0, wxALIGN_CENTER_VERTICAL);
        for (int k = 0; k < 3; k++)
        {
            // Row 1 with k = 2 gives edit 5, the z of the point of interest.
            grid->Add(m_edits[row * 3 + k]);
        }
    }
    wxBoxSizer* lens = new wxBoxSizer(wxHORIZONTAL);
    for (int k = 0; k < 3; k++)
    {
        lens->Add(new wxStaticText(this, wxID_ANY, planes[k]), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
        lens->Add(m_edits[9 + k], 0, wxRIGHT, 12);
    }
    m_projectionButton = new wxButton(this, IDC_CAMERA_PROJECTION, "Switch to Orthographic Mode");
    wxBoxSizer* body = new wxBoxSizer(wxVERTICAL);
    body->Add(grid, 0, wxBOTTOM, 8);
    body->Add(lens, 0, wxBOTTOM, 8);
    body->Add(m_projectionButton, 0);
    finish(this, body);
    Bind(wxEVT_BUTTON, &CPerspectiveCameraDlg::OnOK, this, wxID_OK);
    m_projectionButton->Bind(wxEVT_BUTTON, &CPerspectiveCameraDlg::OnBnClickedSwitchProjection, this);
}

// Fills only the stored values, not the edits, so it has to come before ShowModal. The camera must
// not be null.
void CPerspectiveCameraDlg::LoadFromCamera(const tqgCamera* camera)
{
    const float* vectors[3] = {camera->m_from, camera->m_to, camera->m_up};
    for (int v = 0; v < 3; v++)
    {
        for (int k = 0; k < 3; k++)
        {
            m_values[v * 3 + k] = vectors[v][k];
        }
    }
    m_values[9] = camera->m_near;
    m_values[10] = camera->m_far;
    m_values[11] = camera->m_fov;
    m_projectionMode = camera->m_projectionMode;
}

void CPerspectiveCameraDlg::ApplyToCamera(tqgCamera* camera) const
{
    float* vectors[3] = {camera->m_from, camera->m_to, camera->m_up};
    for (int v = 0; v < 3; v++)
    {
        for (int k = 0; k < 3; k++)
        {
            vectors[v][k] = m_values[v * 3 + k];
        }
    }
    camera->m_near = m_values[9];
    camera->m_far = m_values[10];
    camera->m_fov = m_values[11];
    camera->m_projectionMode = tqUint16(m_projectionMode);
    camera->computeProjection();
    float direction[3];
    tqgVec3Sub(direction, camera->m_to, camera->m_from);
    tqgVec3Normalize(direction);
    float side[3];
    // Two cross products make up perpendicular to the view direction. With up (0, 1, 0) and
    // direction (0, 0.6, 0.8), side is (0.8, 0, 0) and up becomes (0, 0.64, -0.48). The side must
    // be taken first, as the second product overwrites up.
    tqgVec3Cross(side, camera->m_up, direction);
    tqgVec3Cross(camera->m_up, direction, side);
    // Comes after the up vector is corrected, so that the view is built from the new one.
    camera->computeModelView(false);
    camera->computeProjection();
}

int CPerspectiveCameraDlg::ShowModal()
{
    for (int i = 0; i < 12; i++)
    {
        // Six significant digits, as the values always showed.
        m_edits[i]->ChangeValue(wxString::Format("%g", double(m_values[i])));
    }
    ShowProjectionText();
    return wxDialog::ShowModal();
}

void CPerspectiveCameraDlg::ShowProjectionText()
{
    // The label names the mode a click leads to, not the current one.
    m_projectionButton->SetLabel(m_projectionMode == tqgCamera::PROJECTION_PERSPECTIVE
                                     ? "Switch to Orthographic Mode"
                                     : "Switch to Perspective Mode");
}

void CPerspectiveCameraDlg::OnBnClickedSwitchProjection(wxCommandEvent&)
{
    // Changes only the dialog's copy; the camera gets it through ApplyToCamera. Any mode other
    // than perspective goes to perspective first.
    m_projectionMode = m_projectionMode == tqgCamera::PROJECTION_PERSPECTIVE
                           ? tqgCamera::PROJECTION_ORTHOGRAPHIC_FROM_PERSPECTIVE
                           : tqgCamera::PROJECTION_PERSPECTIVE;
    ShowProjectionText();
}

void CPerspectiveCameraDlg::OnOK(wxCommandEvent& event)
{
    // Parsed into a local array, so that a bad entry halfway leaves m_values untouched.
    float values[12];
    for (int i = 0; i < 12; i++)
    {
        // Kept in a named string because end points into its buffer and is compared with its start
        // below.
        const std::string text = m_edits[i]->GetValue().utf8_string();
        char* end = nullptr;
        values[i] = std::strtof(text.c_str(), &end);
        // strtof leaves end at the start when it finds no number, which covers an empty edit too.
        if (end == text.c_str())
        {
            // Not a number: the dialog stays open on that edit, as data exchange keeps it.
            m_edits[i]->SetFocus();
            m_edits[i]->SelectAll();
            // Returns without Skip, so the default handler that would close the dialog does not
            // run.
            return;
        }
    }
    // All twelve parsed, so they are taken over together. An edit shown as 1234.57 for 1234.5678
    // comes back as 1234.57, even if untouched.
    std::copy(values, values + 12, m_values);
    event.Skip();
}
