// The timer colour table of the statistics graph and its file "tqColorTable.tqx" in the working folder.
//
// The file is outside input and may be a user's edit: whatever fails on the way from its bytes to a
// tqMonitorStreamColorTable of the current release (reading, the XML reader's checks, the conversion
// of an older release, a file of another class) is reported, and the file is never overwritten for it.
// Only when there is no such file is the default table written, so that the next start finds one to
// edit, and when the file is the start of that default table and no more: the graph's own write was
// cut short (a program killed in the middle of a write in place), and no
// person's edit is lost by writing it again. Only a regular file of a size the reader can hold is read:
// a pipe, a device or a folder of that name is reported and left alone, as is a file too long for a
// table, so that nothing waits on it or loads it whole.

#include "Graphics/Common/StatGraph/tqgStatGraph.h"

#include <cstdio>
#include <cstring>

#include "Common/Base/Monitor/tqMonitorStreamColorTable.h"
#include "Common/Base/System/Error/tqError.h"
#include "Common/Base/System/Io/FileSystem/tqFileReplacement.h"
#include "Common/Base/System/Io/FileSystem/tqFileSystem.h"
#include "Common/Base/System/Io/FileSystem/tqRegularFile.h"
#include "Common/Base/System/Io/Reader/tqStreamReader.h"
#include "Common/Base/System/Io/Writer/Array/tqArrayStreamWriter.h"
#include "Common/Base/System/Io/Writer/tqStreamWriter.h"
#include "Common/Compat/tqVersionUtil.h"
#include "Common/Serialize/Classes/tqBaseClasses.h"
#include "Common/Serialize/Packfile/Xml/tqXmlPackfileReader.h"
#include "Common/Serialize/Packfile/Xml/tqXmlPackfileWriter.h"
#include "Common/Serialize/Packfile/tqPackfileData.h"
#include "Common/Serialize/Version/tqVersionRegistry.h"

namespace
{
const char* const COLOR_TABLE_FILE = "tqColorTable.tqx";
const char* const REPORT_FILE = "Graphics/Common/StatGraph/tqgStatGraphColorTable.cpp";
// The reader holds the whole file, and a table of every timer a program has stays far below this.
const tqInt64 MAX_COLOR_TABLE_BYTES = 16 * 1024 * 1024;

enum
{
    ERROR_COLOR_TABLE_REFUSED = 0x57A76A01,
    ERROR_COLOR_TABLE_NOT_WRITTEN = 0x57A76A02
};

// The working folder's entry of the name: 0 when it lists none (or cannot be listed), else the entry's
// flags.
tqUint32 listing(tqFileSystem& files, const char* name)
{
    tqFileSystem::Entries entries;
    if (files.listDirectory(".", entries) != TQ_SUCCESS)
    {
        return 0;
    }
    for (const tqFileSystem::Entry& entry : entries.m_entries)
    {
        if (entry.m_name != nullptr && std::strcmp(entry.m_name, name) == 0)
        {
            return entry.m_flags != 0 ? entry.m_flags : tqUint32(tqFileSystem::Entry::F_ISFILE);
        }
    }
    return 0;
}

void report(tqUint32 id, const char* text)
{
    TQ_ERROR(id, REPORT_FILE, __LINE__, text);
    if (tqgStatGraph::s_reportFunction != nullptr)
    {
        tqgStatGraph::s_reportFunction(text, tqgStatGraph::s_reportUser);
    }
}

void reportRefused(const char* why)
{
    char text[512];
    std::snprintf(
        text, sizeof(text),
        "The timer colour table \"%s\" %s; the default colours are used and the file is left as it is.",
        COLOR_TABLE_FILE, why);
    report(ERROR_COLOR_TABLE_REFUSED, text);
}

// The default table's file, as the graph writes it.
tqBool defaultTableFile(const tqMonitorStreamColorTable& table, tqArray<char>& bytes)
{
    tqXmlPackfileWriter* writer = new tqXmlPackfileWriter();
    if (writer == nullptr)
    {
        return false;
    }
    writer->setContents(&table, tqMonitorStreamColorTableClass);
    tqBool written = false;
    {
        tqArrayStreamWriter out(&bytes, tqArrayStreamWriter::ARRAY_BORROW);
        written = writer->save(&out, tqPackfileWriter::Options()) == TQ_SUCCESS && out.isOk();
    }
    writer->removeReference();
    return written;
}

// Whether the file holds the first bytes of the default table's file and no more (none at all too).
tqBool isCutShortDefaultTable(tqFileSystem& files)
{
    tqMonitorStreamColorTable* table = new tqMonitorStreamColorTable();
    if (table == nullptr)
    {
        return false;
    }
    table->setupDefaultColorTable();
    tqArray<char> expected;
    const tqBool made = defaultTableFile(*table, expected);
    table->removeReference();
    const tqBool file = (listing(files, COLOR_TABLE_FILE) & tqFileSystem::Entry::F_ISFILE) != 0;
    tqFileRefusal refusal;
    tqStreamReader* stream =
        made && file ? files.openRegularReader(COLOR_TABLE_FILE, MAX_COLOR_TABLE_BYTES, refusal) : nullptr;
    if (stream == nullptr)
    {
        return false;
    }
    tqBool prefix = stream->isOk();
    tqInt32 at = 0;
    char buffer[4096];
    for (int got = 0; prefix && (got = stream->read(buffer, int(sizeof(buffer)))) > 0; at += got)
    {
        prefix =
            at + got < expected.getSize() && std::memcmp(buffer, expected.begin() + at, size_t(got)) == 0;
    }
    stream->removeReference();
    return prefix;
}

// The table a loaded reader holds, with the packfile data that owns it (one reference for the caller),
// or null with why not.
tqMonitorStreamColorTable* takeTable(tqXmlPackfileReader& reader, tqPackfileData** dataOut, const char** why)
{
    // Without the version registry only contents of the current release can be used.
    tqVersionRegistry* versions = tqSingleton<tqVersionRegistry>::s_instance;
    const tqBool current = versions != nullptr
                               ? tqVersionUtil::updateToCurrentVersion(reader, *versions) == TQ_SUCCESS
                               : reader.isVersionUpToDate();
    if (!current)
    {
        *why = "cannot be brought to the current release";
        return nullptr;
    }
    tqPackfileData* data = reader.getPackfileData();
    if (data == nullptr)
    {
        *why = "could not be loaded";
        return nullptr;
    }
    data->addReference();
    void* contents = reader.getContents(tqMonitorStreamColorTableClass.getName());
    if (contents == nullptr)
    {
        data->removeReference();
        *why = "holds no tqMonitorStreamColorTable";
        return nullptr;
    }
    *dataOut = data;
    return static_cast<tqMonitorStreamColorTable*>(contents);
}
} // namespace

void tqgStatGraph::loadColorTable()
{
    releaseColorTable();
    tqFileSystem* files = tqSingleton<tqFileSystem>::s_instance;
    if (files == nullptr)
    {
        useDefaultColorTable(false);
        return;
    }
    tqFileRefusal refusal;
    tqStreamReader* stream = files->openRegularReader(COLOR_TABLE_FILE, MAX_COLOR_TABLE_BYTES, refusal);
    if (stream == nullptr || !stream->isOk())
    {
        if (stream != nullptr)
        {
            stream->removeReference();
        }
        const tqBool exists =
            refusal.getReason() != tqFileRefusal::MISSING && listing(*files, COLOR_TABLE_FILE) != 0;
        if (exists)
        {
            reportRefused(refusal.isRefused() ? refusal.getWhy() : "cannot be opened");
        }
        useDefaultColorTable(!exists);
        return;
    }
    tqXmlPackfileReader* reader = new tqXmlPackfileReader();
    tqMonitorStreamColorTable* table = nullptr;
    tqPackfileData* data = nullptr;
    const char* why = nullptr;
    if (reader == nullptr || reader->loadEntireFile(stream) != TQ_SUCCESS)
    {
        why = "could not be loaded";
    }
    else if (reader->getContentsVersion() == nullptr)
    {
        // Bytes without a packfile header load as nothing at all.
        why = "is not an XML packfile";
    }
    else
    {
        table = takeTable(*reader, &data, &why);
    }
    stream->removeReference();
    if (reader != nullptr)
    {
        reader->removeReference(); // the packfile data outlives it
    }
    if (table == nullptr)
    {
        const tqBool cutShort = isCutShortDefaultTable(*files);
        if (cutShort)
        {
            char text[256];
            std::snprintf(
                text, sizeof(text),
                "The timer colour table \"%s\" is the default table cut short; the default colours are "
                "used and written to it again.",
                COLOR_TABLE_FILE);
            report(ERROR_COLOR_TABLE_REFUSED, text);
        }
        else
        {
            reportRefused(why);
        }
        useDefaultColorTable(cutShort);
        return;
    }
    m_colorTable = table;
    m_colorTableData = data;
}

void tqgStatGraph::useDefaultColorTable(tqBool writeFile)
{
    tqMonitorStreamColorTable* table = new tqMonitorStreamColorTable();
    if (table == nullptr)
    {
        return;
    }
    table->setupDefaultColorTable();
    m_colorTable = table;
    tqFileSystem* files = tqSingleton<tqFileSystem>::s_instance;
    if (!writeFile || files == nullptr)
    {
        return;
    }
    // A program ended in the middle of the write must not leave a part of a table for the next start.
    tqFileReplacement replacement(COLOR_TABLE_FILE);
    tqArray<char> bytes;
    tqBool written = defaultTableFile(*table, bytes);
    tqStreamWriter* out = written ? files->openWriter(replacement.getTemporaryPath()) : nullptr;
    if (out != nullptr)
    {
        written = out->isOk() && out->write(bytes.begin(), bytes.getSize()) == bytes.getSize();
        out->flush();
        written = written && out->isOk();
        out->removeReference(); // closes the file
    }
    written = written && out != nullptr && replacement.commit() == TQ_SUCCESS;
    if (!written)
    {
        char text[256];
        std::snprintf(text, sizeof(text), "The default timer colour table could not be written to \"%s\".",
                      COLOR_TABLE_FILE);
        report(ERROR_COLOR_TABLE_NOT_WRITTEN, text);
    }
}

void tqgStatGraph::releaseColorTable()
{
    if (m_colorTableData != nullptr)
    {
        // The loaded table lives in the packfile data's memory.
        m_colorTableData->removeReference();
    }
    else if (m_colorTable != nullptr)
    {
        m_colorTable->removeReference();
    }
    m_colorTable = nullptr;
    m_colorTableData = nullptr;
}

void (*tqgStatGraph::s_reportFunction)(const char*, void*) = nullptr;
void* tqgStatGraph::s_reportUser = nullptr;
