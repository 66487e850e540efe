// The settings file's reader over arbitrary bytes: whatever it accepts must write back to a text
// that reads again to the same hive.

#include "Platform/Registry/tqRegistryText.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tqRegistry registry;
    std::string error;
    if (!tqRegistryText::read(reinterpret_cast<const char*>(data), size, registry, error))
    {
        return 0;
    }
    const std::string written = tqRegistryText::write(registry);
    tqRegistry again;
    if (!tqRegistryText::read(written.data(), written.size(), again, error) ||
        tqRegistryText::write(again) != written)
    {
        std::abort();
    }
    return 0;
}
