// The object bars' toolkit-free rules: the tree's item texts, the value texts of the hexadecimal,
// float and vector items, the grid items built from a local object copy (up to the copy's bounds),
// and the bytes an edit writes.

#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "App/InspectModel/tqInspectImage.h"
#include "App/InspectModel/tqInspectItemValues.h"
#include "App/InspectModel/tqInspectTexts.h"
#include "Tests/Base/Support/tqTestMemory.h"
#include "Tools/LumoTestSupport/tqLumoInspectDemo.h"

#pragma GCC diagnostic ignored "-Winvalid-offsetof"

// Checks the inspection rules from plain texts down to bytes in memory. The text and number
// functions are called with literals; the fixture then lays out a local copy of a demo body, from
// which tqInspectBuildStruct makes a tree of nodes, tqInspectCollectReferences lists the objects
// pointed at, and into which tqInspectWriteEdited stores a changed value. These three take a
// tqInspectImage, the start and length of the bytes that may be read, and follow the members a
// tqClass describes. Where a pointer has to be shown, a callback from the test turns it into an
// id.
typedef tqClassMember M;

TEST(InspectTexts, ItemTextsFollowTheObjectsStages)
{
    namespace T = tqInspectTexts;
    // Without a class name the group shows the low 32 bits of the id as eight digits, so
    // 0x1234ABCD0000002A becomes 0x0000002a.
    EXPECT_EQ(T::groupText(nullptr, 0x1234ABCD0000002Aull), "0x0000002a Objects");
    EXPECT_EQ(T::groupText("tqLumoDemoBody", 7), "tqLumoDemoBody Objects");
    EXPECT_EQ(T::announcedText(0x80000010ull), "[unknown] 0x80000010 ");
    EXPECT_EQ(T::memberText("next", "Class tqLumoDemoBody*", 0), "next [Class tqLumoDemoBody*] 0x00000000");
    // The escaped angle brackets are decoded and each "struct" turns into "Class", the nested one
    // included.
    EXPECT_EQ(T::cleanTypeText("struct tqArray&lt;struct tqA&gt;"), "Class tqArray<Class tqA>");
    EXPECT_EQ(T::filledText("[unknown] 0x00000010 ", "tqLumoDemoBody", 0x10),
              "[Class tqLumoDemoBody] 0x00000010");
    EXPECT_EQ(T::filledText("next [pointer] 0x00000010", nullptr, 0x10), "next [<none>] 0x00000010");
    EXPECT_EQ(T::filledText("plain", "K", 1), "plain[Class K] 0x00000001");
    EXPECT_EQ(T::pendingText("next [x] 0x1"), "next [Data Pending..]");
    // The result is the argument less 20, cut to 32 bits: 0x1020 - 0x14 = 0x100C. Its hex letters
    // are upper case while the item texts use lower case, which is why the search below must
    // ignore case.
    EXPECT_EQ(T::visualSelectionText(0x1020), "0x0000100C");
    EXPECT_EQ(T::visualSelectionText(0x5FFFFFFFFull + 20), "0xFFFFFFFF");
    EXPECT_TRUE(T::containsNoCase("[Class B] 0x0000100c", "0x0000100C"));
    EXPECT_FALSE(T::containsNoCase("[Class B] 0x0000100d", "0x0000100C"));
    EXPECT_EQ(T::colourRed(T::COLOUR_PENDING), 255);
    EXPECT_EQ(T::colourGreen(T::COLOUR_PENDING), 100);
    EXPECT_EQ(T::colourBlue(T::COLOUR_PENDING), 155);
    EXPECT_EQ(T::colourRed(T::COLOUR_ERROR), 255);
    EXPECT_EQ(T::colourBlue(T::COLOUR_ERROR), 0);
}

TEST(InspectItemValues, HexTextsParseByTheirOwnRule)
{
    // A text with 0x or 0X is read as hexadecimal and one without as decimal. Nine hex digits keep
    // the low 32 bits, so the leading 1 is lost. The letter g counts as one more than f and gives
    // 16, a minus sign wraps around, and a text without a number gives 0.
    const struct
    {
        const char* text;
        tqUint32 value;
        const char* shown;
    } cases[] = {
        {"0x1F", 31, "0x0000001f"},
        {"0X1f", 31, "0x0000001f"},
        {"42", 42, "0x0000002a"},
        {"x", 0, "0x00000000"},
        {"0x123456789", 0x23456789, "0x23456789"},
        {"0xg", 16, "0x00000010"},
        {"  -1", 0xFFFFFFFFu, "0xffffffff"},
        {"", 0, "0x00000000"},
    };
    for (const auto& row : cases)
    {
        const tqUint32 value = tqInspectParseHex(row.text);
        EXPECT_EQ(value, row.value) << row.text;
        EXPECT_EQ(tqInspectFormatHex(value), row.shown) << row.text;
    }
}

TEST(InspectItemValues, FloatAndVectorTexts)
{
    EXPECT_EQ(tqInspectFormatFloat(tqInspectParseFloat("1e3")), "1000.000000");
    EXPECT_EQ(tqInspectFormatFloat(tqInspectParseFloat("abc")), "0.000000");
    EXPECT_EQ(tqInspectFormatFloat(tqInspectParseFloat(" -2.5")), "-2.500000");
    // The nines would show through if a component were left untouched; the fourth one, missing
    // from "1;2;3", has to become 0.
    float v[4] = {9, 9, 9, 9};
    tqInspectParseVector("1;2;3", v);
    EXPECT_EQ(v[0], 1.0f);
    EXPECT_EQ(v[1], 2.0f);
    EXPECT_EQ(v[2], 3.0f);
    EXPECT_EQ(v[3], 0.0f);
    EXPECT_EQ(tqInspectFormatVector(v), "1.000000; 2.000000; 3.000000; 0.000000");
    tqInspectParseVector(";;x;", v);
    EXPECT_EQ(tqInspectFormatVector(v), "0.000000; 0.000000; 0.000000; 0.000000");
    const float w[4] = {1, 2, 3, 0};
    // Only component 1 is replaced in the returned text; the array itself is const and stays as it
    // was.
    EXPECT_EQ(tqInspectVectorWithComponent(w, 1, "5"), "1.000000; 5.000000; 3.000000; 0.000000");
}

namespace
{
// A local copy as the client keeps it: the body, then the array elements and the name it owns.
struct alignas(16) DemoImage
{
    // The order of these three matters: the body comes first, so the copy's address is also the
    // body's, and the name follows the history directly, so an array count that is too large runs
    // into the name's bytes.
    tqLumoDemoBody body;
    tqReal history[3];
    char name[8];
};

class InspectImageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The copy is built inside the fixture's own aligned storage, so it is ended by an
        // explicit destructor call and must never be deleted.
        m_copy = new (m_storage) DemoImage;
        tqLumoDemoBody& b = m_copy->body;
        b = m_demo.m_crate;
        // The assignment gave the body an array of its own. It has to be ended before another one
        // is constructed in the same bytes.
        b.m_history.~tqArray<tqReal>();
        const tqReal history[3] = {1.5f, 2.5f, -4.0f};
        std::memcpy(m_copy->history, history, sizeof(history));
        // The array now refers to the elements beside the body. Only elements that lie inside the
        // image are shown, so the demo object's own storage would not do.
        new (&b.m_history) tqArray<tqReal>(m_copy->history, 3, 3);
        std::strcpy(m_copy->name, "Crate");
        b.m_name = m_copy->name;
        // The ball lies outside the image. That is fine for a reference, which is shown by its id
        // and not followed.
        b.m_next = &m_demo.m_ball;
    }
    void TearDown() override { m_copy->~DemoImage(); }

    // The image ends with the name's last byte, not with the struct's padding.
    tqInspectImage image() const
    {
        return tqInspectImage(m_copy, tqInt32(offsetof(DemoImage, name) + sizeof(m_copy->name)));
    }
    // Setting the lowest bit makes the id differ from the aligned address, so a result that
    // skipped this callback would fail the comparison.
    static tqUint64 idOf(const void* pointer) { return tqUint64(reinterpret_cast<uintptr_t>(pointer)) | 1; }
    std::vector<tqInspectNode> nodes() const
    {
        // The tree is built anew at each call, so a test can change the copy and see the effect,
        // while nodes fetched earlier keep their old values.
        return tqInspectBuildStruct(image(), m_copy, tqLumoInspectDemo::bodyClass(), &InspectImageTest::idOf);
    }
    static int memberIndex(const char* name)
    {
        // The position found here also serves as the index into the built nodes and as the first
        // step of an edit path.
        return tqLumoInspectDemo::bodyClass().getMemberIndexByName(name);
    }

    // Declared before the demo, so it is constructed first and destroyed last.
    tqTestMemory m_memory;
    tqLumoInspectDemo m_demo;
    alignas(16) unsigned char m_storage[sizeof(DemoImage)];
    DemoImage* m_copy = nullptr;
};
} // namespace

TEST_F(InspectImageTest, EveryMemberKindGetsItsCaptionAndValue)
{
    const std::vector<tqInspectNode> items = nodes();
    ASSERT_EQ(items.size(), size_t(tqLumoInspectDemo::NUM_BODY_MEMBERS));
    // A caption is "m_", the member's name and its type in brackets; a pointer shows the class it
    // points to. Matrices, transforms, arrays, structs and variants become category items, while a
    // quaternion stays one vector item and a single character is a text.
    const struct
    {
        const char* member;
        const char* caption;
        tqInspectNode::Kind kind;
    } cases[] = {
        {"active", "m_active [tqBool]", tqInspectNode::KIND_BOOL},
        {"letter", "m_letter [tqChar]", tqInspectNode::KIND_TEXT},
        {"uint32", "m_uint32 [tqUint32]", tqInspectNode::KIND_INT},
        {"int64", "m_int64 [tqInt64]", tqInspectNode::KIND_INT},
        {"mass", "m_mass [tqReal]", tqInspectNode::KIND_FLOAT},
        {"orientation", "m_orientation [tqQuaternion]", tqInspectNode::KIND_VECTOR},
        {"inertia", "m_inertia [tqMatrix3]", tqInspectNode::KIND_CATEGORY_TEXT},
        {"qsTransform", "m_qsTransform [tqQsTransform]", tqInspectNode::KIND_CATEGORY_TEXT},
        {"projection", "m_projection [tqMatrix4]", tqInspectNode::KIND_CATEGORY_TEXT},
        {"name", "m_name [cstring]", tqInspectNode::KIND_TEXT},
        {"next", "m_next [tqLumoDemoBody]", tqInspectNode::KIND_HEX},
        {"history", "m_history [array]", tqInspectNode::KIND_CATEGORY_TEXT},
        {"shape", "m_shape [tqEnum]", tqInspectNode::KIND_ENUM},
        {"material", "m_material [tqLumoDemoMaterial]", tqInspectNode::KIND_CATEGORY_TEXT},
        {"attachment", "m_attachment [tqVariant]", tqInspectNode::KIND_CATEGORY_TEXT},
    };
    for (const auto& row : cases)
    {
        const tqInspectNode& item = items[size_t(memberIndex(row.member))];
        EXPECT_EQ(item.caption, row.caption);
        EXPECT_EQ(item.kind, row.kind) << row.member;
        EXPECT_EQ(item.itemId, memberIndex(row.member));
    }
    EXPECT_EQ(items[size_t(memberIndex("uint32"))].intValue, -294967296); // 4000000000 as signed 32 bits
    m_copy->body.m_uint32 = 0xFFFFFFFFu;
    EXPECT_EQ(nodes()[size_t(memberIndex("uint32"))].intValue, -1);
    EXPECT_EQ(items[size_t(memberIndex("int64"))].intValue, -0x123456789ABCLL);
    // The 64 bits are kept and only read as signed, so this value shows as negative. Narrower
    // unsigned values such as 60000 fit and stay positive.
    EXPECT_EQ(items[size_t(memberIndex("uint64"))].intValue, tqInt64(0xFEDCBA9876543210ull));
    EXPECT_EQ(items[size_t(memberIndex("int8"))].intValue, -100);
    EXPECT_EQ(items[size_t(memberIndex("uint16"))].intValue, 60000);
    EXPECT_EQ(items[size_t(memberIndex("name"))].text, "Crate");
    EXPECT_EQ(items[size_t(memberIndex("letter"))].text, "C");
    EXPECT_EQ(items[size_t(memberIndex("shape"))].text, "7:SHAPE_CAPSULE");
    EXPECT_EQ(items[size_t(memberIndex("shape"))].choices,
              (std::vector<std::string>{"1:SHAPE_BOX", "2:SHAPE_SPHERE", "7:SHAPE_CAPSULE"}));
    // The hexadecimal item has room for 32 bits, so only the low half of the id is compared.
    EXPECT_EQ(items[size_t(memberIndex("next"))].hexValue, tqUint32(idOf(&m_demo.m_ball)));
    const tqInspectNode& history = items[size_t(memberIndex("history"))];
    ASSERT_EQ(history.children.size(), 3u);
    EXPECT_EQ(history.children[2].caption, "m_2 [tqReal]");
    EXPECT_EQ(history.children[2].floats[0], -4.0f);
    const tqInspectNode& projection = items[size_t(memberIndex("projection"))];
    ASSERT_EQ(projection.children.size(), 4u);
    EXPECT_EQ(projection.children[2].caption, "m_col2 [tqVector4]");
    EXPECT_EQ(projection.children[2].floats[0], 108.0f);
    EXPECT_EQ(projection.children[2].description, "");
    const tqInspectNode& qs = items[size_t(memberIndex("qsTransform"))];
    ASSERT_EQ(qs.children.size(), 3u);
    EXPECT_EQ(qs.children[2].caption, "m_scale [tqVector4]");
    const tqInspectNode& material = items[size_t(memberIndex("material"))];
    ASSERT_EQ(material.children.size(), 2u);
    EXPECT_EQ(material.children[0].caption, "m_index [tqInt16]");
    EXPECT_EQ(material.children[0].intValue, 3);
    // The offset depends on how the demo class is laid out, so it is computed here and not written
    // as a literal.
    char description[96];
    std::snprintf(description, sizeof(description), "LOCAL: Offset:%d, Alignment:4, Size:4",
                  int(offsetof(tqLumoDemoBody, m_mass)));
    EXPECT_EQ(items[size_t(memberIndex("mass"))].description, description);
}

TEST_F(InspectImageTest, ReferencesAreOnePerPointerAndVariant)
{
    // The calls append to one vector, so the references come out in member order: "next" before
    // "attachment".
    std::vector<tqInspectReference> found;
    const tqClass& klass = tqLumoInspectDemo::bodyClass();
    for (int i = 0; i < klass.getNumMembers(); i++)
    {
        const tqClassMember& m = klass.getMember(i);
        tqInspectCollectReferences(image(), reinterpret_cast<char*>(m_copy) + m.getOffset(), m.getType(), m,
                                   &InspectImageTest::idOf, found);
    }
    // The name and the history are pointers too, but they point at data the body owns and do not
    // count as references.
    ASSERT_EQ(found.size(), 2u);
    EXPECT_STREQ(found[0].member->getName(), "next");
    EXPECT_EQ(found[0].id, idOf(&m_demo.m_ball));
    EXPECT_STREQ(found[1].member->getName(), "attachment");
    EXPECT_EQ(found[1].id, idOf(&m_demo.m_rubber));
}

TEST_F(InspectImageTest, AHostileImageIsShownUpToItsBounds)
{
    // A count far past the image: only the elements inside are shown (the name's bytes follow the
    // array, so 3 + 8 / 4 = 5 fit).
    tqInt32 huge = 1 << 30;
    // The element count sits right behind the data pointer in tqArray, and this line relies on
    // that. With 4 bytes for each element, 1 << 30 of them would need 4 GB.
    std::memcpy(reinterpret_cast<char*>(&m_copy->body.m_history) + sizeof(void*), &huge, sizeof(huge));
    EXPECT_EQ(nodes()[size_t(memberIndex("history"))].children.size(), 5u);
    // Elements outside the image: none.
    float outside[3] = {};
    // The count is a plausible 3 this time; it is the address, on the stack, that lies outside the
    // image.
    new (&m_copy->body.m_history) tqArray<tqReal>(outside, 3, 3);
    EXPECT_EQ(nodes()[size_t(memberIndex("history"))].children.size(), 0u);
    // A name whose end is not inside, and one pointing outside: empty.
    std::memset(m_copy->name, 'A', sizeof(m_copy->name));
    // Eight letters fill the name up to the image's last byte without a terminating zero. The text
    // must be empty, not cut off and not read further.
    EXPECT_EQ(nodes()[size_t(memberIndex("name"))].text, "");
    m_copy->body.m_name = "outside";
    EXPECT_EQ(nodes()[size_t(memberIndex("name"))].text, "");
}

TEST(InspectImage, ASelfReferringStructEndsAtTheDepthLimit)
{
    // The member table needs the address of the class and the class needs the table. So the class
    // is made without members first and assigned again once the table exists; its address stays
    // the same, which closes the circle.
    static tqClass loop("loop", nullptr, 8, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, nullptr, 0, 0);
    static tqClassMember members[] = {
        tqClassMember{"inner", &loop, nullptr, tqUint8(M::TYPE_STRUCT), 0, 0, 0, 0, nullptr},
        tqClassMember{"value", nullptr, nullptr, tqUint8(M::TYPE_INT32), 0, 0, 0, 0, nullptr}};
    loop = tqClass("loop", nullptr, 8, nullptr, 0, nullptr, 0, members, 2, nullptr, nullptr, 0, 0);
    tqInt32 data[2] = {5, 0};
    const tqInspectImage image(data, tqInt32(sizeof(data)));
    const std::vector<tqInspectNode> items =
        tqInspectBuildStruct(image, data, loop, [](const void*) { return tqUint64(0); });
    // Follows the first child down to an item without children. Since "inner" lies at offset 0,
    // each level reads the same bytes, and only the depth limit can end the descent.
    int depth = 0;
    const tqInspectNode* at = &items[0];
    while (!at->children.empty())
    {
        at = &at->children[0];
        depth++;
    }
    EXPECT_EQ(depth, int(tqInspectImage::MAX_DEPTH));
    EXPECT_EQ(items[1].intValue, 5);
    std::vector<tqInspectReference> found;
    // The collecting walk meets the same circle and has to end as well. The struct holds no
    // pointers, so nothing may be found.
    tqInspectCollectReferences(
        image, data, M::TYPE_STRUCT, members[0], [](const void*) { return tqUint64(0); }, found);
    EXPECT_TRUE(found.empty());
}

TEST_F(InspectImageTest, EditsWriteTheMembersRealBytes)
{
    const tqClass& klass = tqLumoInspectDemo::bodyClass();
    char* base = reinterpret_cast<char*>(m_copy);
    // A path starts with the index of a body member and goes on with the index of a child at each
    // level. On success, written tells the type and address of the bytes that were changed.
    const auto edit = [&](std::vector<tqUint16> path, tqInspectEdit value, tqInspectWritten& written)
    { return tqInspectWriteEdited(image(), m_copy, klass, path, value, written); };
    tqInspectWritten written;
    tqInspectEdit five;
    five.intValue = 5;
    ASSERT_TRUE(edit({tqUint16(memberIndex("uint32"))}, five, written));
    EXPECT_EQ(written.type, M::TYPE_UINT32);
    // The value is stored in the member's own width with the lowest byte first: 5 in four bytes is
    // 05 00 00 00.
    EXPECT_EQ(std::memcmp(written.address, "\x05\x00\x00\x00", 4), 0);
    EXPECT_EQ(written.address, base + offsetof(tqLumoDemoBody, m_uint32));

    tqInspectEdit minusTwo;
    minusTwo.intValue = -2;
    ASSERT_TRUE(edit({tqUint16(memberIndex("int64"))}, minusTwo, written));
    EXPECT_EQ(written.type, M::TYPE_INT64);
    EXPECT_EQ(std::memcmp(written.address, "\xFE\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 8), 0);

    tqInspectEdit column;
    column.floats[0] = 1, column.floats[1] = 2, column.floats[2] = 3, column.floats[3] = 4;
    // The path names component 1 of column 2, yet the whole column is written: the type is the
    // four-float vector and the address is 2 * 16 = 32 bytes into the matrix.
    ASSERT_TRUE(edit({tqUint16(memberIndex("projection")), 2, 1}, column, written));
    EXPECT_EQ(written.type, M::TYPE_VECTOR4);
    EXPECT_EQ(written.address, base + offsetof(tqLumoDemoBody, m_projection) + 32);
    EXPECT_EQ(m_copy->body.m_projection.m_cols[2](1), 2.0f);

    ASSERT_TRUE(edit({tqUint16(memberIndex("orientation"))}, column, written));
    EXPECT_EQ(written.type, M::TYPE_VECTOR4);

    tqInspectEdit sphere;
    // The name after the colon decides, not the number before it. An unknown name stores 0 and
    // still counts as written, while "shape_sphere" matches regardless of case and stores 2.
    sphere.text = "2:sphere_x";
    ASSERT_TRUE(edit({tqUint16(memberIndex("shape"))}, sphere, written));
    EXPECT_EQ(m_copy->body.m_shape, 0); // no item of that name
    sphere.text = "2:shape_sphere";
    ASSERT_TRUE(edit({tqUint16(memberIndex("shape"))}, sphere, written));
    EXPECT_EQ(written.type, M::TYPE_INT8);
    EXPECT_EQ(m_copy->body.m_shape, 2);

    tqInspectEdit friction;
    friction.floats[0] = 0.25f;
    // Only the leaf is written: the reported type is that of the friction value, not of the
    // material struct around it.
    ASSERT_TRUE(edit({tqUint16(memberIndex("material")), 1}, friction, written));
    EXPECT_EQ(written.type, M::TYPE_REAL);
    EXPECT_EQ(m_copy->body.m_material.m_friction, 0.25f);

    ASSERT_TRUE(edit({tqUint16(memberIndex("history")), 1}, friction, written));
    EXPECT_EQ(m_copy->history[1], 0.25f);
    // Three elements have the indexes 0 to 2, so 3 is refused. A path that stops at the array
    // itself names no single value and is refused too.
    EXPECT_FALSE(edit({tqUint16(memberIndex("history")), 3}, friction, written));
    EXPECT_FALSE(edit({tqUint16(memberIndex("history"))}, friction, written));
    // Pointers, names and variants cannot be edited, and an index past the last member has to be
    // turned down before it is used.
    EXPECT_FALSE(edit({tqUint16(memberIndex("next"))}, five, written));
    EXPECT_FALSE(edit({tqUint16(memberIndex("name"))}, five, written));
    EXPECT_FALSE(edit({tqUint16(memberIndex("attachment"))}, five, written));
    EXPECT_FALSE(edit({999}, five, written));
}
