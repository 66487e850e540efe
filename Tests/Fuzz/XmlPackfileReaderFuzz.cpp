// XML packfiles of arbitrary bytes, read as the statistics graph reads its colour table from the
// working folder: format detection, the whole load, and for files of the current release the finished
// contents, used and destroyed. The parser also reads the bytes as one document, and node by node both
// from memory and through reads that come back short, which must give the same nodes and errors: a
// memory reader is read in place, other readers block by block.
//
// Memory comes from the runtime heap block by block, so that the leak checker sees every block a load
// leaves behind.

#include "Common/Base/Memory/tqMemory.h"
#include "Common/Base/Memory/tqThreadMemory.h"
#include "Common/Base/Monitor/tqMonitorStreamColorTable.h"
#include "Common/Base/System/Io/Reader/Memory/tqMemoryStreamReader.h"
#include "Common/Base/System/tqBaseSystem.h"
#include "Common/Compat/tqCompatSingletons.h"
#include "Common/Serialize/Packfile/Xml/tqXmlPackfileReader.h"
#include "Common/Serialize/Packfile/tqPackfileData.h"
#include "Common/Serialize/Serialize/Xml/tqXmlParser.h"
#include "Common/Serialize/Util/tqBuiltinTypeRegistry.h"
#include "Tests/Base/Support/tqHeapMemory.h"
#include "Tests/Serialize/Support/tqChunkedStreamReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
enum
{
    MAX_INPUT_SIZE = 16 * 1024
};

void discardReport(const char*, void*) {}

// The base system with the serialization and version-conversion singletons, started once for the whole run.
bool startSystem()
{
    tqHeapMemory* memory = new tqHeapMemory();
    tqThreadMemory* threadMemory = new tqThreadMemory(memory);
    tqRegisterSerializeSingletons();
    tqRegisterCompatSingletons();
    if (tqBaseSystem::init(memory, threadMemory, &discardReport, nullptr) != TQ_SUCCESS)
    {
        return false;
    }
    enum
    {
        STACK_SIZE = 256 * 1024
    };
    void* stack = tqThreadMemory::getInstance().allocate(STACK_SIZE, TQ_MEMORY_CLASS_BASE);
    tqThreadMemory::getInstance().setStackArea(stack, STACK_SIZE);
    return true;
}

void parseAsDocument(const std::uint8_t* data, std::size_t size)
{
    tqMemoryStreamReader stream(data, int(size), tqMemoryStreamReader::MEMORY_REFERENCE);
    tqXmlParser* parser = new tqXmlParser();
    {
        tqXmlParser::TreeWithDestroy tree;
        parser->parseDocument(tree, &stream);
        for (auto it = tree.m_tree.getFirstRoot(); it != nullptr; it = tree.m_tree.iterNext(it))
        {
            tqXmlParser::Node* node = tree.getNode(it);
            if (node->getType() == tqXmlParser::CHARACTERS)
            {
                static_cast<tqXmlParser::Characters*>(node)->canonicalize("(),");
            }
            else if (node->getType() == tqXmlParser::START_ELEMENT)
            {
                static_cast<tqXmlParser::StartElement*>(node)->getAttribute("name", nullptr);
            }
        }
    }
    parser->removeReference();
}

// Every node up to the first failure, then the failure's text.
std::string readNodes(tqStreamReader* stream)
{
    tqXmlParser* parser = new tqXmlParser();
    std::string out;
    for (;;)
    {
        tqXmlParser::Node* node = nullptr;
        if (parser->nextNode(node, stream) != TQ_SUCCESS)
        {
            out += "!";
            out += parser->getLastError();
            break;
        }
        out += char('0' + node->getType());
        out.append(node->getName().cString(), size_t(node->getName().getLength()));
        if (node->getType() == tqXmlParser::START_ELEMENT)
        {
            for (const tqXmlParser::Attribute& a :
                 static_cast<tqXmlParser::StartElement*>(node)->m_attributes)
            {
                out += "|" + std::string(a.m_name.cString(), size_t(a.m_name.getLength())) + "=" +
                       std::string(a.m_value.cString(), size_t(a.m_value.getLength()));
            }
        }
        out += '\n';
        delete node;
    }
    parser->removeReference();
    return out;
}

void compareStreams(const std::uint8_t* data, std::size_t size)
{
    tqMemoryStreamReader memory(data, int(size), tqMemoryStreamReader::MEMORY_REFERENCE);
    memory.m_memSizeAndFlags = 0;
    tqChunkedStreamReader chunked(std::string(reinterpret_cast<const char*>(data), size), {3, 1, 7, 32});
    if (readNodes(&memory) != readNodes(&chunked))
    {
        std::abort();
    }
}

void load(const std::uint8_t* data, std::size_t size)
{
    tqMemoryStreamReader stream(data, int(size), tqMemoryStreamReader::MEMORY_REFERENCE);
    tqPackfileReader::detectFormat(&stream);
    tqXmlPackfileReader* reader = new tqXmlPackfileReader();
    if (reader->loadEntireFile(&stream) != TQ_SUCCESS || !reader->isVersionUpToDate())
    {
        // Older releases are finished only after the version conversion has brought them forward.
        reader->getTopLevelObject();
        reader->removeReference();
        return;
    }
    tqPackfileData* packfileData = reader->getPackfileData();
    packfileData->addReference();
    void* contents = reader->getContents(nullptr);
    const char* className = reader->getContentsClassName();
    reader->removeReference();
    if (contents != nullptr && className != nullptr &&
        std::strcmp(className, "tqMonitorStreamColorTable") == 0)
    {
        // What the statistics graph does with the table.
        const tqMonitorStreamColorTable* table = static_cast<const tqMonitorStreamColorTable*>(contents);
        table->findColor("Physics");
        for (const tqMonitorStreamColorTableColorPair& pair : table->m_colorPairs)
        {
            if (pair.m_colorName != nullptr)
            {
                table->findColor(pair.m_colorName);
            }
        }
        static_cast<const tqReferencedObject*>(contents)->getClassType();
    }
    packfileData->removeReference();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool started = startSystem();
    // Reading costs about a millisecond per kilobyte here; a file of a few kilobytes already holds every
    // kind of section, object and array, and larger ones only repeat them.
    if (!started || size > MAX_INPUT_SIZE)
    {
        return 0;
    }
    parseAsDocument(data, size);
    compareStreams(data, size);
    load(data, size);
    return 0;
}
