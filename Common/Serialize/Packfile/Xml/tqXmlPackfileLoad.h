#pragma once
// The state of one XML packfile load: the reusable object buffer, the parser, names and pending
// references, class descriptions of the file, and the registry chain through which classes are found.

#include "Common/Base/Container/PointerMap/tqPtrHashMap.h"
#include "Common/Base/Container/PointerMap/tqPtrMap.h"
#include "Common/Base/Container/StringMap/tqStringMap.h"
#include "Common/Serialize/Packfile/Xml/tqXmlPackfileReader.h"
#include "Common/Serialize/Serialize/Xml/tqXmlObjectReader.h"
#include "Common/Serialize/Util/tqRelocationInfo.h"

class tqChainedClassNameRegistry;
class tqClassMember;
class tqPatchClassInstanceXmlParser;
class tqThreadMemory;
class tqVariant;
struct tqHomogeneousArray;
struct tqSimpleArray;

struct tqXmlPackfileReader::Load : public tqXmlObjectReader::ClassResolver
{
    enum
    {
        BUFFER_STACK_SIZE = 16384
    };

    Load(tqXmlPackfileReader& owner, tqStreamReader* reader, const tqClassNameRegistry* registry);
    ~Load() override;

    tqResult run();

    const tqClass* getClassOfObjectName(const char* objectName) override;

private:
    tqResult handleNode(tqXmlParser::Node* node);
    tqResult readHeader(const tqXmlParser::StartElement& header);
    void readSection(const tqXmlParser::StartElement& section);
    tqResult readObject(tqXmlParser::StartElement* start);
    // The program's own descriptor of the class that the description just read describes, which then
    // stands for it (the description is dropped); null when the program has none.
    const tqClass* findStandIn();
    // The object just read in a block of its own that the packfile data owns, its fixups applied; null,
    // with a report, without memory for it.
    char* placeObject(const tqClass& klass);
    // Enters the object under its name and points the locations waiting for the name at it.
    void nameObject(const char* objectName, void* object);
    // Files the object by what it is: a description of the file (block, null for a stand-in), a metadata
    // record, or a loaded object, which may be the top-level one.
    void fileObject(const tqClass& klass, void* object, char* block, const char* objectName);
    void linkImports(char* object);
    void finish();

    // The class of a name: the registry chain, else a description of the file, checked, brought to
    // the current metadata conventions, laid out for this host and registered. Null when neither knows
    // it or the description cannot be used.
    const tqClass* findOrRegisterClass(const char* className);
    tqResult prepareStoredClass(tqClass& klass);
    // Refuses, with a report, a laid-out description whose member names elements past its objects.
    tqResult checkMembersFit(const tqArray<tqClass*>& stored);
    static void applyClassFixups(tqClass& klass);

    // Variant classes left open are taken from the objects they point at. The same walk cuts what a
    // file may name but the program cannot use: pointers to objects of another class than the member
    // declares, and classes that are no usable class.
    // fill: variants without class get their object's (not for the elements of homogeneous arrays).
    // blockSize: the bytes at object that the walk may read, the size of klass's objects.
    void resolveVariantClasses(const tqClass& klass, char* object, tqInt64 blockSize, int depth, tqBool fill);
    // The n elements of member m at at that lie inside the block.
    void resolveMember(const tqClassMember& m, char* at, int n, int depth, tqBool fill);
    void resolveArrayElements(const tqClassMember& m, const tqSimpleArray& array, int depth, tqBool fill);
    void resolveHomogeneousElements(const tqHomogeneousArray& array, int depth);
    void resolveVariant(tqVariant& variant, tqBool fill);
    void checkPointer(const tqClass& declared, void** location);
    tqBool isUsableClass(const tqClass* klass);
    // The class of a loaded object as a pointer target, or null when it is none the program can use.
    const tqClass* getTargetClass(const void* object);

    void keep(tqResult stored)
    {
        if (stored != TQ_SUCCESS)
        {
            m_lostEntry = true;
        }
    }
    void keepKey(const tqStringMap& map, const char* key);
    tqResult checkNothingLost();

    const char* pool(const char* name);
    char* copyForData(const char* text);
    void clearRelocations();

    tqXmlPackfileReader& m_owner;
    tqStreamReader* m_reader;
    tqThreadMemory& m_memory;
    char* m_stackBuffer;
    tqArray<char> m_buffer;
    tqPatchClassInstanceXmlParser* m_parser;
    tqXmlObjectReader* m_objectReader;
    tqChainedClassNameRegistry* m_registry;
    tqBool m_registryGiven;
    tqRelocationInfo m_relocations;

    tqStringMap m_namePool;          // one owned copy of each name
    tqStringMap m_pendingClasses;    // described class name -> description read from the file
    tqStringMap m_pendingReferences; // object name not seen yet -> first entry of its location chain
    tqStringMap m_names;             // object name -> object
    tqPtrMap<const void*, const tqClass*> m_objectClasses;   // object -> class (never null)
    tqPtrMap<const void*, const tqClass*> m_metadataObjects; // member, enum and enum item records -> class
    tqPtrHashMap m_laidOut;                                  // the layout's done set
    tqPtrHashMap m_storedClasses;                            // descriptions read from the file
    tqPtrHashMap m_storedEnums;                              // enum objects read from the file
    tqPtrHashMap m_standIns;   // the program's descriptors that stand for descriptions
    tqPtrHashMap m_registered; // descriptions of the file in use as classes

    tqUint32 m_classVersion;
    char* m_topLevelName;
    int m_currentSection;
    // The header chooses the release whose descriptions lay out every object, so it comes once and
    // before the first object.
    tqBool m_headerOrObjectRead = false;
    // Something the load needs could not be kept for want of memory: the load fails at its end.
    tqBool m_lostEntry = false;
};
