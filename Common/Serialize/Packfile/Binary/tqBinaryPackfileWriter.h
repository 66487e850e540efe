#pragma once
// Writes a binary packfile: an image of the pending objects laid out for one target platform, followed
// by the tables a loader needs to patch the pointers in place (local, global and virtual fixups, exports
// and imports), behind a 64-byte file header and one 48-byte header per section.

#include "Common/Serialize/Packfile/tqPackfileWriter.h"
#include "Common/Serialize/Util/tqRelocationInfo.h"

class tqBinaryPackfileWriter : public tqPackfileWriter
{
public:
    enum
    {
        MAGIC_0 = 0x57E0E057,
        MAGIC_1 = 0x10C0C010,
        FILE_VERSION = 6,
        FILE_HEADER_SIZE = 64,
        SECTION_HEADER_SIZE = 48,
        CONTENTS_VERSION_SIZE = 16,
        SECTION_TAG_SIZE = 19
    };

    // Section "__classnames__" first, then "__types__" for the descriptor records.
    tqBinaryPackfileWriter();

    // Writes the packfile at the writer's position (which must support seek and tell) and leaves the
    // writer at its end. TQ_FAILURE when the writer failed on the way, cannot seek, or the layout rules
    // are not ones the layouts know.
    tqResult save(tqStreamWriter* writer, const Options& options) override;

private:
    // The phases of a save, in file order; the fixup tables and headers are patched in at the end.
    struct SaveContext;
    tqResult prepareTables(SaveContext& ctx);
    void writeFileHeader(SaveContext& ctx);
    void writeClassNames(SaveContext& ctx);
    void writeSection(SaveContext& ctx, int section);
    void writeSectionObjects(SaveContext& ctx, int section, tqRelocationInfo& relocations);
    void collectImports(SaveContext& ctx, int dataStart, tqRelocationInfo& relocations,
                        tqArray<tqRelocationInfo::Import>& imports);
    void writeExports(SaveContext& ctx, int section);
    void patchFixups(SaveContext& ctx);
    void patchHeaders(SaveContext& ctx);
};
