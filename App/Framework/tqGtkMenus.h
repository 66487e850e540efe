#pragma once
// What GTK shows of a menu: the key text beside an item, where an item or a menu bar title lies on the
// screen, and key texts for the keys GTK will not bind. GTK refuses Tab, with any modifiers, as a
// menu accelerator (its accelerators never take focus keys), so such an item would show no key at
// all; ShowKeyText puts the text beside it without binding anything, and the frame's own accelerator
// table carries the key.

#include <string>

#include <wx/gdicmn.h>

class wxMenu;
class wxMenuItem;

namespace tqGtkMenus
{
// The key text shown beside the item, as GTK writes it ("Ctrl+Alt+N", "Shift+Ctrl+Tab"); empty when
// none is shown.
std::string KeyText(const wxMenuItem* item);

// Shows the text of the key (a WXK_ key code with wxMOD_ flags) beside the item.
void ShowKeyText(wxMenuItem* item, int keyCode, int modifiers);

// The item's rectangle on the screen while its menu is open; false while it is not shown.
bool ItemScreenRect(const wxMenuItem* item, wxRect& rect);

// The title of a menu of the menu bar, on the screen; false for a menu that is no menu bar title.
bool TitleScreenRect(const wxMenu* menu, wxRect& rect);
} // namespace tqGtkMenus
