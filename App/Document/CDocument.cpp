#include "App/Document/CDocument.h"

#include <unistd.h>

#include "Common/Base/System/Io/FileSystem/tqRegularFile.h"

tqBool CDocument::OnOpenDocument(const char* path)
{
    // A pipe or a device is no document, and opening a pipe would wait for a writer.
    tqFileRefusal refusal;
    const int fd = tqOpenRegularFile(path, TQ_FILE_FOR_READING, TQ_FILE_ANY_SIZE, refusal);
    if (fd < 0)
    {
        return false;
    }
    ::close(fd);
    return true;
}

tqBool CDocument::StepIdle(tqBool)
{
    return false;
}

void CDocument::SetTitle(const std::string& title)
{
    m_title = title;
    if (m_frame != nullptr)
    {
        m_frame->OnDocumentTitle();
    }
}
