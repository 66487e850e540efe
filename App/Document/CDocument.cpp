#include "App/Document/CDocument.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

tqBool CDocument::OnOpenDocument(const char* path)
{
    // Without O_NONBLOCK, opening a pipe waits for a writer for ever; a pipe or a device is no
    // document in any case.
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
    {
        return false;
    }
    struct stat file;
    const tqBool regular = ::fstat(fd, &file) == 0 && S_ISREG(file.st_mode);
    ::close(fd);
    return regular;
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
