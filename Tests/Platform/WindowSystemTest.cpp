// The window layer's own pieces: the process lock found by name, the message parameter packing, and the
// window system without a desktop.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "Platform/Window/tqNamedTimedMutex.h"
#include "Platform/Window/tqWindowSystem.h"

namespace
{
TEST(NamedTimedMutexTest, OneNameIsOneLockAndWaitsAreBounded)
{
    // Both objects are built from one name, so any contention between them must come through the
    // name and not through a shared object.
    tqNamedTimedMutex first("lumo test lock");
    tqNamedTimedMutex second("lumo test lock");
    tqNamedTimedMutex other("another lumo test lock");
    ASSERT_TRUE(first.wait(10));
    // Stays -1 until the thread stores its result, so the later check for 0 also fails if the wait
    // never finished.
    std::atomic<int> seen{-1};
    std::thread contender(
        [&]
        {
            const auto start = std::chrono::steady_clock::now();
            const bool got = second.wait(30);
            seen = got ? 1 : 0;
            // The bound is 5 ms under the 30 ms wait, which leaves room for coarse timers.
            EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(25));
            const bool otherFree = other.wait(10);
            EXPECT_TRUE(otherFree) << "another name is another lock";
            if (otherFree)
            {
                other.release();
            }
        });
    // Joining before the release keeps the lock held for the contender's whole wait.
    contender.join();
    EXPECT_EQ(seen, 0) << "the same name is held";
    first.release();
    EXPECT_TRUE(second.wait(10));
    second.release();
}

TEST(WindowMessagesTest, PositionsAreSignedSixteenBitWords)
{
    const struct
    {
        tqInt32 x, y;
    } rows[] = {{0, 0}, {10, 20}, {-5, 7}, {32767, -32768}, {-1, -1}};
    for (const auto& row : rows)
    {
        const tqInt64 packed = tqMakeLParam(row.x, row.y);
        EXPECT_EQ(tqLowWordSigned(packed), row.x);
        EXPECT_EQ(tqHighWordSigned(packed), row.y);
    }
    // -1 fills the low word with 0xFFFF and 2 lands in the high word; unmasked sign bits would
    // overwrite that 2.
    EXPECT_EQ(tqMakeLParam(-1, 2), 0x0002FFFF);
    // 0xFF88 is 65416, and 65416 - 65536 = -120.
    EXPECT_EQ(tqHighWordSigned(tqInt64(tqUint64(0xFF88) << 16)), -120) << "a wheel turned towards the user";
}

TEST(WindowSystemTest, WithoutADesktopNoWindowIsMadeAndTheQuitMessageIsQueued)
{
    tqWindowSystem& system = tqWindowSystem::get();
    EXPECT_EQ(system.createWindow("CLASS", "title", 0, 100, 100, nullptr), 0u);
    tqWindowMessage message = {};
    // Empties the queue first, so the next message peeked is the quit posted below.
    while (system.peekMessage(message))
    {
    }
    system.postQuitMessage(3);
    ASSERT_TRUE(system.peekMessage(message));
    EXPECT_EQ(message.message, tqUint32(TQ_WM_QUIT));
    EXPECT_EQ(message.wParam, 3u);
    EXPECT_FALSE(system.peekMessage(message));
}
} // namespace
