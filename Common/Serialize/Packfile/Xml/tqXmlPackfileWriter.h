#pragma once
// Writes an XML packfile: one tqpackfile document whose tqsection elements hold the pending objects as
// tqobject elements, each object after the objects it points to (as far as the pointers stay in its
// section and are not cyclic), objects referring to each other by name.

#include "Common/Base/Container/PointerMap/tqPtrHashMap.h"
#include "Common/Serialize/Packfile/tqPackfileWriter.h"
#include "Common/Serialize/Serialize/Xml/tqXmlObjectWriter.h"

class tqXmlPackfileWriter : public tqPackfileWriter
{
public:
    enum
    {
        CLASS_VERSION = 6
    };

    // Section "__types__" first, for the descriptor records; "__data__" follows at setContents.
    tqXmlPackfileWriter();

    // Writes the document at the writer's position. Class descriptors give the object sizes and member
    // offsets of the options' layout rules. TQ_FAILURE when the writer failed on the way or the rules are
    // not ones the layouts know. The dependency lists are used up as objects are written, so a second
    // save may order objects otherwise.
    tqResult save(tqStreamWriter* writer, const Options& options) override;

private:
    // The phases of a save: the document start, then each section with its objects in dependency order.
    struct SaveContext;
    void numberNothingInTypes(SaveContext& ctx, int typesIndex);
    void writeDocumentStart(SaveContext& ctx);
    void writeSection(SaveContext& ctx, int section);
    void stepDependencies(SaveContext& ctx, int section);
    void writePendingObject(SaveContext& ctx, const PendingWrite& pending);
};

// Names objects for the XML packfile writer: "null" for what is not written, "@" and the import name for
// imports, and "#" with a number of at least four digits, numbered in the order names are first asked
// for, for everything else.
class PackfileNameFromAddress : public tqXmlObjectWriter::NameFromAddress
{
public:
    PackfileNameFromAddress(const tqPtrHashMap& pendingIndex, const tqPtrHashMap& replaced,
                            const tqPtrMap<const void*, const char*>& imports);

    int nameFromAddress(const void* address, char* buffer, int bufferSize) override;

    // Enters an address with number 0: it is then named "null" but takes up a number.
    void addUnnumbered(const void* address);
    // Names alias as original: a descriptor copy written in an object's place points at copies of what
    // the object points at.
    void addAlias(const void* alias, const void* original);
    // False once a number or an alias could not be recorded for want of memory: names written since
    // may be wrong.
    tqBool isComplete() const { return !m_lost; }

protected:
    const tqPtrHashMap& m_pendingIndex;
    const tqPtrHashMap& m_replaced;
    const tqPtrMap<const void*, const char*>& m_imports;
    tqPtrHashMap m_numbers;
    tqPtrHashMap m_aliases;
    tqBool m_lost = false;
};
