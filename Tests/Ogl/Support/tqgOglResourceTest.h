#pragma once
// The fixture of the OpenGL resource tests: the back end's creators, a thread memory that sees every
// block, and a window on an llvmpipe pbuffer. nullEntryPoints switches features off the way a driver
// without them would; the table and the s3tc flag come back at tear-down.

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glext.h>

#include "Graphics/Ogl/DisplayContext/tqgDisplayContextOGL.h"
#include "Graphics/Ogl/Extensions/tqgOGLExtensions.h"
#include "Graphics/Ogl/Loader/tqgOGLLoader.h"
#include "Tests/Graphics/Support/tqgGraphicsTestUtil.h"
#include "Tests/Ogl/Support/tqgOglTestWindow.h"

class tqgOglResourceTest : public ::testing::Test
{
protected:
    enum Feature
    {
        FEATURE_BUFFERS = 1,
        FEATURE_MULTITEXTURE = 2
    };

    void SetUp() override { openWindow(16, 16); }
    void TearDown() override
    {
        closeWindow();
        tqgExtensionEntryPoints = m_savedEntryPoints;
        tqgS3tcSupported = m_savedS3tc;
    }

    void openWindow(tqUint32 width, tqUint32 height)
    {
        tqgOGLInstallCreators();
        m_window = new tqgOglTestWindow;
        ASSERT_TRUE(m_window->open(width, height));
        m_context = static_cast<tqgDisplayContextOGL*>(m_window->m_displayContext);
        ASSERT_NE(m_context, nullptr);
        m_savedEntryPoints = tqgExtensionEntryPoints;
        m_savedS3tc = tqgS3tcSupported;
    }
    void closeWindow()
    {
        if (m_window != nullptr)
        {
            m_window->removeReference();
            m_window = nullptr;
        }
    }

    // The entry points of the features named by the bits become null.
    void nullEntryPoints(tqUint32 features)
    {
        tqgExtensionEntryPointTable& e = tqgExtensionEntryPoints;
        if ((features & FEATURE_BUFFERS) != 0)
        {
            e.glGenBuffersARB = nullptr;
            e.glBindBufferARB = nullptr;
            e.glBufferDataARB = nullptr;
            e.glDeleteBuffersARB = nullptr;
            e.glMapBuffer = nullptr;
            e.glUnmapBuffer = nullptr;
        }
        if ((features & FEATURE_MULTITEXTURE) != 0)
        {
            e.glActiveTextureARB = nullptr;
            e.glClientActiveTextureARB = nullptr;
            e.glMultiTexCoord4fARB = nullptr;
            e.glMultiTexCoord4fvARB = nullptr;
        }
    }

    // The first value of a query; room for four.
    static GLint getInteger(GLenum name)
    {
        GLint values[4] = {-1, -1, -1, -1};
        glGetIntegerv(name, values);
        return values[0];
    }

    // Whether a live block of the graphics class covers bytes [data, data + size).
    tqBool graphicsBlockHolds(const void* data, tqInt32 size)
    {
        const tqUint8* p = static_cast<const tqUint8*>(data);
        for (const auto& [block, blockSize] : m_memory.memory().m_live)
        {
            const tqUint8* b = static_cast<const tqUint8*>(block);
            if (p >= b && p + size <= b + blockSize)
            {
                return m_memory.memory().classOf(block) == TQ_MEMORY_CLASS_GRAPHICS;
            }
        }
        return false;
    }

    tqgTestMemory m_memory;
    tqgOglTestWindow* m_window = nullptr;
    tqgDisplayContextOGL* m_context = nullptr;
    tqgExtensionEntryPointTable m_savedEntryPoints = {};
    tqBool m_savedS3tc = false;
};
