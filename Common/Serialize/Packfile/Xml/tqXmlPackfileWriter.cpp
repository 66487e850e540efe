/*
 * Writes the pending objects as an XML packfile, grouped into sections, with pointers expressed as
 * names. save builds one SaveContext, writes the document start and then goes through the
 * sections; within each, a stack-driven walk writes the objects that pointers lead to before the
 * object holding the pointers. PackfileNameFromAddress hands out numbers as addresses are first
 * asked for, so the order of naming calls decides the names in the file. Write failures do not
 * stop the output at once: Text remembers them, and save turns them into its result at the end.
 */
#include "Common/Serialize/Packfile/Xml/tqXmlPackfileWriter.h"

#include "Common/Base/Container/String/tqCharString.h"
#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Base/System/Error/tqError.h"
#include "Common/Base/tqReleaseTag.h"
#include "Common/Base/System/Io/Writer/tqStreamWriter.h"
#include "Common/Serialize/Copier/tqClassOfClasses.h"
#include "Common/Serialize/Serialize/Platform/tqPlatformObjectWriter.h"
#include "Common/Serialize/Util/tqRelocationInfo.h"

namespace
{
const char* const REPORT_FILE = "Common/Serialize/Packfile/Xml/tqXmlPackfileWriter.cpp";

// Sends text to the stream and remembers trouble, so that callers can append a run of pieces
// without testing each one. m_ok covers every failure, m_lost only those from lack of memory,
// which save reports separately.
class Text
{
public:
    explicit Text(tqStreamWriter* writer) : m_writer(writer), m_ok(true) {}

    void append(const char* s)
    {
        // An empty string never reaches the stream; a write that takes fewer than n bytes counts
        // as failed.
        const int n = tqCharString::strLen(s);
        if (n > 0 && m_writer->write(s, n) < n)
        {
            m_ok = false;
        }
    }

    void appendEscaped(const char* s)
    {
        tqArray<char> escaped;
        // The escaped text gets a closing zero because append measures its argument with strLen.
        // If either step fails nothing of the string is written, and the loss makes the save fail.
        if (tqXmlObjectWriter::escape(s, tqCharString::strLen(s), escaped) != TQ_SUCCESS ||
            escaped.tryPushBack(0) != TQ_SUCCESS)
        {
            markLost();
            return;
        }
        append(escaped.begin());
    }

    void markFailed() { m_ok = false; }
    // A part of the document could not be put together for want of memory.
    void markLost()
    {
        m_ok = false;
        m_lost = true;
    }
    void noteFailure(tqResult stored)
    {
        if (stored != TQ_SUCCESS)
        {
            markLost();
        }
    }
    // The stream is asked as well, since the object writer writes to it directly, past append.
    tqBool isOk() const { return m_ok && m_writer->isOk(); }
    tqBool lostPart() const { return m_lost; }

private:
    tqStreamWriter* m_writer;
    tqBool m_ok;
    tqBool m_lost = false;
};

const int NAME_SIZE = 256;
} // namespace

PackfileNameFromAddress::PackfileNameFromAddress(const tqPtrHashMap& pendingIndex,
                                                 const tqPtrHashMap& replaced,
                                                 const tqPtrMap<const void*, const char*>& imports)
    : m_pendingIndex(pendingIndex), m_replaced(replaced), m_imports(imports)
{
}

void PackfileNameFromAddress::addUnnumbered(const void* address)
{
    // Zero marks an address that must be named "null". Real numbers start at 1, so the two cannot
    // be confused.
    if (m_numbers.insert(tqUlong(address), 0) != TQ_SUCCESS)
    {
        m_lost = true;
    }
}

void PackfileNameFromAddress::addAlias(const void* alias, const void* original)
{
    // An alias equal to its original would add nothing, and null is named without a lookup.
    if (alias != nullptr && alias != original)
    {
        if (m_aliases.insert(tqUlong(alias), tqUlong(original)) != TQ_SUCCESS)
        {
            m_lost = true;
        }
    }
}

// Turns an address into the name used in the file: "#" and a number for a pending object, "@" and
// the import's name for an import, and "null" for whatever will not be in the file. The first
// request for an object fixes its number and later requests repeat it, which is how a pointer and
// the element it refers to get the same name.
int PackfileNameFromAddress::nameFromAddress(const void* address, char* buffer, int bufferSize)
{
    tqUint64 original = 0;
    // Aliases are resolved before replacements, because an alias leads to an original address that
    // may itself have been replaced. The number is then stored under the final address, so all
    // addresses of one object share it.
    if (address != nullptr && m_aliases.get(tqUlong(address), &original) == TQ_SUCCESS)
    {
        address = reinterpret_cast<const void*>(tqUlong(original));
    }
    if (address != nullptr && m_replaced.get(tqUlong(address), &original) == TQ_SUCCESS)
    {
        address = reinterpret_cast<const void*>(tqUlong(original));
    }
    tqUint64 value = 0;
    if (address == nullptr || m_pendingIndex.get(tqUlong(address), &value) != TQ_SUCCESS)
    {
        return tqCharString::snprintf(buffer, bufferSize, "null");
    }
    // The map holds unsigned 64-bit values, so a negative index is recovered through the signed
    // type: a stored 0xFFFFFFFFFFFFFFFF becomes -1.
    const int index = int(tqInt64(value));
    if (index == tqPackfileWriter::INDEX_IMPORT)
    {
        const char* name = m_imports.get(address);
        if (name != nullptr)
        {
            return tqCharString::snprintf(buffer, bufferSize, "@%s", name);
        }
        return tqCharString::snprintf(buffer, bufferSize, "null");
    }
    if (index < 0)
    {
        return tqCharString::snprintf(buffer, bufferSize, "null");
    }
    tqUint64 number = 0;
    if (m_numbers.get(tqUlong(address), &number) != TQ_SUCCESS)
    {
        // Unnumbered entries count in the size too. With two of them in the map and nothing else,
        // the next object gets 3 and is named "#0003".
        number = tqUint64(m_numbers.getSize()) + 1;
        if (m_numbers.insert(tqUlong(address), number) != TQ_SUCCESS)
        {
            // The number is still used for this call, but a later request could not find it again,
            // so the names are no longer reliable and save must fail.
            m_lost = true;
        }
    }
    if (number == 0)
    {
        return tqCharString::snprintf(buffer, bufferSize, "null");
    }
    return tqCharString::snprintf(buffer, bufferSize, "#%04i", int(number));
}

tqXmlPackfileWriter::tqXmlPackfileWriter()
{
    // Makes the types section known before the caller adds sections of its own, and the lines
    // below send classes, members, enums and enum items to it.
    sectionTagToIndex(SECTION_TAG_TYPES);
    setSectionForClass(*tqGetClassOfClasses(), SECTION_TAG_TYPES);
    setSectionForClass(*tqGetClassMemberClass(), SECTION_TAG_TYPES);
    setSectionForClass(*tqGetClassEnumClass(), SECTION_TAG_TYPES);
    setSectionForClass(*tqGetClassEnumItemClass(), SECTION_TAG_TYPES);
}

namespace
{
// One pending object being written, whose dependencies are walked first.
struct DependencyFrame
{
    // Index into m_pendingWrites.
    tqInt32 m_index;
    tqInt32 m_cursor;      // entry of the dependency chain being followed, -1 at its end
    tqBool m_started;      // the chain walk has begun
    tqBool m_childPending; // the object at m_cursor has been handed on
};
// The descriptor to write in the place of klass: its copy laid out with the file's rules, whose pointers
// are named as those of klass.
const tqClass* describeInLayout(tqPlatformObjectWriter& layouts, PackfileNameFromAddress& names,
                                const tqClass* klass)
{
    // Null means no descriptor could be provided for the layout; the caller treats that as a lost
    // part. When klass itself comes back, its pointers already have the right addresses and no
    // aliases are needed.
    const tqClass* described = layouts.getTargetClass(*klass);
    if (described == nullptr || described == klass)
    {
        return described;
    }
    names.addAlias(described->getParent(), klass->getParent());
    // The smaller count keeps both getDeclaredMember calls in range should the two descriptors
    // differ in length.
    const int n = klass->getNumDeclaredMembers() < described->getNumDeclaredMembers()
                      ? klass->getNumDeclaredMembers()
                      : described->getNumDeclaredMembers();
    for (int i = 0; i < n; ++i)
    {
        // The copy may point at other copies, which are not pending objects and would be named
        // "null". Through the alias, a member class in the copy gets the name of the class that
        // klass's member points at.
        names.addAlias(described->getDeclaredMember(i).getClass(), klass->getDeclaredMember(i).getClass());
        names.addAlias(described->getDeclaredMember(i).getEnumClass(),
                       klass->getDeclaredMember(i).getEnumClass());
    }
    return described;
}
} // namespace

// What the phases of one save share.
struct tqXmlPackfileWriter::SaveContext
{
    SaveContext(tqStreamWriter* writer, const Options& options, const tqPtrHashMap& pendingIndex,
                const tqPtrHashMap& replaced, const tqPtrMap<const void*, const char*>& imports)
        : m_writer(writer), m_options(options), m_layouts(options.m_layoutRules),
          m_names(pendingIndex, replaced, imports), m_objectWriter(&m_names), m_out(writer)
    {
    }

    tqStreamWriter* m_writer;
    const Options& m_options;
    tqPlatformObjectWriter m_layouts; // gives class descriptors in the layout of the options' rules
    PackfileNameFromAddress m_names;
    // Holds the address of m_names, so it must not outlive it; being declared later, it is
    // destroyed first.
    tqXmlObjectWriter m_objectWriter;
    Text m_out;
    tqArray<tqBool> m_handled; // per pending object: written, or known to need no writing
    tqArray<DependencyFrame> m_stack;
    // One buffer for all phases: each naming call overwrites it, so a name must be used before the
    // next one is asked for.
    char m_name[NAME_SIZE];
};

tqResult tqXmlPackfileWriter::save(tqStreamWriter* writer, const Options& options)
{
    if (writer == nullptr || !tqStructureLayout::isSupported(options.m_layoutRules))
    {
        return TQ_FAILURE;
    }
    if (checkNothingLost() != TQ_SUCCESS)
    {
        return TQ_FAILURE;
    }
    reportUnregistered();
    SaveContext ctx(writer, options, m_pendingIndex, m_replaced, m_imports);
    const int typesIndex = sectionTagToIndex(SECTION_TAG_TYPES);
    if (!options.m_writeMetaInfo)
    {
        // Must come before the first name is given out. A descriptor that already had a number
        // would be referred to by it although its section is never written.
        numberNothingInTypes(ctx, typesIndex);
    }
    writeDocumentStart(ctx);
    if (ctx.m_handled.setSize(m_pendingWrites.getSize(), false) != TQ_SUCCESS)
    {
        TQ_ERROR(0x2518721F, REPORT_FILE, __LINE__, "Out of memory while saving; nothing is saved.");
        return TQ_FAILURE;
    }
    for (int s = 0; s < m_sectionTags.getSize(); ++s)
    {
        // Skipping the section leaves its objects unhandled, but they are named "null", so no
        // written pointer refers to them.
        if (options.m_writeMetaInfo || s != typesIndex)
        {
            writeSection(ctx, s);
        }
    }
    ctx.m_objectWriter.adjustIndent(-1);
    ctx.m_out.append("\n\n</tqpackfile>\n");
    // Checked only now because numbers and aliases are still being added while the last section is
    // written.
    if (!ctx.m_names.isComplete())
    {
        ctx.m_out.markLost();
    }
    if (ctx.m_out.lostPart())
    {
        TQ_ERROR(0x2518721E, REPORT_FILE, __LINE__,
                 "Out of memory while saving; the packfile is incomplete.");
    }
    return ctx.m_out.isOk() ? TQ_SUCCESS : TQ_FAILURE;
}

// Without metadata the descriptors are not written: pointers to them name "null", yet take up numbers.
void tqXmlPackfileWriter::numberNothingInTypes(SaveContext& ctx, int typesIndex)
{
    for (const PendingWrite& p : m_pendingWrites)
    {
        if (p.m_section == typesIndex)
        {
            // A pointer may hold either the address first reached or that of the object written in
            // its place, so both are entered.
            ctx.m_names.addUnnumbered(p.m_reachedObject);
            if (p.m_object != p.m_reachedObject)
            {
                ctx.m_names.addUnnumbered(p.m_object);
            }
        }
    }
}

// The XML declaration, the tqpackfile start tag and a comment per object left out.
void tqXmlPackfileWriter::writeDocumentStart(SaveContext& ctx)
{
    Text& out = ctx.m_out;
    char* name = ctx.m_name;
    char line[512];
    out.append("<?xml version=\"1.0\" encoding=\"ascii\"?>\n");
    char version[64];
    if (ctx.m_options.m_contentsVersion != nullptr)
    {
        tqCharString::snprintf(version, int(sizeof(version)), "%s", ctx.m_options.m_contentsVersion);
    }
    else
    {
        tqCharString::snprintf(version, int(sizeof(version)), "%s", TQ_RELEASE_TAG);
    }
    if (m_contentsIndex >= 0)
    {
        // Naming the top-level object here, before any section is written, gives it the first free
        // number: "#0001" when nothing was entered as unnumbered.
        ctx.m_names.nameFromAddress(m_pendingWrites[m_contentsIndex].m_reachedObject, name, NAME_SIZE);
    }
    else
    {
        tqCharString::snprintf(name, NAME_SIZE, "null");
    }
    tqCharString::snprintf(line, int(sizeof(line)), "<tqpackfile classversion=\"%d\" contentsversion=\"",
                           CLASS_VERSION);
    out.append(line);
    out.appendEscaped(ctx.m_options.m_contentsVersion != nullptr ? ctx.m_options.m_contentsVersion : version);
    out.append("\" toplevelobject=\"");
    out.appendEscaped(name);
    out.append("\">\n");
    ctx.m_objectWriter.adjustIndent(1);
    for (const UnregisteredObject& u : m_unregistered)
    {
        // Names inside a comment must not end it.
        const char* className = u.m_reachedClass->getName() != nullptr ? u.m_reachedClass->getName() : "";
        tqArray<char> escaped;
        out.noteFailure(tqXmlObjectWriter::escape(className, tqCharString::strLen(className), escaped));
        if (escaped.tryPushBack(0) != TQ_SUCCESS)
        {
            out.markLost();
            continue;
        }
        tqCharString::snprintf(line, int(sizeof(line)), "\t<!-- Skipped %s at address %p -->\n",
                               escaped.begin(), u.m_object);
        out.append(line);
    }
}

// One tqsection element: its objects, each after the objects its pointers lead to, on an explicit
// stack (a long chain of objects would otherwise take one call frame per pointer).
void tqXmlPackfileWriter::writeSection(SaveContext& ctx, int s)
{
    Text& out = ctx.m_out;
    out.append("\n\t<tqsection name=\"");
    out.appendEscaped(m_sectionTags[s]);
    out.append("\">\n");
    ctx.m_objectWriter.adjustIndent(1);
    tqArray<DependencyFrame>& stack = ctx.m_stack;
    // Every pending object is tried as a start in every section; stepDependencies drops those
    // already handled or belonging elsewhere. The inner loop empties the stack, so each start
    // begins with a clean one.
    for (int start = m_pendingWrites.getSize() - 1; start >= 0; --start)
    {
        out.noteFailure(stack.tryPushBack(DependencyFrame{start, -1, false, false}));
        while (stack.getSize() > 0)
        {
            stepDependencies(ctx, s);
        }
    }
    ctx.m_objectWriter.adjustIndent(-1);
    out.append("\n\t</tqsection>");
}

// One step of the walk at the top of the stack: start an object, hand on its next dependency, or write
// it once its dependencies are done.
void tqXmlPackfileWriter::stepDependencies(SaveContext& ctx, int s)
{
    tqArray<DependencyFrame>& stack = ctx.m_stack;
    tqArray<tqBool>& handled = ctx.m_handled;
    char* name = ctx.m_name;
    DependencyFrame& f = stack.back();
    const PendingWrite& p = m_pendingWrites[f.m_index];
    const tqUlong key = tqUlong(p.m_object);
    if (!f.m_started)
    {
        if (handled[f.m_index])
        {
            stack.popBack();
            return;
        }
        // Objects are numbered when the walk first meets them, not when they are written. If A
        // points at B, A is numbered before B although B's element comes first in the file.
        ctx.m_names.nameFromAddress(p.m_object, name, NAME_SIZE); // fixes its number
        if (p.m_section != s)
        {
            // An object of another section is left for that section's own pass. One named "null"
            // has no such pass to wait for, so it is marked as done and links to it can be
            // dropped.
            if (tqCharString::strCmp(name, "null") == 0)
            {
                handled[f.m_index] = true;
            }
            stack.popBack();
            return;
        }
        // Marked before its dependencies are followed, which ends cycles: with A pointing at B and
        // B at A, the second visit to A is popped at once, B is written, then A. B then names A
        // before A's element has appeared.
        handled[f.m_index] = true;
        f.m_started = true;
        f.m_cursor = m_dependencies.getFirstIndex(key);
        return;
    }
    if (f.m_cursor >= 0)
    {
        const int dependency = int(m_dependencies.getValue(f.m_cursor));
        if (f.m_childPending)
        {
            // The child's frame has been popped. A link to a handled object is removed from the
            // chain, while one to an object awaiting another section stays; both ways the cursor
            // moves on to the next link.
            f.m_childPending = false;
            f.m_cursor = handled[dependency] ? m_dependencies.removeAt(key, f.m_cursor)
                                             : m_dependencies.getNext(f.m_cursor);
            return;
        }
        ctx.m_names.nameFromAddress(m_pendingWrites[dependency].m_object, name, NAME_SIZE);
        // Set before the push, since growing the stack can invalidate f. It also keeps the walk
        // going if the push fails: the next step finds the flag and passes to the next link
        // instead of trying the same one forever.
        f.m_childPending = true;
        // f may move
        ctx.m_out.noteFailure(stack.tryPushBack(DependencyFrame{dependency, -1, false, false}));
        return;
    }
    // The chain is used up, so whatever could be written ahead of this object has been.
    writePendingObject(ctx, p);
    stack.popBack();
}

void tqXmlPackfileWriter::writePendingObject(SaveContext& ctx, const PendingWrite& p)
{
    Text& out = ctx.m_out;
    char* name = ctx.m_name;
    ctx.m_names.nameFromAddress(p.m_object, name, NAME_SIZE);
    char signature[16];
    // The width of 8 includes the "0x": a signature of 0x1a2b gives "0x001a2b", and a full eight
    // digits give ten characters, which fit the buffer.
    tqCharString::snprintf(signature, int(sizeof(signature)), "%#08x", p.m_klass->getSignature());
    // Name and value pairs ended by a null. The middle pair stays null unless the object is
    // exported, and the last null closes the list in either case.
    const char* attributes[] = {"signature", signature, nullptr, nullptr, nullptr};
    // An export may have been recorded under the written object or under the address first
    // reached; the written one takes precedence.
    const void* exported = m_exports.contains(p.m_object)          ? p.m_object
                           : m_exports.contains(p.m_reachedObject) ? p.m_reachedObject
                                                                   : nullptr;
    if (exported != nullptr)
    {
        attributes[2] = "export";
        attributes[3] = m_exports.get(exported);
    }
    const void* object = p.m_object;
    if (tqCharString::strCmp(p.m_klass->getName(), "tqClass") == 0)
    {
        // Class descriptors are written as the options' layout rules describe them, not as they
        // stand in memory. The element still carries the name taken from p.m_object above, so
        // pointers to the original find it.
        object = describeInLayout(ctx.m_layouts, ctx.m_names, static_cast<const tqClass*>(p.m_object));
    }
    if (object == nullptr)
    {
        out.markLost(); // no copy of the descriptor in the file's layout could be made
    }
    else if (ctx.m_objectWriter.writeObjectWithElement(ctx.m_writer, object, *p.m_klass, name, attributes) !=
             TQ_SUCCESS)
    {
        // Counts as a failed write, not as lack of memory, so save fails without the out-of-memory
        // report.
        out.markFailed();
    }
    out.append("\n");
}
