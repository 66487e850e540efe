#include "Platform/Input/tqDirectInput8.h"

#include <atomic>

const char IID_IDirectInput8A[] = "IDirectInput8A";

namespace
{
constexpr HRESULT DI_OK = 0;
// Our numbers: callers only test for failure.
constexpr HRESULT DIERR_INVALIDPARAM = HRESULT(0x80040001u);
constexpr HRESULT DIERR_OLDDIRECTINPUTVERSION = HRESULT(0x80040002u);

class tqDirectInput8 : public IDirectInput8A
{
public:
    tqUint32 AddRef() override { return ++m_references; }
    tqUint32 Release() override
    {
        const tqUint32 left = --m_references;
        if (left == 0)
        {
            delete this;
        }
        return left;
    }
    HRESULT EnumDevices(tqUint32, LPDIENUMDEVICESCALLBACKA callback, void*, tqUint32) override
    {
        return callback != nullptr ? DI_OK : DIERR_INVALIDPARAM;
    }

private:
    std::atomic<tqUint32> m_references{1};
};
} // namespace

HRESULT DirectInput8Create(void*, tqUint32 version, const void* interfaceId, void** out, void* outer)
{
    if (out == nullptr)
    {
        return DIERR_INVALIDPARAM;
    }
    *out = nullptr;
    if (version != DIRECTINPUT_VERSION)
    {
        return DIERR_OLDDIRECTINPUTVERSION;
    }
    if (interfaceId != IID_IDirectInput8A || outer != nullptr)
    {
        return DIERR_INVALIDPARAM;
    }
    *out = static_cast<IDirectInput8A*>(new tqDirectInput8());
    return DI_OK;
}
