#pragma once
// Fixtures of the device objects' tests: the loader over the recording seam, a recording device, and a
// Direct3D 9 display context whose state setters log as "context.<setter>(<value>)" and keep their bits,
// as the back end's setters must. Device calls read from the log without their results.

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <cstring>
#include <string>
#include <vector>

#include "Common/Base/Object/tqSingleton.h"
#include "Common/Base/System/Io/FileSystem/Native/tqNativeFileSystem.h"
#include "Graphics/Dx9/DisplayContext/tqgDisplayContextDX9.h"
#include "Graphics/Support/tqgGraphicsTestUtil.h"
#include "Dx9/Support/tqgDX9TestUtil.h"

class tqgDX9TestContext : public tqgDisplayContextDX9
{
public:
    tqgDX9TestContext(IDirect3DDevice9* device, const D3DCAPS9& caps, tqUint32 behaviour)
        : tqgDisplayContextDX9(nullptr, device, caps, behaviour), m_name("context", this)
    {
    }

    void setLightingEnabled(tqBool on) override { setBit("setLightingEnabled", STATE_LIGHTING, on); }
    void setTexture2DEnabled(tqBool on) override { setBit("setTexture2DEnabled", STATE_TEXTURE_2D, on); }
    void setBlendEnabled(tqBool on) override { setBit("setBlendEnabled", STATE_BLENDING, on); }
    void setDepthTestEnabled(tqBool on) override { setBit("setDepthTestEnabled", STATE_DEPTH_TEST, on); }
    void setDepthWriteEnabled(tqBool on) override { setBit("setDepthWriteEnabled", STATE_DEPTH_WRITE, on); }
    void setDepthBias(float) override { m_name.record("setDepthBias"); }
    void setCullFaceEnabled(tqBool on) override { setBit("setCullFaceEnabled", STATE_CULL_FACE, on); }
    void setWireframeEnabled(tqBool on) override { setBit("setWireframeEnabled", STATE_WIREFRAME, on); }
    void setLightEnabled(tqInt32, tqBool) override {}
    void popMatrix() override { m_name.record("popMatrix"); }
    void pushMatrix() override { m_name.record("pushMatrix"); }
    void multMatrix(const float[16]) override { m_name.record("multMatrix"); }
    void beginGroup(tqUint16) override {}
    void setCurrentColor3(const float[3]) override {}
    void setCurrentColor4(const float[4]) override {}
    void setCurrentColorPacked(tqUint32) override {}
    void setCurrentTextureCoord(const float[2]) override {}
    void setCurrentNormal(const float[3]) override {}
    void setCurrentPosition(const float[3]) override {}
    void endGroup(tqInt32) override {}
    void flush() override {}

    tqgRecordedName m_name;

private:
    void setBit(const char* operation, tqUint16 bit, tqBool on)
    {
        m_name.record(operation, on ? "1" : "0");
        m_stateBits = tqUint16(on ? (m_stateBits | bit) : (m_stateBits & ~bit));
    }
};

// An instanced object as a vertex set sees it.
struct tqgDX9TestInstances : tqgDX9InstancedDraw
{
    explicit tqgDX9TestInstances(tqUint32 count) : m_count(count) {}
    tqUint32 getNumInstances() const override { return m_count; }
    tqUint32 m_count;
};

// A native file system and a temporary folder of the test's own, both gone at destruction.
class tqgDX9TempFolder
{
public:
    tqgDX9TempFolder()
    {
        tqNativeFileSystem* fileSystem = new tqNativeFileSystem();
        tqSingleton<tqFileSystem>::replaceInstance(fileSystem);
        fileSystem->removeReference(); // the singleton slot holds it now
        char pattern[] = "/tmp/lumoDx9TestXXXXXX";
        if (mkdtemp(pattern) != nullptr)
        {
            m_folder = pattern;
        }
    }
    ~tqgDX9TempFolder()
    {
        tqSingleton<tqFileSystem>::replaceInstance(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
    std::string path(const std::string& name) const { return m_folder + "/" + name; }
    std::string write(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(path(name), std::ios::binary) << bytes;
        return path(name);
    }

    std::string m_folder;
};

class tqgDX9ObjectTest : public tqgDX9RecordingTest
{
protected:
    void SetUp() override
    {
        tqgDX9RecordingTest::SetUp();
        ASSERT_TRUE(tqgDX9Init());
        m_device = makeDevice();
        m_device->m_name.set("device");
        m_device->GetDeviceCaps(&m_caps);
        m_context = makeContext(D3DCREATE_HARDWARE_VERTEXPROCESSING);
        tqgRecordingLog::clear();
    }
    void TearDown() override
    {
        if (m_context != nullptr)
        {
            m_context->removeReference();
        }
        if (m_device != nullptr)
        {
            m_device->Release();
        }
        // Every block the objects took from the thread memory is back.
        EXPECT_EQ(m_testMemory.liveBlocks(), 0);
        tqgDX9RecordingTest::TearDown();
    }

    // The test owns the reference.
    tqgDX9TestContext* makeContext(tqUint32 behaviour)
    {
        return new tqgDX9TestContext(m_device, m_caps, behaviour);
    }

    // The device's calls since the last look, each "<call>(<arguments>)" without its result; only those
    // whose call is named in `only` when it is not empty.
    static tqgDX9Calls deviceCalls(const std::vector<std::string>& only = {})
    {
        tqgDX9Calls out;
        for (const std::string& line : tqgRecordingLog::take())
        {
            if (line.rfind("device.", 0) != 0)
            {
                continue;
            }
            std::string call = line.substr(7);
            const size_t result = call.rfind("->");
            if (result != std::string::npos && call.back() == ')')
            {
                call = call.substr(0, result) + ")";
            }
            const std::string name = call.substr(0, call.find('('));
            if (only.empty() || std::find(only.begin(), only.end(), name) != only.end())
            {
                out.push_back(call);
            }
        }
        return out;
    }

    static tqUint32 bitsOf(float value)
    {
        tqUint32 bits;
        std::memcpy(&bits, &value, sizeof(bits));
        return bits;
    }

    tqgTestMemory m_testMemory;
    tqgDX9RecordingDevice* m_device = nullptr;
    D3DCAPS9 m_caps = {};
    tqgDX9TestContext* m_context = nullptr;
};
