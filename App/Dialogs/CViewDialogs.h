#pragma once
// The small modal dialogs around the 3-D view. Each is given the record it edits (which may be null)
// and writes it only on OK: one light, the user keys, the movement speeds, and the current camera.

#include <wx/dialog.h>

#include "App/Settings/UserKeySettings.h"
#include "App/ViewModel/tqViewportState.h"
#include "Graphics/Common/Camera/tqgCamera.h"

class CSimpleKeyEditCtrl;
class wxButton;
class wxCheckBox;
class wxColourPickerCtrl;
class wxRadioButton;
class wxSlider;
class wxTextCtrl;

class CLightDialog : public wxDialog
{
public:
    explicit CLightDialog(wxWindow* parent);
    int ShowModal() override;

    LightSetting* m_light = nullptr;

private:
    void OnOK(wxCommandEvent& event);

    wxColourPickerCtrl* m_picker;
    wxCheckBox* m_enabled;
};

class CMovementDialog : public wxDialog
{
public:
    explicit CMovementDialog(wxWindow* parent);
    int ShowModal() override;

    UserKeySettings* m_userKeys = nullptr;

private:
    void OnOK(wxCommandEvent& event);

    wxSlider* m_sliders[4]; // Move, Strafe, Pan, Zoom
    wxRadioButton* m_absolute;
    wxRadioButton* m_proportional;
};

class CUserKeysDisplay : public wxDialog
{
public:
    explicit CUserKeysDisplay(wxWindow* parent);
    int ShowModal() override;

    UserKeySettings* m_userKeys = nullptr;

private:
    void OnOK(wxCommandEvent& event);

    CSimpleKeyEditCtrl* m_edits[9]; // in the order of TQ_USER_KEY_FIELDS
};

class CPerspectiveCameraDlg : public wxDialog
{
public:
    explicit CPerspectiveCameraDlg(wxWindow* parent);
    int ShowModal() override;

    void LoadFromCamera(const tqgCamera* camera);
    void ApplyToCamera(tqgCamera* camera) const;
    void OnBnClickedSwitchProjection(wxCommandEvent& event);

    // Eye x, y, z; target x, y, z; up x, y, z; near; far; fov.
    float m_values[12] = {};
    // The camera's projection mode; the switch toggles perspective and orthographic from perspective.
    tqInt32 m_projectionMode = tqgCamera::PROJECTION_PERSPECTIVE;

private:
    void OnOK(wxCommandEvent& event);
    void ShowProjectionText();

    wxTextCtrl* m_edits[12];
    wxButton* m_projectionButton;
};
