#include "Lumo/Inspect/tqLumoInspectHandler.h"

#include <cstring>

#include "Common/Base/Container/String/tqCharString.h"
#include "Common/Base/Memory/tqThreadMemory.h"
#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Base/System/Io/Archive/tqIArchive.h"
#include "Common/Serialize/Copier/tqClassOfClasses.h"
#include "Common/Serialize/Serialize/Platform/tqPlatformObjectWriter.h"
#include "Lumo/Display/tqDisplaySerializeOStream.h"
#include "Lumo/Inspect/tqLumoMemberValue.h"
#include "Lumo/Network/tqLumoNetworkConnection.h"
#include "Lumo/Protocol/tqLumoCommand.h"
#include "Lumo/Protocol/tqLumoPacketReader.h"
#include "Lumo/Remote/tqLumoReceivedBlock.h"

namespace
{
// The class of the records that describe enums, by the name its received description carries.
const char* const ENUM_CLASS_NAME = "tqClassEnum";

tqLumoReceivedBlock* waitingBlock(tqUint64 value)
{
    return reinterpret_cast<tqLumoReceivedBlock*>(tqUlong(value));
}
} // namespace

tqLumoInspectHandler::tqLumoInspectHandler(tqLumoNetworkConnection* connection)
    : m_connection(connection), m_rootClassId(0), m_serverLayout(nullptr)
{
}

tqLumoInspectHandler::~tqLumoInspectHandler()
{
    for (tqUint64HashMap::Iterator it = m_waiting.getIterator(); m_waiting.isValid(it);
         it = m_waiting.getNext(it))
    {
        delete waitingBlock(m_waiting.getValue(it));
    }
    m_registry.clear();
    tqThreadMemory& memory = tqThreadMemory::getInstance();
    for (tqInt32 i = 0; i < m_forms.getSize(); i++)
    {
        memory.deallocate(m_forms[i].m_server);
    }
    if (m_serverLayout != nullptr)
    {
        m_serverLayout->removeReference();
    }
}

void tqLumoInspectHandler::setDataCallback(DataCallback callback, void* user)
{
    m_data = {callback, user};
}

void tqLumoInspectHandler::setObjectCallback(ObjectCallback callback, void* user)
{
    m_object = {callback, user};
}

void tqLumoInspectHandler::setSnapshotCallback(SnapshotCallback callback, void* user)
{
    m_snapshot = {callback, user};
}

void tqLumoInspectHandler::setLayout(const tqStructureLayout::LayoutRules& rules)
{
    const tqStructureLayout::LayoutRules& old = m_remoteLayout.getRules();
    if (std::memcmp(&old, &rules, sizeof(rules)) != 0 && m_serverLayout != nullptr)
    {
        // The descriptor records laid out for the old rules are of no use any more; what was converted
        // with them keeps its own copies.
        m_serverLayout->removeReference();
        m_serverLayout = nullptr;
    }
    m_remoteLayout = tqStructureLayout(rules);
}

void tqLumoInspectHandler::registerClassID(tqUint64 id, tqUint64 classId, tqBool replace)
{
    tqUint64 existing;
    if (!replace && m_classIds.get(id, &existing) == TQ_SUCCESS)
    {
        return;
    }
    m_classIds.insert(id, classId); // the one id a map cannot hold (all ones) stays unregistered
}

tqUint64 tqLumoInspectHandler::getDataClassID(tqUint64 id) const
{
    return m_classIds.getWithDefault(id, 0);
}

void tqLumoInspectHandler::objectAdded(tqUint64 id, tqUint64 classId)
{
    registerClassID(id, classId, false);
    registerClassID(classId, m_rootClassId, false);
    if (m_object.m_function != nullptr)
    {
        m_object.m_function(id, classId, true, m_object.m_user);
    }
}

void tqLumoInspectHandler::objectRemoved(tqUint64 id)
{
    if (m_object.m_function != nullptr)
    {
        m_object.m_function(id, 0, false, m_object.m_user);
    }
}

tqInt32 tqLumoInspectHandler::getPendingRequestCount(tqUint64 id) const
{
    return tqInt32(m_pendingRequests.getWithDefault(id, 0));
}

tqBool tqLumoInspectHandler::isAwaitingClass(tqUint64 id) const
{
    return m_waiting.findKey(id) < m_waiting.getCapacity();
}

void tqLumoInspectHandler::requestData(tqUint64 id, tqBool optionA, tqBool optionB, tqBool allowResend)
{
    const tqUint64 classId = getDataClassID(id);
    if (m_connection == nullptr || classId == 0)
    {
        return;
    }
    tqUint64 count;
    if (m_pendingRequests.get(id, &count) == TQ_SUCCESS)
    {
        if (!allowResend || count < tqUint64(RESEND_INTERVAL))
        {
            m_pendingRequests.insert(id, count + 1);
            return;
        }
        m_pendingRequests.insert(id, 1);
    }
    else
    {
        m_pendingRequests.insert(id, 1);
    }
    sendRequest(id, classId, tqUint8((optionA ? REQUEST_FLAG_A : 0) | (optionB ? REQUEST_FLAG_B : 0)));
}

void tqLumoInspectHandler::sendRequest(tqUint64 id, tqUint64 classId, tqUint8 flags)
{
    // The message gathers in front of the send buffer and moves into it whole when the stream closes.
    tqDisplaySerializeOStream out(&m_connection->getSendWriter(), true);
    out.write8u(TQ_LUMO_INSPECT_REQUEST_DATA);
    out.write64u(id);
    out.write64u(classId);
    out.write8u(flags);
}

void tqLumoInspectHandler::sendUpdatedMember(tqUint64 id, const tqArray<tqUint16>& memberPath,
                                             tqClassMember::Type type, const void* value)
{
    if (m_connection == nullptr)
    {
        return;
    }
    const tqStructureLayout::LayoutRules& remote = m_remoteLayout.getRules();
    const tqUint32 size = value != nullptr ? tqLumoMemberTypeSize(type, remote.m_bytesInPointer) : 0;
    tqDisplaySerializeOStream out(&m_connection->getSendWriter(), true);
    out.write8u(TQ_LUMO_INSPECT_UPDATE_MEMBER);
    out.write64u(id);
    out.write64u(getDataClassID(id));
    out.write16u(tqUint16(memberPath.getSize()));
    for (tqInt32 i = 0; i < memberPath.getSize(); i++)
    {
        out.write16u(memberPath[i]);
    }
    out.write32u(size);
    if (size == 0)
    {
        return;
    }
    // The ids, the path and the size travel in the client's order like every message; the value in the
    // server's, so that the server can store it as it is.
    if (remote.m_littleEndian == tqStructureLayout::s_hostLayoutRules.m_littleEndian)
    {
        out.writeRaw(value, tqInt32(size));
    }
    else
    {
        tqUint8 swapped[16];
        tqLumoSwapMemberValue(value, type, swapped, remote.m_bytesInPointer);
        out.writeRaw(swapped, tqInt32(size));
    }
}

void tqLumoInspectHandler::readSnapshot(tqStreamReader* stream)
{
    tqIArchive in(stream, false);
    tqUint8 layout[4];
    for (tqInt32 i = 0; i < 4; i++)
    {
        layout[i] = in.read8u();
    }
    const tqInt32 size = in.read32();
    if (!in.isOk() || size <= 0)
    {
        return;
    }
    // The size comes from the server: it sizes nothing before the packet has shown that it holds it.
    const tqInt32 left = tqLumoStreamBytesLeft(stream);
    if (left >= 0 && size > left)
    {
        return;
    }
    tqArray<char> data;
    tqInt32 done = 0;
    const tqInt32 piece = 0x10000;
    while (done < size)
    {
        const tqInt32 n = left >= 0 || size - done < piece ? size - done : piece;
        char* at = data.expandBy(n);
        if (at == nullptr || stream->read(at, n) != n)
        {
            return; // cut short: not delivered
        }
        done += n;
    }
    if (m_snapshot.m_function != nullptr)
    {
        m_snapshot.m_function(layout[0], layout[1], layout[2], layout[3], size, data.begin(),
                              m_snapshot.m_user);
    }
}

tqBool tqLumoInspectHandler::isClassDescriptor(tqUint64 id) const
{
    return m_classForms.findKey(id) < m_classForms.getCapacity();
}

tqBool tqLumoInspectHandler::isEnum(tqUint64 id) const
{
    return m_enums.findKey(id) < m_enums.getCapacity();
}

const tqClass* tqLumoInspectHandler::getServerClass(tqUint64 classId) const
{
    tqUint64 position;
    if (m_validClasses.findKey(classId) >= m_validClasses.getCapacity() ||
        m_classForms.get(classId, &position) != TQ_SUCCESS)
    {
        return nullptr;
    }
    return m_forms[tqInt32(position)].m_server;
}

const tqClass* tqLumoInspectHandler::getHostClass(const tqClass& serverClass) const
{
    tqUint64 id;
    tqUint64 position;
    if (m_classOfForm.get(tqUlong(&serverClass), &id) != TQ_SUCCESS ||
        m_classForms.get(id, &position) != TQ_SUCCESS || m_forms[tqInt32(position)].m_server != &serverClass)
    {
        return nullptr;
    }
    return m_forms[tqInt32(position)].m_host;
}

tqBool tqLumoInspectHandler::prepareBuiltinClasses()
{
    if (m_serverLayout != nullptr)
    {
        return true;
    }
    if (!tqStructureLayout::isSupported(m_remoteLayout.getRules()))
    {
        return false;
    }
    m_serverLayout = new tqPlatformObjectWriter(m_remoteLayout.getRules());
    return m_serverLayout != nullptr;
}

void tqLumoInspectHandler::readObjectData(tqStreamReader* stream)
{
    const tqStructureLayout::LayoutRules& rules = m_remoteLayout.getRules();
    if (!tqStructureLayout::isSupported(rules))
    {
        return;
    }
    tqLumoReceivedBlock* block = new tqLumoReceivedBlock();
    if (block == nullptr)
    {
        return;
    }
    if (!block->read(stream, rules.m_bytesInPointer, rules.m_littleEndian == 0) ||
        block->getImage() == nullptr)
    {
        delete block;
        return;
    }
    const tqUint64 id = block->getId();
    const tqUint64 classId = block->getClassId();
    m_pendingRequests.remove(id);
    // While an image converted with another class is stored, the id keeps that class until the new
    // block replaces the image, so that the image is never read as an object of a class it is not.
    registerClassID(id, classId, m_registry.getObject(id) == nullptr);
    if (m_registry.getObject(classId) == nullptr && !isAwaitingClass(classId))
    {
        // The description of the object's class has not arrived: ask for it.
        registerClassID(classId, m_rootClassId, false);
        requestData(classId, true, false, false);
    }
    const tqArray<tqLumoGlobalFixup>& globals = block->getGlobalFixups();
    for (tqInt32 i = 0; i < globals.getSize(); i++)
    {
        registerClassID(globals[i].m_targetId, globals[i].m_targetClassId, false);
        registerClassID(globals[i].m_targetClassId, m_rootClassId, false);
    }

    if (classId == m_rootClassId && m_rootClassId != 0)
    {
        receiveClassDescriptor(*block);
        delete block;
        convertWaitingObjects();
        return;
    }

    tqUint64 previous;
    if (m_waiting.get(id, &previous) == TQ_SUCCESS)
    {
        delete waitingBlock(previous);
    }
    if (m_waiting.insert(id, tqUint64(reinterpret_cast<tqUlong>(block))) != TQ_SUCCESS)
    {
        m_waiting.remove(id);
        delete block;
        return;
    }
    // Only this object can have become convertible, unless it turns out to be an enum description,
    // which classes that other objects wait for may have been missing.
    if (isClassDescriptor(classId) && !isLiveObject(classId))
    {
        makeLive(classId, false);
    }
    if (convertWaiting(id) && isEnum(id))
    {
        convertWaitingObjects();
    }
}

void tqLumoInspectHandler::receiveClassDescriptor(tqLumoReceivedBlock& block)
{
    const tqUint64 id = block.getId();
    if (isLiveObject(id) && (isClassDescriptor(id) || isEnum(id)))
    {
        // A class description in use stays: objects were converted with it and other descriptions point
        // into it. The server's descriptions do not change while it runs.
        if (m_data.m_function != nullptr)
        {
            m_data.m_function(id, m_registry.getObject(id), m_data.m_user);
        }
        return;
    }
    if (!prepareBuiltinClasses())
    {
        return;
    }
    const tqClass& hostClass = *tqGetClassOfClasses();
    const tqClass* serverClass = m_serverLayout->getTargetClass(hostClass);
    if (serverClass == nullptr)
    {
        return;
    }
    // Two copies of the same record: the host form, laid out for the host when it is made live, and the
    // server form, which keeps the server's offsets for converting objects of the class.
    tqLumoRemoteObjectConverter converter(m_remoteLayout.getRules(), this);
    tqInt32 size = 0;
    tqInt32 serverSize = 0;
    tqArray<tqLumoGlobalFixup> fixups;
    tqArray<tqLumoGlobalFixup> serverFixups;
    void* image = converter.convert(block, *serverClass, hostClass, size, fixups);
    void* server = image != nullptr
                       ? converter.convert(block, *serverClass, hostClass, serverSize, serverFixups)
                       : nullptr;
    if (server == nullptr || serverSize != size || size < tqInt32(sizeof(tqClass)))
    {
        tqThreadMemory::getInstance().deallocate(image);
        tqThreadMemory::getInstance().deallocate(server);
        return;
    }
    storeObject(id, image, size, fixups, server);
    registerClassID(id, m_rootClassId, true);
    if (m_data.m_function != nullptr)
    {
        m_data.m_function(id, image, m_data.m_user);
    }
    makeLive(id, false);
}

void tqLumoInspectHandler::convertWaitingObjects()
{
    // Every class that objects wait for gets a chance to become usable, then every object whose class
    // now is is converted. An enum description among them may complete classes, so the pass repeats
    // while enums arrive. Ids are collected first, since converting changes the map.
    tqBool again = true;
    while (again)
    {
        again = false;
        tqArray<tqUint64> ids;
        for (tqUint64HashMap::Iterator it = m_waiting.getIterator(); m_waiting.isValid(it);
             it = m_waiting.getNext(it))
        {
            ids.pushBack(m_waiting.getKey(it));
        }
        for (tqInt32 i = 0; i < ids.getSize(); i++)
        {
            tqUint64 value;
            if (m_waiting.get(ids[i], &value) != TQ_SUCCESS)
            {
                continue;
            }
            const tqUint64 classId = waitingBlock(value)->getClassId();
            if (isClassDescriptor(classId) && !isLiveObject(classId))
            {
                makeLive(classId, false);
            }
        }
        for (tqInt32 i = 0; i < ids.getSize(); i++)
        {
            again = convertWaiting(ids[i]) && isEnum(ids[i]) ? true : again;
        }
    }
}

tqBool tqLumoInspectHandler::convertWaiting(tqUint64 id)
{
    tqUint64 value;
    if (m_waiting.get(id, &value) != TQ_SUCCESS)
    {
        return false;
    }
    tqLumoReceivedBlock* block = waitingBlock(value);
    if (!convertObject(*block))
    {
        return false;
    }
    m_waiting.remove(id);
    delete block;
    return true;
}

tqBool tqLumoInspectHandler::convertObject(tqLumoReceivedBlock& block)
{
    const tqUint64 id = block.getId();
    const tqUint64 classId = block.getClassId();
    if (isLiveObject(id) && (isEnum(id) || isClassDescriptor(id)))
    {
        // Descriptions in use stay, as class descriptions do: what was checked against them still holds.
        if (m_data.m_function != nullptr)
        {
            m_data.m_function(id, m_registry.getObject(id), m_data.m_user);
        }
        return true;
    }
    tqUint64 position;
    if (m_classForms.get(classId, &position) != TQ_SUCCESS)
    {
        return false;
    }
    const ClassForms& forms = m_forms[tqInt32(position)];
    const tqClass* source = nullptr;
    const tqClass* target = nullptr;
    tqBool isEnumObject = false;
    if (m_validClasses.findKey(classId) < m_validClasses.getCapacity())
    {
        source = forms.m_server;
        target = forms.m_host;
        isEnumObject = tqCharString::strCmp(forms.m_host->m_name, ENUM_CLASS_NAME) == 0;
    }
    if (isEnumObject || source == nullptr)
    {
        // Enum descriptions are what class descriptions point at; they are read with the descriptor of
        // the enum record itself, so that what they become is an enum record whatever their class says.
        const char* name = forms.m_host->m_name;
        const char* end = reinterpret_cast<const char*>(forms.m_host) + forms.m_size;
        if (name == nullptr || name < reinterpret_cast<const char*>(forms.m_host) || name >= end ||
            std::memchr(name, 0, std::size_t(end - name)) == nullptr ||
            tqCharString::strCmp(name, ENUM_CLASS_NAME) != 0 || !prepareBuiltinClasses())
        {
            return false;
        }
        target = tqGetClassEnumClass();
        source = m_serverLayout->getTargetClass(*target);
        isEnumObject = true;
        if (source == nullptr)
        {
            return false;
        }
    }
    tqLumoRemoteObjectConverter converter(m_remoteLayout.getRules(), this);
    tqInt32 size = 0;
    tqArray<tqLumoGlobalFixup> fixups;
    void* image = converter.convert(block, *source, *target, size, fixups);
    if (image == nullptr)
    {
        // Not convertible as received: it is dropped rather than retried for ever.
        return true;
    }
    storeObject(id, image, size, fixups, nullptr);
    registerClassID(id, classId, true);
    if (isEnumObject && m_registry.getObject(id) == image)
    {
        m_enums.insert(id, 1);
        m_classOfForm.insert(tqUlong(image), id);
    }
    if (isLiveObject(id))
    {
        // Resolved again at once, so that its pointers lead to the objects as they are now.
        makeLive(id, true);
    }
    if (m_data.m_function != nullptr)
    {
        m_data.m_function(id, image, m_data.m_user);
    }
    return true;
}

void tqLumoInspectHandler::storeObject(tqUint64 id, void* image, tqInt32 size,
                                       tqArray<tqLumoGlobalFixup>& fixups, void* serverForm)
{
    tqThreadMemory& memory = tqThreadMemory::getInstance();
    void* oldImage = m_registry.getObject(id);
    tqUint64 position;
    const tqBool hadForms = m_classForms.get(id, &position) == TQ_SUCCESS;
    void* oldServer = hadForms ? m_forms[tqInt32(position)].m_server : nullptr;
    if (m_registry.setObject(id, image, size) != TQ_SUCCESS)
    {
        memory.deallocate(image);
        memory.deallocate(serverForm);
        return;
    }
    m_classOfForm.remove(tqUlong(oldImage));
    if (hadForms)
    {
        m_classOfForm.remove(tqUlong(oldServer));
    }
    if (serverForm != nullptr)
    {
        ClassForms forms = {static_cast<tqClass*>(image), static_cast<tqClass*>(serverForm), size};
        if (hadForms)
        {
            m_forms[tqInt32(position)] = forms;
        }
        else
        {
            m_classForms.insert(id, tqUint64(m_forms.getSize()));
            m_forms.pushBack(forms);
        }
        m_classOfForm.insert(tqUlong(image), id);
        m_classOfForm.insert(tqUlong(serverForm), id);
    }
    else if (hadForms)
    {
        // A class id whose object now arrived as something else: its forms are gone.
        m_forms[tqInt32(position)].m_server = nullptr;
        m_forms[tqInt32(position)].m_host = nullptr;
        m_forms[tqInt32(position)].m_size = 0;
        m_classForms.remove(id);
        m_validClasses.remove(id);
    }
    m_enums.remove(id);
    setFixups(id, fixups);
    repointReferrers(id, oldImage, image, oldServer, serverForm);
    memory.deallocate(oldServer);
}

void tqLumoInspectHandler::setFixups(tqUint64 id, tqArray<tqLumoGlobalFixup>& fixups)
{
    tqUint64 position;
    if (m_fixupIndex.get(id, &position) == TQ_SUCCESS)
    {
        // The newest block's list takes the place of the one before it, so that a server that sends an
        // object again and again does not make the lists grow.
        m_fixupLists[tqInt32(position)].swap(fixups);
    }
    else
    {
        tqArray<tqLumoGlobalFixup>* list = m_fixupLists.expandBy(1);
        if (list == nullptr)
        {
            return;
        }
        list->swap(fixups);
        m_fixupIndex.insert(id, tqUint64(m_fixupLists.getSize() - 1));
        position = tqUint64(m_fixupLists.getSize() - 1);
    }
    const tqArray<tqLumoGlobalFixup>& list = m_fixupLists[tqInt32(position)];
    for (tqInt32 i = 0; i < list.getSize(); i++)
    {
        const tqUint64 target = list[i].m_targetId;
        tqUint64 at;
        if (m_referrerIndex.get(target, &at) != TQ_SUCCESS)
        {
            if (m_referrers.expandBy(1) == nullptr)
            {
                continue;
            }
            at = tqUint64(m_referrers.getSize() - 1);
            m_referrerIndex.insert(target, at);
        }
        tqArray<tqUint64>& referrers = m_referrers[tqInt32(at)];
        if (referrers.indexOf(id) < 0)
        {
            referrers.pushBack(id);
        }
    }
}

const tqArray<tqLumoGlobalFixup>* tqLumoInspectHandler::getFixups(tqUint64 id) const
{
    tqUint64 position;
    if (m_fixupIndex.get(id, &position) != TQ_SUCCESS)
    {
        return nullptr;
    }
    return &m_fixupLists[tqInt32(position)];
}

void tqLumoInspectHandler::repointReferrers(tqUint64 id, const void* oldImage, const void* newImage,
                                            const void* oldServer, const void* newServer)
{
    tqUint64 at;
    if (oldImage == nullptr || m_referrerIndex.get(id, &at) != TQ_SUCCESS)
    {
        return;
    }
    // Every slot that was resolved to the image being replaced follows it to the new one, so that no
    // object is left pointing into freed memory.
    const void* oldServerTarget = oldServer != nullptr ? oldServer : oldImage;
    const void* newServerTarget = newServer != nullptr ? newServer : newImage;
    const tqArray<tqUint64>& referrers = m_referrers[tqInt32(at)];
    for (tqInt32 r = 0; r < referrers.getSize(); r++)
    {
        const tqUint64 referrer = referrers[r];
        char* image = static_cast<char*>(m_registry.getObject(referrer));
        const tqArray<tqLumoGlobalFixup>* fixups = getFixups(referrer);
        if (image == nullptr || fixups == nullptr)
        {
            continue;
        }
        tqUint64 position;
        char* server = m_classForms.get(referrer, &position) == TQ_SUCCESS
                           ? reinterpret_cast<char*>(m_forms[tqInt32(position)].m_server)
                           : nullptr;
        const tqInt32 size = m_registry.getSize(referrer);
        for (tqInt32 i = 0; i < fixups->getSize(); i++)
        {
            const tqLumoGlobalFixup& f = (*fixups)[i];
            if (f.m_targetId != id || tqInt64(f.m_fromOffset) + tqInt64(sizeof(void*)) > size)
            {
                continue;
            }
            const void* value;
            std::memcpy(&value, image + f.m_fromOffset, sizeof(value));
            if (value == oldImage)
            {
                std::memcpy(image + f.m_fromOffset, &newImage, sizeof(newImage));
            }
            if (server != nullptr)
            {
                std::memcpy(&value, server + f.m_fromOffset, sizeof(value));
                if (value == oldServerTarget)
                {
                    std::memcpy(server + f.m_fromOffset, &newServerTarget, sizeof(newServerTarget));
                }
            }
        }
    }
}
