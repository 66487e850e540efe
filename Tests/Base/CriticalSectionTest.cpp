#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <barrier>
#include <chrono>
#include <list>
#include <memory>
#include <thread>
#include <vector>

#include "Common/Base/Thread/tqCriticalSection.h"

namespace
{
// Takes and gives back the section on another thread; returns once that thread got it.
bool enteredByAnotherThread(tqCriticalSection& section)
{
    // A second thread is needed because the calling thread could re-enter a section it already
    // owns. The section must be free when this is called: if the caller held it, join() would wait
    // forever.
    std::atomic<bool> entered{false};
    std::thread other(
        [&]
        {
            section.enter();
            entered = true;
            section.leave();
        });
    other.join();
    return entered;
}

std::vector<tqCriticalSection*> listedSections()
{
    std::vector<tqCriticalSection*> sections;
    // Starts behind the head, so s_listLock itself is not in the result. The walk takes no lock of
    // its own; the tests call it while none of their threads is creating or destroying sections.
    for (tqCriticalSection* s = tqCriticalSection::s_listLock.getNext(); s != nullptr; s = s->getNext())
    {
        sections.push_back(s);
    }
    return sections;
}
} // namespace

TEST(CriticalSection, OwnerReentersAndSecondThreadWaitsUntilLastLeave)
{
    tqCriticalSection section(4000);
    section.enter();
    section.enter(); // the owner is never blocked by itself

    // Goes to 1 when the other thread is running and to 2 once it is inside the section.
    std::atomic<int> stage{0};
    std::thread other(
        [&]
        {
            stage = 1;
            section.enter();
            stage = 2;
            section.leave();
        });
    // Without this wait the sleep could pass before the thread has even started, and the check
    // after it would prove nothing.
    while (stage.load() == 0)
    {
        std::this_thread::yield();
    }
    // Gives a wrong entry time to show. A slow machine cannot make the check fail, because stage
    // stays 1 as long as the section is held.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(1, stage.load()) << "entered while the owner held the section twice";

    section.leave();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(1, stage.load()) << "entered while the owner still held one level";

    // Two enters need two leaves; only this second one lets the other thread in, and join()
    // returns after it has left again.
    section.leave();
    other.join();
    EXPECT_EQ(2, stage.load());
}

TEST(CriticalSection, FreeSectionIsTakenAtOnceByAnotherThread)
{
    tqCriticalSection section(0, false);
    section.enter();
    section.leave();
    EXPECT_TRUE(enteredByAnotherThread(section));
}

TEST(CriticalSection, SerialisesIncrementsOfManyThreads)
{
    tqCriticalSection section(1000);
    // A plain long on purpose: if two threads were inside at once, increments could get lost and
    // the total would fall short of 40000.
    long counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
    {
        threads.emplace_back(
            [&]
            {
                for (int i = 0; i < 5000; ++i)
                {
                    section.enter();
                    section.enter();
                    ++counter;
                    section.leave();
                    section.leave();
                }
            });
    }
    for (std::thread& t : threads)
    {
        t.join();
    }
    EXPECT_EQ(8 * 5000, counter);
}

TEST(CriticalSection, KeepsSpinCountAndLinksOnlyListedSections)
{
    const std::vector<tqCriticalSection*> before = listedSections();
    // The second argument keeps the section off the list, so both its links stay null and the
    // snapshot is unchanged.
    tqCriticalSection unlisted(17, false);
    EXPECT_EQ(17u, unlisted.getSpinCount());
    EXPECT_FALSE(unlisted.isListed());
    EXPECT_EQ(nullptr, unlisted.getPrevious());
    EXPECT_EQ(nullptr, unlisted.getNext());
    EXPECT_EQ(before, listedSections());
    // The head is the start of the list but does not count as listed itself.
    EXPECT_FALSE(tqCriticalSection::s_listLock.isListed());
}

TEST(CriticalSection, ListedSectionsAreReachableNewestFirst)
{
    const std::vector<tqCriticalSection*> before = listedSections();
    {
        tqCriticalSection first(0);
        tqCriticalSection second(0);
        EXPECT_EQ(&second, tqCriticalSection::s_listLock.getNext());
        EXPECT_EQ(&tqCriticalSection::s_listLock, second.getPrevious());
        EXPECT_EQ(&first, second.getNext());
        EXPECT_EQ(&second, first.getPrevious());
    }
    // Locals are destroyed in reverse order, so second is unlinked from the front and then first.
    EXPECT_EQ(before, listedSections());
}

// Every order of destroying three listed sections keeps the list equal to a std::list oracle.
TEST(CriticalSection, UnlinkingInAnyOrderKeepsTheListIntact)
{
    const std::vector<tqCriticalSection*> before = listedSections();
    // next_permutation reaches all 3! = 6 orders only when it starts from the sorted one.
    int order[3] = {0, 1, 2};
    do
    {
        std::unique_ptr<tqCriticalSection> sections[3];
        std::list<tqCriticalSection*> oracle(before.begin(), before.end());
        for (int i = 0; i < 3; ++i)
        {
            sections[i] = std::make_unique<tqCriticalSection>(0);
            // New sections go to the front of the real list, so the oracle gets them at the front
            // too.
            oracle.push_front(sections[i].get());
        }
        for (int step = 0; step < 3; ++step)
        {
            // The address is taken before reset() and afterwards serves just as the key to remove
            // from the oracle; it is not dereferenced.
            tqCriticalSection* gone = sections[order[step]].get();
            sections[order[step]].reset();
            oracle.remove(gone);
            EXPECT_EQ(std::vector<tqCriticalSection*>(oracle.begin(), oracle.end()), listedSections())
                << "order " << order[0] << order[1] << order[2] << " step " << step;
            // Every back link points at the element before it.
            tqCriticalSection* previous = &tqCriticalSection::s_listLock;
            for (tqCriticalSection* s : listedSections())
            {
                EXPECT_EQ(previous, s->getPrevious());
                previous = s;
            }
        }
    } while (std::next_permutation(order, order + 3));
}

TEST(CriticalSection, ListChangesFromManyThreadsStayConsistent)
{
    const std::vector<tqCriticalSection*> before = listedSections();
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
    {
        threads.emplace_back(
            []
            {
                for (int i = 0; i < 200; ++i)
                {
                    // Each thread links and unlinks 400 sections, so neighbours in the list often
                    // belong to different threads.
                    tqCriticalSection a(0);
                    tqCriticalSection b(0);
                }
            });
    }
    for (std::thread& t : threads)
    {
        t.join();
    }
    EXPECT_EQ(before, listedSections());
}

// The newest section is destroyed on one thread while another thread lists a section in front of it,
// which rewrites the first one's back link: round after round at the same moment. The list ends as it
// began; a thread checker sees any link read outside the list lock.
TEST(CriticalSection, DestructorAndNewNeighbourAtOnceKeepTheListIntact)
{
    const std::vector<tqCriticalSection*> before = listedSections();
    const int rounds = 2000;
    // Each round has two meetings. The first releases both threads together once newest is set;
    // the second holds back the next round until the delete is done. The barrier thus orders the
    // accesses to newest, which needs no atomic. Both loops must run the same number of rounds, or
    // one thread would wait forever.
    std::barrier start(2);
    tqCriticalSection* newest = nullptr;
    std::thread destroyer(
        [&]
        {
            for (int i = 0; i < rounds; ++i)
            {
                start.arrive_and_wait();
                delete newest;
                start.arrive_and_wait();
            }
        });
    for (int i = 0; i < rounds; ++i)
    {
        newest = new tqCriticalSection(0);
        start.arrive_and_wait();
        {
            // Its scope ends before the second meeting, so both sections of a round are gone when
            // the next round starts.
            tqCriticalSection neighbour(0);
        }
        start.arrive_and_wait();
    }
    destroyer.join();
    EXPECT_EQ(before, listedSections());
}
