#pragma once
// What the desktop-window tests share: the back end's creators, a window manager when the base system
// has not made one, the message boxes recorded instead of printed, and the window released at the end.

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <string>

#include "Graphics/Ogl/Loader/tqgOGLLoader.h"
#include "Graphics/Ogl/Window/tqgWindowManagerPC.h"
#include "Graphics/Ogl/Window/tqgWindowPC.h"
#include "Tests/Graphics/Support/tqgGraphicsTestUtil.h"

struct _XDisplay;

// An X server resets when its last client leaves and refuses connections meanwhile; the back end closes
// its connection with its last window, so a test program keeps one of its own open throughout, as a
// toolkit would. Null when $DISPLAY names no server.
inline _XDisplay* tqgOglKeepServer()
{
    static _XDisplay* s_connection = XOpenDisplay(nullptr);
    return s_connection;
}

class tqgOglWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tqgOGLInstallCreators();
        if (tqgWindowManagerPC::s_instance == nullptr)
        {
            tqReferencedObject* manager = tqgWindowManagerPC::create();
            tqgWindowManagerPC::replaceInstance(static_cast<tqgWindowManagerPC*>(manager));
            manager->removeReference();
            m_madeManager = true;
        }
        s_messages().clear();
        m_previousHook = tqgWindowPC::s_messageBox;
        tqgWindowPC::s_messageBox = [](const char* text, const char* caption)
        { s_messages() += std::string(caption) + "|" + text + "\n"; };
        // A quit left by an earlier test would end the first pump.
        tqgWindowPC::takeQuitMessage();
    }
    void TearDown() override
    {
        releaseWindow();
        tqgWindowPC::s_messageBox = m_previousHook;
        if (m_madeManager)
        {
            tqgWindowManagerPC::replaceInstance(nullptr);
        }
    }

    // A new back-end window, kept for release at the end.
    tqgWindowPC* makeWindow()
    {
        releaseWindow();
        m_window = static_cast<tqgWindowPC*>(tqgWindow::s_create());
        return m_window;
    }
    void releaseWindow()
    {
        if (m_window != nullptr)
        {
            m_window->removeReference();
            m_window = nullptr;
        }
    }

    static std::string& s_messages()
    {
        static std::string messages;
        return messages;
    }

    tqgTestMemory m_memory;
    tqgWindowPC* m_window = nullptr;
    tqgWindowPC::MessageBoxHook m_previousHook = nullptr;
    tqBool m_madeManager = false;
};
