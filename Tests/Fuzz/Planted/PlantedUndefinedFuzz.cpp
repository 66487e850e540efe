// Not a target: proves that the fuzz run fails on undefined behaviour instead of printing it and going
// on. Its input file makes a signed addition overflow.

#include <climits>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
    {
        return 0;
    }
    volatile int base = INT_MAX;
    const int sum = base + int(data[0]);
    return sum == 0 ? 1 : 0;
}
