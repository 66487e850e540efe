/*
 * Keeps the performance and memory stats handlers behind two globals and turns the API's stats
 * calls into calls on them. Creation fills the globals, applying copies the stored callbacks into
 * whatever handlers exist, and destruction empties the globals again, so a null global is how the
 * other functions tell that there is nothing to ask. Apart from the refusal getter, the recording,
 * group, tree and text calls first clear the last error, then check the handler, and leave a text
 * naming an operation when the check fails.
 */
#include "Lumo/Client/tqLumoClientState.h"

#include "Common/Base/Container/String/tqCharString.h"
#include "Lumo/Stats/tqLumoMemStatsHandler.h"
#include "Lumo/Stats/tqLumoPerfStatsHandler.h"

namespace
{
const char* const NO_PERF_STATS_TEXT =
    "No handlers or stats. Did you connect to a network or movie yet and does "
    "it have a monitor stream enabled?";

// Joins the two parts in a local buffer of the last-error size, giving for example
// "tqLumoPerfStatPause: No handlers or stats. ...".
void setOperationError(const char* operation, const char* text)
{
    char buffer[TQ_LUMO_LAST_ERROR_SIZE];
    tqCharString::snprintf(buffer, sizeof(buffer), "%s: %s", operation, text);
    tqLumoSetLastError(buffer);
}

// A missing handler and a channel out of range give the same text, so the last error alone does
// not tell them apart.
tqBool requireHandler(tqLumoStatsHandler* handler, const char* operation, const char* text, tqUint32 channel)
{
    // The comparison is unsigned: a caller's -1 arrives as 4294967295 and is refused, which is
    // what makes the later casts of the channel to tqInt32 keep its value.
    if (handler != nullptr && channel < tqUint32(tqLumoStatsHandler::NUM_CHANNELS))
    {
        return true;
    }
    setOperationError(operation, text);
    return false;
}

const char* const NO_HANDLERS_TEXT = "No handlers. Did you connect to a network or movie yet?";
const char* const NO_STATS_HANDLERS_TEXT = "No handlers for stats. Did you connect to a network or movie yet "
                                           "and does it have a monitor stream enabled?";
const char* const ROOT_NAME = "/";

// The global has the base type, so this cast relies on it holding the type that
// tqLumoCreateStatsHandlers puts there. A null global stays null through the cast.
tqLumoPerfStatsHandler* perfHandler()
{
    return static_cast<tqLumoPerfStatsHandler*>(g_lumoPerfStatsHandler);
}

tqBool requirePerf(const char* operation)
{
    if (g_lumoPerfStatsHandler != nullptr)
    {
        return true;
    }
    setOperationError(operation, NO_PERF_STATS_TEXT);
    return false;
}
} // namespace

// The globals are overwritten without deleting what they held, so an earlier pair must go through
// tqLumoDestroyStatsHandlers first.
void tqLumoCreateStatsHandlers()
{
    g_lumoPerfStatsHandler = new tqLumoPerfStatsHandler();
    g_lumoMemStatsHandler = new tqLumoMemStatsHandler();
}

// Pairs with a null function are passed on too, so a callback cleared in the store is also cleared
// in a live handler.
void tqLumoApplyStatsCallbacks()
{
    for (tqInt32 channel = 0; channel < tqLumoStatsHandler::NUM_CHANNELS; ++channel)
    {
        if (g_lumoPerfStatsHandler != nullptr)
        {
            g_lumoPerfStatsHandler->setCallback(channel, g_lumoStoredCallbacks.m_perfStat[channel].m_function,
                                                g_lumoStoredCallbacks.m_perfStat[channel].m_user);
        }
        if (g_lumoMemStatsHandler != nullptr)
        {
            g_lumoMemStatsHandler->setCallback(channel, g_lumoStoredCallbacks.m_memStat[channel].m_function,
                                               g_lumoStoredCallbacks.m_memStat[channel].m_user);
        }
    }
}

// Deleting null does nothing, so calling this again, or before any creation, has no effect.
void tqLumoDestroyStatsHandlers()
{
    delete g_lumoPerfStatsHandler;
    g_lumoPerfStatsHandler = nullptr;
    delete g_lumoMemStatsHandler;
    g_lumoMemStatsHandler = nullptr;
}

// Nothing is returned: a missing handler shows only in the last error.
void tqLumoStartPerfStatRecording(const char* file, tqInt32 saveType, tqInt32 frameCount,
                                  tqLumoPerfStatRecordingCallback callback, void* user)
{
    tqLumoClearLastError();
    if (requirePerf("tqLumoStartPerfStatRecording"))
    {
        perfHandler()->startRecording(file, saveType, frameCount, callback, user);
    }
}

// False means either no recording or no handler; only the second leaves an error text.
tqBool tqLumoIsPerfStatRecording()
{
    tqLumoClearLastError();
    return requirePerf("tqLumoIsPerfStatRecording") && perfHandler()->isRecording();
}

// Leaves the last error alone, so asking for the refusal after a failed start does not lose that
// text.
const tqFileRefusal& tqLumoGetPerfStatRecordingRefusal()
{
    // The result is a reference, so the answer for a missing handler needs an object that outlives
    // the call.
    static const tqFileRefusal none;
    tqLumoPerfStatsHandler* handler = perfHandler();
    return handler != nullptr ? handler->getRecordingRefusal() : none;
}

tqUint8 tqLumoIsPerfStatPaused()
{
    tqLumoClearLastError();
    // The && binds tighter than the ?:, so a missing handler gives 0, the same as a handler that
    // is not paused.
    return requirePerf("tqLumoStartPerfStatRecording") && perfHandler()->isPaused() ? 1 : 0;
}

void tqLumoPerfStatPause()
{
    tqLumoClearLastError();
    if (requirePerf("tqLumoPerfStatPause"))
    {
        perfHandler()->pause();
    }
}

void tqLumoPerfStatContinue()
{
    tqLumoClearLastError();
    if (requirePerf("tqLumoPerfStatContinue"))
    {
        perfHandler()->resume();
    }
}

void tqLumoSetPerfStatEnabledGroup(tqUint32 channel, const char** paths, tqInt32 count)
{
    tqLumoClearLastError();
    if (requireHandler(g_lumoPerfStatsHandler, "tqLumoSetPerfStatEnabledGroup", NO_HANDLERS_TEXT, channel))
    {
        g_lumoPerfStatsHandler->setEnabledGroup(tqInt32(channel), paths, count);
    }
}

void tqLumoSetMemStatEnabledGroup(tqUint32 channel, const char** paths, tqInt32 count)
{
    tqLumoClearLastError();
    if (requireHandler(g_lumoMemStatsHandler, "tqLumoSetMemStatEnabledGroup", NO_HANDLERS_TEXT, channel))
    {
        g_lumoMemStatsHandler->setEnabledGroup(tqInt32(channel), paths, count);
    }
}

// Null means no handler or a bad channel. Otherwise the result points at the handler's array
// without a copy, so do not keep it past the destruction of the handlers.
const tqArray<tqArray<char>>* tqLumoGetPerfStatEnabledGroup(tqUint32 channel)
{
    tqLumoClearLastError();
    if (!requireHandler(g_lumoPerfStatsHandler, "tqLumoGetPerfStatEnabledGroup", NO_HANDLERS_TEXT, channel))
    {
        return nullptr;
    }
    return &g_lumoPerfStatsHandler->getEnabledGroup(tqInt32(channel));
}

const tqArray<tqArray<char>>* tqLumoGetMemStatEnabledGroup(tqUint32 channel)
{
    tqLumoClearLastError();
    if (!requireHandler(g_lumoMemStatsHandler, "tqLumoGetMemStatEnabledGroup", NO_HANDLERS_TEXT, channel))
    {
        return nullptr;
    }
    return &g_lumoMemStatsHandler->getEnabledGroup(tqInt32(channel));
}

// Without a handler nothing is written to output.
void tqLumoPerfStatsToString(tqOstream& output, tqMonitorStreamAnalyzer::ReportLayout& layout)
{
    tqLumoClearLastError();
    if (g_lumoPerfStatsHandler == nullptr)
    {
        setOperationError("tqLumoPerfStatsToString", NO_HANDLERS_TEXT);
        return;
    }
    perfHandler()->toString(output, layout);
}

// Even this plain question clears the last error, so read the text of an earlier failure before
// asking.
tqBool tqLumoHasPerfStats()
{
    tqLumoClearLastError();
    return g_lumoPerfStatsHandler != nullptr;
}

tqBool tqLumoHasMemStats()
{
    tqLumoClearLastError();
    return g_lumoMemStatsHandler != nullptr;
}

tqLumoStatsHandler::Node* tqLumoGetLastPerfStatRootNode()
{
    tqLumoClearLastError();
    if (g_lumoPerfStatsHandler == nullptr)
    {
        setOperationError(
            "tqLumoGetLastPerfStatRootNode",
            "No handlers for stats. Did you connect to a network or movie yet and does it have a "
            "monitor stream enabled?");
        return nullptr;
    }
    return g_lumoPerfStatsHandler->getLastRootNode();
}

tqLumoStatsHandler::Node* tqLumoGetLastMemStatRootNode()
{
    tqLumoClearLastError();
    if (g_lumoMemStatsHandler == nullptr)
    {
        setOperationError("tqLumoGetLastMemStatRootNode", NO_PERF_STATS_TEXT);
        return nullptr;
    }
    return g_lumoMemStatsHandler->getLastRootNode();
}

// Joins the thread trees under one new root, which is not stored here: it passes to the caller.
// The three output pointers may be null, and they are written only when a tree is returned.
tqLumoStatsHandler::Node* tqLumoBuildPerfStatTree(tqMonitorStreamFrameInfo* info, tqUint32* counter1,
                                                  tqUint32* counter2)
{
    tqLumoClearLastError();
    if (g_lumoPerfStatsHandler == nullptr)
    {
        setOperationError("tqLumoGetLastPerfStatRootNode", NO_STATS_HANDLERS_TEXT);
        return nullptr;
    }
    tqArray<tqLumoStatsHandler::Node*> trees;
    perfHandler()->buildThreadTrees(trees);
    // No trees is not an error: the result is null with the last error still clear, unlike the
    // missing handler above.
    if (trees.isEmpty())
    {
        return nullptr;
    }
    tqLumoStatsHandler::Node* root =
        new tqLumoStatsHandler::Node(nullptr, ROOT_NAME, tqMonitorStreamAnalyzer::NODE_GROUP);
    if (root == nullptr)
    {
        for (tqLumoStatsHandler::Node* tree : trees)
        {
            delete tree;
        }
        return nullptr;
    }
    // Each tree is linked both ways, since a new Node given a null parent knows nothing of the
    // trees built before it.
    for (tqLumoStatsHandler::Node* tree : trees)
    {
        tree->m_parent = root;
        root->m_children.pushBack(tree);
    }
    // Without frame information the caller's struct stays as it was, although the tree is still
    // returned.
    if (info != nullptr && perfHandler()->getFrameInfo() != nullptr)
    {
        *info = *perfHandler()->getFrameInfo();
        // Only the caller's copy is scaled, so repeated calls do not multiply again: a factor of
        // 0.002 in the handler comes out as 2.0 each time.
        info->m_timerFactor0 *= 1000.0f;
        info->m_timerFactor1 *= 1000.0f;
    }
    if (counter1 != nullptr)
    {
        *counter1 = tqUint32(perfHandler()->getReportedThreadCount());
    }
    if (counter2 != nullptr)
    {
        *counter2 = tqUint32(perfHandler()->getReportedSpuCount());
    }
    return root;
}
