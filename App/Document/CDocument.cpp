#include "App/Document/CDocument.h"

#include <fcntl.h>
#include <unistd.h>

tqBool CDocument::OnOpenDocument(const char* path)
{
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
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
