/*
 * Keeps three records by viewer id: announced, marked with a star, and asked for. createViewer and
 * deleteViewer set the flag first and then write the message, so the flags show what was
 * requested, not what the server confirmed. viewerReset and resendViewerStates reuse these two
 * methods to repeat requests.
 */
#include "Lumo/Handler/tqLumoPluginHandler.h"

#include "Common/Base/System/Io/Archive/tqOArchive.h"
#include "Lumo/Protocol/tqLumoCommand.h"

#include <cstring>

tqLumoPluginHandler::tqLumoPluginHandler(tqStreamWriter* sendWriter) : m_sendWriter(sendWriter) {}

tqLumoPluginHandler::~tqLumoPluginHandler()
{
    m_activeFlags.clearAndDeallocate();
    m_starIds.clearAndDeallocate();
    m_registeredIds.clearAndDeallocate();
}

tqInt32 tqLumoPluginHandler::viewerRegistered(const char* name, tqInt32 length, tqUint32 id)
{
    if (!isViewerIdAccepted(id) || m_registeredIds.indexOf(id) >= 0)
    {
        return 1;
    }
    // Without a callback the id is not recorded, so a later announcement can still reach one that
    // is set by then.
    if (m_registered.m_function == nullptr)
    {
        return 0;
    }
    // A negative length, or a null name with a positive one, is treated as an empty name.
    if (length < 0 || (length > 0 && name == nullptr))
    {
        length = 0;
    }
    char* copy = new char[size_t(length) + 1];
    if (length > 0)
    {
        std::memcpy(copy, name, size_t(length));
    }
    copy[length] = 0;
    // The star is noted before the callback runs, so a createViewer call made from inside it
    // already leaves the flag at 0.
    if (length >= 1 && std::memchr(copy, '*', size_t(length)) != nullptr && m_starIds.indexOf(id) < 0)
    {
        m_starIds.pushBack(id);
    }
    m_registered.m_function(copy, id, m_registered.m_user);
    m_registeredIds.pushBack(id);
    return 0;
}

tqInt32 tqLumoPluginHandler::viewerReset(tqUint32 id)
{
    if (!isViewerIdAccepted(id))
    {
        return 0;
    }
    // createViewer returns early for an active id, so the flag must be cleared first or no message
    // would be sent.
    setViewerActive(id, 0);
    createViewer(id);
    reportViewerActive(id);
    return 0;
}

tqInt32 tqLumoPluginHandler::createViewer(tqUint32 id)
{
    if (!isViewerIdAccepted(id) || isViewerActive(id))
    {
        return 0;
    }
    setViewerActive(id, 1);
    sendViewerMessage(TQ_LUMO_CREATE_VIEWER, id);
    return 0;
}

tqInt32 tqLumoPluginHandler::deleteViewer(tqUint32 id)
{
    if (!isViewerIdAccepted(id))
    {
        return 0;
    }
    setViewerActive(id, 0);
    sendViewerMessage(TQ_LUMO_DELETE_VIEWER, id);
    return 0;
}

tqInt32 tqLumoPluginHandler::toggleViewer(tqUint32 id)
{
    return isViewerActive(id) ? deleteViewer(id) : createViewer(id);
}

tqUint8 tqLumoPluginHandler::isViewerActive(tqUint32 id) const
{
    return id < tqUint32(m_activeFlags.getSize()) ? m_activeFlags[tqInt32(id)] : tqUint8(0);
}

void tqLumoPluginHandler::setViewerActive(tqUint32 id, tqUint8 state)
{
    if (!isViewerIdAccepted(id))
    {
        return;
    }
    const tqInt32 index = tqInt32(id);
    // Growth fills the gap with zeros: id 5 on an empty array gives six flags, and
    // resendViewerStates then sends a delete for 0 to 4 as well.
    if (index >= m_activeFlags.getSize() && m_activeFlags.setSize(index + 1, tqUint8(0)) != TQ_SUCCESS)
    {
        return;
    }
    m_activeFlags[index] = m_starIds.indexOf(id) >= 0 ? tqUint8(0) : state;
}

void tqLumoPluginHandler::clearRegisteredViewers()
{
    // Only the announcements are forgotten, so the same ids can be announced again; the flags and
    // star ids stay.
    m_registeredIds.clearAndDeallocate();
}

void tqLumoPluginHandler::resendViewerStates()
{
    for (tqInt32 i = 0; i < m_activeFlags.getSize(); ++i)
    {
        const tqUint32 id = tqUint32(i);
        if (m_activeFlags[i])
        {
            // As in viewerReset, createViewer would skip an id whose flag is still set.
            setViewerActive(id, 0);
            createViewer(id);
        }
        else
        {
            deleteViewer(id);
        }
    }
}

void tqLumoPluginHandler::reportViewerActive(tqUint32 idOrTag)
{
    if (m_active.m_function != nullptr)
    {
        m_active.m_function(idOrTag, m_active.m_user);
    }
}

void tqLumoPluginHandler::sendViewerMessage(tqUint8 command, tqUint32 id)
{
    if (m_sendWriter == nullptr)
    {
        return;
    }
    tqOArchive out(m_sendWriter, false);
    out.write8u(command);
    out.write32u(id);
}
