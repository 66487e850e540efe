// The timer colour table of the statistics graph and its file "tqColorTable.tqx" in the working folder.
//
// The file is outside input and may be a user's edit: whatever fails on the way from its bytes to a
// tqMonitorStreamColorTable of the current release (reading, the XML reader's checks, the conversion
// of an older release, a file of another class) is reported, and the file is never overwritten for it.
// Only when there is no such file is the default table written, so that the next start finds one to
// edit.

#include "Graphics/Common/StatGraph/tqgStatGraph.h"

#include <cstring>

#include "Common/Base/Monitor/tqMonitorStreamColorTable.h"
#include "Common/Base/System/Error/tqError.h"
#include "Common/Base/System/Io/FileSystem/tqFileReplacement.h"
#include "Common/Base/System/Io/FileSystem/tqFileSystem.h"
#include "Common/Base/System/Io/Reader/tqStreamReader.h"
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

enum
{
    ERROR_COLOR_TABLE_REFUSED = 0x57A76A01,
    ERROR_COLOR_TABLE_NOT_WRITTEN = 0x57A76A02
};

// Whether the working folder lists the name; a folder that cannot be listed lists nothing.
tqBool isListed(tqFileSystem& files, const char* name)
{
    tqFileSystem::Entries entries;
    if (files.listDirectory(".", entries) != TQ_SUCCESS)
    {
        return false;
    }
    for (const tqFileSystem::Entry& entry : entries.m_entries)
    {
        if (entry.m_name != nullptr && std::strcmp(entry.m_name, name) == 0)
        {
            return true;
        }
    }
    return false;
}

void reportRefused(const char* why)
{
    TQ_ERROR(ERROR_COLOR_TABLE_REFUSED, REPORT_FILE, __LINE__,
             "The timer colour table \"" << COLOR_TABLE_FILE << "\" " << why
                                         << "; the default colours are used and the file is left as it is.");
}

// The table a loaded reader holds, with the packfile data that owns it (one reference for the caller),
// or null after reporting why not.
tqMonitorStreamColorTable* takeTable(tqXmlPackfileReader& reader, tqPackfileData** dataOut)
{
    // Without the version registry only contents of the current release can be used.
    tqVersionRegistry* versions = tqSingleton<tqVersionRegistry>::s_instance;
    const tqBool current = versions != nullptr
                               ? tqVersionUtil::updateToCurrentVersion(reader, *versions) == TQ_SUCCESS
                               : reader.isVersionUpToDate();
    if (!current)
    {
        reportRefused("cannot be brought to the current release");
        return nullptr;
    }
    tqPackfileData* data = reader.getPackfileData();
    if (data == nullptr)
    {
        reportRefused("could not be loaded");
        return nullptr;
    }
    data->addReference();
    void* contents = reader.getContents(tqMonitorStreamColorTableClass.getName());
    if (contents == nullptr)
    {
        data->removeReference();
        reportRefused("holds no tqMonitorStreamColorTable");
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
    tqStreamReader* stream = files->openReader(COLOR_TABLE_FILE);
    if (stream == nullptr || !stream->isOk())
    {
        if (stream != nullptr)
        {
            stream->removeReference();
        }
        const tqBool exists = isListed(*files, COLOR_TABLE_FILE);
        if (exists)
        {
            reportRefused("cannot be opened");
        }
        useDefaultColorTable(!exists);
        return;
    }
    tqXmlPackfileReader* reader = new tqXmlPackfileReader();
    tqMonitorStreamColorTable* table = nullptr;
    tqPackfileData* data = nullptr;
    if (reader == nullptr || reader->loadEntireFile(stream) != TQ_SUCCESS)
    {
        reportRefused("could not be loaded");
    }
    else if (reader->getContentsVersion() == nullptr)
    {
        // Bytes without a packfile header load as nothing at all.
        reportRefused("is not an XML packfile");
    }
    else
    {
        table = takeTable(*reader, &data);
    }
    stream->removeReference();
    if (reader != nullptr)
    {
        reader->removeReference(); // the packfile data outlives it
    }
    if (table == nullptr)
    {
        useDefaultColorTable(false);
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
    tqXmlPackfileWriter* writer = new tqXmlPackfileWriter();
    tqStreamWriter* out = writer != nullptr ? files->openWriter(replacement.getTemporaryPath()) : nullptr;
    tqBool written = false;
    if (out != nullptr && out->isOk())
    {
        writer->setContents(table, tqMonitorStreamColorTableClass);
        written = writer->save(out, tqPackfileWriter::Options()) == TQ_SUCCESS;
        out->flush();
        written = written && out->isOk();
    }
    if (out != nullptr)
    {
        out->removeReference(); // closes the file
    }
    if (writer != nullptr)
    {
        writer->removeReference();
    }
    written = written && replacement.commit() == TQ_SUCCESS;
    if (!written)
    {
        TQ_ERROR(ERROR_COLOR_TABLE_NOT_WRITTEN, REPORT_FILE, __LINE__,
                 "The default timer colour table could not be written to \"" << COLOR_TABLE_FILE << "\".");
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
