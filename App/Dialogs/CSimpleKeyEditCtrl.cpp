#include "App/Dialogs/CSimpleKeyEditCtrl.h"

#include "App/ViewModel/tqViewDialogData.h"
#include "Platform/Input/tqInputKeys.h"

CSimpleKeyEditCtrl::CSimpleKeyEditCtrl(wxWindow* parent, int id)
    : wxTextCtrl(parent, id, wxEmptyString, wxDefaultPosition, wxSize(120, -1),
                 wxTE_PROCESS_TAB | wxTE_PROCESS_ENTER | wxWANTS_CHARS)
{
    Bind(wxEVT_KEY_DOWN, &CSimpleKeyEditCtrl::OnKeyDown, this);
    // Consumed: a typed character changes nothing.
    Bind(wxEVT_CHAR, [](wxKeyEvent&) {});
    Bind(wxEVT_TEXT_ENTER, [](wxCommandEvent&) {});
}

const char* CSimpleKeyEditCtrl::GetKeyName(tqUint16 code)
{
    return tqGetKeyName(code);
}

void CSimpleKeyEditCtrl::SetKey(tqUint16 code)
{
    const char* name = GetKeyName(code);
    m_key = name != nullptr ? code : 0;
    ChangeValue(name != nullptr ? name : TQ_INVALID_KEY_TEXT);
}

void CSimpleKeyEditCtrl::OnKeyDown(wxKeyEvent& event)
{
    // On X11 the raw key code is the keysym, which the one key table maps.
    SetKey(tqUint16(tqInputVirtualKeyFromKeysym(event.GetRawKeyCode())));
}
