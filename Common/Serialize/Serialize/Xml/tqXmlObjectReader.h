#pragma once
// Turns one tqobject element of an XML packfile into the bytes of an object in the layout its class
// descriptor gives, appended to a growing buffer, with the relocations the caller must apply: local
// fixups for data placed after the object in the same buffer (strings, array storage, embedded class
// descriptions), import fixups for pointers written as object names, and one virtual fixup naming the
// object's class. Names are not resolved here; the packfile reader does that.
//
// Every piece starts at the buffer's current size and is padded to 16 bytes with zeros; space is zeroed
// before values are written, so members without a value stay zero. Arrays in the result never own their
// storage (the not-owned bit is set): it belongs to whoever owns the buffer's final copy.
//
// The text is outside input. Counts are checked against the input left and computed in 64 bits before
// anything is allocated, every value is written only inside its own object, nesting is bounded, and a
// failure inside an embedded struct or array element fails the whole object.

#include "Common/Base/Container/Array/tqArray.h"
#include "Common/Base/Memory/tqMemoryClasses.h"
#include "Common/Serialize/Serialize/Xml/tqXmlParser.h"
#include "Common/Serialize/Serialize/tqObjectReader.h"

class tqClass;
class tqRelocationInfo;
class tqStringMap;

class tqXmlObjectReader : public tqObjectReader
{
public:
    TQ_DECLARE_CLASS_ALLOCATOR(TQ_MEMORY_CLASS_SERIALIZE);

    // Gives the element class of a homogeneous array that names it by object name. The packfile reader
    // implements it so that class descriptions from the file are checked and laid out before use.
    class ClassResolver
    {
    public:
        virtual ~ClassResolver() {}
        // The class the named object stands for, or null when the name is no usable class.
        virtual const tqClass* getClassOfObjectName(const char* objectName) = 0;
    };

    // Nested objects deeper than this fail the object instead of exhausting the stack.
    static const int MAX_NESTING = 64;

    // parser may be null: the reader then makes its own. The parser gets a reference. The name map
    // (object name -> object, borrowed, may be null) finds the class of a homogeneous array named by
    // text when no resolver is set.
    tqXmlObjectReader(tqXmlParser* parser, const tqStringMap* nameToObject);
    ~tqXmlObjectReader() override;

    void setClassResolver(ClassResolver* resolver) { m_resolver = resolver; }
    ClassResolver* getClassResolver() const { return m_resolver; }
    const tqStringMap* getNameMap() const { return m_nameToObject; }
    tqXmlParser* getParser() const { return m_parser; }

    int readObject(tqStreamReader* reader, void* destination, int destinationSize, const tqClass& klass,
                   tqRelocationInfo& relocations) override;
    // Skips whitespace, checks "<![CDATA[", decodes Base64 until byteCount bytes are produced, consumes
    // the padding and checks "]]>".
    tqResult readRaw(tqStreamReader* reader, void* destination, int byteCount) override;

    // Reads the element whose start tag is the parser's next node into the buffer, at its current size.
    tqResult readObjectElement(tqStreamReader* reader, tqArray<char>& buffer, const tqClass& klass,
                               tqRelocationInfo& relocations);

    // Reads member elements up to the end tag of start into the object of class klass at objectOffset.
    tqResult readMembers(const tqClass& klass, int objectOffset, tqArray<char>& buffer,
                         const tqXmlParser::StartElement& start, tqStreamReader* reader,
                         tqRelocationInfo& relocations);

    // Finds the end of a seekable stream once, for every object read from it until endStream. Without it
    // each object finds the end anew. Call between nodes only (seeking drops a buffered reader's mark).
    void beginStream(tqStreamReader* reader);
    void endStream();
    // Bytes the stream holds after its current position, or -1 when it cannot tell.
    tqInt64 getBytesLeft(tqStreamReader* reader);

    struct Context;

private:
    static tqInt64 findStreamEnd(tqStreamReader* reader);

    tqXmlParser* m_parser;
    const tqStringMap* m_nameToObject;
    ClassResolver* m_resolver;
    const tqStreamReader* m_endReader; // the stream whose end beginStream found
    tqInt64 m_streamEnd;               // -1: unknown
};
