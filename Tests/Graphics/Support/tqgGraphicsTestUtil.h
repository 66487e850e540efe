#pragma once
// Fixtures of the graphics tests: a memory manager that sees every block with its memory class, and a
// recording back end loaded with a window and its display context made through the creators.

#include <gtest/gtest.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "Base/Support/tqContainerTestMemory.h"
#include "Graphics/Common/DisplayContext/tqgDisplayContext.h"
#include "Graphics/Common/Window/tqgWindow.h"
#include "Tests/Graphics/Recording/tqgRecordingBackEnd.h"
#include "Tests/Graphics/Recording/tqgRecordingDisplayContext.h"
#include "Tests/Graphics/Recording/tqgRecordingLog.h"
#include "Tests/Graphics/Recording/tqgRecordingResources.h"
#include "Tests/Graphics/Recording/tqgRecordingWindow.h"

// A tqCountingMemory that also keeps the memory class of every live block.
class tqgClassRecordingMemory : public tqCountingMemory
{
public:
    void* allocateChunk(tqInt32 size, tqInt32 memoryClass) override
    {
        void* block = tqCountingMemory::allocateChunk(size, memoryClass);
        if (block != nullptr)
        {
            m_classes[block] = memoryClass;
        }
        return block;
    }
    void deallocateChunk(void* block, tqInt32 size, tqInt32 memoryClass) override
    {
        m_classes.erase(block);
        tqCountingMemory::deallocateChunk(block, size, memoryClass);
    }
    // The class of the live block that starts at block, or -1.
    tqInt32 classOf(const void* block) const
    {
        auto it = m_classes.find(const_cast<void*>(block));
        return it != m_classes.end() ? it->second : -1;
    }
    tqInt32 sizeOf(const void* block) const
    {
        auto it = m_live.find(const_cast<void*>(block));
        return it != m_live.end() ? it->second : -1;
    }

    std::unordered_map<void*, tqInt32> m_classes;
};

// Installs a thread memory without free lists over a tqgClassRecordingMemory for the calling thread, so
// that every block reaches the memory; the previous thread memory comes back at destruction.
class tqgTestMemory
{
public:
    enum
    {
        STACK_SIZE = 64 * 1024
    };

    tqgTestMemory()
    {
        m_memory = new tqgClassRecordingMemory();
        m_previous = tqThreadMemory::s_tlsIndex;
        if (m_previous != nullptr)
        {
            m_previous->addReference();
        }
        tqThreadMemory* threadMemory = new tqThreadMemory(m_memory);
        tqThreadMemory::replaceInstance(threadMemory);
        threadMemory->removeReference();
        m_stackArea = threadMemory->allocate(STACK_SIZE, TQ_MEMORY_CLASS_BASE);
        threadMemory->setStackArea(m_stackArea, STACK_SIZE);
        m_baseline = liveBlocks();
    }
    ~tqgTestMemory()
    {
        tqThreadMemory::getInstance().deallocate(m_stackArea);
        tqThreadMemory::replaceInstance(m_previous);
        if (m_previous != nullptr)
        {
            m_previous->removeReference();
        }
        m_memory->removeReference();
    }
    tqgTestMemory(const tqgTestMemory&) = delete;
    tqgTestMemory& operator=(const tqgTestMemory&) = delete;

    tqgClassRecordingMemory& memory() { return *m_memory; }
    // Blocks taken since construction and not yet given back.
    tqInt32 liveBlocks() const { return tqInt32(m_memory->m_live.size()) - m_baseline; }

private:
    tqgClassRecordingMemory* m_memory;
    tqThreadMemory* m_previous;
    void* m_stackArea;
    tqInt32 m_baseline = 0;
};

// A test with the recording back end loaded and a window whose display context came from the creators.
// The log starts empty; at the end every block of the test is back.
class tqgRecordingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tqgRecordingInit();
        m_window = tqgWindow::s_create();
        m_window->initDisplayContext();
        m_context = m_window->m_displayContext;
        static_cast<tqgRecordingWindow*>(m_window)->m_name.set("window");
        static_cast<tqgRecordingDisplayContext*>(m_context)->m_name.set("context");
        tqgRecordingLog::clear();
    }
    void TearDown() override
    {
        m_window->removeReference();
        tqgRecordingLog::clear();
        EXPECT_EQ(m_memory.liveBlocks(), 0);
    }

    // Device objects made through the creators, named for the log. The test owns the reference.
    tqgTexture* makeTexture(const char* name)
    {
        tqgTexture* texture = tqgTexture::s_create(m_context);
        static_cast<tqgRecordingTexture*>(texture)->m_name.set(name);
        return texture;
    }
    tqgMaterial* makeMaterial(const char* name)
    {
        tqgMaterial* material = tqgMaterial::s_create();
        static_cast<tqgRecordingMaterial*>(material)->m_name.set(name);
        return material;
    }
    tqgShader* makeVertexShader(const char* name)
    {
        tqgShader* shader = tqgShader::s_createVertexShader(m_context);
        static_cast<tqgRecordingShader*>(shader)->m_name.set(name);
        return shader;
    }
    tqgShader* makePixelShader(const char* name)
    {
        tqgShader* shader = tqgShader::s_createPixelShader(m_context);
        static_cast<tqgRecordingShader*>(shader)->m_name.set(name);
        return shader;
    }
    tqgVertexSet* makeVertexSet(const char* name)
    {
        tqgVertexSet* set = tqgVertexSet::s_create(m_context);
        static_cast<tqgRecordingVertexSet*>(set)->m_name.set(name);
        return set;
    }
    tqgBlendMatrixSet* makeBlendMatrixSet(const char* name)
    {
        tqgBlendMatrixSet* set = tqgBlendMatrixSet::s_create(m_context);
        static_cast<tqgRecordingBlendMatrixSet*>(set)->m_name.set(name);
        return set;
    }

    // The log since the last call, clearing it.
    static std::vector<std::string> calls() { return tqgRecordingLog::take(); }

    tqgTestMemory m_memory;
    tqgWindow* m_window = nullptr;
    tqgDisplayContext* m_context = nullptr;
};

typedef std::vector<std::string> tqgCalls;
