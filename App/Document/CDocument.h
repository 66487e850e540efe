#pragma once
// The part of MFC's CDocument that the program's documents build on: a title, the
// template's new and open steps, and the idle step the application runs on the active document.
// A document knows its frame only to tell it of a new title, through CDocumentFrame, so that the
// documents build and run without the toolkit.

#include <string>

#include "Common/Base/tqBaseTypes.h"

class CDocumentFrame
{
public:
    virtual void OnDocumentTitle() = 0;

protected:
    ~CDocumentFrame() = default;
};

class CDocument
{
public:
    virtual ~CDocument() = default;

    // A document made without a file; the default title comes from the template.
    virtual tqBool OnNewDocument() { return true; }
    // A document made on a file: the default open only checks that the file is a regular file that
    // can be read.
    virtual tqBool OnOpenDocument(const char* path);

    // One frame-loop pass; true asks for more idle time at once.
    virtual tqBool StepIdle(tqBool force);
    virtual void Disconnect() {}

    void SetTitle(const std::string& title);
    const std::string& GetTitle() const { return m_title; }
    const std::string& GetPathName() const { return m_pathName; }
    void SetPathName(const std::string& path) { m_pathName = path; }

    void SetFrame(CDocumentFrame* frame) { m_frame = frame; }
    CDocumentFrame* GetFrame() const { return m_frame; }

private:
    std::string m_title;
    std::string m_pathName;
    CDocumentFrame* m_frame = nullptr;
};
