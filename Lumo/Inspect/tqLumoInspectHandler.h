#pragma once
// The client side of inspection: the server announces objects, the application asks for an object's
// contents, the server answers with the object in its own structure layout, and the application may
// send one edited member value back. Class descriptors travel the same way (a class id is itself the id
// of an object whose class is the root class), so the client can ask for the description of any class
// it meets.
//
// Everything received is turned into the host's layout before anyone sees it as an object: class
// descriptions with the descriptors of the descriptor records, every other object with the received
// description of its class, once that description has been checked and laid out for the host. An
// object whose class description has not arrived yet is kept as received and converted when it does.
// The registry holds only host-layout objects; their pointers to other server objects hold the ids of
// those objects until the object is made live, and host addresses after.

#include "Lumo/Util/tqLumoCallback.h"
#include "Common/Base/tqBaseTypes.h"
#include "Common/Base/Container/Array/tqArray.h"
#include "Common/Base/Container/PointerMap/tqPtrHashMap.h"
#include "Common/Base/Reflection/Layout/tqStructureLayout.h"
#include "Common/Base/Reflection/Member/tqClassMember.h"
#include "Lumo/Inspect/tqLumoRemoteObjectConverter.h"
#include "Lumo/Inspect/tqObjectSerializeRegistry.h"
#include "Lumo/Protocol/tqLumoObjectBlock.h"
#include "Lumo/Util/tqLumoPlainAllocator.h"

class tqClass;
class tqLumoNetworkConnection;
class tqLumoReceivedBlock;
class tqPlatformObjectWriter;
class tqStreamReader;

class tqLumoInspectHandler : public tqLumoRemoteObjectConverter::ClassSource
{
public:
    TQ_LUMO_DECLARE_PLAIN_ALLOCATOR(TQ_MEMORY_CLASS_LUMO);

    typedef void (*DataCallback)(tqUint64 id, void* object, void* user);
    typedef void (*ObjectCallback)(tqUint64 id, tqUint64 classId, tqBool added, void* user);
    typedef void (*SnapshotCallback)(tqUint8 layout0, tqUint8 layout1, tqUint8 layout2, tqUint8 layout3,
                                     tqInt32 size, const void* data, void* user);

    enum
    {
        // Requests for an object that is still awaited are sent again only every this many times, and
        // only when the caller allows it.
        RESEND_INTERVAL = 10,
        REQUEST_FLAG_B = 1,
        REQUEST_FLAG_A = 2,
        // Class chains and the nesting of embedded structs deeper than this are taken as damaged.
        MAX_CLASS_DEPTH = 64,
        // A description whose embedded structs unfold into more than this many is taken as damaged.
        MAX_EMBEDDING_VISITS = 0x10000
    };

    // The connection is borrowed; null when the handler serves a movie (nothing is ever sent then).
    explicit tqLumoInspectHandler(tqLumoNetworkConnection* connection);
    virtual ~tqLumoInspectHandler();

    tqLumoInspectHandler(const tqLumoInspectHandler&) = delete;
    tqLumoInspectHandler& operator=(const tqLumoInspectHandler&) = delete;

    void setDataCallback(DataCallback callback, void* user);
    void setObjectCallback(ObjectCallback callback, void* user);
    void setSnapshotCallback(SnapshotCallback callback, void* user);
    void setConnection(tqLumoNetworkConnection* connection) { m_connection = connection; }

    // Commands of the server.

    // The layout command: the id of the class of class descriptors, then the server's layout rules.
    void setRootClassID(tqUint64 rootClassId) { m_rootClassId = rootClassId; }
    void setLayout(const tqStructureLayout::LayoutRules& rules);
    void objectAdded(tqUint64 id, tqUint64 classId);
    // Only tells the application; everything stored stays.
    void objectRemoved(tqUint64 id);
    // One serialized object block. A block that cannot be read, or names id 0, stores nothing.
    void readObjectData(tqStreamReader* stream);
    // Layout bytes, i32 size, the bytes; handed to the snapshot callback, which must copy what it keeps.
    // A snapshot cut short is not delivered.
    void readSnapshot(tqStreamReader* stream);

    // Operations of the application.

    // Asks the server for an object (flags byte 2 for option A plus 1 for option B). While an answer is
    // awaited, further requests only count, except that with allowResend every tenth one is sent again.
    void requestData(tqUint64 id, tqBool optionA, tqBool optionB, tqBool allowResend);
    // Sends a member's new value (at value, in host order) in the server's byte order.
    void sendUpdatedMember(tqUint64 id, const tqArray<tqUint16>& memberPath, tqClassMember::Type type,
                           const void* value);
    // Writes into the stored object the host addresses of the objects it refers to, making each of
    // those live first. False when the object, its references or any object they lead to are missing,
    // or when a class description among them fails its checks; the object is then not live.
    tqBool makeLive(tqUint64 id, tqBool force);
    tqBool isLiveObject(tqUint64 id) const;
    void registerClassID(tqUint64 id, tqUint64 classId, tqBool replace);
    tqUint64 getDataClassID(tqUint64 id) const;
    tqUint64 getID(const void* object) const { return m_registry.findId(object); }
    // The host-layout object of an id, or null.
    void* getDataPtr(tqUint64 id) const { return m_registry.getObject(id); }
    tqUint64 getRootClassID() const { return m_rootClassId; }
    const tqStructureLayout::LayoutRules& getRemoteRules() const { return m_remoteLayout.getRules(); }
    const tqObjectSerializeRegistry& getRegistry() const { return m_registry; }
    // The number of requests made for an id since the last one that was sent; 0 when none is awaited.
    tqInt32 getPendingRequestCount(tqUint64 id) const;
    // Whether a received object still waits for its class description.
    tqBool isAwaitingClass(tqUint64 id) const;

    // tqLumoRemoteObjectConverter::ClassSource
    const tqClass* getServerClass(tqUint64 classId) const override;
    const tqClass* getHostClass(const tqClass& serverClass) const override;

protected:
    // One received class description: the host form (in the registry, laid out for the host when live)
    // and the server form (the same record with the server's offsets and sizes, the source of the
    // copies of objects of the class).
    struct ClassForms
    {
        tqClass* m_host;
        tqClass* m_server; // thread memory, owned
        tqInt32 m_size;
    };

    void sendRequest(tqUint64 id, tqUint64 classId, tqUint8 flags);
    tqBool isClassDescriptor(tqUint64 id) const;
    tqBool isEnum(tqUint64 id) const;

    // Storing converted objects.
    void receiveClassDescriptor(tqLumoReceivedBlock& block);
    void convertWaitingObjects();
    // Converts the waiting object of that id when its class allows; true when it is no longer waiting.
    tqBool convertWaiting(tqUint64 id);
    tqBool convertObject(tqLumoReceivedBlock& block);
    void storeObject(tqUint64 id, void* image, tqInt32 size, tqArray<tqLumoGlobalFixup>& fixups,
                     void* serverForm);
    void setFixups(tqUint64 id, tqArray<tqLumoGlobalFixup>& fixups);
    const tqArray<tqLumoGlobalFixup>* getFixups(tqUint64 id) const;
    void repointReferrers(tqUint64 id, const void* oldImage, const void* newImage, const void* oldServer,
                          const void* newServer);
    tqBool prepareBuiltinClasses();

    // Making objects live (tqLumoInspectLive.cpp).
    tqBool resolve(tqUint64 id, tqBool force, tqArray<tqUint64>& added);
    void writeSlot(tqUint64 id, const tqLumoGlobalFixup& fixup);
    void addLive(tqUint64 id);
    void removeLive(tqUint64 id);
    void checkNewlyLive(const tqArray<tqUint64>& added);
    tqBool isClassValid(tqUint64 id, const tqPtrHashMap& rejected) const;
    // The steps of isClassValid: one form's record and the classes and enums it names; the server
    // form's members inside its object without overlapping; embedded structs that never contain
    // themselves, nested within MAX_CLASS_DEPTH.
    tqBool areFormReferencesValid(const tqClass& form, tqInt32 recordSize, tqBool server,
                                  const tqPtrHashMap& rejected) const;
    tqBool areMembersInsideObject(const tqClass& server, const tqPtrHashMap& rejected) const;
    tqBool isEmbeddingBounded(const tqClass& server, const tqPtrHashMap& rejected) const;
    tqBool isEnumValid(tqUint64 id) const;
    tqBool isReferenceValid(const void* target, tqBool wantClass, tqBool serverForm,
                            const tqPtrHashMap& rejected) const;

    tqLumoCallback<DataCallback> m_data;
    tqLumoCallback<ObjectCallback> m_object;
    tqLumoCallback<SnapshotCallback> m_snapshot;
    tqLumoNetworkConnection* m_connection; // borrowed
    tqUint64 m_rootClassId;
    tqStructureLayout m_remoteLayout;
    tqUint64HashMap m_classIds; // object id -> class id
    tqObjectSerializeRegistry m_registry;
    tqUint64HashMap m_pendingRequests;                // object id -> requests since the last one sent
    tqArray<tqArray<tqLumoGlobalFixup>> m_fixupLists; // host offsets; one per object that has a host form
    tqUint64HashMap m_fixupIndex;                     // object id -> position in m_fixupLists
    tqArray<tqUint64> m_liveList;                     // in the order objects were made live
    tqUint64HashMap m_livePositions;                  // object id -> position in m_liveList

    // Conversion state.
    tqUint64HashMap m_waiting;    // object id -> tqLumoReceivedBlock*, awaiting its class
    tqUint64HashMap m_classForms; // class id -> position in m_forms
    tqArray<ClassForms> m_forms;
    tqPtrHashMap m_classOfForm;             // host or server form -> class id
    tqUint64HashMap m_enums;                // ids of objects stored as enum descriptors -> 1
    tqUint64HashMap m_referrerIndex;        // target id -> position in m_referrers
    tqArray<tqArray<tqUint64>> m_referrers; // ids whose fixups name the target
    tqPlatformObjectWriter* m_serverLayout; // server-layout copies of the descriptor records
    tqUint64HashMap m_validClasses;         // live class ids that passed their checks -> 1
};
