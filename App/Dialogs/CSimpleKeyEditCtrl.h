#pragma once
// An edit that captures one key press: it shows the key's name and keeps its virtual-key code, or
// shows "invalid" and keeps 0 for a key without a name. Typed characters never reach the text, and
// every key, Tab and Return included, is captured while the edit has the focus.

#include <wx/textctrl.h>

#include "Common/Base/tqBaseTypes.h"

class CSimpleKeyEditCtrl : public wxTextCtrl
{
public:
    CSimpleKeyEditCtrl(wxWindow* parent, int id);

    void SetKey(tqUint16 code);
    tqUint16 GetKey() const { return m_key; }
    // The shown name of a code; null for none.
    static const char* GetKeyName(tqUint16 code);

private:
    void OnKeyDown(wxKeyEvent& event);

    tqUint16 m_key = 0;
};
