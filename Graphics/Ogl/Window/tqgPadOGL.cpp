#include "Graphics/Ogl/Window/tqgPadOGL.h"

#include <new>

#include "Common/Base/Memory/tqMemoryClasses.h"
#include "Common/Base/Memory/tqThreadMemory.h"

namespace
{
// The shared pad source: made by the first window that looks for pads, held by every window that
// did, released with the last of them.
tqPadSource* s_source = nullptr;
std::unique_ptr<tqPadSource> s_ownSource;
tqPadSource* s_chosenSource = nullptr;
tqInt32 s_users = 0;

tqgPadOGL* newPad(std::unique_ptr<tqPadDevice> device)
{
    void* block =
        tqThreadMemory::getInstance().allocate(tqInt32(sizeof(tqgPadOGL)), TQ_MEMORY_CLASS_GRAPHICS);
    if (block == nullptr)
    {
        return nullptr;
    }
    tqgPadOGL* pad = new (block) tqgPadOGL;
    pad->m_device = device.release();
    pad->m_state = tqPadRestState();
    pad->m_previousState = pad->m_state;
    pad->m_axesMask = 0;
    pad->m_numButtons = 0;
    pad->m_lostPolls = 0;
    return pad;
}

// Reads the device's objects and starts it; on failure the record keeps no device.
tqBool setUpPad(tqgPadOGL* pad)
{
    const tqPadCapabilities capabilities = pad->m_device->getCapabilities();
    pad->m_axesMask = capabilities.m_objects;
    if (!pad->m_device->acquire())
    {
        tqgPadReleaseOGL(pad);
        return false;
    }
    pad->m_numButtons = capabilities.m_numButtons;
    return true;
}
} // namespace

void tqgPadSetSourceOGL(tqPadSource* source)
{
    s_chosenSource = source;
}

void tqgPadInitOGL(tqUlong, tqgPadOGL** pads, tqInt32 maxPads, tqInt32& count)
{
    count = 0;
    for (tqInt32 i = 0; i < maxPads; ++i)
    {
        pads[i] = nullptr;
    }
    if (s_source == nullptr)
    {
        if (s_chosenSource == nullptr)
        {
            s_ownSource = tqPadCreateEvdevSource();
        }
        s_source = s_chosenSource != nullptr ? s_chosenSource : s_ownSource.get();
    }
    ++s_users;
    std::vector<std::unique_ptr<tqPadDevice>> devices = s_source->enumerate();
    for (std::unique_ptr<tqPadDevice>& device : devices)
    {
        // Further pads are not looked at.
        if (count == maxPads)
        {
            break;
        }
        tqgPadOGL* pad = newPad(std::move(device));
        if (pad != nullptr)
        {
            setUpPad(pad);
        }
        pads[count++] = pad;
    }
    for (tqInt32 i = 0; i < count; ++i)
    {
        if (pads[i] != nullptr && pads[i]->m_device == nullptr)
        {
            tqgPadFreeOGL(pads[i]);
            pads[i] = nullptr;
        }
    }
}

tqBool tqgPadPollOGL(tqgPadOGL* pad)
{
    if (pad == nullptr || pad->m_device == nullptr)
    {
        return false;
    }
    tqPadState state = pad->m_state;
    tqPadPollResult result = pad->m_device->poll(state);
    // One attempt to get a lost device back per poll: a device that stays away must not hold the
    // window's thread.
    if (result == TQ_PAD_POLL_LOST && pad->m_device->acquire())
    {
        result = pad->m_device->poll(state);
    }
    if (result == TQ_PAD_POLL_LOST)
    {
        // Lost polls send nothing: the old reading would repeat its transitions on every tick.
        if (++pad->m_lostPolls >= TQG_PAD_MAX_LOST_POLLS)
        {
            tqgPadReleaseOGL(pad);
        }
        return false;
    }
    if (result != TQ_PAD_POLL_OK)
    {
        return false;
    }
    pad->m_lostPolls = 0;
    pad->m_previousState = pad->m_state;
    pad->m_state = state;
    return true;
}

void tqgPadReleaseOGL(tqgPadOGL* pad)
{
    if (pad == nullptr || pad->m_device == nullptr)
    {
        return;
    }
    pad->m_device->unacquire();
    delete pad->m_device;
    pad->m_device = nullptr;
}

void tqgPadFreeOGL(tqgPadOGL* pad)
{
    if (pad == nullptr)
    {
        return;
    }
    tqgPadReleaseOGL(pad);
    pad->~tqgPadOGL();
    tqThreadMemory::getInstance().deallocate(pad);
}

void tqgPadShutdownOGL()
{
    if (s_users == 0 || --s_users > 0)
    {
        return;
    }
    s_source = nullptr;
    s_ownSource.reset();
}

tqPadSource* tqgPadGetSharedSourceOGL()
{
    return s_source;
}
