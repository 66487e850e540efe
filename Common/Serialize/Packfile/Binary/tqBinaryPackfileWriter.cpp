/*
 * Saves the pending objects as one binary image in two passes over a seekable stream. The first
 * pass runs front to back: file header, a gap for the section headers, class names, then the
 * objects and tables of the other sections, with gaps where the global and virtual fixups go,
 * since a pointer may lead to a section not yet placed. The second pass fills those gaps and the
 * headers from what SaveContext gathered, then returns to the end. A failed write does not stop
 * the run: BinaryOut remembers it and save reports it last.
 */
#include "Common/Serialize/Packfile/Binary/tqBinaryPackfileWriter.h"

#include "Common/Base/Container/String/tqCharString.h"
#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Base/System/Error/tqError.h"
#include "Common/Base/tqReleaseTag.h"
#include "Common/Base/System/Io/Writer/SubStream/tqSubStreamWriter.h"
#include "Common/Serialize/Copier/tqClassOfClasses.h"
#include "Common/Serialize/Serialize/Platform/tqPlatformObjectWriter.h"
#include "Common/Serialize/Util/tqRelocationInfo.h"

namespace
{
const char* const REPORT_FILE = "Common/Serialize/Packfile/Binary/tqBinaryPackfileWriter.cpp";
// Four of these bytes read as -1 in either byte order, so header words and fixup entries left
// unfilled mean "none".
const tqUint8 FILLER = 0xFF;

// Integers in the target byte order on the packfile's own positions, with failures remembered.
class BinaryOut
{
public:
    BinaryOut(tqStreamWriter* writer, tqBool littleEndian)
        : m_writer(writer), m_little(littleEndian), m_ok(true)
    {
    }

    int tell() const { return m_writer->tell(); }

    void seekTo(int position)
    {
        if (m_writer->seek(position, tqStreamWriter::STREAM_SET) != TQ_SUCCESS)
        {
            m_ok = false;
        }
    }

    // Takes 64 bits so that a count times a record size reaches the range check whole. What is
    // skipped here gets its contents in the second pass.
    void skip(tqInt64 n)
    {
        if (n > 0x7FFFFFFF || m_writer->seek(int(n), tqStreamWriter::STREAM_CUR) != TQ_SUCCESS)
        {
            m_ok = false;
        }
    }

    // A short write counts as a failure. With n zero the data pointer is not used, so an empty
    // array may be passed.
    void bytes(const void* data, int n)
    {
        if (n > 0 && m_writer->write(data, n) < n)
        {
            m_ok = false;
        }
    }

    // The byte order comes from the shift alone, whatever the host's order: 0x11223344 goes out as
    // 44 33 22 11 when little, and as 11 22 33 44 otherwise.
    void u32(tqUint32 v)
    {
        tqUint8 b[4];
        for (int i = 0; i < 4; ++i)
        {
            b[i] = tqUint8(v >> (8 * (m_little ? i : 3 - i)));
        }
        bytes(b, 4);
    }

    void i32(tqInt32 v) { u32(tqUint32(v)); }

    // The terminating NUL is written too, so "abc" takes four bytes.
    void text(const char* s) { bytes(s, tqCharString::strLen(s) + 1); }

    void fill(int n, tqUint8 byte)
    {
        tqUint8 chunk[64];
        tqCharString::memSet(chunk, byte, int(sizeof(chunk)));
        while (n > 0)
        {
            const int piece = n > int(sizeof(chunk)) ? int(sizeof(chunk)) : n;
            bytes(chunk, piece);
            n -= piece;
        }
    }

    // Filler up to a multiple of alignment, counted from the packfile start.
    void pad(int alignment)
    {
        // At position 70 with alignment 16 the remainder is 6, so 10 bytes of filler lead to 80. A
        // negative position, from a failed tell, writes nothing.
        const int p = tell();
        if (p >= 0 && p % alignment != 0)
        {
            fill(alignment - p % alignment, FILLER);
        }
    }

    void markFailed() { m_ok = false; }
    // An entry the file needs could not be recorded for want of memory.
    void markLost()
    {
        m_ok = false;
        m_lost = true;
    }
    tqBool isOk() const { return m_ok && m_writer->isOk(); }
    tqBool lostEntry() const { return m_lost; }

private:
    tqStreamWriter* m_writer;
    tqBool m_little;
    tqBool m_ok;
    tqBool m_lost = false;
};

// Lets loops go on after a container could not grow: the loss is kept in out and makes save fail
// at the end.
void noteFailure(BinaryOut& out, tqResult stored)
{
    if (stored != TQ_SUCCESS)
    {
        out.markLost();
    }
}

// Writes 32-bit words into a byte image in the target order.
void putWord(tqUint8* at, tqUint32 v, tqBool little)
{
    // The same order as BinaryOut::u32, but into memory, for headers that are completed before
    // they are written.
    for (int i = 0; i < 4; ++i)
    {
        at[i] = tqUint8(v >> (8 * (little ? i : 3 - i)));
    }
}

// The section's index and the offset from that section's data start, not from the packfile start.
// A section of -1 means the object was not written.
struct Location
{
    tqInt32 m_section;
    tqInt32 m_offset;
};

// What the second pass needs of each section.
struct SavedSection
{
    // Counted from the packfile start, while the two table offsets below count from this position.
    // The second pass adds them to seek.
    tqInt32 m_dataStart;
    tqInt32 m_globalFixupsOffset;
    tqInt32 m_virtualFixupsOffset;
    tqArray<tqRelocationInfo::Global> m_globals;
    tqArray<tqRelocationInfo::Virtual> m_virtuals;
};

// Byte positions within one section header. The words follow each other without gaps, and
// writeClassNames relies on that when it steps from LOCAL_FIXUPS_OFFSET to END_OFFSET by four.
enum SectionHeaderField
{
    ABSOLUTE_DATA_START = 20,
    LOCAL_FIXUPS_OFFSET = 24,
    GLOBAL_FIXUPS_OFFSET = 28,
    VIRTUAL_FIXUPS_OFFSET = 32,
    EXPORTS_OFFSET = 36,
    IMPORTS_OFFSET = 40,
    END_OFFSET = 44
};
} // namespace

tqBinaryPackfileWriter::tqBinaryPackfileWriter()
{
    // Called for its effect, so the index is dropped. The class names must be section 0: save's
    // loop starts at 1, and the fixups name section 0 by a literal.
    sectionTagToIndex(SECTION_TAG_CLASSNAMES);
    setSectionForClass(*tqGetClassOfClasses(), SECTION_TAG_TYPES);
    setSectionForClass(*tqGetClassMemberClass(), SECTION_TAG_TYPES);
    setSectionForClass(*tqGetClassEnumClass(), SECTION_TAG_TYPES);
    setSectionForClass(*tqGetClassEnumItemClass(), SECTION_TAG_TYPES);
}

// What the phases of one save share.
struct tqBinaryPackfileWriter::SaveContext
{
    SaveContext(tqStreamWriter* writer, const Options& options)
        : m_options(options), m_rules(options.m_layoutRules), m_little(m_rules.m_littleEndian != 0),
          m_objectWriter(m_rules), m_sub(writer, writer->tell()), m_out(&m_sub, m_little)
    {
    }

    // References to the caller's options, so the context must not outlive the save call.
    const Options& m_options;
    const tqStructureLayout::LayoutRules& m_rules;
    const tqBool m_little;
    tqArray<tqUint8> m_headers;    // the section headers, written last
    tqArray<Location> m_locations; // where each pending object went
    tqArray<SavedSection> m_saved; // what the second pass needs of each section
    tqPlatformObjectWriter m_objectWriter;
    tqStringMap m_classNameOffsets; // name -> offset of its first character in the class-name section
    // Must stay declared before m_out, which is built with its address. Its positions start where
    // the caller's writer stood, so a packfile can begin in the middle of a stream.
    tqSubStreamWriter m_sub;
    BinaryOut m_out;
};

tqResult tqBinaryPackfileWriter::save(tqStreamWriter* writer, const Options& options)
{
    if (writer == nullptr || !writer->seekTellSupported() || writer->tell() < 0 ||
        !tqStructureLayout::isSupported(options.m_layoutRules))
    {
        return TQ_FAILURE;
    }
    if (checkNothingLost() != TQ_SUCCESS)
    {
        return TQ_FAILURE;
    }
    reportUnregistered();
    SaveContext ctx(writer, options);
    if (prepareTables(ctx) != TQ_SUCCESS)
    {
        return TQ_FAILURE;
    }
    writeFileHeader(ctx);
    // Leaves room for the section headers, whose offsets are known only after the sections are
    // written; patchHeaders comes back to fill it.
    ctx.m_out.skip(tqInt64(m_sectionTags.getSize()) * SECTION_HEADER_SIZE);
    writeClassNames(ctx);
    for (int s = 1; s < m_sectionTags.getSize(); ++s)
    {
        writeSection(ctx, s);
    }
    // Must be taken before patching, which moves the position backwards; the seek below then
    // leaves the writer after the last section.
    const int end = ctx.m_out.tell();
    patchFixups(ctx);
    patchHeaders(ctx);
    ctx.m_out.seekTo(end);
    // Only adds a message: markLost also clears m_ok, so the result below is a failure in this
    // case as well.
    if (ctx.m_out.lostEntry())
    {
        TQ_ERROR(0x2518721E, REPORT_FILE, __LINE__,
                 "Out of memory while saving; the packfile is incomplete.");
    }
    return ctx.m_out.isOk() ? TQ_SUCCESS : TQ_FAILURE;
}

// Section headers (filler, then each tag cut to 19 characters and zero-filled after it), the pending
// objects' locations and the sections' second-pass records.
tqResult tqBinaryPackfileWriter::prepareTables(SaveContext& ctx)
{
    const int numSections = m_sectionTags.getSize();
    // All three tables get their full size here, because the later phases index them directly.
    // Locations start as -1, which the second pass reads as "not written".
    if (ctx.m_headers.setSize(numSections * SECTION_HEADER_SIZE, FILLER) != TQ_SUCCESS ||
        ctx.m_locations.setSize(m_pendingWrites.getSize(), Location{-1, -1}) != TQ_SUCCESS ||
        ctx.m_saved.setSize(numSections) != TQ_SUCCESS)
    {
        return TQ_FAILURE;
    }
    for (int s = 0; s < numSections; ++s)
    {
        tqUint8* h = ctx.m_headers.begin() + s * SECTION_HEADER_SIZE;
        const char* tag = m_sectionTags[s];
        int i = 0;
        // For "__types__" nine characters are copied and the loop below zeroes the other ten.
        // Without it they would keep the filler.
        for (; i < SECTION_TAG_SIZE && tag[i] != 0; ++i)
        {
            h[i] = tqUint8(tag[i]);
        }
        for (; i < SECTION_TAG_SIZE; ++i)
        {
            h[i] = 0;
        }
    }
    return TQ_SUCCESS;
}

// The file header; the contents fields are filled in at the end.
void tqBinaryPackfileWriter::writeFileHeader(SaveContext& ctx)
{
    const tqStructureLayout::LayoutRules& rules = ctx.m_rules;
    const tqBool little = ctx.m_little;
    tqUint8 header[FILE_HEADER_SIZE];
    // The four contents words at 24 to 39 stay -1 if patchHeaders finds no contents object, and
    // the last eight bytes keep the filler for good.
    tqCharString::memSet(header, FILLER, FILE_HEADER_SIZE);
    putWord(header + 0, tqUint32(MAGIC_0), little);
    putWord(header + 4, tqUint32(MAGIC_1), little);
    putWord(header + 8, tqUint32(ctx.m_options.m_userTag), little);
    putWord(header + 12, tqUint32(FILE_VERSION), little);
    // These four are single bytes, so a reader can get at the byte order before it has to decode
    // any further word.
    header[16] = rules.m_bytesInPointer;
    header[17] = rules.m_littleEndian;
    header[18] = rules.m_reusePaddingOptimization;
    header[19] = rules.m_emptyBaseClassOptimization;
    putWord(header + 20, tqUint32(m_sectionTags.getSize()), little);
    char* version = reinterpret_cast<char*>(header + 40);
    if (ctx.m_options.m_contentsVersion != nullptr)
    {
        // Zero-filled; sixteen characters or more leave no terminator, the field being fixed.
        tqCharString::strNcpy(version, ctx.m_options.m_contentsVersion, CONTENTS_VERSION_SIZE);
    }
    else
    {
        // Unlike the copy above, this keeps a terminator, so at most fifteen characters of the tag
        // remain.
        tqCharString::snprintf(version, CONTENTS_VERSION_SIZE, "%s", TQ_RELEASE_TAG);
    }
    ctx.m_out.bytes(header, FILE_HEADER_SIZE);
}

// The class-name section: the four descriptor records' classes, then every pending object's class.
void tqBinaryPackfileWriter::writeClassNames(SaveContext& ctx)
{
    BinaryOut& out = ctx.m_out;
    const int dataStart = out.tell();
    const tqClass* const metadata[] = {tqGetClassOfClasses(), tqGetClassMemberClass(), tqGetClassEnumClass(),
                                       tqGetClassEnumItemClass()};
    tqArray<const tqClass*> classes;
    for (const tqClass* c : metadata)
    {
        noteFailure(out, classes.tryPushBack(c));
    }
    for (const PendingWrite& p : m_pendingWrites)
    {
        noteFailure(out, classes.tryPushBack(p.m_klass));
    }
    for (const tqClass* c : classes)
    {
        const char* name = c->getName();
        // A findKey result below the capacity means the name is already there, so a class shared
        // by many objects is listed once. A class without a name is left out, and its virtual
        // fixups get -1.
        if (name == nullptr || ctx.m_classNameOffsets.findKey(name) < ctx.m_classNameOffsets.getCapacity())
        {
            continue;
        }
        out.u32(c->getSignature());
        const tqUint8 tab = 0x09;
        out.bytes(&tab, 1);
        // Must come before the text is written, as the offset points at the first character. The
        // first name lies at 5, after four signature bytes and the tab; if it has seven
        // characters, it ends with its NUL at 12 and the next name lies at 18.
        ctx.m_classNameOffsets.insert(name, tqUlong(out.tell() - dataStart));
        // The insert gives no result that is used here, so a second lookup tells whether the name
        // was stored.
        if (ctx.m_classNameOffsets.findKey(name) >= ctx.m_classNameOffsets.getCapacity())
        {
            out.markLost(); // virtual fixups could not find the name
        }
        out.text(name);
    }
    out.pad(16);
    if (m_sectionTags.getSize() > 0)
    {
        tqUint8* h = ctx.m_headers.begin();
        putWord(h + ABSOLUTE_DATA_START, tqUint32(dataStart), ctx.m_little);
        const int size = out.tell() - dataStart;
        // This section has no fixups, exports or imports, so all its tables are empty and lie at
        // the end of the padded data.
        for (int field = LOCAL_FIXUPS_OFFSET; field <= END_OFFSET; field += 4)
        {
            putWord(h + field, tqUint32(size), ctx.m_little);
        }
    }
}

// One section after the class names: its objects, local fixups, room for the global and virtual
// fixups that the second pass fills in, exports and imports, each table padded to 16.
void tqBinaryPackfileWriter::writeSection(SaveContext& ctx, int s)
{
    BinaryOut& out = ctx.m_out;
    const tqBool little = ctx.m_little;
    tqUint8* h = ctx.m_headers.begin() + s * SECTION_HEADER_SIZE;
    SavedSection& section = ctx.m_saved[s];
    const int dataStart = out.tell();
    // Must be set before writeSectionObjects, which reads it from the context to make object
    // locations relative.
    section.m_dataStart = dataStart;
    putWord(h + ABSOLUTE_DATA_START, tqUint32(dataStart), little);
    tqRelocationInfo relocations;
    writeSectionObjects(ctx, s, relocations);

    tqArray<tqRelocationInfo::Import> imports;
    // Must run before the global table is sized and handed over, since it takes the imported
    // pointers out of that list.
    collectImports(ctx, dataStart, relocations, imports);

    putWord(h + LOCAL_FIXUPS_OFFSET, tqUint32(out.tell() - dataStart), little);
    for (const tqRelocationInfo::Local& l : relocations.m_local)
    {
        // The recorded offsets count from the packfile start. With data at 208, a pointer at 240
        // to an object at 272 is stored as 32 and 64.
        out.i32(l.m_fromOffset - dataStart);
        out.i32(l.m_toOffset - dataStart);
    }
    out.pad(16);

    section.m_globalFixupsOffset = out.tell() - dataStart;
    putWord(h + GLOBAL_FIXUPS_OFFSET, tqUint32(section.m_globalFixupsOffset), little);
    // Twelve bytes per entry: the pointer's offset, the target's section and the target's offset.
    // The count has to be read before the swap below empties the list.
    out.skip(tqInt64(relocations.m_global.getSize()) * 12);
    section.m_globals.swap(relocations.m_global);
    out.pad(16);

    section.m_virtualFixupsOffset = out.tell() - dataStart;
    putWord(h + VIRTUAL_FIXUPS_OFFSET, tqUint32(section.m_virtualFixupsOffset), little);
    out.skip(tqInt64(relocations.m_virtual.getSize()) * 12);
    section.m_virtuals.swap(relocations.m_virtual);
    out.pad(16);

    putWord(h + EXPORTS_OFFSET, tqUint32(out.tell() - dataStart), little);
    writeExports(ctx, s);

    putWord(h + IMPORTS_OFFSET, tqUint32(out.tell() - dataStart), little);
    for (const tqRelocationInfo::Import& import : imports)
    {
        // Already relative to the data start, because collectImports subtracted it; the local
        // fixups above still needed that.
        out.i32(import.m_fromOffset);
        out.text(import.m_identifier);
        out.pad(4);
    }
    // The -1 ends the list. A section without imports gets no terminator, and its imports offset
    // equals its end offset.
    if (imports.getSize() > 0)
    {
        out.i32(-1);
        out.pad(16);
    }
    putWord(h + END_OFFSET, tqUint32(out.tell() - dataStart), little);
}

void tqBinaryPackfileWriter::writeSectionObjects(SaveContext& ctx, int s, tqRelocationInfo& relocations)
{
    BinaryOut& out = ctx.m_out;
    if (!ctx.m_options.m_writeMetaInfo && s == sectionTagToIndex(SECTION_TAG_TYPES))
    {
        return; // the descriptors are not written; pointers to them find no location
    }
    const int dataStart = ctx.m_saved[s].m_dataStart;
    for (int i = 0; i < m_pendingWrites.getSize(); ++i)
    {
        const PendingWrite& p = m_pendingWrites[i];
        if (p.m_section != s)
        {
            continue;
        }
        // Taken before the object is written, while the position is still its start. The second
        // pass turns pointers to this object into this pair.
        ctx.m_locations[i] = Location{s, out.tell() - dataStart};
        if (ctx.m_objectWriter.writeObject(&ctx.m_sub, p.m_object, *p.m_klass, relocations) != TQ_SUCCESS)
        {
            // With the stream still good, only memory for layouts or fixups was missing.
            noteFailure(out, ctx.m_sub.isOk() ? TQ_FAILURE : TQ_SUCCESS);
            // Needed when the stream itself failed: noteFailure was then given TQ_SUCCESS and
            // marked nothing.
            out.markFailed();
        }
    }
    noteFailure(out, relocations.isComplete() ? TQ_SUCCESS : TQ_FAILURE);
}

// Pointers to imported objects become import entries instead of global fixups.
void tqBinaryPackfileWriter::collectImports(SaveContext& ctx, int dataStart, tqRelocationInfo& relocations,
                                            tqArray<tqRelocationInfo::Import>& imports)
{
    // Runs backwards so that removing entry g disturbs only entries already visited. The imports
    // therefore come out in reverse order of the pointers.
    for (int g = relocations.m_global.getSize() - 1; g >= 0; --g)
    {
        const tqRelocationInfo::Global& global = relocations.m_global[g];
        if (m_imports.contains(global.m_toAddress))
        {
            const tqResult recorded = imports.tryPushBack(
                tqRelocationInfo::Import{global.m_fromOffset - dataStart, m_imports.get(global.m_toAddress)});
            noteFailure(ctx.m_out, recorded);
            // An import that could not be stored stays among the global fixups; the save fails
            // anyway through noteFailure.
            if (recorded == TQ_SUCCESS)
            {
                relocations.m_global.removeAt(g);
            }
        }
    }
}

void tqBinaryPackfileWriter::writeExports(SaveContext& ctx, int s)
{
    BinaryOut& out = ctx.m_out;
    tqBool anyExport = false;
    for (auto it = m_exports.getIterator(); m_exports.isValid(it); it = m_exports.getNext(it))
    {
        int index = -1;
        // An export belongs in the table of the section that holds its object. One whose object is
        // not pending, or was not written and so has section -1, matches no section and is left
        // out.
        if (!getPendingIndex(m_exports.getKey(it), index) || index < 0 ||
            ctx.m_locations[index].m_section != s)
        {
            continue;
        }
        out.i32(ctx.m_locations[index].m_offset);
        out.text(m_exports.getValue(it));
        // Keeps the next offset on a multiple of four: an entry named "abcd" takes 4 + 5 bytes and
        // gets 3 of filler.
        out.pad(4);
        anyExport = true;
    }
    if (anyExport)
    {
        out.i32(-1);
        out.pad(16);
    }
}

// Second pass: the global and virtual fixup tables, now that every object has its location.
void tqBinaryPackfileWriter::patchFixups(SaveContext& ctx)
{
    BinaryOut& out = ctx.m_out;
    for (int s = 1; s < m_sectionTags.getSize(); ++s)
    {
        SavedSection& section = ctx.m_saved[s];
        const int dataStart = section.m_dataStart;
        if (section.m_globals.getSize() > 0)
        {
            out.seekTo(dataStart + section.m_globalFixupsOffset);
            int written = 0;
            for (const tqRelocationInfo::Global& g : section.m_globals)
            {
                int index = -1;
                // The target is neither pending nor imported, or its section was left out, as the
                // descriptors are without meta information. The entry is dropped here and the fill
                // below makes up the count.
                if (!getPendingIndex(g.m_toAddress, index) || index < 0 ||
                    ctx.m_locations[index].m_section < 0)
                {
                    continue;
                }
                out.i32(g.m_fromOffset - dataStart);
                out.i32(ctx.m_locations[index].m_section);
                out.i32(ctx.m_locations[index].m_offset);
                written++;
            }
            // One triple of -1 per pointer whose target is not written.
            out.fill((section.m_globals.getSize() - written) * 12, FILLER);
        }
        if (section.m_virtuals.getSize() > 0)
        {
            out.seekTo(dataStart + section.m_virtualFixupsOffset);
            for (const tqRelocationInfo::Virtual& v : section.m_virtuals)
            {
                tqUlong offset = 0;
                const tqBool known = v.m_toClassName != nullptr &&
                                     ctx.m_classNameOffsets.get(v.m_toClassName, &offset) == TQ_SUCCESS;
                // Unlike the globals, an entry is written even when the name is unknown, with -1
                // as its offset. The 0 is the index of the class-name section.
                out.i32(v.m_fromOffset - dataStart);
                out.i32(0);
                out.i32(known ? tqInt32(offset) : -1);
            }
        }
    }
}

// The section headers and the file header's contents fields.
void tqBinaryPackfileWriter::patchHeaders(SaveContext& ctx)
{
    BinaryOut& out = ctx.m_out;
    out.seekTo(FILE_HEADER_SIZE);
    out.bytes(ctx.m_headers.begin(), ctx.m_headers.getSize());
    // Without a written contents object, the filler from writeFileHeader stays and those fields
    // read -1.
    if (m_contentsIndex < 0 || ctx.m_locations[m_contentsIndex].m_section < 0)
    {
        return;
    }
    tqInt32 nameOffset = -1;
    if (m_contentsClassIndex >= 0)
    {
        // Takes m_object, not m_klass: this pending entry is itself a class descriptor, and
        // m_klass would describe the descriptor. The cast holds only while m_contentsClassIndex
        // refers to such an entry.
        const tqClass* contentsClass =
            static_cast<const tqClass*>(m_pendingWrites[m_contentsClassIndex].m_object);
        tqUlong offset = 0;
        if (contentsClass->getName() != nullptr &&
            ctx.m_classNameOffsets.get(contentsClass->getName(), &offset) == TQ_SUCCESS)
        {
            nameOffset = tqInt32(offset);
        }
    }
    // The contents words follow two magic words, the user tag, the version, four rule bytes and
    // the section count, 24 bytes in all. The four words written here end at 40, where the version
    // text begins.
    out.seekTo(24);
    out.i32(ctx.m_locations[m_contentsIndex].m_section);
    out.i32(ctx.m_locations[m_contentsIndex].m_offset);
    out.i32(0);
    out.i32(nameOffset);
}
