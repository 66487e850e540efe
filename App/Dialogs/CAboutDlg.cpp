/*
 * Builds the whole box in its constructor: an information icon beside a column of texts, with the
 * OK button below. The version line joins the client library's protocol numbers and build date
 * with the program's own build date, and the renderer line follows the two flags passed in, so the
 * box shows the state at the moment it is made. No handler is bound here; closing rests on
 * wxDialog's standard handling of wxID_OK.
 */
#include "App/Dialogs/CAboutDlg.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/hyperlink.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "App/Texts/tqAboutTexts.h"
#include "Lumo/Client/tqLumoClient.h"

namespace
{
// The project's own texts and links.
const char* const PRODUCT_NAME = "The Lumoscope";
const char* const COPYRIGHT = "Copyright (C) 2026 the Lumoscope developers";
const char* const WEB_ADDRESS = "https://lumoscope.invalid/";
const char* const MAIL_ADDRESS = "mailto:lumoscope@lumoscope.invalid";

// The link keeps the full target, while its visible text drops "mailto:", so a mail link shows the
// bare address and a web link shows its target unchanged. The returned sizer belongs to the sizer
// it is added to.
wxSizer* linkRow(wxWindow* parent, int id, const char* label, const char* target)
{
    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(parent, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    wxString shown = target;
    shown.Replace("mailto:", "");
    wxHyperlinkCtrl* link = new wxHyperlinkCtrl(parent, id, shown, target, wxDefaultPosition, wxDefaultSize,
                                                wxHL_ALIGN_LEFT | wxHL_CONTEXTMENU);
    // Not underlined.
    wxFont font = link->GetFont();
    font.SetUnderlined(false);
    // GetFont returned a copy, so the change takes effect only once the font is set back.
    link->SetFont(font);
    row->Add(link, 0, wxALIGN_CENTER_VERTICAL);
    return row;
}
} // namespace

CAboutDlg::CAboutDlg(wxWindow* parent, bool useOpenGL, bool useDirect3D9)
    : wxDialog(parent, wxID_ANY, "About The Lumoscope")
{
    wxBoxSizer* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(
        new wxStaticBitmap(this, wxID_ANY, wxArtProvider::GetBitmap(wxART_INFORMATION, wxART_MESSAGE_BOX)), 0,
        wxALL, 10);
    wxBoxSizer* texts = new wxBoxSizer(wxVERTICAL);
    texts->Add(new wxStaticText(this, IDC_PRODUCT_NAME, PRODUCT_NAME), 0, wxBOTTOM, 4);
    texts->Add(new wxStaticText(this, IDC_COPYRIGHT, COPYRIGHT), 0, wxBOTTOM, 8);
    texts->Add(linkRow(this, IDC_WEB_LINK, "website:", WEB_ADDRESS), 0, wxBOTTOM, 2);
    texts->Add(linkRow(this, IDC_MAIL_LINK, "email:", MAIL_ADDRESS), 0, wxBOTTOM, 8);
    const std::string version =
        tqAboutTexts::VersionText(tqLumoGetProtocalVersion(), tqLumoGetProtocalMinimumCompatible(),
                                  tqAboutTexts::ProgramBuildDate(), tqLumoGetBuildDate());
    texts->Add(new wxStaticText(this, IDC_VERSION, wxString::FromUTF8(version)), 0, wxBOTTOM, 8);
    texts->Add(new wxStaticText(this, IDC_RENDERER,
                                wxString::FromUTF8(tqAboutTexts::RendererText(useOpenGL, useDirect3D9))),
               0, wxBOTTOM, 8);
    top->Add(texts, 1, wxALL, 10);

    wxBoxSizer* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(top, 1, wxEXPAND);
    wxButton* ok = new wxButton(this, wxID_OK, "OK");
    ok->SetDefault();
    ok->SetFocus();
    outer->Add(ok, 0, wxALIGN_RIGHT | wxALL, 10);
    // Needs the finished sizers, since the window's size and minimum size come from them; centring
    // then works with the final size.
    SetSizerAndFit(outer);
    CentreOnParent();
}
