// Not a target: proves that the fuzz run fails on an input that never finishes, within its timeout.
// Its input file starts with the byte that makes it spin.

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    volatile bool spin = size > 0 && data[0] == 'H';
    while (spin)
    {
    }
    return 0;
}
