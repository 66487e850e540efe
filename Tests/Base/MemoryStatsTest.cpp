// Memory statistics records, their deduplication and the node tree built from them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common/Base/Container/String/tqCharString.h"
#include "Common/Base/Memory/Stats/tqStreamStatisticsCollector.h"
#include "Common/Base/Memory/tqMemory.h"
#include "Common/Base/Memory/tqThreadMemory.h"
#include "Tests/Base/Support/tqTestMemory.h"

// Feeds a statistics collector with direct calls or hand-built bytes and compares the record
// stream it writes, and the node tree made from that stream, with expected values. Expected
// streams are composed from record() and operator+, while trees are flattened by describe() so
// that one string comparison covers names, values, counts and order. Expected allocated sizes are
// asked of the memory manager instead of being written out, so the tests follow its rounding. The
// last part describes C++ types with member tables filled at run time; those tables must be filled
// before the collector walks an object through them.
typedef tqMonitorStreamAnalyzer::Node Node;

namespace
{
// Records as bytes: tag, length, used and allocated sizes (little-endian), name with NUL and pad.
std::vector<char> record(char tag, const char* name, int used, int allocated, bool bigEndian = false)
{
    // The stored length n counts the name, its NUL and a pad byte where needed to make it even:
    // "abcde" gives (5 + 2) & ~1 = 6, "abcd" gives (4 + 2) & ~1 = 6, and a null name gives 0.
    // Names may have at most 253 characters here, since n is stored in a single byte.
    std::vector<char> r;
    const int length = name != nullptr ? int(std::strlen(name)) : 0;
    const int n = name != nullptr ? ((length + 2) & ~1) : 0;
    r.push_back(tag);
    r.push_back(char(n));
    // Used size first, then allocated size. Together with the tag and the length byte they make a
    // header of 6 bytes. Only the low 16 bits of each size are kept, so a caller expecting a
    // clamped size has to pass the clamped value itself.
    for (int size : {used, allocated})
    {
        const char lo = char(size & 0xFF);
        const char hi = char((size >> 8) & 0xFF);
        r.push_back(bigEndian ? hi : lo);
        r.push_back(bigEndian ? lo : hi);
    }
    for (int i = 0; i < n; i++)
    {
        // Past the end of the name this writes the NUL and, where n leaves room for it, the pad
        // byte. Both are zero, so whole streams can be compared byte by byte.
        r.push_back(i < length ? name[i] : 0);
    }
    return r;
}

// Takes the left side by value, so a chain of records keeps extending one temporary and an
// expected stream reads in the order in which it is written.
std::vector<char> operator+(std::vector<char> a, const std::vector<char>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Records as readable text, for comparisons that say where they differ.
std::string decode(const std::vector<char>& r)
{
    std::string s;
    // The loop goes on only while a whole 6-byte header is left. The name length itself is not
    // compared with the end, so the stream passed in must consist of whole records.
    for (std::size_t at = 0; at + 6 <= r.size();)
    {
        const int n = tqUint8(r[at + 1]);
        char line[400];
        // The casts to tqUint8 keep bytes above 127 from turning negative where char is signed.
        // The name is printed up to its NUL, so neither the length byte nor the pad shows in the
        // text. With n at most 255 a line fits the 400 characters.
        std::snprintf(line, sizeof(line), "%c %d %d %.*s\n", r[at],
                      tqUint8(r[at + 2]) | (tqUint8(r[at + 3]) << 8),
                      tqUint8(r[at + 4]) | (tqUint8(r[at + 5]) << 8), n, n > 0 ? &r[at + 6] : "");
        s += line;
        at += 6 + std::size_t(n);
    }
    return s;
}

// Copies the records into a standard vector, which can be compared directly with expected bytes
// and stays valid when the collector is reset or given other data.
std::vector<char> recordsOf(const tqStreamStatisticsCollector& c)
{
    return std::vector<char>(c.getRecords().begin(), c.getRecords().end());
}

// A tree as text: name(used,allocated;count){children}.
std::string describe(const Node* node)
{
    // Slot 0 holds the used size and slot 1 the allocated size; the count shown is that of slot 0.
    // For example, a node x that was reported twice with 15 used and 18 allocated bytes in total
    // becomes x(15,18;2).
    char buffer[160];
    std::snprintf(buffer, sizeof(buffer), "%s(%g,%g;%d)", node->m_name, double(node->m_value[0]),
                  double(node->m_value[1]), node->m_count[0]);
    std::string s = buffer;
    if (node->m_children.getSize() > 0)
    {
        s += "{";
        for (int i = 0; i < node->m_children.getSize(); i++)
        {
            // Children are written in their stored order, so the text also checks where a node
            // such as self was inserted. A leaf gets no braces.
            s += (i > 0 ? " " : "") + describe(node->m_children[i]);
        }
        s += "}";
    }
    return s;
}

// Zeroes the slots of the node and of its whole subtree but keeps nodes, names and links, so a
// following build finds the same nodes by name and adds to them from zero.
void clearValues(Node* node)
{
    for (int i = 0; i < tqMonitorStreamAnalyzer::NUM_VALUES; i++)
    {
        node->m_value[i] = 0;
        node->m_count[i] = 0;
    }
    for (Node* child : node->m_children)
    {
        clearValues(child);
    }
}

// An object with a known report: one chunk of 10 used and 16 allocated bytes. The visit count
// shows whether the collector walked the object again, which the records alone would not tell if a
// second walk wrote nothing.
class TestObject : public tqReferencedObject
{
public:
    void collectMemoryStatistics(tqStatisticsCollector* collector, const tqClass*) const override
    {
        m_visits++;
        collector->addNormalChunk("buffer", this, 10, 16);
    }
    // Mutable because the collector calls the object through a const method.
    mutable int m_visits = 0;
    char m_payload[40];
};

class MemoryStatsTest : public ::testing::Test
{
protected:
    // Gives the size the memory manager would really hand out for n bytes. Expected records use it
    // wherever the collector rounds an allocated size.
    tqInt32 allocated(tqInt32 n) { return tqMemory::getInstance().getAllocatedSize(n); }

    // Runs the whole path from bytes to text: the records go into a collector, a tree is built
    // into an empty root array, and the tree is flattened. The text has to be taken before the
    // root is deleted, and the name copies go last because the nodes use them.
    std::string treeOf(const std::vector<char>& records, bool byteSwap = false)
    {
        tqStreamStatisticsCollector collector(nullptr, 128);
        collector.setStreamData(records.data(), tqInt32(records.size()), byteSwap);
        tqArray<Node*> roots;
        tqArray<tqCharString*> names;
        collector.buildNodeTree(roots, &names);
        const std::string text = describe(roots[0]);
        delete roots[0];
        tqStreamStatisticsCollector::deleteNameCopies(names);
        return text;
    }

    // The fixture is built before a test body runs and destroyed after the body's locals, so
    // collectors, arrays and trees that allocate are gone before this memory is.
    tqTestMemory m_memory;
};
} // namespace

// Checks the byte format itself: opening a group writes 'P', closing one writes 'p' without a
// name, and a null name is legal and has length 0.
TEST_F(MemoryStatsTest, RecordLayout)
{
    tqStreamStatisticsCollector c(nullptr, 256);
    c.pushGroup("abcde"); // 5 characters and the NUL: 6, no pad
    c.pushGroup("abcd");  // 4 and the NUL: 5, padded to 6
    c.popGroup();
    c.pushGroup(nullptr);
    EXPECT_EQ(recordsOf(c), record('P', "abcde", 0, 0) + record('P', "abcd", 0, 0) +
                                record('p', nullptr, 0, 0) + record('P', nullptr, 0, 0));
    // A header of 6 bytes plus 6 name bytes for each of the two named groups, then two bare
    // headers.
    EXPECT_EQ(c.getRecords().getSize(), 12 + 12 + 6 + 6);
}

TEST_F(MemoryStatsTest, ChunksAndSizes)
{
    tqStreamStatisticsCollector c(nullptr, 512);
    c.addChunk(tqStatisticsCollector::MEMORY_TYPE_ARRAY, "zero", nullptr, 0, 0); // not written
    // addChunk leaves an allocated size of 0 as it is, so the record says 0. This differs from
    // addNormalChunk below, which asks the memory manager for a size.
    c.addChunk(tqStatisticsCollector::MEMORY_TYPE_ARRAY, "used", nullptr, 20, 0);
    c.addChunk(tqStatisticsCollector::MEMORY_TYPE_ARRAY, "both", nullptr, 20, 24);
    // Sizes beyond the 16-bit fields are held at their largest value, not cut to their low bits.
    c.addChunk(tqStatisticsCollector::MEMORY_TYPE_OTHER, "big", nullptr, 70000, 0x10001);
    // A negative size is held at 0, yet the record is still written, unlike the chunk above whose
    // two sizes were both given as 0.
    c.addChunk(tqStatisticsCollector::MEMORY_TYPE_OTHER, "negative", nullptr, -5, 0);
    c.addNormalChunk("normal", nullptr, 30, 0); // allocated size from the memory manager
    c.addObjectChunk("object", nullptr, 30, 33);
    // The normal chunk is rounded twice: 30 is turned into an allocated size because none was
    // given, and that result is rounded again like any other given size. Cut to their low 16 bits
    // the big sizes would have read 4464 and 1 instead of 0xFFFF.
    EXPECT_EQ(recordsOf(c), record('C', "used", 20, 0) + record('C', "both", 20, allocated(24)) +
                                record('C', "big", 0xFFFF, 0xFFFF) + record('C', "negative", 0, 0) +
                                record('C', "normal", 30, allocated(allocated(30))) +
                                record('C', "object", 30, allocated(33)));

    // The size of a headed block is not passed in but found from the block, so the block must
    // still be allocated when it is added and is released only after the check.
    void* block = tqThreadMemory::getInstance().allocate(100, TQ_MEMORY_CLASS_ARRAY);
    tqStreamStatisticsCollector h(nullptr, 128);
    h.addHeaderedChunk("headed", block);
    // The reported 116 bytes are the 100 requested and 16 more for the header in front of them.
    EXPECT_EQ(recordsOf(h), record('C', "headed", 116, allocated(116)));
    tqThreadMemory::getInstance().deallocate(block);
}

// The room check looks only at the bytes already used: 0 + 70 is below 128, so the record is
// accepted whatever the length of its name, and the buffer grows to hold it.
TEST_F(MemoryStatsTest, LongNamesAreCutToTheLengthByte)
{
    tqStreamStatisticsCollector c(nullptr, 128);
    const std::string name(300, 'x');
    c.pushGroup(name.c_str());
    // 253 characters, the NUL: n = 254; the record grew the buffer beyond its 128 bytes.
    const std::string kept(253, 'x');
    EXPECT_EQ(recordsOf(c), record('P', kept.c_str(), 0, 0));
    // 254 is the largest even number the length byte can hold. The cast is needed because a signed
    // char would read it as -2.
    EXPECT_EQ(tqUint8(c.getRecords()[1]), 254);
    // 6 header bytes and 254 name bytes.
    EXPECT_GE(c.getRecords().getCapacity(), 260);
}

TEST_F(MemoryStatsTest, RecordsOnlyWhileThereIsRoom)
{
    // 100 bytes of capacity: a record is written while the bytes used plus 70 are below 100.
    tqStreamStatisticsCollector c(nullptr, 100);
    for (int i = 0; i < 10; i++)
    {
        c.pushGroup("group");
    }
    // Each record takes 6 + 6 = 12 bytes. The third is accepted at 24 + 70 = 94; the remaining
    // seven calls find 36 bytes in use and write nothing.
    EXPECT_EQ(c.getRecords().getSize(), 36); // 0, 12, 24 written; 36 + 70 is not below 100
    // The capacity is unchanged, so a refused record does not make the buffer grow.
    EXPECT_EQ(c.getRecords().getCapacity(), 100);

    // With no capacity even the first record is refused, since 0 + 70 is not below 0.
    tqStreamStatisticsCollector none(nullptr, 0);
    none.pushGroup("group");
    EXPECT_EQ(none.getRecords().getSize(), 0);
}

TEST_F(MemoryStatsTest, ObjectsAreReportedOnce)
{
    TestObject* object = new TestObject();
    tqStreamStatisticsCollector c(nullptr, 512);
    c.addReferencedObject("obj", object, 0);
    c.addReferencedObject("again", object, 0);
    c.addReferencedObject("null", nullptr, 0);
    // The low 15 bits of the field hold the object's size in bytes; the bit above them is masked
    // off. The next check ties this to sizeof, so the expected records below rest on a verified
    // size.
    const tqInt32 size = object->m_memSizeAndFlags & 0x7FFF;
    EXPECT_EQ(size, tqInt32(sizeof(TestObject)));
    // The object opens a group carrying its own size, its chunks follow inside, and the group is
    // closed again. The second call with the same object and the call with null leave no record at
    // all.
    EXPECT_EQ(recordsOf(c), record('P', "obj", size, allocated(size)) +
                                record('C', "buffer", 10, allocated(16)) + record('p', nullptr, 0, 0));
    EXPECT_EQ(object->m_visits, 1);

    // An embedded object opens no group of its own.
    c.reset();
    // Besides emptying the records, reset forgets which objects were seen; otherwise the call
    // below would report nothing and the visit count would stay at 1.
    EXPECT_EQ(c.getRecords().getSize(), 0);
    c.addReferencedObject("member", object, tqStatisticsCollector::FLAG_EMBEDDED);
    EXPECT_EQ(recordsOf(c), record('C', "buffer", 10, allocated(16)));
    EXPECT_EQ(object->m_visits, 2);
    object->removeReference();
}

TEST_F(MemoryStatsTest, NodeTree)
{
    // One row per rule: a stream, the tree it must give, and a text that names the row when it
    // fails.
    struct Case
    {
        const char* what;
        std::vector<char> records;
        const char* tree;
    };
    // In the first row group a owns 100 and 112 bytes, which move into a self child when the group
    // closes; with b's 40 and 48 the group and the root total 140 and 160. In the second, x has 10
    // + 5 used and 10 + 8 allocated bytes, and a null name shows as ?. In the third, the extra 'p'
    // at the root is ignored, so d still lands there. The root's own count stays 0.
    const Case cases[] = {
        {"groups get self first and their children's totals",
         record('P', "a", 100, 112) + record('C', "b", 40, 48) + record('p', nullptr, 0, 0),
         "/(140,160;0){a(140,160;1){self(100,112;1) b(40,48;1)}}"},
        {"equal names add up; allocated 0 counts as used",
         record('C', "x", 10, 0) + record('C', "x", 5, 8) + record('C', nullptr, 1, 1),
         "/(16,19;0){x(15,18;2) ?(1,1;1)}"},
        {"a group without own size has no self",
         record('P', "g", 0, 0) + record('C', "c", 3, 4) + record('p', nullptr, 0, 0) +
             record('p', nullptr, 0, 0) + record('C', "d", 1, 1),
         "/(4,5;0){g(3,4;1){c(3,4;1)} d(1,1;1)}"},
        {"another tag stops at once, without totals",
         record('P', "a", 100, 112) + record('C', "b", 40, 48) + record('X', "z", 1, 1) +
             record('C', "c", 1, 1),
         "/(0,0;0){a(100,112;1){b(40,48;1)}}"},
        {"a truncated record stops", record('C', "a", 5, 5) + std::vector<char>{'C', 4, 1, 0, 1, 0, 'b'},
         "/(0,0;0){a(5,5;1)}"},
        {"a short header stops", record('C', "a", 5, 5) + std::vector<char>{'C', 0, 1}, "/(0,0;0){a(5,5;1)}"},
        {"a name must end inside its record",
         record('C', "a", 5, 5) + std::vector<char>{'C', 2, 1, 0, 1, 0, 'b', 'c'} + record('C', "d", 1, 1),
         "/(0,0;0){a(5,5;1)}"},
    };
    // The last four rows hold malformed input. Building stops at the bad record and keeps the
    // nodes made so far, but totals are not formed: the root stays at 0,0 and an open group keeps
    // just its own sizes, without a self child. Valid records after the bad one are not read.
    for (const Case& c : cases)
    {
        EXPECT_EQ(treeOf(c.records), c.tree) << c.what;
    }
}

TEST_F(MemoryStatsTest, ByteSwappedRecords)
{
    // Only the two 16-bit sizes differ between the streams. Tag, length and name are single bytes
    // and have no byte order.
    const std::vector<char> big = record('P', "a", 0x1234, 0x1300, true) +
                                  record('C', "b", 0x0102, 0x0304, true) + record('p', nullptr, 0, 0, true);
    const std::vector<char> little =
        record('P', "a", 0x1234, 0x1300) + record('C', "b", 0x0102, 0x0304) + record('p', nullptr, 0, 0);
    tqStreamStatisticsCollector c(nullptr, 128);
    c.setStreamData(big.data(), tqInt32(big.size()), true);
    // The swap is done on the collector's own copy as the data is set, so the records read back
    // are already little-endian and the tree builder sees a single format.
    EXPECT_EQ(recordsOf(c), little);
    EXPECT_EQ(treeOf(big, true), treeOf(little, false));

    // A record that runs past the end is left as received.
    std::vector<char> cut =
        record('C', "b", 0x0102, 0x0304, true) + record('C', "long name", 0x0506, 0, true);
    // The second record takes 6 + 10 = 16 bytes, and 13 remain. Its header is complete, but the
    // length byte points past the end.
    cut.resize(cut.size() - 3);
    c.setStreamData(cut.data(), tqInt32(cut.size()), true);
    std::vector<char> expected = record('C', "b", 0x0102, 0x0304) + record('C', "long name", 0x0506, 0, true);
    // The expected stream keeps the first record swapped and the second in its received order,
    // then loses the same 3 bytes.
    expected.resize(cut.size());
    EXPECT_EQ(recordsOf(c), expected);
}

TEST_F(MemoryStatsTest, TreeKeepsTheFirstRootAndMergesLaterDumps)
{
    tqStreamStatisticsCollector c(nullptr, 128);
    const std::vector<char> dump =
        record('P', "World", 10, 10) + record('C', "Body", 5, 6) + record('p', nullptr, 0, 0);
    tqArray<Node*> roots;
    // Two roots are passed in on purpose. The build keeps the first, merges into it and takes the
    // second out of the array; the test deletes just roots[0].
    roots.pushBack(new Node(nullptr, "/", tqMonitorStreamAnalyzer::NODE_GROUP));
    roots.pushBack(new Node(nullptr, "/", tqMonitorStreamAnalyzer::NODE_GROUP));
    tqArray<tqCharString*> names;
    c.setStreamData(dump.data(), tqInt32(dump.size()), false);
    c.buildNodeTree(roots, &names);
    ASSERT_EQ(roots.getSize(), 1);

    EXPECT_EQ(describe(roots[0]), "/(15,16;0){World(15,16;1){self(10,10;1) Body(5,6;1)}}");

    // The names are copies: the next dump replaces the records they came from. As the statistics
    // handler does, the values are cleared before a dump is merged; the nodes stay.
    const std::vector<char> other = record('C', "Zzzzz", 1, 1);
    // Overwrites the records the first tree was built from. Node names that still pointed into
    // them would now be wrong, and the second build would fail to match them.
    c.setStreamData(other.data(), tqInt32(other.size()), false);
    c.setStreamData(dump.data(), tqInt32(dump.size()), false);
    clearValues(roots[0]);
    c.buildNodeTree(roots, &names);
    EXPECT_EQ(describe(roots[0]), "/(15,16;0){World(15,16;1){self(10,10;1) Body(5,6;1)}}");
    // Still three after two builds: a name is copied when its node is created, not when an
    // existing node is found again.
    EXPECT_EQ(names.getSize(), 3); // World, self and Body
    // The tree goes before the name copies its nodes refer to. The array then holds a stale
    // pointer, which the last call of the test drops together with the storage.
    delete roots[0];
    tqStreamStatisticsCollector::deleteNameCopies(names);
    roots.clearAndDeallocate();
}

// Opens 1000 groups, each inside the one before, and closes none. The builder must stop at its
// depth limit instead of following the input as deep as it goes.
TEST_F(MemoryStatsTest, DeepNestingStopsTheTree)
{
    std::vector<char> records;
    for (int i = 0; i < 1000; i++)
    {
        records = records + record('P', "g", 1, 1);
    }
    tqStreamStatisticsCollector c(nullptr, 128);
    c.setStreamData(records.data(), tqInt32(records.size()), false);
    tqArray<Node*> roots;
    // Without a name array no copies are collected, so there is nothing to release but the tree.
    c.buildNodeTree(roots, nullptr);
    int depth = 0;
    // Follows first children and counts steps, so the root itself is not counted. Since building
    // stops early, no totals are formed and no self child gets in front of the next group.
    for (const Node* n = roots[0]; n->m_children.getSize() > 0; n = n->m_children[0])
    {
        depth++;
    }
    EXPECT_EQ(depth, int(tqMonitorStreamAnalyzer::MAX_TREE_DEPTH));
    delete roots[0];
    roots.clearAndDeallocate();
}

// The values sit on both sides of each change of format: plain bytes below 1024, one decimal below
// 10240, whole Kb below 1048576, then Mb with two decimals. One decimal rounds, so 10239 gives
// 10.0 Kb, while whole Kb are cut, so 1048575 gives 1023 Kb. The last value does not fit in 32
// bits.
TEST_F(MemoryStatsTest, SizeTextsAndTypeNames)
{
    const struct
    {
        tqInt64 bytes;
        const char* text;
    } sizes[] = {{0, "0 Bytes"},       {1000, "1000 Bytes"}, {1023, "1023 Bytes"},
                 {1024, "1.0 Kb"},     {2048, "2.0 Kb"},     {10239, "10.0 Kb"},
                 {10240, "10 Kb"},     {20480, "20 Kb"},     {1048575, "1023 Kb"},
                 {1048576, "1.00 Mb"}, {1572864, "1.50 Mb"}, {5000000000ll, "4768.37 Mb"}};
    for (const auto& s : sizes)
    {
        tqCharString text;
        tqStatisticsCollector::formatSize(s.bytes, text);
        EXPECT_STREQ(text.cString(), s.text) << s.bytes;
    }
    // The names are padded to seven characters so that they line up in a column. Indexes 0 to 4
    // are real types; 5 lies past the last one and the seventh entry is tried with -1.
    const char* names[] = {"Object ", "Normal ", "Alloc'd", "Array  ", "Other  ", "Unknown", "Unknown"};
    for (int t = 0; t < 7; t++)
    {
        EXPECT_STREQ(tqStatisticsCollector::getMemoryTypeName(t == 6 ? -1 : t), names[t]) << t;
    }
}

// Reflected member walk over hand-made descriptors of C++ types of the test.

#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Base/Reflection/Member/tqClassMember.h"
#include "Common/Base/Reflection/Variant/tqVariant.h"

namespace
{
// Element type for the containers below: a string that counts as owned memory and an integer that
// does not.
struct Inner
{
    const char* m_text;
    tqInt32 m_plain;
};

// Has a field for each kind of member the walk handles, so one object covers them all. It leaves
// its whole report to the reflected walk, and every null or empty default shows what the walk does
// with nothing to report.
class Holder : public tqReferencedObject
{
public:
    const tqClass* getClassType() const override;
    void collectMemoryStatistics(tqStatisticsCollector* collector, const tqClass* cls) const override
    {
        collector->collectReferencedObjectMembers(this, cls);
    }

    const char* m_name = nullptr;
    const char* m_notOwned = nullptr;
    tqArray<tqInt32> m_values;
    tqArray<Inner> m_inners;
    // Set up to use a buffer of the caller, which the object does not own and which must therefore
    // not be reported.
    tqArray<tqInt32> m_borrowed;
    // A plain pointer that holds no reference, so two holders may point at each other and each
    // still has to be released by the test.
    Holder* m_child = nullptr;
    tqSimpleArray m_simple = {nullptr, 0};
    tqHomogeneousArray m_homogeneous = {nullptr, nullptr, 0};
    tqVariant m_variant;
    tqInt32 m_count = 0;
};

// Measures the offset in a live object, because offsetof is not guaranteed for a class with
// virtual functions and a base. The result has to fit in 16 bits.
template <typename T> tqUint16 offsetIn(const Holder& h, const T& field)
{
    return tqUint16(reinterpret_cast<const char*>(&field) - reinterpret_cast<const char*>(&h));
}

tqClassMember member(const char* name, int type, int subtype, const tqClass* cls, tqUint16 offset,
                     int flags = 0)
{
    // Starts from all zeros, so a descriptor field that is not set below has a defined value.
    tqClassMember m = {};
    m.m_name = name;
    m.m_class = cls;
    m.m_type = tqUint8(type);
    m.m_subtype = tqUint8(subtype);
    m.m_flags = tqUint16(flags);
    m.m_offset = offset;
    return m;
}

// The class descriptors below point into these tables and state their lengths, 2 and 11. A member
// added in describeHolder() needs both the table and the count in g_holderClass enlarged.
tqClassMember g_innerMembers[2];
tqClassMember g_holderMembers[11];
const tqClass g_referencedObjectClass("tqReferencedObject", nullptr, sizeof(tqReferencedObject), nullptr, 1,
                                      nullptr, 0, nullptr, 0, nullptr, nullptr, 0, 0);
const tqClass g_innerClass("Inner", nullptr, sizeof(Inner), nullptr, 0, nullptr, 0, g_innerMembers, 2,
                           nullptr, nullptr, 0, 0);
const tqClass g_holderClass("Holder", &g_referencedObjectClass, sizeof(Holder), nullptr, 0, nullptr, 0,
                            g_holderMembers, 11, nullptr, nullptr, 0, 0);

// Defined down here because the descriptor needs sizeof(Holder) and so can only follow the
// complete class.
const tqClass* Holder::getClassType() const
{
    return &g_holderClass;
}

// Fills both tables. The order of the entries matters, since the walk reports members in table
// order and the expected stream is compared in sequence.
void describeHolder()
{
    typedef tqClassMember M;
    g_innerMembers[0] = member("text", M::TYPE_CSTRING, M::TYPE_VOID, nullptr, offsetof(Inner, m_text));
    g_innerMembers[1] = member("plain", M::TYPE_INT32, M::TYPE_VOID, nullptr, offsetof(Inner, m_plain));
    // Serves only for measuring field offsets; the descriptors keep no pointer to it.
    Holder h;
    int i = 0;
    g_holderMembers[i++] = member("name", M::TYPE_CSTRING, M::TYPE_VOID, nullptr, offsetIn(h, h.m_name));
    g_holderMembers[i++] =
        member("notOwned", M::TYPE_CSTRING, M::TYPE_VOID, nullptr, offsetIn(h, h.m_notOwned), M::NOT_OWNED);
    g_holderMembers[i++] = member("values", M::TYPE_ARRAY, M::TYPE_INT32, nullptr, offsetIn(h, h.m_values));
    g_holderMembers[i++] =
        member("inners", M::TYPE_ARRAY, M::TYPE_STRUCT, &g_innerClass, offsetIn(h, h.m_inners));
    g_holderMembers[i++] =
        member("borrowed", M::TYPE_ARRAY, M::TYPE_INT32, nullptr, offsetIn(h, h.m_borrowed));
    g_holderMembers[i++] =
        member("child", M::TYPE_POINTER, M::TYPE_STRUCT, &g_holderClass, offsetIn(h, h.m_child));
    g_holderMembers[i++] =
        member("simple", M::TYPE_SIMPLEARRAY, M::TYPE_UINT16, nullptr, offsetIn(h, h.m_simple));
    g_holderMembers[i++] =
        member("homogeneous", M::TYPE_HOMOGENEOUSARRAY, M::TYPE_VOID, nullptr, offsetIn(h, h.m_homogeneous));
    g_holderMembers[i++] =
        member("variant", M::TYPE_VARIANT, M::TYPE_VOID, nullptr, offsetIn(h, h.m_variant));
    g_holderMembers[i++] = member("count", M::TYPE_INT32, M::TYPE_VOID, nullptr, offsetIn(h, h.m_count));
    // Describes the field of "values" a second time, without an element type. No record named
    // "void" is expected: without an element type the array cannot be measured and is passed over.
    g_holderMembers[i++] = member("void", M::TYPE_ARRAY, M::TYPE_VOID, nullptr, offsetIn(h, h.m_values));
}
} // namespace

TEST_F(MemoryStatsTest, ReflectedMembersReportWhatTheObjectOwns)
{
    // Must come first: until it runs, the member tables are all zeros.
    describeHolder();
    EXPECT_TRUE(tqStatisticsCollector::containsOwnedMemory(&g_innerClass));
    // Points at the second entry of Inner's table, the integer, so this class has no member that
    // owns memory.
    const tqClass plainClass("Plain", nullptr, 8, nullptr, 0, nullptr, 0, g_innerMembers + 1, 1, nullptr,
                             nullptr, 0, 0);
    EXPECT_FALSE(tqStatisticsCollector::containsOwnedMemory(&plainClass));

    Holder* holder = new Holder();
    Holder* child = new Holder();
    holder->m_name = "abc";
    holder->m_notOwned = "skipped";
    holder->m_values.pushBack(1);
    holder->m_values.pushBack(2);
    holder->m_values.pushBack(3); // capacity 4
    Inner inner = {"xy", 7};
    holder->m_inners.pushBack(inner);
    tqInt32 buffer[4];
    // Two elements in a stack buffer with room for four. The expected stream has no "borrowed"
    // group for the holder, but it has one for the child, whose default array owns its storage.
    holder->m_borrowed.setDataUserFree(buffer, 2, 4);
    holder->m_child = child;
    child->m_child = holder; // reached twice: reported once
    tqUint16 shorts[5] = {};
    // 5 elements of 2 bytes each are reported as 10 bytes, computed from the element type in the
    // descriptor.
    holder->m_simple = {shorts, 5};
    // The second element has a null string, so the two elements together give a single "text"
    // record of 2 bytes, "p" and its NUL.
    Inner elements[2] = {{"p", 0}, {nullptr, 0}};
    holder->m_homogeneous = {&g_innerClass, elements, 2};
    Inner pointed = {"qrs", 0};
    holder->m_variant.m_object = &pointed;
    holder->m_variant.m_class = &g_innerClass;

    tqStreamStatisticsCollector c(nullptr, 4096);
    c.addReferencedObject("holder", holder, 0);

    const tqInt32 holderSize = tqInt32(sizeof(Holder));
    // An empty array still gets its group and a chunk of 0 used bytes. The allocated size is
    // rounded twice for the same reason as in a normal chunk given without one.
    auto emptyArray = [this](const char* name)
    {
        return record('P', name, 0, 0) + record('C', name, 0, allocated(allocated(0))) +
               record('p', nullptr, 0, 0);
    };
    const tqInt32 innerSize = tqInt32(sizeof(Inner));
    // Used sizes count elements, allocated sizes count capacity: "values" has 3 x 4 = 12 bytes
    // used and 4 x 4 = 16 allocated. Strings count their NUL, so "abc" gives 4. Members of
    // elements follow the chunk of their container, inside its group. The child shows that null
    // strings, homogeneous arrays and variants leave no record, while a null simple array is
    // reported as empty.
    const std::vector<char> expected =
        record('P', "holder", holderSize, allocated(holderSize)) + record('C', "name", 4, allocated(4)) +
        record('P', "values", 0, 0) + record('C', "values", 12, allocated(16)) + record('p', nullptr, 0, 0) +
        record('P', "inners", 0, 0) + record('C', "inners", innerSize, allocated(innerSize)) +
        record('C', "text", 3, allocated(3)) + record('p', nullptr, 0, 0) +
        // The child: its empty arrays own their (empty) storage and are reported with what a block of
        // 0 bytes takes; the holder it points back to is not reported again.
        record('P', "child", holderSize, allocated(holderSize)) + emptyArray("values") +
        emptyArray("inners") + emptyArray("borrowed") + emptyArray("simple") + record('p', nullptr, 0, 0) +
        record('P', "simple", 0, 0) + record('C', "simple", 10, allocated(10)) + record('p', nullptr, 0, 0) +
        record('P', "homogeneous", 0, 0) +
        record('C', "homogeneous", 2 * innerSize, allocated(2 * innerSize)) +
        record('C', "text", 2, allocated(2)) + record('p', nullptr, 0, 0) +
        record('P', "variant", innerSize, allocated(innerSize)) + record('C', "text", 4, allocated(4)) +
        record('p', nullptr, 0, 0) + record('p', nullptr, 0, 0);
    // The readable form comes first so that a failure shows which record differs. The byte
    // comparison after it also covers the length and pad bytes, which the text leaves out.
    EXPECT_EQ(decode(recordsOf(c)), decode(expected));
    EXPECT_EQ(recordsOf(c), expected);

    // Takes the stack buffer out of the array before the holder is destroyed.
    holder->m_borrowed.setDataUserFree(nullptr, 0, 0);
    child->removeReference();
    holder->removeReference();
}
