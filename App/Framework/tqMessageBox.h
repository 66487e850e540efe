#pragma once
// Every message box and file dialog of the program goes through these two calls. Both are dialogs
// that wxWidgets draws itself (wxGenericMessageDialog, not the desktop's native GtkMessageDialog), so
// that the modal guard sees them and the automation harness can read and answer them like any other
// dialog.

#include <string>

#include <wx/string.h>

#include "App/Ids/Resource.h"

class wxWindow;

// style: wxOK and the icon flags of wxMessageBox. Returns the button's id.
int tqMessageBox(const wxString& text, const wxString& title, long style, wxWindow* parent = nullptr);

// wxFileDialog (wxFD_* style), or, while the automation harness runs, a plain
// dialog with one path field (ID_FILE_DIALOG_PATH) and OK / Cancel. Empty when cancelled.
wxString tqFileDialog(wxWindow* parent, const wxString& title, const wxString& defaultExtension,
                      const wxString& wildcard, long style);
