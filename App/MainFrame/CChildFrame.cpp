#include "App/MainFrame/CChildFrame.h"

#include <wx/sizer.h>

#include "App/Document/CDocument.h"
#include "App/MainFrame/CMainFrame.h"

CChildFrame::CChildFrame(CMainFrame* mainFrame, std::unique_ptr<CDocument> document)
    : wxPanel(mainFrame->GetChildNotebook(), wxID_ANY, wxDefaultPosition, wxDefaultSize,
              wxCLIP_CHILDREN | wxTAB_TRAVERSAL),
      m_mainFrame(mainFrame), m_document(std::move(document))
{
    m_document->SetFrame(this);
    SetSizer(new wxBoxSizer(wxVERTICAL));
    SetView(new wxPanel(this, wxID_ANY));
}

CChildFrame::~CChildFrame()
{
    m_document->SetFrame(nullptr);
}

void CChildFrame::SetView(wxWindow* view)
{
    if (m_view != nullptr)
    {
        GetSizer()->Detach(m_view);
        m_view->Destroy();
    }
    m_view = view;
    GetSizer()->Add(view, 1, wxEXPAND);
    Layout();
}

void CChildFrame::OnDocumentTitle()
{
    m_mainFrame->OnChildTitle(this);
}
