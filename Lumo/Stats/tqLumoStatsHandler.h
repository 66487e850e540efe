#pragma once
// What the performance and the memory statistics handlers share: the eight channels on which the
// application listens (a callback, its user pointer and a group of node paths each), the trees that a
// statistics packet updates, and the remote platform flags that say how the server wrote its data.
//
// A path names a node by the names on the way down from a root, separated by "/": the leading "/"
// stands for the root itself, and every further segment is compared with a child's name without regard
// to case, for example "/Simulate/NarrowPhase".

#include "Common/Base/tqBaseTypes.h"
#include "Common/Base/Container/Array/tqArray.h"
#include "Common/Base/Monitor/tqMonitorStreamAnalyzer.h"
#include "Lumo/Util/tqLumoPlainAllocator.h"

class tqCharString;
class tqStreamReader;

class tqLumoStatsHandler
{
public:
    TQ_LUMO_DECLARE_PLAIN_ALLOCATOR(TQ_MEMORY_CLASS_LUMO);

    typedef tqMonitorStreamAnalyzer::Node Node;

    enum
    {
        NUM_CHANNELS = 8
    };

    // Called after a statistics packet with the nodes found for the channel's paths and, entry for
    // entry, the path that found each node, so that a caller plotting one statistic per path can tell
    // which path a node belongs to when another path found nothing. Both arrays, and the node and path
    // texts they point at, are valid only during the call.
    typedef void (*ChannelCallback)(const tqArray<Node*>& nodes, const tqArray<const char*>& paths,
                                    void* user);

    tqLumoStatsHandler();
    virtual ~tqLumoStatsHandler();

    tqLumoStatsHandler(const tqLumoStatsHandler&) = delete;
    tqLumoStatsHandler& operator=(const tqLumoStatsHandler&) = delete;

    // Reads one statistics command from the packet behind its command byte.
    virtual tqBool readPacket(tqStreamReader* stream) = 0;

    // Channels are 0 to 7; the callers pass only those numbers.
    void setCallback(tqInt32 channel, ChannelCallback callback, void* user);
    ChannelCallback getCallback(tqInt32 channel) const { return m_callbacks[channel]; }
    void* getCallbackUser(tqInt32 channel) const { return m_callbackUsers[channel]; }

    // Makes the channel's group exactly count paths long; a null or empty string gives an empty path.
    void setEnabledGroup(tqInt32 channel, const char* const* paths, tqInt32 count);
    // Replaces the first path equal to path (byte for byte) by the last one and drops the last.
    void removeEnabledPath(tqInt32 channel, const char* path);
    const tqArray<tqArray<char>>& getEnabledGroup(tqInt32 channel) const { return m_enabledGroups[channel]; }

    // Set from the platform text of the server's version command, never cleared.
    void setRemoteBigEndian(tqBool bigEndian) { m_remoteBigEndian = bigEndian ? 1 : 0; }
    void setRemote64BitPointers(tqBool wide) { m_remote64BitPointers = wide ? 1 : 0; }
    tqBool isRemoteBigEndian() const { return m_remoteBigEndian != 0; }
    tqBool hasRemote64BitPointers() const { return m_remote64BitPointers != 0; }

    // The trees; the application reads the last one.
    const tqArray<Node*>& getRootNodes() const { return m_rootNodes; }
    Node* getLastRootNode() const { return m_rootNodes.isEmpty() ? nullptr : m_rootNodes.back(); }

    // The node below node that path names, or null. A root (a node whose name begins with "/") matches
    // any first segment but is never the result itself, so "/" alone finds nothing.
    static Node* findNodeByPath(Node* node, const char* path);

    // Puts the first segment of path into segment and returns the offset of the rest, or -1 when no
    // segment follows. A path that starts with "/" (or a null path) has the empty first segment.
    static tqInt32 splitPathSegment(const char* path, tqCharString& segment);

    // Zeroes the eight values and counts of node and of all its descendants.
    static void clearNodeValues(Node* node);
    void clearAllNodes();
    // Deletes the trees, the last first, and empties the list.
    void deleteRootNodes();

protected:
    // Calls the callbacks of channels first to last with what their paths find in the trees.
    void dispatchChannels(tqInt32 firstChannel, tqInt32 lastChannel);

    ChannelCallback m_callbacks[NUM_CHANNELS];
    void* m_callbackUsers[NUM_CHANNELS];
    tqUint8 m_remoteBigEndian;
    tqUint8 m_remote64BitPointers;
    tqArray<Node*> m_rootNodes;          // owned
    tqArray<tqCharString*> m_nameCopies; // texts the derived handlers' nodes name, owned by them
    tqArray<tqArray<char>> m_enabledGroups[NUM_CHANNELS]; // NUL-terminated paths
};
