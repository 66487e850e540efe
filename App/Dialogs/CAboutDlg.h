#pragma once
// The About box (command 57664): the program's name and copyright, its web and mail links, the debug
// protocol and build dates in use, and which renderer runs.

#include <wx/dialog.h>

class CAboutDlg : public wxDialog
{
public:
    enum
    {
        IDC_PRODUCT_NAME = 59507,
        IDC_WEB_LINK = 59508,
        IDC_MAIL_LINK = 59509,
        IDC_COPYRIGHT = 59510,
        IDC_VERSION = 59511,
        IDC_RENDERER = 59512
    };

    CAboutDlg(wxWindow* parent, bool useOpenGL, bool useDirect3D9);
};
