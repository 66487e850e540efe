/*
 * Tells a packfile's format from its first 64 bytes without consuming them, keeps a copy of the
 * version of the contents, and asks for the contents with the built-in type registry when there is
 * one. The version stays null until setContentsVersion gets a string, and the version check treats
 * null as out of date.
 */
#include "Common/Serialize/Packfile/tqPackfileReader.h"

#include "Common/Base/Container/String/tqCharString.h"
#include "Common/Base/Memory/tqThreadMemory.h"
#include "Common/Base/System/Error/tqError.h"
#include "Common/Base/System/Io/Reader/tqStreamReader.h"
#include "Common/Serialize/Util/tqBuiltinTypeRegistry.h"
#include "Common/Serialize/Version/tqVersionUtil.h"

tqPackfileReader::tqPackfileReader() : m_contentsVersion(nullptr) {}

tqPackfileReader::~tqPackfileReader()
{
    if (m_contentsVersion != nullptr)
    {
        tqThreadMemory::getInstance().deallocate(m_contentsVersion);
    }
}

void* tqPackfileReader::getContents(const char* className)
{
    const tqTypeInfoRegistry* registry = nullptr;
    if (tqBuiltinTypeRegistry::s_instance != nullptr)
    {
        registry = tqBuiltinTypeRegistry::s_instance->getTypeInfoRegistry();
    }
    return getContentsWithRegistry(className, registry);
}

const char* tqPackfileReader::getContentsVersion() const
{
    return m_contentsVersion;
}

void tqPackfileReader::setContentsVersion(const char* version)
{
    // Null leaves the earlier version in place; it does not clear it.
    if (version == nullptr)
    {
        return;
    }
    char* copy = tqCharString::strDup(version);
    if (m_contentsVersion != nullptr)
    {
        tqThreadMemory::getInstance().deallocate(m_contentsVersion);
    }
    m_contentsVersion = copy;
}

tqBool tqPackfileReader::isVersionUpToDate() const
{
    // Only an exact match counts, so a version newer than the current one is not up to date
    // either.
    return m_contentsVersion != nullptr &&
           tqCharString::strCmp(m_contentsVersion, tqVersionUtil::getCurrentVersion()) == 0;
}

void tqPackfileReader::warnIfNotUpToDate() const
{
    if (isVersionUpToDate())
    {
        return;
    }
    // A missing version also gets this far, so the message needs a text for it.
    const char* version = m_contentsVersion != nullptr ? m_contentsVersion : "(null)";
    TQ_WARN(0x7AEF6C06, "Common/Serialize/Packfile/tqPackfileReader.cpp", __LINE__,
            "Loaded data contains version "
                << version << " but the current version is " << tqVersionUtil::getCurrentVersion()
                << ". Did you call tqVersionUtil::updateToCurrentVersion() or did "
                   "it fail?");
}

tqPackfileReader::FileFormat tqPackfileReader::detectFormat(tqStreamReader* reader)
{
    enum
    {
        WINDOW = 64
    };
    if (reader == nullptr)
    {
        return FORMAT_ERROR;
    }
    unsigned char window[WINDOW];
    reader->setMark(WINDOW);
    int got = 0;
    // A read may deliver less than asked, say 40 bytes and then 24, so reading goes on until the
    // window is full or nothing more comes.
    while (got < WINDOW)
    {
        const int k = reader->read(window + got, WINDOW - got);
        if (k <= 0)
        {
            break;
        }
        got += k;
    }
    // Rewound in every case, so that a caller may read even a short file from its start.
    reader->rewindToMark();
    // Input shorter than 64 bytes is an error even if it starts like XML.
    if (got < WINDOW)
    {
        return FORMAT_ERROR;
    }

    // Put together byte by byte, lowest first, so the result does not depend on the machine's byte
    // order: 01 02 03 04 gives 0x04030201.
    const tqUint32 word0 = tqUint32(window[0]) | tqUint32(window[1]) << 8 | tqUint32(window[2]) << 16 |
                           tqUint32(window[3]) << 24;
    const tqUint32 word1 = tqUint32(window[4]) | tqUint32(window[5]) << 8 | tqUint32(window[6]) << 16 |
                           tqUint32(window[7]) << 24;
    if (word0 == BINARY_MAGIC_0 && word1 == BINARY_MAGIC_1)
    {
        return FORMAT_BINARY;
    }

    // Whatever precedes the first '<' is skipped, such as white space or a byte order mark.
    int lt = 0;
    while (lt < WINDOW && window[lt] != '<')
    {
        lt++;
    }
    if (lt == WINDOW)
    {
        return FORMAT_UNKNOWN;
    }
    static const char* const starts[] = {"<?xml", "<tqpackfile", "<tqsection"};
    const int left = WINDOW - lt;
    for (const char* start : starts)
    {
        const int length = tqCharString::strLen(start);
        // Compares only what the window still holds. With '<' at 60, four bytes are left and
        // "<?xm" is enough; at 63 the '<' alone passes as XML.
        const int n = length < left ? length : left;
        if (tqCharString::memCmp(window + lt, start, n) == 0)
        {
            return FORMAT_XML;
        }
    }
    // Only the first '<' is tried, so a document that opens with a comment ends up here.
    return FORMAT_UNKNOWN;
}
