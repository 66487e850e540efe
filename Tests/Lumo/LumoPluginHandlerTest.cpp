// The viewer handler: announcements (repeats ignored, star names), the create and delete messages as
// bytes in the send buffer, resets, re-sending the selection, movies without a connection, and the
// bound on viewer ids.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Tests/Base/Support/tqTestMemory.h"
#include "Common/Base/System/Io/Writer/Array/tqArrayStreamWriter.h"
#include "Lumo/Handler/tqLumoPluginHandler.h"

namespace
{
// Drives a handler whose output goes into a memory buffer and whose callbacks log into a record,
// so that tests can compare exact bytes and exact calls. Announcements come out at the registered
// callback and write nothing. Create, delete, toggle, reset and resend work on one flag per viewer
// id and come out as five-byte messages. Taking the sent bytes also empties the buffer, so an
// expectation covers just what was written since the previous take.
struct Calls
{
    std::vector<std::pair<std::string, tqUint32>> registered;
    std::vector<tqUint32> active;

    static void onRegistered(char* name, tqUint32 id, void* user)
    {
        static_cast<Calls*>(user)->registered.push_back({name, id});
        delete[] name; // the callback owns the copy
    }
    static void onActive(tqUint32 id, void* user) { static_cast<Calls*>(user)->active.push_back(id); }
};

// The explicit lengths keep the zero bytes of the id in the string. The id is in the host's byte
// order: on a little-endian host create(3) is C2 03 00 00 00.
std::string create(tqUint32 id)
{
    return std::string("\xC2", 1) + std::string(reinterpret_cast<const char*>(&id), 4);
}
std::string remove(tqUint32 id)
{
    return std::string("\xC3", 1) + std::string(reinterpret_cast<const char*>(&id), 4);
}

class LumoPluginHandler : public ::testing::Test
{
protected:
    LumoPluginHandler() : m_writer(&m_sent, tqArrayStreamWriter::ARRAY_BORROW), m_handler(&m_writer)
    {
        m_handler.m_registered = {&Calls::onRegistered, &m_calls};
        m_handler.m_active = {&Calls::onActive, &m_calls};
    }

    // What the handler wrote since the last call.
    std::string takeSent()
    {
        // Copied before the clear, which empties the array these bytes are read from. Passing the
        // size keeps zero bytes inside ids.
        const std::string s(m_sent.begin(), size_t(m_sent.getSize()));
        m_writer.clear();
        return s;
    }

    tqTestMemory m_memory;
    // Members are built in this order: the writer holds the address of m_sent and the handler that
    // of m_writer, so each comes after what it points to.
    tqArray<char> m_sent;
    tqArrayStreamWriter m_writer;
    tqLumoPluginHandler m_handler;
    Calls m_calls;
};

TEST_F(LumoPluginHandler, AnnouncingTwiceCallsOnce)
{
    EXPECT_EQ(m_handler.viewerRegistered("Shapes", 6, 5), 0);
    // A new id returns 0. A repeat returns 1 and makes no second call, so two entries are logged
    // for three announcements.
    EXPECT_EQ(m_handler.viewerRegistered("Shapes", 6, 5), 1);
    EXPECT_EQ(m_handler.viewerRegistered("Other", 5, 7), 0);
    ASSERT_EQ(m_calls.registered.size(), 2u);
    EXPECT_EQ(m_calls.registered[0], std::make_pair(std::string("Shapes"), tqUint32(5)));
    EXPECT_EQ(m_calls.registered[1], std::make_pair(std::string("Other"), tqUint32(7)));
    EXPECT_EQ(m_handler.getRegisteredIds().getSize(), 2);
    // The name bytes need no terminator of their own; an empty name is fine.
    EXPECT_EQ(m_handler.viewerRegistered("ABCDEF", 3, 8), 0);
    EXPECT_EQ(m_calls.registered.back().first, "ABC");
    EXPECT_EQ(m_handler.viewerRegistered(nullptr, 0, 9), 0);
    EXPECT_EQ(m_calls.registered.back().first, "");
    EXPECT_TRUE(takeSent().empty());
}

TEST_F(LumoPluginHandler, WithoutRegisteredCallbackNothingIsRecorded)
{
    m_handler.m_registered.m_function = nullptr;
    // Without a callback the result is still 0, and neither the id nor its star is kept.
    EXPECT_EQ(m_handler.viewerRegistered("Shapes*", 7, 5), 0);
    EXPECT_EQ(m_handler.getRegisteredIds().getSize(), 0);
    EXPECT_EQ(m_handler.getStarIds().getSize(), 0);
}

TEST_F(LumoPluginHandler, CreateDeleteToggleMessages)
{
    m_handler.createViewer(3);
    // The viewer is already active, so the second create sends nothing.
    m_handler.createViewer(3);
    EXPECT_EQ(takeSent(), create(3));
    EXPECT_EQ(m_handler.isViewerActive(3), 1);
    EXPECT_EQ(m_handler.isViewerActive(2), 0);
    EXPECT_EQ(m_handler.isViewerActive(1000), 0);

    m_handler.deleteViewer(3);
    EXPECT_EQ(takeSent(), remove(3));
    m_handler.createViewer(3);
    EXPECT_EQ(takeSent(), create(3));

    m_handler.toggleViewer(3);
    m_handler.toggleViewer(3);
    m_handler.toggleViewer(40); // beyond the flags: inactive, so a create
    EXPECT_EQ(takeSent(), remove(3) + create(3) + create(40));
    // Flags are indexed by id, so id 40 needs 41 entries.
    EXPECT_EQ(m_handler.getActiveFlags().getSize(), 41);
}

TEST_F(LumoPluginHandler, StarViewersAreNeverStoredActive)
{
    EXPECT_EQ(m_handler.viewerRegistered("Shapes*", 7, 4), 0);
    EXPECT_EQ(m_handler.getStarIds().getSize(), 1);
    m_handler.createViewer(4);
    // A star viewer's flag stays 0, so a repeated create is not held back and is sent again. For
    // the same reason a toggle sends a create and not a delete.
    m_handler.createViewer(4);
    EXPECT_EQ(takeSent(), create(4) + create(4));
    EXPECT_EQ(m_handler.isViewerActive(4), 0);
    m_handler.toggleViewer(4);
    EXPECT_EQ(takeSent(), create(4));
    m_handler.resendViewerStates();
    // The flags reach up to id 4 although none is set, and a resend writes a delete for each
    // inactive entry.
    EXPECT_EQ(takeSent(), remove(0) + remove(1) + remove(2) + remove(3) + remove(4));
}

TEST_F(LumoPluginHandler, ResetAsksAgainAndReports)
{
    m_handler.createViewer(2);
    takeSent();
    EXPECT_EQ(m_handler.viewerReset(2), 0);
    // Viewer 2 was already active, where a plain create would be silent; the reset sends the
    // message again.
    EXPECT_EQ(takeSent(), create(2));
    EXPECT_EQ(m_calls.active, std::vector<tqUint32>({2}));
    EXPECT_EQ(m_handler.isViewerActive(2), 1);
}

TEST_F(LumoPluginHandler, ResendSendsTheWholeSelectionInOrder)
{
    // Setting a flag sends nothing by itself: the bytes taken below come from the resend alone.
    m_handler.setViewerActive(0, 1);
    m_handler.setViewerActive(2, 1);
    ASSERT_EQ(m_handler.getActiveFlags().getSize(), 3);
    m_handler.resendViewerStates();
    EXPECT_EQ(takeSent(), create(0) + remove(1) + create(2));
    EXPECT_EQ(m_handler.isViewerActive(0), 1);
    EXPECT_EQ(m_handler.isViewerActive(1), 0);
    EXPECT_EQ(m_handler.isViewerActive(2), 1);

    // A recording empties the announcements so that they reach the application again.
    m_handler.viewerRegistered("A", 1, 0);
    m_handler.clearRegisteredViewers();
    EXPECT_EQ(m_handler.viewerRegistered("A", 1, 0), 0);
    // One call from before the clearing and one from after it.
    EXPECT_EQ(m_calls.registered.size(), 2u);
}

TEST_F(LumoPluginHandler, InAMovieFlagsChangeAndNothingIsSent)
{
    // A null writer is the movie case: flags and callbacks work, and there is nowhere to send.
    tqLumoPluginHandler movie(nullptr);
    Calls calls;
    movie.m_active = {&Calls::onActive, &calls};
    movie.createViewer(1);
    EXPECT_EQ(movie.isViewerActive(1), 1);
    movie.viewerReset(1);
    EXPECT_EQ(calls.active, std::vector<tqUint32>({1}));
    movie.resendViewerStates();
    movie.deleteViewer(1);
    EXPECT_EQ(movie.isViewerActive(1), 0);
}

TEST_F(LumoPluginHandler, ViewerIdsBeyondTheBoundAreRefused)
{
    // The bound itself is the first refused id. For 0xFFFFFFFF, id + 1 wraps to 0 in 32 bits, so a
    // size derived from it would be useless.
    const tqUint32 refused[] = {TQ_LUMO_MAX_VIEWER_ID, 0x7FFFFFFF, 0xFFFFFFFF};
    for (tqUint32 id : refused)
    {
        EXPECT_EQ(m_handler.viewerRegistered("Far", 3, id), 1) << id;
        m_handler.viewerReset(id);
        m_handler.createViewer(id);
        m_handler.toggleViewer(id);
        m_handler.deleteViewer(id);
        m_handler.setViewerActive(id, 1);
        EXPECT_EQ(m_handler.isViewerActive(id), 0) << id;
    }
    EXPECT_TRUE(m_calls.registered.empty());
    EXPECT_TRUE(m_calls.active.empty());
    EXPECT_TRUE(takeSent().empty());
    // A refused id must not grow the flags either, since their size decides how much a resend
    // writes.
    EXPECT_EQ(m_handler.getActiveFlags().getSize(), 0);

    // The last accepted id works as any other; re-sending then stays bounded.
    const tqUint32 last = TQ_LUMO_MAX_VIEWER_ID - 1;
    m_handler.createViewer(last);
    EXPECT_EQ(takeSent(), create(last));
    m_handler.resendViewerStates();
    // One five-byte message for each id from 0 to the last.
    EXPECT_EQ(takeSent().size(), size_t(TQ_LUMO_MAX_VIEWER_ID) * 5);
}
} // namespace
