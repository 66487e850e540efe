/*
 * Joins a document to the window that shows it. The constructor takes the document over, registers
 * the frame with it and picks the view by the document's run-time type, while SetView can exchange
 * the view later. Title changes are passed on to the main frame.
 */
#include "App/MainFrame/CChildFrame.h"

#include <wx/sizer.h>

#include "App/Document/CConnectionDoc.h"
#include "App/Document/CDocument.h"
#include "App/MainFrame/CMainFrame.h"
#include "App/View/CTQGraphicsView.h"

CChildFrame::CChildFrame(CMainFrame* mainFrame, std::unique_ptr<CDocument> document)
    : wxPanel(mainFrame->GetChildNotebook(), wxID_ANY, wxDefaultPosition, wxDefaultSize,
              wxCLIP_CHILDREN | wxTAB_TRAVERSAL),
      m_mainFrame(mainFrame), m_document(std::move(document))
{
    m_document->SetFrame(this);
    // The sizer must exist before SetView, which adds the view through GetSizer().
    SetSizer(new wxBoxSizer(wxVERTICAL));
    // A connection document is shown by the 3-D view.
    if (CConnectionDoc* connection = dynamic_cast<CConnectionDoc*>(m_document.get()))
    {
        SetView(new CTQGraphicsView(this, connection, mainFrame->GetProfile()));
    }
    else
    {
        SetView(new wxPanel(this, wxID_ANY));
    }
}

CChildFrame::~CChildFrame()
{
    // The view stores its settings and lets its graphics go while the document still exists.
    if (m_view != nullptr)
    {
        // Left to the base class, the view would be destroyed only after m_document had been
        // released.
        m_view->Destroy();
        m_view = nullptr;
    }
    m_document->SetFrame(nullptr);
}

CTQGraphicsView* CChildFrame::GetGraphicsView() const
{
    return dynamic_cast<CTQGraphicsView*>(m_view);
}

void CChildFrame::SetView(wxWindow* view)
{
    if (m_view != nullptr)
    {
        GetSizer()->Detach(m_view);
        m_view->Destroy();
    }
    // The view must be a child of this panel, and the frame takes it over: the next SetView or the
    // destructor destroys it.
    m_view = view;
    GetSizer()->Add(view, 1, wxEXPAND);
    Layout();
}

void CChildFrame::OnDocumentTitle()
{
    m_mainFrame->OnChildTitle(this);
}
