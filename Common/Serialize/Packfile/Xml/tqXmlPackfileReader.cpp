/*
 * Loads an XML packfile into a tqPackfileData and answers questions about its contents. The
 * loading itself runs in a Load object that lives for one call and leaves its results in the
 * reader: the packfile data, the loaded objects and the tracker. The getters work from these
 * afterwards, taking the top-level object and its class name from the tracker. getPackfileData
 * passes the finish records on before the contents are used.
 */
#include "Common/Serialize/Packfile/Xml/tqXmlPackfileReader.h"

#include "Common/Base/Container/String/tqCharString.h"
#include "Common/Base/Memory/tqThreadMemory.h"
#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Base/System/Error/tqError.h"
#include "Common/Serialize/Packfile/Xml/tqXmlPackfileLoad.h"
#include "Common/Serialize/Packfile/Xml/tqXmlPackfileUpdateTracker.h"
#include "Common/Serialize/Packfile/tqPackfileData.h"
#include "Common/Serialize/Util/tqClassNameRegistry.h"
#include "Common/Serialize/Version/tqVersionUtil.h"

tqXmlPackfileReader::tqXmlPackfileReader() : m_packfileData(nullptr), m_tracker(nullptr)
{
    m_packfileData = new tqPackfileData();
    if (m_packfileData != nullptr)
    {
        m_tracker = new tqXmlPackfileUpdateTracker(m_packfileData);
    }
    // Entered in both tables here, so the tag's place in m_sectionTags and its index 0 in
    // m_sectionIndex agree before a load adds other tags.
    m_sectionTags.pushBack("__data__");
    m_sectionIndex.insert("__data__", 0);
}

tqXmlPackfileReader::~tqXmlPackfileReader()
{
    if (m_tracker != nullptr)
    {
        m_tracker->removeReference();
    }
    if (m_packfileData != nullptr)
    {
        m_packfileData->removeReference();
    }
}

tqResult tqXmlPackfileReader::loadEntireFile(tqStreamReader* reader)
{
    return loadEntireFileWithRegistry(reader, nullptr);
}

tqResult tqXmlPackfileReader::loadEntireFileWithRegistry(tqStreamReader* reader,
                                                         const tqClassNameRegistry* registry)
{
    if (reader == nullptr)
    {
        return TQ_FAILURE;
    }
    if (m_packfileData == nullptr || m_tracker == nullptr)
    {
        TQ_ERROR(ERROR_OUT_OF_MEMORY, "Common/Serialize/Packfile/Xml/tqXmlPackfileReader.cpp", __LINE__,
                 "Out of memory: the reader could not be set up.");
        return TQ_FAILURE;
    }
    // The load's working state goes when this call returns; what must last is held by the reader,
    // to which Load keeps a reference.
    Load load(*this, reader, registry);
    return load.run();
}

void* tqXmlPackfileReader::getContentsWithRegistry(const char* className, const tqTypeInfoRegistry* registry)
{
    if (m_packfileData == nullptr)
    {
        return nullptr;
    }
    if (registry != nullptr)
    {
        warnIfNotUpToDate();
        // Called for its effect, not its result: the finish records and the contents pointer must
        // be in the data before getContentsPointer is asked below.
        getPackfileData();
    }
    return m_packfileData->getContentsPointer(className, registry);
}

const char* tqXmlPackfileReader::getContentsClassName() const
{
    if (m_tracker == nullptr || m_tracker->getTopLevelObject() == nullptr)
    {
        return nullptr;
    }
    return m_tracker->getFinishClassName(m_tracker->getTopLevelObject());
}

tqVariant tqXmlPackfileReader::getTopLevelObject()
{
    if (m_tracker == nullptr)
    {
        return tqVariant();
    }
    const tqClass* klass = nullptr;
    const char* className = getContentsClassName();
    // The class stays null when the release has no registry or the registry lacks the name, so the
    // variant may carry an object without a class.
    const tqClassNameRegistry* registry = tqVersionUtil::getReleaseClassNameRegistry(getContentsVersion());
    if (className != nullptr && registry != nullptr)
    {
        klass = registry->getClassByName(className);
    }
    return tqVariant(m_tracker->getTopLevelObject(), klass);
}

tqObjectUpdateTracker& tqXmlPackfileReader::getUpdateTracker()
{
    return *m_tracker;
}

tqPackfileData* tqXmlPackfileReader::getPackfileData()
{
    if (m_packfileData != nullptr && !m_packfileData->isFinished())
    {
        for (const tqVariant& loaded : m_loadedObjects)
        {
            const char* className = m_tracker->getFinishClassName(loaded.getObject());
            // Objects for which the tracker gives no class name get no finish record.
            if (className != nullptr)
            {
                m_packfileData->addFinish(loaded.getObject(), className);
            }
        }
        m_packfileData->setContentsPointer(m_tracker->getTopLevelObject());
    }
    return m_packfileData;
}
