// Class and enum signatures against zlib's crc32 over byte streams written out by hand.

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <zlib.h>

#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Base/Reflection/Enum/tqClassEnum.h"
#include "Common/Base/System/Io/Writer/tqStreamWriter.h"
#include "Tests/Base/Support/tqReflectionTestUtil.h"

namespace
{
// Checks signatures by building the expected byte stream by hand with Bytes and comparing its
// CRC-32 with the result of getSignature. A class stream holds a leading count, the streams of its
// enums and their count, the member records and their count; parent streams follow unless the
// signature is local. A member's enum or embedded class is streamed just before that member's own
// record. Changing the order or width of a field therefore changes the signatures.
typedef tqClassMember M;

// Little-endian byte stream written field by field.
class Bytes
{
public:
    // Shifting instead of copying memory fixes the byte order on any host: 0xFFFFFFFE is appended
    // as FE FF FF FF. Returning the object lets a record be written as one chain.
    Bytes& u32(std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
        {
            m_data.push_back(std::uint8_t(v >> (8 * i)));
        }
        return *this;
    }
    Bytes& u16(std::uint16_t v)
    {
        m_data.push_back(std::uint8_t(v));
        m_data.push_back(std::uint8_t(v >> 8));
        return *this;
    }
    // Adds neither a length nor a terminator, so a name runs straight into the number that follows
    // it, just as in the signed stream.
    Bytes& text(const std::string& s)
    {
        m_data.insert(m_data.end(), s.begin(), s.end());
        return *this;
    }
    // The other stream must be a different object, because inserting a vector's own range into
    // itself is undefined.
    Bytes& append(const Bytes& other)
    {
        m_data.insert(m_data.end(), other.m_data.begin(), other.m_data.end());
        return *this;
    }
    // Starting from 0 makes this a complete CRC-32, so parts have to be joined with append before
    // the call; separate results cannot simply be added up.
    std::uint32_t crc() const { return std::uint32_t(crc32(0L, m_data.data(), uInt(m_data.size()))); }

    std::vector<std::uint8_t> m_data;
};

const tqClassEnumItem s_items[] = {{1, "A"}, {-2, "BB"}};
const tqClassEnum s_enum = {"Mode", s_items, 2, nullptr, 0};

// Enum stream of s_enum.
Bytes modeStream()
{
    Bytes b;
    // Each item contributes its name before its value, the reverse of the field order in
    // tqClassEnumItem. The item count comes after the items.
    b.text("Mode").text("A").u32(1).text("BB").u32(0xFFFFFFFEu).u32(2);
    return b;
}

TEST(ReflectionSignature, EnumSignatureCoversNameItemsAndCount)
{
    EXPECT_EQ(s_enum.getSignature(), modeStream().crc());

    const tqClassEnum empty = {"", nullptr, 0, nullptr, 0};
    EXPECT_EQ(empty.getSignature(), Bytes().u32(0).crc());

    // Item order is part of the description; flags and attributes are not.
    const tqClassEnumItem swapped[] = {{-2, "BB"}, {1, "A"}};
    const tqClassEnum reordered = {"Mode", swapped, 2, nullptr, 0};
    EXPECT_NE(reordered.getSignature(), s_enum.getSignature());
    const tqClassEnum flagged = {"Mode", s_items, 2, nullptr, 7};
    EXPECT_EQ(flagged.getSignature(), s_enum.getSignature());
}

TEST(ReflectionSignature, EmptyRootClassIsTwelveZeroBytes)
{
    // Without enums, members or a parent, what remains is the three counts of 4 bytes each. The
    // class name adds nothing.
    tqClass empty = tqTestClass("Nothing", nullptr, nullptr, 0);
    const Bytes zeros = Bytes().u32(0).u32(0).u32(0);
    EXPECT_EQ(empty.getSignature(), zeros.crc());
    EXPECT_EQ(empty.getSignature(), 0x7BD5C66Fu) << "the standard CRC-32 of twelve zero bytes";
    EXPECT_EQ(empty.getSignature(tqClass::SIGNATURE_LOCAL), empty.getSignature());
}

TEST(ReflectionSignature, MemberRecordsFollowTheRewriteRules)
{
    tqClassMember members[] = {
        tqTestMember("x", M::TYPE_INT32),
        // Ignored members are written as TYPE_ZERO with their type as subtype and the flag cleared.
        tqTestMember("y", M::TYPE_INT32, M::TYPE_VOID, nullptr, nullptr, 0, M::SERIALIZE_IGNORED),
        // Enums lose their subtype and gain the old storage-width flag.
        tqTestMember("e", M::TYPE_ENUM, M::TYPE_UINT8, nullptr, &s_enum),
        tqTestMember("f", M::TYPE_FLAGS, M::TYPE_UINT16, nullptr, &s_enum, 0, M::ALIGN_16),
        tqTestMember("g", M::TYPE_ENUM, M::TYPE_INT32, nullptr, &s_enum, 0, M::SERIALIZE_IGNORED),
        // An ignored member with a subtype writes it as the extra word.
        tqTestMember("h", M::TYPE_ARRAY, M::TYPE_REAL, nullptr, nullptr, 0,
                     M::SERIALIZE_IGNORED | M::NOT_OWNED),
        tqTestMember("i", M::TYPE_REAL, M::TYPE_VOID, nullptr, nullptr, 3, M::ALIGN_8),
        tqTestMember("neg", M::TYPE_INT16, M::TYPE_VOID, nullptr, nullptr, -1),
    };
    members[3].m_offset = 40; // offsets are not part of the stream
    // The argument after the member count becomes the first word of the stream, which is why b
    // starts with 1. The enum listed here is streamed once for the class and again for each member
    // that refers to it.
    tqClass klass = tqTestClass("Sample", nullptr, members, 8, 1, &s_enum, 1);

    Bytes b;
    b.u32(1);
    b.append(modeStream()).u32(1);
    // Each record is the name followed by type, subtype, array count and flags as 16-bit values.
    // For "x" the type is 7, the code of TYPE_INT32.
    b.text("x").u16(7).u16(0).u16(0).u16(0);
    b.text("y").u16(19).u16(7).u16(0).u16(0);
    b.append(modeStream()).text("e").u16(24).u16(0).u16(0).u16(8);
    // The width flag is the storage size in bits, here 16 for uint16, and it joins the 256 of
    // ALIGN_16 to give 272.
    b.append(modeStream()).text("f").u16(31).u16(0).u16(0).u16(256 ^ 16);
    // The enum rewrite is applied before the ignored one: the width flag 32 is set and the subtype
    // cleared, then TYPE_ENUM (24) moves into the subtype. No subtype is left to save, so there is
    // no extra word. The enum stream is written even though the member is ignored.
    b.append(modeStream()).text("g").u16(19).u16(24).u16(0).u16(32);
    // Five words instead of four: TYPE_ARRAY (22) moves into the subtype, and the displaced
    // TYPE_REAL (11) follows it. NOT_OWNED stays in the flags as 512.
    b.text("h").u16(19).u16(22).u16(11).u16(0).u16(512);
    b.text("i").u16(11).u16(0).u16(3).u16(128);
    b.text("neg").u16(5).u16(0).u16(0xFFFF).u16(0);
    b.u32(8);
    EXPECT_EQ(klass.getSignature(), b.crc());
    EXPECT_EQ(klass.getSignature(tqClass::SIGNATURE_LOCAL), b.crc());
}

// An older-generation enum record (subtype VOID, the width in its flags) signs as the record that the
// metadata upgrade makes of it.
TEST(ReflectionSignature, AnEnumWithItsWidthInTheFlagsSignsAsItsRewrittenForm)
{
    tqClassMember old[] = {tqTestMember("e", M::TYPE_ENUM, M::TYPE_VOID, nullptr, &s_enum, 0, 16)};
    tqClassMember rewritten[] = {tqTestMember("e", M::TYPE_ENUM, M::TYPE_UINT16, nullptr, &s_enum)};
    tqClass oldClass = tqTestClass("Old", nullptr, old, 1);
    tqClass rewrittenClass = tqTestClass("New", nullptr, rewritten, 1);
    Bytes b;
    // For the older record the subtype is already VOID and the 16 is already in the flags, so both
    // classes produce this one stream.
    b.u32(0).u32(0).append(modeStream()).text("e").u16(24).u16(0).u16(0).u16(16).u32(1);
    EXPECT_EQ(oldClass.getSignature(), b.crc());
    EXPECT_EQ(rewrittenClass.getSignature(), b.crc());
}

TEST(ReflectionSignature, ParentsFollowUnlessLocal)
{
    tqClassMember rootMembers[] = {tqTestMember("r", M::TYPE_UINT8)};
    tqClassMember midMembers[] = {tqTestMember("m", M::TYPE_INT64)};
    tqClassMember leafMembers[] = {tqTestMember("l", M::TYPE_BOOL)};
    tqClass root = tqTestClass("Root", nullptr, rootMembers, 1, 1);
    tqClass mid = tqTestClass("Mid", &root, midMembers, 1);
    tqClass leaf = tqTestClass("Leaf", &mid, leafMembers, 1);

    Bytes rootStream;
    rootStream.u32(1).u32(0).text("r").u16(4).u16(0).u16(0).u16(0).u32(1);
    Bytes midStream;
    midStream.u32(0).u32(0).text("m").u16(9).u16(0).u16(0).u16(0).u32(1);
    Bytes leafStream;
    leafStream.u32(0).u32(0).text("l").u16(1).u16(0).u16(0).u16(0).u32(1);

    // The order runs from the class itself up to the root. Each level writes a complete stream
    // with its own counts, so moving a member between parent and child changes the signature.
    EXPECT_EQ(leaf.getSignature(), Bytes().append(leafStream).append(midStream).append(rootStream).crc());
    EXPECT_EQ(leaf.getSignature(tqClass::SIGNATURE_LOCAL), leafStream.crc());
    EXPECT_EQ(mid.getSignature(), Bytes().append(midStream).append(rootStream).crc());
    EXPECT_EQ(root.getSignature(), rootStream.crc());
}

TEST(ReflectionSignature, EmbeddedClassesAddTheirWholeChainPointedClassesNothing)
{
    tqClassMember baseMembers[] = {tqTestMember("b", M::TYPE_INT32)};
    tqClassMember partMembers[] = {tqTestMember("p", M::TYPE_REAL)};
    tqClass partBase = tqTestClass("PartBase", nullptr, baseMembers, 1);
    tqClass part = tqTestClass("Part", &partBase, partMembers, 1);

    tqClassMember members[] = {
        tqTestMember("s", M::TYPE_STRUCT, M::TYPE_VOID, &part),
        tqTestMember("a", M::TYPE_ARRAY, M::TYPE_STRUCT, &part),
        tqTestMember("ptr", M::TYPE_POINTER, M::TYPE_STRUCT, &part),
        tqTestMember("ptrs", M::TYPE_ARRAY, M::TYPE_POINTER, &part),
    };
    tqClass holder = tqTestClass("Holder", nullptr, members, 4);

    // The chain goes from Part to its parent PartBase and is repeated in full for each embedding
    // member, so "s" and "a" both carry it. The two pointer members write just their records.
    Bytes partChain;
    partChain.u32(0).u32(0).text("p").u16(11).u16(0).u16(0).u16(0).u32(1);
    partChain.u32(0).u32(0).text("b").u16(7).u16(0).u16(0).u16(0).u32(1);

    Bytes b;
    b.u32(0).u32(0);
    b.append(partChain).text("s").u16(25).u16(0).u16(0).u16(0);
    b.append(partChain).text("a").u16(22).u16(25).u16(0).u16(0);
    b.text("ptr").u16(20).u16(25).u16(0).u16(0);
    b.text("ptrs").u16(22).u16(20).u16(0).u16(0);
    b.u32(4);
    EXPECT_EQ(holder.getSignature(), b.crc());
}

TEST(ReflectionSignature, ClassOwnPropertiesAreNotPartOfIt)
{
    static const tqInt32 defaults[] = {4, 9};
    tqClassMember a[] = {tqTestMember("v", M::TYPE_VECTOR4)};
    tqClassMember b[] = {tqTestMember("v", M::TYPE_VECTOR4)};
    // The two classes differ in name, object size, defaults, flags, version and this offset, and
    // still have to sign alike.
    b[0].m_offset = 16;
    tqClass first("First", nullptr, 16, nullptr, 0, nullptr, 0, a, 1, nullptr, nullptr, 0, 0);
    tqClass second("Second", nullptr, 48, nullptr, 0, nullptr, 0, b, 1, defaults, nullptr,
                   tqClass::FLAGS_NOT_SERIALIZABLE, 3);
    EXPECT_EQ(first.getSignature(), second.getSignature());

    // The class refers to this array instead of holding a copy, so the edit reaches it after
    // construction. The differing result also shows that the signature is computed anew on each
    // call.
    b[0].m_name = "w";
    EXPECT_NE(first.getSignature(), second.getSignature()) << "member names are part of it";
}

TEST(ReflectionSignature, WriteSignatureWritesOneClassStream)
{
    tqClassMember members[] = {tqTestMember("r", M::TYPE_UINT8)};
    tqClass root = tqTestClass("Root", nullptr, members, 1);
    tqClass leaf = tqTestClass("Leaf", &root, nullptr, 0);

    // Gathers the raw bytes however the writer calls are split, so the test depends on the content
    // and not on the number of writes.
    class Collect : public tqStreamWriter
    {
    public:
        tqBool isOk() const override { return true; }
        int write(const void* p, int n) override
        {
            m_bytes.append(static_cast<const char*>(p), size_t(n));
            return n;
        }
        std::string m_bytes;
    };
    Collect collect;
    leaf.writeSignature(&collect);
    // Root has a member, so its stream would add nonzero bytes. Twelve zeros show that
    // writeSignature stops at the class itself and leaves the walk over the parents to its caller.
    EXPECT_EQ(collect.m_bytes, std::string(12, '\0'));
}

// A damaged description whose struct embeds itself still gives a signature instead of recursing
// without end.
TEST(ReflectionSignature, SelfEmbeddingStructTerminates)
{
    tqClassMember members[1];
    tqClass loop = tqTestClass("Loop", nullptr, members, 1);
    // The member needs the address of loop, so it can be filled in only after the class exists.
    members[0] = tqTestMember("self", M::TYPE_STRUCT, M::TYPE_VOID, &loop);
    const tqUint32 first = loop.getSignature();
    EXPECT_EQ(loop.getSignature(), first);
}
} // namespace
