/*
 * Loads an XML packfile in one pass over its nodes. The header fixes the class version and the
 * registry; each object is then read into a shared buffer, copied to a block of its own, named,
 * linked and filed. Descriptions of classes wait under their names and are checked, upgraded and
 * laid out when a lookup first asks for them. References to names not seen yet wait in chains that
 * nameObject resolves, and finish turns what is left into imports and checks the pointers of the
 * data objects. Failed insertions are noted in m_lostEntry and fail the load at its end.
 */
#include "Common/Serialize/Packfile/Xml/tqXmlPackfileLoad.h"

#include "Common/Base/Container/String/tqCharString.h"
#include "Common/Base/Memory/tqThreadMemory.h"
#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Base/Reflection/Layout/tqStructureLayout.h"
#include "Common/Base/Reflection/Variant/tqVariant.h"
#include "Common/Base/Reflection/tqReflectionLimits.h"
#include "Common/Base/System/Error/tqError.h"
#include "Common/Serialize/Classes/tqClassLayoutClasses.h"
#include "Common/Serialize/Copier/tqClassOfClasses.h"
#include "Common/Serialize/Packfile/Xml/tqPatchClassInstanceXmlParser.h"
#include "Common/Serialize/Packfile/Xml/tqStoredClassCheck.h"
#include "Common/Serialize/Packfile/Xml/tqXmlPackfileUpdateTracker.h"
#include "Common/Serialize/Packfile/tqPackfileData.h"
#include "Common/Serialize/Util/tqChainedClassNameRegistry.h"
#include "Common/Serialize/Util/tqClassMetadataUpgrade.h"
#include "Common/Serialize/Version/tqVersionUtil.h"

#include <cstring>

#define TQ_LOAD_FILE "Common/Serialize/Packfile/Xml/tqXmlPackfileLoad.cpp"

namespace
{
// A null name matches nothing, not even another null, so an unnamed object cannot pass for a named
// top level object.
tqBool equals(const char* a, const char* b)
{
    return a != nullptr && b != nullptr && tqCharString::strCmp(a, b) == 0;
}

tqBool contains(const tqPtrHashMap& map, const void* p)
{
    // findKey answers a missing key with an index at or past the capacity, so the comparison is
    // the test for presence.
    return p != nullptr && map.findKey(tqUlong(p)) < map.getCapacity();
}

tqBool hasKey(const tqStringMap& map, const char* key)
{
    return key != nullptr && map.findKey(key) < map.getCapacity();
}

// Releases whose files wrote data objects and attribute members into their types section.
const char* const s_patchedVersions[] = {"Tarqo-5.0.0-b1", "Tarqo-5.0.0-r1", "Tarqo-5.1.0-r1", nullptr};

tqBool needsPatching(const char* contentsVersion)
{
    if (contentsVersion == nullptr)
    {
        return false;
    }
    for (const char* const* v = s_patchedVersions; *v != nullptr; ++v)
    {
        // Only the length of the listed name is compared, so a contents version that continues
        // after a listed name matches as well.
        if (tqCharString::strNcmp(contentsVersion, *v, tqCharString::strLen(*v)) == 0)
        {
            return true;
        }
    }
    return false;
}

// Marks a class as having been through each of these passes. prepareStoredClass sets the bits on
// the program's descriptors before the upgrade runs.
const tqUint32 ALL_UPGRADE_PASSES =
    tqClassMetadataUpgrade::PASS_CONVERT_HAS_VTABLE | tqClassMetadataUpgrade::PASS_CHAR_POINTER |
    tqClassMetadataUpgrade::PASS_CONSTRAINT_INSTANCE | tqClassMetadataUpgrade::PASS_ZERO_AND_ENUM_SIZE;

int fixedCount(const tqClassMember& m)
{
    // A member that is no C array has size 0 and still counts as one element, which also keeps the
    // result fit as a divisor in elementsInside.
    return m.getCstyleArraySize() > 0 ? m.getCstyleArraySize() : 1;
}

// How many elements of m's fixed count lie inside a block of blockSize bytes that holds m at its
// offset. The layout gives a variant or an array form the room of one element whatever the count says,
// and an in-place array none, so a description can name elements past the end of its objects; every
// other type gets the room of all its elements. Types that hold nothing to walk count as fitting.
int elementsInside(const tqClassMember& m, tqInt64 blockSize)
{
    const int n = fixedCount(m);
    // A member of TYPE_ZERO keeps its real type in the subtype, and it is that type which decides
    // the room it takes.
    const int type = m.getType() == tqClassMember::TYPE_ZERO ? m.getSubType() : m.getType();
    if (type <= tqClassMember::TYPE_VOID || type >= tqClassMember::TYPE_MAX ||
        type == tqClassMember::TYPE_ZERO)
    {
        return n;
    }
    const tqBool oneElement = type == tqClassMember::TYPE_VARIANT || type == tqClassMember::TYPE_ARRAY ||
                              type == tqClassMember::TYPE_SIMPLEARRAY ||
                              type == tqClassMember::TYPE_HOMOGENEOUSARRAY;
    const tqInt64 size =
        tqStructureLayout::getMemberSize(m, tqStructureLayout::s_hostLayoutRules, tqClassMember::Type(type));
    // For most types size covers all n elements and is divided. An int[4] at offset 8 has size 16
    // and stride 4: a block of 24 bytes leaves room for 16, so all 4 fit, while a block of 16
    // leaves room for 8, so 2 fit.
    const tqInt64 stride = oneElement ? size : size / n;
    const tqInt64 room = blockSize - m.getOffset();
    // Also catches an offset past the end of the block, where room is negative.
    if (stride <= 0 || room < stride)
    {
        return 0;
    }
    const tqInt64 inside = oneElement ? 1 : room / stride;
    // The smaller of the two is returned, so the cast to int happens only for a value below n.
    return inside < n ? int(inside) : n;
}

// What the layout engine may write into a descriptor: its size and its members' offsets.
struct LayoutSnapshot
{
    tqClass* m_class;
    tqInt32 m_objectSize;
    tqArray<tqUint16> m_offsets;
};

void takeSnapshot(tqClass* klass, tqArray<LayoutSnapshot>& snapshots)
{
    LayoutSnapshot* s = snapshots.expandBy(1);
    if (s == nullptr)
    {
        return;
    }
    s->m_class = klass;
    s->m_objectSize = klass->m_objectSize;
    // Only the declared members are saved here; the caller takes a separate snapshot of each
    // parent.
    for (int i = 0; i < klass->m_numDeclaredMembers; i++)
    {
        s->m_offsets.pushBack(klass->m_declaredMembers[i].m_offset);
    }
}

// Puts the snapshots back; true when anything had changed.
tqBool restoreSnapshots(tqArray<LayoutSnapshot>& snapshots)
{
    tqBool changed = false;
    for (LayoutSnapshot& s : snapshots)
    {
        // Values are compared before they are written, so a descriptor that came out of the layout
        // unchanged is not written to, and the result tells the caller whether the engine
        // disagreed with the program.
        if (s.m_class->m_objectSize != s.m_objectSize)
        {
            s.m_class->m_objectSize = s.m_objectSize;
            changed = true;
        }
        for (int i = 0; i < s.m_offsets.getSize() && i < s.m_class->m_numDeclaredMembers; i++)
        {
            if (s.m_class->m_declaredMembers[i].m_offset != s.m_offsets[i])
            {
                s.m_class->m_declaredMembers[i].m_offset = s.m_offsets[i];
                changed = true;
            }
        }
    }
    return changed;
}
} // namespace

// The constructor cannot report a failed allocation, so it guards each use and leaves the null
// checks to run. Class version 1 holds until a header says otherwise, which is also how a file
// without a header is read.
tqXmlPackfileReader::Load::Load(tqXmlPackfileReader& owner, tqStreamReader* reader,
                                const tqClassNameRegistry* registry)
    : m_owner(owner), m_reader(reader), m_memory(tqThreadMemory::getInstance()), m_stackBuffer(nullptr),
      m_parser(nullptr), m_objectReader(nullptr), m_registry(nullptr), m_registryGiven(registry != nullptr),
      m_classVersion(1), m_topLevelName(nullptr), m_currentSection(0)
{
    // The buffer starts out in stack memory that the array does not own; the destructor gives it
    // back. If the stack block can't be had, the array simply starts empty.
    m_stackBuffer = static_cast<char*>(m_memory.allocateStack(BUFFER_STACK_SIZE));
    if (m_stackBuffer != nullptr)
    {
        m_buffer.setDataUserFree(m_stackBuffer, 0, BUFFER_STACK_SIZE);
    }
    m_parser = new tqPatchClassInstanceXmlParser();
    m_objectReader = new tqXmlObjectReader(m_parser, &m_names);
    if (m_objectReader != nullptr)
    {
        m_objectReader->setClassResolver(this);
    }
    // Makes the name "null" a known object at address 0, so linkImports resolves such a reference
    // at once instead of leaving it pending.
    m_names.insert("null", 0);
    // Classes of the file are registered in this front registry, with the caller's registry
    // chained behind it. The two registrations below are the forms for class version 1; readHeader
    // registers others for later versions.
    m_registry = new tqChainedClassNameRegistry(registry);
    if (m_registry != nullptr)
    {
        m_registry->registerClass(&tqXmlClassClassWithVtable, "tqClass");
        m_registry->registerClass(&tqXmlClassEnumClass, "tqClassEnum");
    }
}

tqXmlPackfileReader::Load::~Load()
{
    clearRelocations();
    for (tqStringMap::Iterator it = m_namePool.getIterator(); m_namePool.isValid(it);
         it = m_namePool.getNext(it))
    {
        // The keys are the copies that pool made. m_names and m_pendingReferences hold the same
        // pointers without owning them, so neither may be searched after this loop.
        m_memory.deallocate(const_cast<char*>(m_namePool.getKey(it)));
    }
    if (m_topLevelName != nullptr)
    {
        m_memory.deallocate(m_topLevelName);
    }
    if (m_registry != nullptr)
    {
        m_registry->removeReference();
    }
    if (m_objectReader != nullptr)
    {
        m_objectReader->removeReference();
    }
    if (m_parser != nullptr)
    {
        m_parser->removeReference();
    }
    // The array has to let go of the stack memory before the stack block is released below.
    m_buffer.clearAndDeallocate();
    if (m_stackBuffer != nullptr)
    {
        m_memory.deallocateStack(m_stackBuffer);
    }
}

// Gives one lasting copy per distinct name. Attribute text goes away with its node and import
// names with the relocations of their object, while the name maps need their keys until the load
// ends. Null comes back for a null name or when memory runs out, so callers have to tell the two
// apart.
const char* tqXmlPackfileReader::Load::pool(const char* name)
{
    if (name == nullptr)
    {
        return nullptr;
    }
    const tqInt32 slot = m_namePool.findKey(name);
    if (slot < m_namePool.getCapacity())
    {
        return m_namePool.getKey(slot);
    }
    char* copy = tqCharString::strDup(name);
    if (copy != nullptr)
    {
        m_namePool.insert(copy, 0);
        // The insertion is confirmed by looking the key up. A copy that did not get into the map
        // would have no owner, so it is released here.
        if (!hasKey(m_namePool, copy))
        {
            m_memory.deallocate(copy);
            return nullptr;
        }
    }
    return copy;
}

// For text that must outlive the load, such as export names, import names and section tags: the
// packfile data takes ownership. A failure is noted in m_lostEntry, so callers may skip the entry
// and go on, and the load still fails at the end.
char* tqXmlPackfileReader::Load::copyForData(const char* text)
{
    char* copy = tqCharString::strDup(text);
    if (copy == nullptr || m_owner.m_packfileData->addAllocation(copy) != TQ_SUCCESS)
    {
        m_memory.deallocate(copy);
        m_lostEntry = true;
        return nullptr;
    }
    return copy;
}

void tqXmlPackfileReader::Load::keepKey(const tqStringMap& map, const char* key)
{
    if (!hasKey(map, key))
    {
        m_lostEntry = true; // the map could not grow
    }
}

tqResult tqXmlPackfileReader::Load::checkNothingLost()
{
    // Running out of memory while storing an entry does not stop the reading at that point. This
    // gathers the signs from all the containers involved, so that a load with missing entries is
    // reported as failed.
    if (m_lostEntry || m_parser->ranOutOfMemory() || !m_relocations.isComplete() ||
        !m_owner.m_tracker->isComplete() || !m_owner.m_packfileData->isComplete())
    {
        TQ_ERROR(ERROR_OUT_OF_MEMORY, TQ_LOAD_FILE, __LINE__, "Out of memory while loading the packfile.");
        return TQ_FAILURE;
    }
    return TQ_SUCCESS;
}

// The relocations describe one object at a time. readObject clears them before reading the next
// object and again after linking it, so nothing may keep pointers into them.
void tqXmlPackfileReader::Load::clearRelocations()
{
    m_relocations.m_local.clear();
    m_relocations.m_global.clear();
    m_relocations.m_virtual.clear();
    m_relocations.m_imports.clear();
    m_relocations.clearImportNamePool();
}

tqResult tqXmlPackfileReader::Load::run()
{
    if (m_parser == nullptr || m_objectReader == nullptr || m_registry == nullptr)
    {
        TQ_ERROR(ERROR_OUT_OF_MEMORY, TQ_LOAD_FILE, __LINE__, "Out of memory while loading the packfile.");
        return TQ_FAILURE;
    }
    m_objectReader->beginStream(m_reader);
    tqResult result = TQ_SUCCESS;
    for (;;)
    {
        tqXmlParser::Node* node = nullptr;
        // The parser's failure is the end of the document, not an error.
        if (m_parser->nextNode(node, m_reader) != TQ_SUCCESS)
        {
            break;
        }
        if (node != nullptr && handleNode(node) != TQ_SUCCESS)
        {
            result = TQ_FAILURE;
            break;
        }
    }
    m_objectReader->endStream();
    if (result == TQ_SUCCESS)
    {
        // Only after every node was handled: a name still pending now will not appear any more,
        // and pointers can be checked only once their targets are known.
        finish();
    }
    // Has to come after finish, which makes copies and adds imports that can fail too.
    if (checkNothingLost() != TQ_SUCCESS)
    {
        result = TQ_FAILURE;
    }
    return result;
}

// Owns the node and deletes it at the end, except for an object element, which readObject either
// puts back into the parser or deletes itself.
tqResult tqXmlPackfileReader::Load::handleNode(tqXmlParser::Node* node)
{
    tqResult result = TQ_SUCCESS;
    switch (node->getType())
    {
    case tqXmlParser::START_ELEMENT:
    {
        auto* start = static_cast<tqXmlParser::StartElement*>(node);
        if (start->getName() == "tqobject")
        {
            // The first object closes the door for a header as well, so a file that starts with an
            // object is read as class version 1 throughout.
            m_headerOrObjectRead = true;
            return readObject(start); // takes the node
        }
        if (start->getName() == "tqpackfile")
        {
            if (m_headerOrObjectRead)
            {
                // Objects already read were laid out for another release than a late header names.
                TQ_ERROR(ERROR_MISPLACED_HEADER, TQ_LOAD_FILE, __LINE__,
                         "Packfile header after the first header or object.");
                result = TQ_FAILURE;
            }
            else
            {
                m_headerOrObjectRead = true;
                result = readHeader(*start);
            }
        }
        else if (start->getName() == "tqsection")
        {
            readSection(*start);
        }
        else
        {
            result = TQ_FAILURE;
        }
        break;
    }
    // End tags change no state: the current section and the patching switches hold until the next
    // section element.
    case tqXmlParser::END_ELEMENT:
        break;
    case tqXmlParser::CHARACTERS:
    {
        auto* text = static_cast<tqXmlParser::Characters*>(node);
        // Text between elements must come to nothing once canonicalized; anything left ends the
        // load.
        text->canonicalize("(),");
        if (text->getText().getLength() != 0)
        {
            result = TQ_FAILURE;
        }
        break;
    }
    default:
        TQ_ERROR(ERROR_UNHANDLED_TAG, TQ_LOAD_FILE, __LINE__, "Unhandled tag in XML");
        break;
    }
    delete node;
    return result;
}

tqResult tqXmlPackfileReader::Load::readHeader(const tqXmlParser::StartElement& header)
{
    const char* topLevel = header.getAttribute("toplevelobject", nullptr);
    if (m_topLevelName != nullptr)
    {
        m_memory.deallocate(m_topLevelName);
        m_topLevelName = nullptr;
    }
    if (topLevel != nullptr)
    {
        m_topLevelName = tqCharString::strDup(topLevel);
        keep(m_topLevelName != nullptr ? TQ_SUCCESS : TQ_FAILURE);
    }

    const char* classVersion = header.getAttribute("classversion", nullptr);
    // A missing attribute means version 1. The cast to unsigned lets the range check below catch
    // negative values too: -1 becomes 4294967295 and is refused like 0 and 7.
    m_classVersion = classVersion != nullptr ? tqUint32(tqCharString::atoi(classVersion, 0)) : 1;
    if (m_classVersion == 0 || m_classVersion > 6)
    {
        return TQ_FAILURE;
    }
    // Version 1 is taken as this release whatever the header says. From version 2 on the attribute
    // decides, with a default of its own.
    const char* version = "Tarqo-3.0.0";
    if (m_classVersion >= 2)
    {
        version = header.getAttribute("contentsversion", "Tarqo-3.1.0");
    }
    m_owner.setContentsVersion(version);

    // The class used to read a description has to match the form in which the file stored it:
    // versions 5 and 6 use the program's own class, 2 to 4 the form with defaults, and version 1
    // keeps what the constructor registered. The enum class changes only from version 5 on.
    if (m_classVersion >= 5)
    {
        m_registry->registerClass(tqGetClassOfClasses(), "tqClass");
        m_registry->registerClass(tqGetClassEnumClass(), "tqClassEnum");
    }
    else if (m_classVersion >= 2)
    {
        m_registry->registerClass(&tqXmlClassClassWithDefaults, "tqClass");
    }

    // A registry given by the caller is kept. Otherwise the one for the file's release is chained,
    // which needs the contents version set above.
    if (!m_registryGiven)
    {
        m_registry->setNextRegistry(tqVersionUtil::getReleaseClassNameRegistry(m_owner.getContentsVersion()));
    }
    return TQ_SUCCESS;
}

void tqXmlPackfileReader::Load::readSection(const tqXmlParser::StartElement& section)
{
    const char* tag = section.getAttribute("name", "__data__");
    // For other releases the parser keeps the disable count of 1 it was built with, and drops
    // nothing.
    if (needsPatching(m_owner.getContentsVersion()))
    {
        // Patching is on exactly inside a types section, whatever the order and number of sections.
        const tqBool types = equals(tag, "__types__");
        m_parser->setInTypes(types);
        m_parser->setDisableCount(types ? 0 : 1);
    }
    tqUlong index = 0;
    // A tag seen before gets its old index back, so sections that share a tag count as one.
    if (m_owner.m_sectionIndex.get(tag, &index) != TQ_SUCCESS)
    {
        const char* copy = copyForData(tag);
        if (copy == nullptr)
        {
            // No section has index -1, so objects that follow cannot become the top level object.
            m_currentSection = -1;
            return;
        }
        // Taken before the push, so the index is the tag's position in m_sectionTags. Both
        // containers share one copy of the tag, owned by the packfile data.
        index = tqUlong(m_owner.m_sectionTags.getSize());
        keep(m_owner.m_sectionTags.tryPushBack(copy));
        m_owner.m_sectionIndex.insert(copy, index);
        keepKey(m_owner.m_sectionIndex, copy);
    }
    m_currentSection = int(index);
}

// Reads one object into m_buffer and gives it a lasting address: a block of its own or, for a
// description of a class that is already known, that class. Its class has to be registered or
// described earlier in the file, because the lookup comes before the element is read.
tqResult tqXmlPackfileReader::Load::readObject(tqXmlParser::StartElement* start)
{
    const char* className = start->getAttribute("class", nullptr);
    const char* nameAttribute = start->getAttribute("name", nullptr);
    const char* objectName = pool(nameAttribute);
    keep(objectName != nullptr || nameAttribute == nullptr ? TQ_SUCCESS : TQ_FAILURE);
    const tqClass* klass = findOrRegisterClass(className);
    if (klass == nullptr)
    {
        TQ_ERROR(ERROR_UNKNOWN_CLASS, TQ_LOAD_FILE, __LINE__,
                 "Class '" << (className != nullptr ? className : "(none)") << "' of object '"
                           << (objectName != nullptr ? objectName : "(unnamed)")
                           << "' is neither registered nor described in the file.");
        delete start;
        return TQ_FAILURE;
    }
    const char* exportAttribute = start->getAttribute("export", nullptr);
    // Attributes are copied while the element still belongs to this method; after putBack it is
    // the parser's.
    const char* exportName = exportAttribute != nullptr ? copyForData(exportAttribute) : nullptr;

    // The object reader expects to read the element from its start tag on, so the tag goes back.
    // This also takes back the level the patching parser counted for it.
    m_parser->putBack(start);
    m_buffer.clear();
    clearRelocations();
    if (m_objectReader->readObjectElement(m_reader, m_buffer, *klass, m_relocations) != TQ_SUCCESS)
    {
        return TQ_FAILURE;
    }

    const tqBool isDescription = equals(klass->getName(), "tqClass");
    const tqClass* standIn = isDescription ? findStandIn() : nullptr;
    void* object = const_cast<tqClass*>(standIn);
    char* block = nullptr;
    if (standIn == nullptr)
    {
        block = placeObject(*klass);
        if (block == nullptr)
        {
            return TQ_FAILURE;
        }
        object = block;
    }

    if (exportName != nullptr)
    {
        m_owner.m_packfileData->addExport(exportName, object);
    }
    // The name is entered before the object's own imports are linked, so a pointer from the object
    // to itself is found directly.
    if (objectName != nullptr)
    {
        nameObject(objectName, object);
    }
    if (block != nullptr)
    {
        if (m_relocations.m_virtual.getSize() > 0)
        {
            const tqRelocationInfo::Virtual& v = m_relocations.m_virtual[0];
            m_owner.m_tracker->addFinish(block + v.m_fromOffset, v.m_toClassName);
        }
        linkImports(block);
    }
    fileObject(*klass, object, block, objectName);
    clearRelocations();
    return TQ_SUCCESS;
}

const tqClass* tqXmlPackfileReader::Load::findStandIn()
{
    // A buffer shorter than a tqClass cannot be read as one, and its name is not looked at.
    if (m_buffer.getSize() < int(sizeof(tqClass)))
    {
        return nullptr;
    }
    // The name can be read only once the pointers inside the buffer are set. They lead into
    // m_buffer itself, so placeObject applies the relocations again to its copy.
    m_relocations.applyLocalAndGlobal(m_buffer.begin());
    const tqClass* described =
        findOrRegisterClass(reinterpret_cast<const tqClass*>(m_buffer.begin())->m_name);
    if (described != nullptr && !contains(m_storedClasses, described))
    {
        keep(m_standIns.insert(tqUlong(described), 0));
    }
    return described;
}

char* tqXmlPackfileReader::Load::placeObject(const tqClass& klass)
{
    char* block = static_cast<char*>(m_memory.allocate(m_buffer.getSize(), TQ_MEMORY_CLASS_EXPORT));
    // Once addAllocation succeeds the packfile data owns the block; until then it has to be
    // released here.
    if (block == nullptr || m_owner.m_packfileData->addAllocation(block) != TQ_SUCCESS)
    {
        m_memory.deallocate(block);
        TQ_ERROR(ERROR_OUT_OF_MEMORY, TQ_LOAD_FILE, __LINE__, "Out of memory while loading the packfile.");
        return nullptr;
    }
    std::memcpy(block, m_buffer.begin(), size_t(m_buffer.getSize()));
    m_relocations.applyLocalAndGlobal(block);
    if (equals(klass.getName(), "tqClass"))
    {
        keep(m_storedClasses.insert(tqUlong(block), 0));
    }
    else if (equals(klass.getName(), "tqClassEnum"))
    {
        keep(m_storedEnums.insert(tqUlong(block), 0));
    }
    return block;
}

void tqXmlPackfileReader::Load::nameObject(const char* objectName, void* object)
{
    m_names.insert(objectName, tqUlong(object));
    keepKey(m_names, objectName);
    const tqInt32 slot = m_pendingReferences.findKey(objectName);
    if (slot < m_pendingReferences.getCapacity())
    {
        // The stored value is the head of a chain of locations, all of which now get the object's
        // address. Removing the entry leaves finish with just the names that never appeared.
        m_owner.m_tracker->resolvePendingLocations(object, tqInt32(m_pendingReferences.getValue(slot)));
        m_pendingReferences.remove(slot);
    }
}

void tqXmlPackfileReader::Load::fileObject(const tqClass& klass, void* object, char* block,
                                           const char* objectName)
{
    if (equals(klass.getName(), "tqClass"))
    {
        const char* described = block != nullptr ? reinterpret_cast<const tqClass*>(block)->m_name : nullptr;
        if (described != nullptr)
        {
            // The description stays unprepared until findOrRegisterClass is asked for its name, so
            // the classes it refers to can come later in the file. The key is the name inside the
            // block and lives as long as the block.
            m_pendingClasses.insert(described, tqUlong(block));
            keepKey(m_pendingClasses, described);
        }
        return;
    }
    if (equals(klass.getName(), "tqClassMember") || equals(klass.getName(), "tqClassEnum") ||
        equals(klass.getName(), "tqClassEnumItem"))
    {
        // Kept apart from the data objects: finish does not walk these, but getTargetClass can
        // still tell what a pointer to one of them leads to.
        keep(m_metadataObjects.insert(object, &klass));
        return;
    }
    keep(m_owner.m_loadedObjects.tryPushBack(tqVariant(object, &klass)));
    keep(m_objectClasses.insert(object, &klass));
    tqXmlPackfileUpdateTracker& tracker = *m_owner.m_tracker;
    // The first match in the section with index 0 wins. With a name in the header only the object
    // of that name will do; without one, versions 1 to 5 take the first data object, and version 6
    // gets no top level object.
    if (m_currentSection == 0 && tracker.getTopLevelObject() == nullptr)
    {
        const tqBool named = m_topLevelName != nullptr;
        if ((named && equals(objectName, m_topLevelName)) || (!named && m_classVersion < 6))
        {
            tracker.setTopLevelObject(object, klass.getName());
        }
    }
}

void tqXmlPackfileReader::Load::linkImports(char* object)
{
    tqXmlPackfileUpdateTracker& tracker = *m_owner.m_tracker;
    tqPointerMultiMap& pointers = tracker.getPointers();
    for (const tqRelocationInfo::Import& import : m_relocations.m_imports)
    {
        char* location = object + import.m_fromOffset;
        tqUlong target = 0;
        if (m_names.get(import.m_identifier, &target) == TQ_SUCCESS)
        {
            tracker.objectPointedBy(reinterpret_cast<void*>(target), location);
            continue;
        }
        // A name not seen yet: the location goes to the front of the name's pending chain.
        const char* name = pool(import.m_identifier);
        if (name == nullptr)
        {
            m_lostEntry = true;
            continue;
        }
        // Chains run through the tracker's entries, newest first, and end at -1. If the first
        // location waiting for a name becomes entry 7, it is stored with next -1; a second one as
        // entry 8 gets next 7, and the map then holds 8 for that name.
        tqUlong first = 0;
        const tqInt32 next = m_pendingReferences.get(name, &first) == TQ_SUCCESS ? tqInt32(first) : -1;
        const tqInt32 entry = pointers.addUnkeyed(tqUlong(location), next);
        if (entry < 0)
        {
            m_lostEntry = true;
            continue;
        }
        m_pendingReferences.insert(name, tqUlong(entry));
        keepKey(m_pendingReferences, name);
    }
}

void tqXmlPackfileReader::Load::finish()
{
    tqPointerMultiMap& pointers = m_owner.m_tracker->getPointers();
    for (tqStringMap::Iterator it = m_pendingReferences.getIterator(); m_pendingReferences.isValid(it);
         it = m_pendingReferences.getNext(it))
    {
        const char* name = m_pendingReferences.getKey(it);
        if (name[0] != '@')
        {
            continue; // a name that never appeared: its pointers stay null
        }
        // The text after '@' is the import's name: a pending "@foo" adds an import "foo" for each
        // location in its chain. If the copy fails, m_lostEntry is already set and the load will
        // fail.
        const char* importName = copyForData(name + 1);
        if (importName == nullptr)
        {
            continue;
        }
        for (tqInt32 i = tqInt32(m_pendingReferences.getValue(it)); pointers.isValidIndex(i);
             i = pointers.getNext(i))
        {
            m_owner.m_packfileData->addImport(importName, reinterpret_cast<void**>(pointers.getValue(i)));
        }
    }
    // Comes after all names are settled, since both checks look at where a pointer finally leads.
    // Pointers waiting for an import are still null and are passed over.
    for (const tqVariant& loaded : m_owner.m_loadedObjects)
    {
        resolveVariantClasses(*loaded.getClass(), static_cast<char*>(loaded.getObject()),
                              loaded.getClass()->getObjectSize(), 0, true);
    }
}

const tqClass* tqXmlPackfileReader::Load::findOrRegisterClass(const char* className)
{
    if (className == nullptr)
    {
        return nullptr;
    }
    // The registry comes first, so a class the program or the release registry knows takes
    // precedence over a description in the file.
    const tqClass* known = m_registry->getClassByName(className);
    if (known != nullptr)
    {
        return known;
    }
    const tqInt32 slot = m_pendingClasses.findKey(className);
    if (slot >= m_pendingClasses.getCapacity())
    {
        return nullptr;
    }
    tqClass* description = reinterpret_cast<tqClass*>(m_pendingClasses.getValue(slot));
    // Taken out before it is prepared, so a description that fails is not tried again and its name
    // is unknown from then on.
    m_pendingClasses.remove(slot);
    if (prepareStoredClass(*description) != TQ_SUCCESS)
    {
        return nullptr;
    }
    applyClassFixups(*description);
    m_registry->registerClass(description, description->m_name);
    m_registered.insert(tqUlong(description), 0);
    return description;
}

// The order matters: the check comes first because the later steps follow pointers and counts it
// has verified, then the upgrade, then the clearing of references, then the layout, and last the
// fit, which needs the sizes and offsets the layout computed.
tqResult tqXmlPackfileReader::Load::prepareStoredClass(tqClass& klass)
{
    tqStoredClassCheck check(m_storedClasses, m_storedEnums, m_standIns);
    tqArray<tqClass*> stored;
    tqArray<tqClass*> trusted;
    if (check.check(&klass, stored, trusted) != TQ_SUCCESS)
    {
        return TQ_FAILURE;
    }
    // The program's descriptors are in the current conventions and laid out already: neither the
    // upgrade nor the layout may touch them.
    tqArray<LayoutSnapshot> snapshots;
    for (tqClass* t : trusted)
    {
        const tqUint64 bits = m_owner.m_updatedClasses.getWithDefault(tqUlong(t), 0);
        // The bits are added to those already there, so passes recorded earlier are kept.
        m_owner.m_updatedClasses.insert(tqUlong(t), bits | ALL_UPGRADE_PASSES);
        m_laidOut.insert(tqUlong(t), 0);
        // The parents are saved too, since the layout goes up the chain. All snapshots are taken
        // before the layout runs, so a parent shared by two descriptors is merely saved twice with
        // the same values.
        for (tqClass* a = t; a != nullptr; a = const_cast<tqClass*>(a->m_parent))
        {
            takeSnapshot(a, snapshots);
        }
    }
    tqClassMetadataUpgrade::upgradeClass(&klass, m_owner.m_updatedClasses, int(m_classVersion));
    for (tqClass* s : stored)
    {
        tqStoredClassCheck::clearReferences(*s);
    }
    const tqStructureLayout layout;
    const tqResult laidOut = layout.computeMemberOffsetsOnce(klass, m_laidOut);
    // The engine lays out a class's whole parent chain; a program descriptor whose C++ layout the engine
    // would give differently keeps its own, and the class built on it is refused.
    if (restoreSnapshots(snapshots) || laidOut != TQ_SUCCESS)
    {
        return TQ_FAILURE;
    }
    return checkMembersFit(stored);
}

tqResult tqXmlPackfileReader::Load::checkMembersFit(const tqArray<tqClass*>& stored)
{
    for (const tqClass* s : stored)
    {
        for (int i = 0; i < s->getNumDeclaredMembers(); i++)
        {
            const tqClassMember& m = s->getDeclaredMember(i);
            // A variant member with a C array size of 3 is laid out with room for one element, so
            // elementsInside gives 1 where 3 are claimed, and the class is refused. Without this,
            // code that trusts the count would run past the object.
            if (elementsInside(m, s->getObjectSize()) < fixedCount(m))
            {
                TQ_ERROR(ERROR_MEMBER_OUTSIDE_OBJECT, TQ_LOAD_FILE, __LINE__,
                         "Member '" << m.getName() << "' of class '" << s->getName()
                                    << "' that the file describes has " << fixedCount(m)
                                    << " elements where its objects have room for "
                                    << elementsInside(m, s->getObjectSize()) << "; the class is not used.");
                return TQ_FAILURE;
            }
        }
    }
    return TQ_SUCCESS;
}

void tqXmlPackfileReader::Load::applyClassFixups(tqClass& klass)
{
    struct Fixup
    {
        const char* m_className;
        const char* m_memberName;
    };
    static const Fixup fixups[] = {{"tqxSparselyAnimatedEnum", "type"}, {"tqtAttributeDescription", "enum"}};
    for (const Fixup& f : fixups)
    {
        if (!equals(klass.m_name, f.m_className))
        {
            continue;
        }
        const int i = klass.getDeclaredMemberIndexByName(f.m_memberName);
        // Only a missing class is filled in; one that the description names itself is kept.
        if (i >= 0 && klass.m_declaredMembers[i].m_class == nullptr)
        {
            klass.m_declaredMembers[i].m_class = tqGetClassEnumClass();
        }
    }
}

const tqClass* tqXmlPackfileReader::Load::getClassOfObjectName(const char* objectName)
{
    tqUlong object = 0;
    // The name "null" is known with address 0 and leads to no class.
    if (objectName == nullptr || m_names.get(objectName, &object) != TQ_SUCCESS || object == 0)
    {
        return nullptr;
    }
    // The name may belong to any kind of object, so the cast alone proves nothing: isUsableClass
    // has to accept the address before a field is read.
    const tqClass* klass = reinterpret_cast<const tqClass*>(object);
    return isUsableClass(klass) ? klass : nullptr;
}

// Decides by address before it reads anything, as the pointer may lead to an object that is no
// class. A stored description counts only if its name leads back to this very address, which turns
// down a second description of a name that is already taken.
tqBool tqXmlPackfileReader::Load::isUsableClass(const tqClass* klass)
{
    if (klass == nullptr)
    {
        return false;
    }
    if (contains(m_standIns, klass) || contains(m_registered, klass))
    {
        return true;
    }
    // A description of the file is usable once it is checked and laid out, which its name triggers.
    return contains(m_storedClasses, klass) && findOrRegisterClass(klass->m_name) == klass;
}

// Finds what lies at an address from the records made while loading. Only start addresses of
// objects are recorded, so a pointer into the middle of a block gives null, just like an unknown
// one.
const tqClass* tqXmlPackfileReader::Load::getTargetClass(const void* object)
{
    if (const tqClass* klass = m_objectClasses.get(object))
    {
        return klass;
    }
    if (const tqClass* klass = m_metadataObjects.get(object))
    {
        return klass;
    }
    const tqClass* description = static_cast<const tqClass*>(object);
    if ((contains(m_standIns, object) || contains(m_storedClasses, object)) && isUsableClass(description))
    {
        return tqGetClassOfClasses();
    }
    return nullptr;
}

void tqXmlPackfileReader::Load::checkPointer(const tqClass& declared, void** location)
{
    void* target = *location;
    if (target == nullptr)
    {
        return;
    }
    // The target's class comes from the load's own records and not from the object's contents. An
    // address without a record is treated like one of the wrong class, and the pointer is cleared.
    const tqClass* klass = getTargetClass(target);
    if (klass == nullptr || !declared.isSuperClass(*klass))
    {
        // Another kind of object than the member holds: whoever follows the pointer would misread it.
        m_owner.m_tracker->objectPointedBy(nullptr, location);
    }
}

void tqXmlPackfileReader::Load::resolveVariant(tqVariant& variant, tqBool fill)
{
    tqXmlPackfileUpdateTracker& tracker = *m_owner.m_tracker;
    // The object is looked up first because the test of the variant's class below depends on what
    // the object really is.
    const tqClass* objectClass = variant.m_object != nullptr ? getTargetClass(variant.m_object) : nullptr;
    if (variant.m_object != nullptr && objectClass == nullptr)
    {
        tracker.objectPointedBy(nullptr, &variant.m_object);
    }
    if (variant.m_class != nullptr &&
        (!isUsableClass(variant.m_class) ||
         (objectClass != nullptr && !variant.m_class->isSuperClass(*objectClass))))
    {
        // A name that leads to no class, or to a class the object is not of.
        tracker.objectPointedBy(nullptr, const_cast<tqClass**>(&variant.m_class));
    }
    // A class cleared just above counts as missing here, so a variant with a wrong class gets the
    // object's own class when filling is on.
    if (!fill || variant.m_object == nullptr || variant.m_class != nullptr)
    {
        return;
    }
    // Only data objects supply a class. A variant that holds a description or another metadata
    // object without a class ends in the warning.
    if (const tqClass* klass = m_objectClasses.get(variant.m_object))
    {
        variant.m_class = klass;
        return;
    }
    char address[32];
    tqCharString::snprintf(address, int(sizeof(address)), "%p", variant.m_object);
    TQ_WARN(WARNING_VARIANT_CLASS, TQ_LOAD_FILE, __LINE__,
            "Can not find class pointer for an object at 0x"
                << address << ".\n"
                << "You will have to set manually corresponding class pointer in the variant. Otherwise you "
                   "have to store metadata in the packfile.");
}

void tqXmlPackfileReader::Load::resolveVariantClasses(const tqClass& klass, char* object, tqInt64 blockSize,
                                                      int depth, tqBool fill)
{
    // The check for classes that embed themselves looks at structs held in place, so a class may
    // still have an array of its own type. This bound ends the descent in that case.
    if (depth > TQ_REFLECTION_MAX_NESTING)
    {
        return;
    }
    const int numMembers = klass.getNumMembers();
    for (int i = 0; i < numMembers; i++)
    {
        const tqClassMember& m = klass.getMember(i);
        // Whatever the description claims, the walk stays inside the block.
        const int n = elementsInside(m, blockSize);
        if (n != 0)
        {
            resolveMember(m, object + m.getOffset(), n, depth, fill);
        }
    }
}

void tqXmlPackfileReader::Load::resolveMember(const tqClassMember& m, char* at, int n, int depth, tqBool fill)
{
    const tqClass* memberClass = m.getClass();
    switch (m.getType())
    {
    case tqClassMember::TYPE_POINTER:
        // A pointer with the char subtype leads to text, not to an object with a recorded address,
        // and checkPointer would clear it.
        if (memberClass != nullptr && m.getSubType() != tqClassMember::TYPE_CHAR)
        {
            for (int j = 0; j < n; j++)
            {
                checkPointer(*memberClass, reinterpret_cast<void**>(at) + j);
            }
        }
        break;
    case tqClassMember::TYPE_VARIANT:
        for (int j = 0; j < n; j++)
        {
            resolveVariant(reinterpret_cast<tqVariant*>(at)[j], fill);
        }
        break;
    case tqClassMember::TYPE_STRUCT:
        if (memberClass != nullptr)
        {
            for (int j = 0; j < n; j++)
            {
                // Elements follow each other at the size of their class: with size 12 they start
                // at 0, 12 and 24. The nested walk gets that size as its block, so members are
                // measured against their own element and not the outer object.
                resolveVariantClasses(*memberClass, at + j * memberClass->getObjectSize(),
                                      memberClass->getObjectSize(), depth + 1, fill);
            }
        }
        break;
    case tqClassMember::TYPE_ARRAY:
    case tqClassMember::TYPE_SIMPLEARRAY:
        // Both array forms are read through the data pointer and size of tqSimpleArray. The count
        // n is not needed, because elementsInside allows one array header at most.
        resolveArrayElements(m, *reinterpret_cast<const tqSimpleArray*>(at), depth, fill);
        break;
    case tqClassMember::TYPE_HOMOGENEOUSARRAY:
        resolveHomogeneousElements(*reinterpret_cast<const tqHomogeneousArray*>(at), depth);
        break;
    default:
        break;
    }
}

void tqXmlPackfileReader::Load::resolveArrayElements(const tqClassMember& m, const tqSimpleArray& array,
                                                     int depth, tqBool fill)
{
    const tqClass* memberClass = m.getClass();
    char* data = static_cast<char*>(array.m_data);
    // Tested before the loop, because the size can be above 0 while the data pointer is null.
    if (data == nullptr)
    {
        return;
    }
    for (int j = 0; j < array.m_size; j++)
    {
        switch (m.getSubType())
        {
        case tqClassMember::TYPE_VARIANT:
            resolveVariant(reinterpret_cast<tqVariant*>(data)[j], fill);
            break;
        case tqClassMember::TYPE_POINTER:
            if (memberClass != nullptr)
            {
                checkPointer(*memberClass, reinterpret_cast<void**>(data) + j);
            }
            break;
        case tqClassMember::TYPE_STRUCT:
            if (memberClass != nullptr)
            {
                // The index is widened before the multiplication: element 100000 of a class of
                // 65536 bytes starts at 6553600000, which does not fit in 32 bits.
                resolveVariantClasses(*memberClass, data + tqInt64(j) * memberClass->getObjectSize(),
                                      memberClass->getObjectSize(), depth + 1, fill);
            }
            break;
        default:
            break;
        }
    }
}

void tqXmlPackfileReader::Load::resolveHomogeneousElements(const tqHomogeneousArray& array, int depth)
{
    // Variants of the elements get no classes filled in; their pointers are held to their class.
    if (array.m_class == nullptr || array.m_data == nullptr)
    {
        return;
    }
    for (int j = 0; j < array.m_size; j++)
    {
        // The false is passed on through nested structs and arrays, so a variant at any level
        // below an element is checked but gets no class.
        resolveVariantClasses(*array.m_class,
                              static_cast<char*>(array.m_data) + tqInt64(j) * array.m_class->getObjectSize(),
                              array.m_class->getObjectSize(), depth + 1, false);
    }
}
