#pragma once
// Plays the inspection side of a debug server, for tests and the test debug server program: host objects
// and their descriptors are written with the project's own platform object writer in a chosen server
// layout, and packed into serialized object blocks whose ids look like the server's addresses. Blocks
// come back as records that a test may damage before encoding them.

#include <cstdint>
#include <map>
#include <string>

#include "Common/Base/Container/Array/tqArray.h"
#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Base/Reflection/Layout/tqStructureLayout.h"
#include "Common/Base/System/Io/Writer/Array/tqArrayStreamWriter.h"
#include "Common/Serialize/Copier/tqClassOfClasses.h"
#include "Common/Serialize/Serialize/Platform/tqPlatformObjectWriter.h"
#include "Common/Serialize/Util/tqRelocationInfo.h"
#include "Tools/LumoTestSupport/tqLumoRemoteStatsBuilder.h"

class tqLumoInspectTestServer
{
public:
    explicit tqLumoInspectTestServer(const tqStructureLayout::LayoutRules& rules)
        : m_rules(rules), m_writer(new tqPlatformObjectWriter(rules))
    {
        addClass(*tqGetClassOfClasses());
        addClass(*tqGetClassEnumClass());
    }
    ~tqLumoInspectTestServer() { m_writer->removeReference(); }

    tqLumoInspectTestServer(const tqLumoInspectTestServer&) = delete;
    tqLumoInspectTestServer& operator=(const tqLumoInspectTestServer&) = delete;

    // Classes whose objects the server writes are known by name, so that the layout copies the writer
    // makes still name the host descriptors.
    void addClass(const tqClass& klass) { m_classes[klass.getName()] = &klass; }

    // The server's id of a host object: an address-like number of the server's pointer width.
    std::uint64_t idOf(const void* object)
    {
        auto found = m_ids.find(object);
        if (found != m_ids.end())
        {
            return found->second;
        }
        const std::uint64_t base = m_rules.m_bytesInPointer == 8 ? 0x00007F0000001000ull : 0x00001000ull;
        const std::uint64_t id = base + 0x40ull * (m_ids.size() + 1);
        m_ids[object] = id;
        return id;
    }
    std::uint64_t rootClassId() { return idOf(tqGetClassOfClasses()); }
    std::uint64_t classIdOf(const tqClass& klass) { return idOf(&klass); }

    // The block of a class descriptor, itself an object of the class of classes.
    tqLumoTestObjectBlock classBlock(const tqClass& klass)
    {
        return objectBlock(&klass, *tqGetClassOfClasses());
    }

    // The block of an object of the class.
    tqLumoTestObjectBlock objectBlock(const void* object, const tqClass& klass)
    {
        tqArray<char> bytes;
        tqRelocationInfo relocations;
        {
            tqArrayStreamWriter out(&bytes, tqArrayStreamWriter::ARRAY_BORROW);
            m_writer->writeObject(&out, object, klass, relocations);
        }
        tqLumoTestObjectBlock block;
        block.m_id = idOf(object);
        block.m_classId = classIdOf(klass);
        for (const tqRelocationInfo::Local& l : relocations.m_local)
        {
            block.m_locals.push_back({l.m_fromOffset, l.m_toOffset});
        }
        for (const tqRelocationInfo::Global& g : relocations.m_global)
        {
            tqLumoTestObjectBlock::Global global;
            global.m_from = std::uint32_t(g.m_fromOffset);
            global.m_id = idOf(g.m_toAddress);
            global.m_classId = g.m_toClass != nullptr ? classIdOf(hostClass(*g.m_toClass)) : 0;
            block.m_globals.push_back(global);
        }
        block.m_image.assign(bytes.begin(), std::size_t(bytes.getSize()));
        return block;
    }

    const tqStructureLayout::LayoutRules& rules() const { return m_rules; }

private:
    const tqClass& hostClass(const tqClass& copy) const
    {
        auto found = m_classes.find(copy.getName());
        return found != m_classes.end() ? *found->second : copy;
    }

    tqStructureLayout::LayoutRules m_rules;
    tqPlatformObjectWriter* m_writer;
    std::map<const void*, std::uint64_t> m_ids;
    std::map<std::string, const tqClass*> m_classes;
};
