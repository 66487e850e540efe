#pragma once
// The About box (command 57664): the program's name and copyright, its web and mail links, the debug
// protocol and build dates in use, and which renderer runs.

#include <wx/dialog.h>

#include "App/Ids/Resource.h"

class CAboutDlg : public wxDialog
{
public:
    enum
    {
        IDC_PRODUCT_NAME = IDC_ABOUT_PRODUCT_NAME,
        IDC_WEB_LINK = IDC_ABOUT_WEB_LINK,
        IDC_MAIL_LINK = IDC_ABOUT_MAIL_LINK,
        IDC_COPYRIGHT = IDC_ABOUT_COPYRIGHT,
        IDC_VERSION = IDC_ABOUT_VERSION,
        IDC_RENDERER = IDC_ABOUT_RENDERER
    };

    CAboutDlg(wxWindow* parent, bool useOpenGL, bool useDirect3D9);
};
