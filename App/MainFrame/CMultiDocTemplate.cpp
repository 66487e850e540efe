/*
 * Makes a document with the factory, titles it and gives it to a new child frame before creating
 * or loading its contents. The frame joins the main frame only once that has succeeded.
 */
#include "App/MainFrame/CMultiDocTemplate.h"

#include "App/Document/CDocument.h"
#include "App/MainFrame/CChildFrame.h"
#include "App/MainFrame/CMainFrame.h"

CMultiDocTemplate::CMultiDocTemplate(const char* docName, DocumentFactory factory)
    : m_docName(docName), m_factory(std::move(factory))
{
}

CDocument* CMultiDocTemplate::OpenDocumentFile(CMainFrame* mainFrame, const char* path, tqBool makeVisible)
{
    std::unique_ptr<CDocument> document = m_factory();
    CDocument* made = document.get();
    if (path == nullptr)
    {
        // Counting starts at 1, and a new document that then refuses still uses up its number.
        made->SetTitle(m_docName + std::to_string(++m_untitledCount));
    }
    else
    {
        const std::string name(path);
        const size_t slash = name.rfind('/');
        made->SetPathName(name);
        made->SetTitle(slash == std::string::npos ? name : name.substr(slash + 1));
    }
    // Ownership moves to the frame here, so made is only a borrowed pointer afterwards.
    CChildFrame* frame = new CChildFrame(mainFrame, std::move(document));
    const tqBool ok = path == nullptr ? made->OnNewDocument() : made->OnOpenDocument(path);
    if (!ok)
    {
        frame->Destroy();
        return nullptr;
    }
    mainFrame->AddChildFrame(frame, makeVisible);
    return made;
}
