#pragma once
// The frame around one document's view: a page of the main frame's centre notebook, which always
// fills the centre as the first child frame did when it opened maximised. It owns its document.

#include <memory>

#include <wx/panel.h>

#include "App/Document/CDocument.h"

class CMainFrame;
class CTQGraphicsView;

class CChildFrame : public wxPanel, public CDocumentFrame
{
public:
    CChildFrame(CMainFrame* mainFrame, std::unique_ptr<CDocument> document);
    ~CChildFrame() override;

    CDocument* GetActiveDocument() const { return m_document.get(); }
    // The document's view: the 3-D view of a connection document.
    wxWindow* GetActiveView() const { return m_view; }
    // The view as the 3-D view; null for any other document's.
    CTQGraphicsView* GetGraphicsView() const;
    void SetView(wxWindow* view);

    // Called by the document when its title changes.
    void OnDocumentTitle() override;

private:
    CMainFrame* m_mainFrame;
    std::unique_ptr<CDocument> m_document;
    wxWindow* m_view = nullptr;
};
