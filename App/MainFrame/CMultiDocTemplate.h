#pragma once
// The one document template: makes a document, puts it in a new child frame of the main frame and
// gives it a title. Which document class it makes is set by the program at start-up.

#include <functional>
#include <memory>
#include <string>

#include "Common/Base/tqBaseTypes.h"

class CDocument;
class CMainFrame;

class CMultiDocTemplate
{
public:
    typedef std::function<std::unique_ptr<CDocument>()> DocumentFactory;

    // docName: the document string's name part, from which new documents are titled "<name><n>".
    CMultiDocTemplate(const char* docName, DocumentFactory factory);

    // With a path: the document is opened on the file and titled with its name; without: a new
    // document. Null, with the child frame and document gone again, when the document refuses.
    CDocument* OpenDocumentFile(CMainFrame* mainFrame, const char* path, tqBool makeVisible);

private:
    std::string m_docName;
    DocumentFactory m_factory;
    tqUint32 m_untitledCount = 0;
};
