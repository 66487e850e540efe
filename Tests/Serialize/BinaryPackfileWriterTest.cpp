// The binary packfile writer: a small fixture written with and without metadata, in both byte orders,
// against bytes worked out by hand from the format (header, section headers, class-name section, object
// images, fixup tables, exports, imports and their padding); empty writers and failing streams.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Tests/Base/Support/tqContainerTestMemory.h"
#include "Tests/Base/Support/tqRecordingError.h"
#include "Tests/Base/Support/tqTestMemory.h"
#include "Tests/Serialize/Support/tqPackfileFixture.h"
#include "Tests/Serialize/Support/tqSerializeTestUtil.h"

#include "Common/Base/System/Io/Writer/Array/tqArrayStreamWriter.h"
#include "Common/Serialize/Copier/tqClassOfClasses.h"
#include "Common/Serialize/Packfile/Binary/tqBinaryPackfileWriter.h"

namespace
{
class BinaryPackfileWriterTest : public ::testing::Test
{
protected:
    tqTestMemory m_memory;
    tqRecordingError m_errors;
};

void putTag(tqExpectedBytes& e, size_t at, const char* tag)
{
    e.fill(at, 19, 0).text(at, tag, std::strlen(tag)).u8(at + 19, 0xFF);
}

// The class-name section of the fixture at 208: the four descriptor records' classes, Root and Leaf.
void putClassNames(tqExpectedBytes& e)
{
    struct Entry
    {
        size_t at;
        const tqClass* klass;
    } entries[] = {{208, tqGetClassOfClasses()}, {221, tqGetClassMemberClass()},
                   {240, tqGetClassEnumClass()}, {257, tqGetClassEnumItemClass()},
                   {278, &s_fixtureRootClass},   {288, &s_fixtureLeafClass}};
    for (const Entry& entry : entries)
    {
        const char* name = entry.klass->getName();
        e.u32(entry.at, entry.klass->getSignature())
            .u8(entry.at + 4, 0x09)
            .text(entry.at + 5, name, std::strlen(name) + 1);
    }
    e.fill(298, 6, 0xFF);
}

void putHeader(tqExpectedBytes& e, int contentsSection, int contentsOffset, int classNameOffset)
{
    e.fill(0, 64, 0xFF);
    e.u32(0, 0x57E0E057).u32(4, 0x10C0C010).u32(8, 0x1234).u32(12, 6);
    e.u8(16, 4).u8(17, 0).u8(18, 0).u8(19, 1); // byte 17 is set by the caller for little-endian files
    e.u32(20, 3).u32(24, tqUint32(contentsSection)).u32(28, tqUint32(contentsOffset));
    e.u32(32, contentsSection < 0 ? 0xFFFFFFFF : 0).u32(36, tqUint32(classNameOffset));
    e.text(40, "Tarqo-6.5.0-r1", 15);
}

// The data section of the fixture at 304: root, leaf, and the tables.
void putDataSection(tqExpectedBytes& e)
{
    e.fill(304, 16, 0).text(320, "root", 5).fill(325, 11, 0);  // root's body, its name
    e.u32(336, 7).fill(340, 12, 0);                            // leaf's body
    e.u32(352, 4).u32(356, 16).fill(360, 8, 0xFF);             // local fixup: root.name -> "root"
    e.u32(368, 0).u32(372, 2).u32(376, 32).fill(380, 4, 0xFF); // global fixup: root.leaf -> leaf
    e.u32(384, 0).u32(388, 0).u32(392, 75);                    // virtual fixups: Root, Leaf
    e.u32(396, 32).u32(400, 0).u32(404, 85).fill(408, 8, 0xFF);
    e.u32(416, 0).text(420, "rootExport", 11).fill(431, 1, 0xFF); // export, then its terminator
    e.u32(432, 0xFFFFFFFF).fill(436, 12, 0xFF);
    e.u32(448, 8).text(452, "imp", 4).u32(456, 0xFFFFFFFF).fill(460, 4, 0xFF); // import of root.imported
}

void putSectionHeaders(tqExpectedBytes& e, int typesEnd)
{
    putTag(e, 64, "__classnames__");
    e.u32(84, 208);
    for (size_t f = 88; f <= 108; f += 4)
    {
        e.u32(f, 96);
    }
    putTag(e, 112, "__types__");
    e.u32(132, 304);
    for (size_t f = 136; f <= 156; f += 4)
    {
        e.u32(f, tqUint32(typesEnd));
    }
    putTag(e, 160, "__data__");
    e.u32(180, tqUint32(304 + typesEnd));
    const tqUint32 offsets[] = {48, 64, 80, 112, 144, 160};
    for (int i = 0; i < 6; ++i)
    {
        e.u32(184 + size_t(i) * 4, offsets[i]);
    }
}

tqArray<char> save(tqBinaryPackfileWriter& writer, const tqPackfileWriter::Options& options,
                   tqResult expected = TQ_SUCCESS)
{
    tqArray<char> bytes;
    tqArrayStreamWriter out(&bytes, tqArrayStreamWriter::ARRAY_BORROW);
    EXPECT_EQ(writer.save(&out, options), expected);
    EXPECT_EQ(out.tell(), bytes.getSize()); // left at the end
    return bytes;
}

void fill(tqBinaryPackfileWriter& writer, tqPackfileFixture& f)
{
    writer.addImport(&f.m_imported, "imp");
    writer.addExport(&f.m_root, "rootExport");
    writer.setContents(&f.m_root, s_fixtureRootClass);
}

TEST_F(BinaryPackfileWriterTest, FixtureWithoutMetadataMatchesTheFormat)
{
    for (int little = 1; little >= 0; --little)
    {
        SCOPED_TRACE(little);
        tqPackfileFixture f;
        tqBinaryPackfileWriter writer;
        fill(writer, f);
        tqPackfileWriter::Options options;
        options.m_userTag = 0x1234;
        options.m_writeMetaInfo = false;
        options.m_layoutRules = tqRules(4, little);
        const tqArray<char> bytes = save(writer, options);

        tqExpectedBytes e(little != 0, 464);
        putHeader(e, 2, 0, 75);
        e.u8(17, tqUint64(little));
        putSectionHeaders(e, 0);
        putClassNames(e);
        putDataSection(e);
        TQ_EXPECT_BYTES(tqBytesOf(bytes), e.bytes());
    }
    EXPECT_TRUE(m_errors.m_reports.empty());
}

// Reads the 32-bit words of a little-endian file.
struct FileView
{
    const tqArray<char>& bytes;
    std::uint32_t word(size_t at) const
    {
        std::uint32_t v;
        std::memcpy(&v, bytes.begin() + at, 4);
        return v;
    }
    std::string text(size_t at) const { return std::string(bytes.begin() + at); }
};

TEST_F(BinaryPackfileWriterTest, FixtureWithMetadataDescribesTheFileLayout)
{
    tqPackfileFixture f;
    tqBinaryPackfileWriter writer;
    fill(writer, f);
    tqPackfileWriter::Options options; // 4, 1, 0, 1 and metadata by default
    options.m_userTag = 0x1234;
    const tqArray<char> bytes = save(writer, options);
    const FileView v{bytes};

    // The two class descriptors fill the types section; the data section follows with the same bytes
    // as without metadata, moved.
    const std::uint32_t typesStart = v.word(132);
    const std::uint32_t typesEnd = v.word(156);
    ASSERT_EQ(typesStart, 304u);
    ASSERT_GT(typesEnd, 0u);
    const std::uint32_t dataStart = v.word(180);
    ASSERT_EQ(dataStart, typesStart + typesEnd);
    tqPackfileFixture g;
    tqBinaryPackfileWriter without;
    fill(without, g);
    options.m_writeMetaInfo = false;
    const tqArray<char> plain = save(without, options);
    EXPECT_EQ(tqBytesOf(bytes, dataStart), tqBytesOf(plain, 304));
    EXPECT_EQ(v.word(24), 2u);
    EXPECT_EQ(v.word(28), 0u);
    EXPECT_EQ(v.word(36), 75u);

    // Virtual fixups of the types section: two objects of class tqClass (name offset 5): Leaf's class
    // first (met first), then Root's.
    const std::uint32_t virtuals = typesStart + v.word(144);
    const std::uint32_t leafClass = v.word(virtuals);
    const std::uint32_t rootClass = v.word(virtuals + 12);
    EXPECT_EQ(v.word(virtuals + 4), 0u);
    EXPECT_EQ(v.word(virtuals + 8), 5u);
    EXPECT_EQ(v.word(virtuals + 20), 5u);
    // The class records hold the sizes of the file layout: Root 12 bytes with 3 members, Leaf 4.
    EXPECT_EQ(v.word(typesStart + rootClass + 8), 12u);
    EXPECT_EQ(v.word(typesStart + rootClass + 28), 3u);
    EXPECT_EQ(v.word(typesStart + leafClass + 8), 4u);
    // Root's member records point at Leaf's class record (two global fixups), its name and member
    // array are local fixups.
    const std::uint32_t globals = typesStart + v.word(140);
    const std::uint32_t globalsEnd = typesStart + v.word(144);
    int toLeafClass = 0;
    for (std::uint32_t at = globals; at + 12 <= globalsEnd; at += 12)
    {
        if (v.word(at) == 0xFFFFFFFF)
        {
            continue;
        }
        EXPECT_EQ(v.word(at + 4), 1u);
        if (v.word(at + 8) == leafClass)
        {
            toLeafClass++;
        }
    }
    EXPECT_EQ(toLeafClass, 2);
    bool rootNameFixup = false;
    for (std::uint32_t l = typesStart + v.word(136); l + 8 <= globals; l += 8)
    {
        if (v.word(l) == rootClass && v.text(typesStart + v.word(l + 4)) == "Root")
        {
            rootNameFixup = true;
        }
    }
    EXPECT_TRUE(rootNameFixup);
}

TEST_F(BinaryPackfileWriterTest, EmptyWriterHasTheFourMetadataNames)
{
    tqBinaryPackfileWriter writer;
    const tqArray<char> bytes = save(writer, tqPackfileWriter::Options());
    tqExpectedBytes e(true, 240);
    e.fill(0, 64, 0xFF);
    e.u32(0, 0x57E0E057).u32(4, 0x10C0C010).u32(8, 0).u32(12, 6).u8(16, 4).u8(17, 1).u8(18, 0).u8(19, 1);
    e.u32(20, 2).text(40, "Tarqo-6.5.0-r1", 15);
    putTag(e, 64, "__classnames__");
    e.u32(84, 160);
    for (size_t f = 88; f <= 108; f += 4)
    {
        e.u32(f, 80);
    }
    putTag(e, 112, "__types__");
    e.u32(132, 240);
    for (size_t f = 136; f <= 156; f += 4)
    {
        e.u32(f, 0);
    }
    size_t at = 160;
    for (const tqClass* c :
         {tqGetClassOfClasses(), tqGetClassMemberClass(), tqGetClassEnumClass(), tqGetClassEnumItemClass()})
    {
        e.u32(at, c->getSignature()).u8(at + 4, 9).text(at + 5, c->getName(), std::strlen(c->getName()) + 1);
        at += 6 + std::strlen(c->getName());
    }
    e.fill(at, 240 - at, 0xFF);
    TQ_EXPECT_BYTES(tqBytesOf(bytes), e.bytes());
}

TEST_F(BinaryPackfileWriterTest, ContentsVersionFieldAndLongTags)
{
    tqBinaryPackfileWriter writer;
    writer.sectionTagToIndex("a_tag_of_twenty_chars");
    tqPackfileWriter::Options options;
    options.m_contentsVersion = "exactly16charsXY";
    const tqArray<char> bytes = save(writer, options);
    EXPECT_EQ(std::string(bytes.begin() + 40, 16), "exactly16charsXY");
    EXPECT_EQ(std::uint8_t(bytes[56]), 0xFF);
    const size_t tag = 64 + 2 * 48;
    EXPECT_EQ(std::string(bytes.begin() + tag, 19), "a_tag_of_twenty_cha");
    EXPECT_EQ(std::uint8_t(bytes[tag + 19]), 0xFF);

    tqBinaryPackfileWriter shortVersion;
    options.m_contentsVersion = "v1";
    const tqArray<char> b2 = save(shortVersion, options);
    EXPECT_EQ(std::string(b2.begin() + 40, 16), std::string("v1\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 16));
}

TEST_F(BinaryPackfileWriterTest, PointersToObjectsNotWrittenLeaveEmptyTriples)
{
    struct Polymorphic
    {
        virtual ~Polymorphic() {}
    } unregistered;
    tqClass polymorphicClass("Polymorphic", nullptr, sizeof(Polymorphic), nullptr, 1, nullptr, 0, nullptr, 0,
                             nullptr, nullptr, 0, 0);
    tqClassMember members[] = {{"leaf", &polymorphicClass, nullptr, tqClassMember::TYPE_POINTER,
                                tqClassMember::TYPE_STRUCT, 0, 0, 0, nullptr}};
    tqClass holderClass("Holder", nullptr, sizeof(void*), nullptr, 0, nullptr, 0, members, 1, nullptr,
                        nullptr, 0, 0);
    const void* holder = &unregistered;
    tqBinaryPackfileWriter writer;
    writer.setContentsWithRegistry(&holder, holderClass, nullptr, nullptr);
    ASSERT_EQ(m_errors.m_reports.size(), 1u);
    EXPECT_EQ(m_errors.m_reports[0].id, 0xABBAABBAu);
    tqPackfileWriter::Options options;
    options.m_writeMetaInfo = false;
    const tqArray<char> bytes = save(writer, options);
    // Saving without the object is told again.
    ASSERT_EQ(m_errors.m_reports.size(), 2u);
    EXPECT_EQ(m_errors.m_reports[1].id, 0xABBAABBBu);
    EXPECT_EQ(m_errors.m_reports[1].kind, tqError::MESSAGE_WARNING);
    const FileView v{bytes};
    const std::uint32_t dataStart = v.word(180);
    const std::uint32_t globals = v.word(188);
    ASSERT_EQ(v.word(192) - globals, 16u); // one entry, padded to 16
    EXPECT_EQ(v.word(dataStart + globals), 0xFFFFFFFF);
    EXPECT_EQ(v.word(dataStart + globals + 4), 0xFFFFFFFF);
    EXPECT_EQ(v.word(dataStart + globals + 8), 0xFFFFFFFF);
}

class BrokenWriter : public tqArrayStreamWriter
{
public:
    explicit BrokenWriter(tqArray<char>* a) : tqArrayStreamWriter(a, ARRAY_BORROW) {}
    tqBool isOk() const override { return getSize() < 100; }
    int write(const void* buffer, int n) override
    {
        return getSize() < 100 ? tqArrayStreamWriter::write(buffer, n) : 0;
    }
    int getSize() const { return m_array->getSize(); }
};

TEST_F(BinaryPackfileWriterTest, FailingStreamsAndBadRulesAreReported)
{
    tqPackfileFixture f;
    tqBinaryPackfileWriter writer;
    fill(writer, f);
    tqArray<char> bytes;
    BrokenWriter broken(&bytes);
    EXPECT_EQ(writer.save(&broken, tqPackfileWriter::Options()), TQ_FAILURE);

    tqPackfileWriter::Options badRules;
    badRules.m_layoutRules = tqRules(3, 1);
    tqArray<char> other;
    tqArrayStreamWriter out(&other, tqArrayStreamWriter::ARRAY_BORROW);
    EXPECT_EQ(writer.save(&out, badRules), TQ_FAILURE);
}

// Each allocation of a save refused in turn: the save either fails or writes the very bytes of a save
// that got all its memory. A class name, a fixup or an import lost on the way must not pass as success.
TEST_F(BinaryPackfileWriterTest, ARefusedAllocationFailsTheSave)
{
    tqContainerTestMemory memory;
    tqPackfileFixture f;
    tqArray<char> reference;
    {
        tqBinaryPackfileWriter writer;
        fill(writer, f);
        tqArrayStreamWriter out(&reference, tqArrayStreamWriter::ARRAY_BORROW);
        ASSERT_EQ(writer.save(&out, tqPackfileWriter::Options()), TQ_SUCCESS);
    }
    ASSERT_GT(reference.getSize(), 0);
    int run = 0;
    const int refusals = tqEachRefusedRequest(
        memory,
        [&]()
        {
            SCOPED_TRACE(++run);
            tqArray<char> bytes;
            tqArrayStreamWriter out(&bytes, tqArrayStreamWriter::ARRAY_BORROW);
            tqResult result;
            const size_t reports = m_errors.m_reports.size();
            {
                // The walk of setContents and the save both count.
                tqBinaryPackfileWriter writer;
                fill(writer, f);
                result = writer.save(&out, tqPackfileWriter::Options());
            }
            EXPECT_TRUE(result == TQ_SUCCESS || m_errors.m_reports.size() > reports);
            if (result == TQ_SUCCESS)
            {
                ASSERT_EQ(bytes.getSize(), reference.getSize());
                EXPECT_EQ(std::memcmp(bytes.begin(), reference.begin(), size_t(bytes.getSize())), 0);
            }
        });
    EXPECT_GT(refusals, 10);
}
} // namespace
