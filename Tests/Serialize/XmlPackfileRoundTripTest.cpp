// XML packfiles written by the packfile writer and read back by the reader: for an object of every
// current-release class with data members, filled member by member through reflection, the object
// read is member-equal to the one written and carries its class's working virtual table. The timer
// colour table comes back as the statistics graph reads it.

#include "Common/Base/Monitor/tqMonitorStreamColorTable.h"
#include "Common/Base/Object/tqBaseObject.h"
#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Base/Reflection/Variant/tqVariant.h"
#include "Common/Base/System/Io/FileSystem/tqFileSystem.h"
#include "Common/Base/System/Io/Reader/Memory/tqMemoryStreamReader.h"
#include "Common/Base/System/Io/Writer/Array/tqArrayStreamWriter.h"
#include "Common/Serialize/Classes/tqBaseClasses.h"
#include "Common/Serialize/Classes/tqSerializeClasses.h"
#include "Common/Serialize/Packfile/Xml/tqXmlPackfileReader.h"
#include "Common/Serialize/Packfile/Xml/tqXmlPackfileWriter.h"
#include "Common/Serialize/Packfile/tqPackfileData.h"
#include "Common/Serialize/SceneData/tqxSceneDataClasses.h"
#include "Common/Serialize/Util/tqBuiltinTypeRegistry.h"
#include "Common/Serialize/Util/tqDynamicClassNameRegistry.h"
#include "Common/Serialize/Util/tqTypeInfoRegistry.h"
#include "Tests/Base/Support/tqTestTempPath.h"
#include "Tests/Serialize/Support/tqSerializeTestSystem.h"

#include <gtest/gtest.h>

#include <cstring>
#include <unistd.h>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace
{
typedef tqClassMember M;

// Members with this flag are passed over by both the filler and the comparer, so their content has
// no influence on the result of a round trip.
tqBool isIgnored(const tqClassMember& m)
{
    return (m.getFlags() & M::SERIALIZE_IGNORED) != 0;
}

// The four classes that describe reflection itself are recognised by name, not by address. The
// round-trip loop leaves them out, so none of them is filled with invented values.
tqBool isMetadataClass(const tqClass& k)
{
    for (const char* name : {"tqClass", "tqClassMember", "tqClassEnum", "tqClassEnumItem"})
    {
        if (std::strcmp(k.getName(), name) == 0)
        {
            return true;
        }
    }
    return false;
}

// One member that is not ignored is enough. A class whose members are all ignored counts as having
// none, since a comparison of its objects could not find a difference.
tqBool hasDataMembers(const tqClass& k)
{
    for (int i = 0; i < k.getNumMembers(); ++i)
    {
        if (!isIgnored(k.getMember(i)))
        {
            return true;
        }
    }
    return false;
}

// How the filler sets up array members: elements, storage with no elements, or no storage at all (and
// for homogeneous arrays no class either).
enum ArrayForm
{
    ARRAYS_FILLED,
    ARRAYS_EMPTY,
    ARRAYS_NULL
};

// Fills objects member by member with values that survive the text form exactly (reals are multiples
// of 1/4, which six decimals hold). Array storage and strings belong to the filler.
class Filler
{
public:
    enum
    {
        // Element count of filled arrays, and also the capacity given to array headers, even where
        // the form asks for no elements.
        ARRAY_SIZE = 2,
        // Bounds the recursion through structs and arrays. The tested object is filled at depth 0
        // and its nested structs at 1 to 4; at depth 4 struct and array members are left as they
        // are, so a class whose arrays hold its own type still comes to an end.
        MAX_DEPTH = 4
    };

    explicit Filler(ArrayForm form = ARRAYS_FILLED) : m_form(form) {}

    // The object needs getObjectSize() bytes that already hold valid content, normally zeros from
    // storage(). Ignored members and types without a fill rule keep what was there.
    void fill(const tqClass& klass, char* object, int depth)
    {
        for (int i = 0; i < klass.getNumMembers(); ++i)
        {
            const tqClassMember& m = klass.getMember(i);
            if (!isIgnored(m))
            {
                fillMember(m, object + m.getOffset(), depth);
            }
        }
    }

    // Returns zeroed memory aligned for the fundamental types and valid for as long as the filler
    // lives. Growth of m_storage moves only the owning pointers, not the blocks, so addresses
    // handed out earlier stay good.
    char* storage(size_t size)
    {
        // Rounds up with at least one byte to spare, so a size of 0 still gets a block. With a
        // 32-byte unit, 40 bytes become 2 units, which is 64 bytes.
        const size_t n = size / sizeof(std::max_align_t) + 1;
        m_storage.emplace_back(new std::max_align_t[n]);
        char* p = reinterpret_cast<char*>(m_storage.back().get());
        std::memset(p, 0, n * sizeof(std::max_align_t));
        return p;
    }

private:
    // Cycles through 64 values from -4.0 to 11.75 in steps of a quarter. A counter of 5 gives 1.25
    // - 4.0 = -2.75.
    float real() { return float(m_counter++ % 64) * 0.25f - 4.0f; }

    const char* string()
    {
        // The markup characters, both quotes, the tab and the line break have to be escaped or
        // preserved by the writer and restored by the reader. The number at the end makes each
        // string of a filler different, so exchanged strings are noticed.
        const std::string s = "text <&>\"' \t\n" + std::to_string(m_counter++);
        char* copy = storage(s.size() + 1);
        std::memcpy(copy, s.c_str(), s.size() + 1);
        return copy;
    }

    // Takes the first item between 1 and 127, which fits even a signed byte; for flags it must
    // also be a single bit. With items 0, 3 and 4 an enum gets 3, while flags get 4, because 3 & 2
    // is not zero and 4 & 3 is. Without an enum class or a suitable item the result is 0.
    static int enumValue(const tqClassMember& m, tqBool flags)
    {
        const tqClassEnum* e = m.getEnumClass();
        for (int i = 0; e != nullptr && i < e->getNumItems(); ++i)
        {
            const int v = e->getItem(i).getValue();
            if (v > 0 && v < 128 && (!flags || (v & (v - 1)) == 0))
            {
                return v;
            }
        }
        return 0;
    }

    void fillScalar(int type, char* at)
    {
        // The number of bytes written follows from the type of the argument, so the cast in each
        // case below has to match the width of the member type.
        auto put = [&](auto v) { std::memcpy(at, &v, sizeof v); };
        // The offset is in bytes and n counts floats, which lie 4 bytes apart.
        auto reals = [&](int offset, int n)
        {
            for (int i = 0; i < n; ++i)
            {
                const float f = real();
                std::memcpy(at + offset + 4 * i, &f, 4);
            }
        };
        // Drawn for every type, also where only reals are used. The reals then draw further values
        // from the same counter, so a single real advances it by two.
        const int c = m_counter++;
        switch (type)
        {
        case M::TYPE_BOOL:
            put(tqUint8(1));
            break;
        case M::TYPE_CHAR:
            // Stays within the lower-case letters, so the character is neither a terminator nor
            // markup.
            put(char('a' + c % 26));
            break;
        case M::TYPE_INT8:
            put(tqInt8(-(c % 100)));
            break;
        case M::TYPE_UINT8:
            put(tqUint8(c % 200));
            break;
        case M::TYPE_INT16:
            put(tqInt16(-1000 - c));
            break;
        case M::TYPE_UINT16:
            put(tqUint16(60000 - c));
            break;
        case M::TYPE_INT32:
            put(tqInt32(-100000 - c));
            break;
        case M::TYPE_UINT32:
            // Above 2147483647, so a reader that went through a signed 32-bit value would not
            // bring it back.
            put(tqUint32(3000000000u + tqUint32(c)));
            break;
        case M::TYPE_INT64:
            // The magnitude needs more than 32 bits, so a truncated value shows up in the
            // comparison.
            put(tqInt64(-5000000000LL - c));
            break;
        case M::TYPE_UINT64:
            put(tqUint64(10000000000ULL + tqUint64(c)));
            break;
        case M::TYPE_ULONG:
            put(tqUlong(123456 + c));
            break;
        case M::TYPE_REAL:
            reals(0, 1);
            break;
        case M::TYPE_VECTOR4:
        case M::TYPE_QUATERNION:
            reals(0, 4);
            break;
        case M::TYPE_MATRIX3:
        case M::TYPE_ROTATION:
            // Three groups of three floats, each group starting on a 16-byte boundary. The fourth
            // float of each group is not written here, yet the comparer looks at all bytes of the
            // member, so it too has to come back as it was.
            reals(0, 3), reals(16, 3), reals(32, 3);
            break;
        case M::TYPE_QSTRANSFORM:
            // Three, four and three floats at 16-byte steps: only the middle group uses its fourth
            // float.
            reals(0, 3), reals(16, 4), reals(32, 3);
            break;
        case M::TYPE_MATRIX4:
            reals(0, 16);
            break;
        case M::TYPE_TRANSFORM:
        {
            // The last group starts at byte 48, so its fourth float is at 48 + 12 = 60. That one
            // is set to 1 below, while the fourth floats of the other three groups are left alone.
            reals(0, 3), reals(16, 3), reals(32, 3), reals(48, 3);
            const float one = 1.0f;
            std::memcpy(at + 60, &one, 4);
            break;
        }
        default:
            break;
        }
    }

    // Relies on the order of the type enumeration: everything from TYPE_BOOL to TYPE_TRANSFORM is
    // plain data, and TYPE_ULONG is tested separately. The comparer uses the same condition, so
    // the two must be changed together.
    static tqBool isScalar(int type)
    {
        return (type >= M::TYPE_BOOL && type <= M::TYPE_TRANSFORM) || type == M::TYPE_ULONG;
    }

    void fillMember(const tqClassMember& m, char* at, int depth)
    {
        // A member that is not a C-style array reports no array size and is treated as one
        // element.
        const int n = m.getCstyleArraySize() > 0 ? m.getCstyleArraySize() : 1;
        const int type = m.getType();
        if (isScalar(type))
        {
            // getSizeInBytes() covers the whole member, so the division gives the step between
            // elements: 12 bytes for three floats make a step of 4.
            const int size = m.getSizeInBytes() / n;
            for (int i = 0; i < n; ++i)
            {
                fillScalar(type, at + i * size);
            }
            return;
        }
        switch (type)
        {
        case M::TYPE_CSTRING:
            *reinterpret_cast<const char**>(at) = string();
            break;
        case M::TYPE_POINTER:
            // A pointer to char is treated as a string. Other pointers are left untouched, and the
            // comparer only checks whether they are null.
            if (m.getSubType() == M::TYPE_CHAR)
            {
                *reinterpret_cast<const char**>(at) = string();
            }
            break;
        case M::TYPE_ENUM:
        case M::TYPE_FLAGS:
            // Goes through the member because the storage width of an enum is a property of the
            // member, not of its type alone.
            m.setEnumValue(at, enumValue(m, type == M::TYPE_FLAGS));
            break;
        case M::TYPE_STRUCT:
            if (m.getStructClass() != nullptr && depth < MAX_DEPTH)
            {
                for (int i = 0; i < n; ++i)
                {
                    fill(*m.getStructClass(), at + i * m.getStructClass()->getObjectSize(), depth + 1);
                }
            }
            break;
        case M::TYPE_ARRAY:
        case M::TYPE_SIMPLEARRAY:
            fillArray(m, at, depth);
            break;
        case M::TYPE_HOMOGENEOUSARRAY:
        {
            // For ARRAYS_NULL the class pointer stays unset as well, which is what sets this form
            // apart from the empty one, where the class is set and only the data is null.
            if (depth >= MAX_DEPTH || m_form == ARRAYS_NULL)
            {
                break;
            }
            // A homogeneous array names its element class in the object, not in the member
            // description, so the filler has to choose one. A vertex class from the scene data
            // serves for every such member.
            const tqClass& element = tqxVertexP4N4T4Class;
            const int size = m_form == ARRAYS_FILLED ? ARRAY_SIZE : 0;
            char* data = size > 0 ? storage(size_t(element.getObjectSize()) * size) : nullptr;
            for (int i = 0; i < size; ++i)
            {
                fill(element, data + i * element.getObjectSize(), depth + 1);
            }
            auto* h = reinterpret_cast<tqHomogeneousArray*>(at);
            h->m_class = &element;
            h->m_data = data;
            h->m_size = size;
            break;
        }
        default:
            break;
        }
    }

    void fillArray(const tqClassMember& m, char* at, int depth)
    {
        const int subtype = m.getSubType();
        const int elementSize = m.getArrayMemberSize();
        // Only these element types get a header. Arrays of pointers, function pointers and
        // variants receive elements too, but those stay zero, so the round trip checks that null
        // entries and their count survive.
        tqBool readable = isScalar(subtype) || subtype == M::TYPE_CSTRING || subtype == M::TYPE_POINTER ||
                          subtype == M::TYPE_FUNCTIONPOINTER || subtype == M::TYPE_VARIANT ||
                          (subtype == M::TYPE_STRUCT && m.getStructClass() != nullptr);
        if (!readable || elementSize <= 0 || depth >= MAX_DEPTH || m_form == ARRAYS_NULL)
        {
            return;
        }
        const int size = m_form == ARRAYS_FILLED ? ARRAY_SIZE : 0;
        // Allocated for the empty form as well: the header then has a size of 0 but a data pointer
        // that is not null, unlike ARRAYS_NULL, which returns above and leaves the header
        // untouched.
        char* data = storage(size_t(elementSize) * ARRAY_SIZE);
        for (int i = 0; i < size; ++i)
        {
            char* e = data + i * elementSize;
            if (isScalar(subtype))
            {
                fillScalar(subtype, e);
            }
            else if (subtype == M::TYPE_CSTRING)
            {
                *reinterpret_cast<const char**>(e) = string();
            }
            else if (subtype == M::TYPE_STRUCT)
            {
                fill(*m.getStructClass(), e, depth + 1);
            }
        }
        auto* header = reinterpret_cast<tqArrayBase*>(at);
        header->m_data = data;
        header->m_size = size;
        // Only a TYPE_ARRAY member gets the capacity word. A simple array is given just pointer
        // and size, and writing a third field there could overwrite the member after it. The flag
        // keeps the array from freeing elements that belong to m_storage.
        if (m.getType() == M::TYPE_ARRAY)
        {
            header->m_capacityAndFlags = ARRAY_SIZE | tqArrayBase::DONT_DEALLOCATE_FLAG;
        }
    }

    ArrayForm m_form;
    // Holds the strings and array elements, and in the round-trip test the filled object itself,
    // so the filler has to outlive every use of that object.
    std::vector<std::unique_ptr<std::max_align_t[]>> m_storage;
    // Shared by all values of one filler, so neighbouring members of the same type normally differ
    // and a value read into the wrong member is noticed.
    int m_counter = 1;
};

// Member-equality by reflection; the differences, one per line, with the member path.
class Comparer
{
public:
    std::string m_differences;

    // Both objects are read through the same class description, so they must have the same layout.
    // Differences are collected and the walk goes on, so one run reports as many of them as it can
    // reach.
    void compare(const tqClass& klass, const char* a, const char* b, const std::string& path)
    {
        for (int i = 0; i < klass.getNumMembers(); ++i)
        {
            const tqClassMember& m = klass.getMember(i);
            const std::string where = path + "." + m.getName();
            if (isIgnored(m))
            {
                continue;
            }
            compareMember(m, a + m.getOffset(), b + m.getOffset(), where);
        }
    }

private:
    void differ(const std::string& where) { m_differences += where + "\n"; }

    // Null and the empty string count as different, so a reader that turns one into the other is
    // caught.
    static tqBool sameString(const char* a, const char* b)
    {
        return (a == nullptr && b == nullptr) || (a != nullptr && b != nullptr && std::strcmp(a, b) == 0);
    }

    void compareMember(const tqClassMember& m, const char* a, const char* b, const std::string& where)
    {
        const int n = m.getCstyleArraySize() > 0 ? m.getCstyleArraySize() : 1;
        const int type = m.getType();
        if ((type >= M::TYPE_BOOL && type <= M::TYPE_TRANSFORM) || type == M::TYPE_ULONG)
        {
            // Compares bits over the whole member, including all elements of a C-style array and
            // the unused floats of matrix groups. Zero and negative zero would count as different.
            if (std::memcmp(a, b, size_t(m.getSizeInBytes())) != 0)
            {
                differ(where);
            }
            return;
        }
        switch (type)
        {
        case M::TYPE_CSTRING:
            if (!sameString(*reinterpret_cast<const char* const*>(a),
                            *reinterpret_cast<const char* const*>(b)))
            {
                differ(where);
            }
            break;
        case M::TYPE_POINTER:
        case M::TYPE_FUNCTIONPOINTER:
            // Strings are compared by content. Other pointers cannot have equal addresses in two
            // separate objects, so only null against not null is checked.
            if (m.getSubType() == M::TYPE_CHAR)
            {
                if (!sameString(*reinterpret_cast<const char* const*>(a),
                                *reinterpret_cast<const char* const*>(b)))
                {
                    differ(where);
                }
            }
            else if ((*reinterpret_cast<void* const*>(a) == nullptr) !=
                     (*reinterpret_cast<void* const*>(b) == nullptr))
            {
                differ(where);
            }
            break;
        case M::TYPE_ENUM:
        case M::TYPE_FLAGS:
            if (m.getEnumValue(a) != m.getEnumValue(b))
            {
                differ(where);
            }
            break;
        case M::TYPE_STRUCT:
            // There is no depth limit here: the recursion ends because the filler stops adding
            // array elements at its own limit, and structs held by value can nest only finitely.
            for (int i = 0; m.getStructClass() != nullptr && i < n; ++i)
            {
                const int size = m.getStructClass()->getObjectSize();
                compare(*m.getStructClass(), a + i * size, b + i * size,
                        where + "[" + std::to_string(i) + "]");
            }
            break;
        case M::TYPE_ARRAY:
        case M::TYPE_SIMPLEARRAY:
            compareArray(m, a, b, where);
            break;
        case M::TYPE_HOMOGENEOUSARRAY:
        {
            const auto* x = reinterpret_cast<const tqHomogeneousArray*>(a);
            const auto* y = reinterpret_cast<const tqHomogeneousArray*>(b);
            // Size and presence of a class must agree before either class pointer is followed. If
            // both classes are null there is nothing further to compare.
            if (x->m_size != y->m_size || (x->m_class == nullptr) != (y->m_class == nullptr))
            {
                differ(where);
                break;
            }
            if (x->m_class == nullptr)
            {
                break;
            }
            // Classes are matched by name, so two description objects for the same class are
            // accepted. Each side then steps through its elements with the object size from its
            // own class.
            if (std::strcmp(x->m_class->getName(), y->m_class->getName()) != 0)
            {
                differ(where + " class");
                break;
            }
            for (int i = 0; i < x->m_size; ++i)
            {
                compare(*x->m_class, static_cast<const char*>(x->m_data) + i * x->m_class->getObjectSize(),
                        static_cast<const char*>(y->m_data) + i * y->m_class->getObjectSize(),
                        where + "[" + std::to_string(i) + "]");
            }
            break;
        }
        case M::TYPE_VARIANT:
        {
            for (int i = 0; i < n; ++i)
            {
                const auto* x = reinterpret_cast<const tqVariant*>(a) + i;
                const auto* y = reinterpret_cast<const tqVariant*>(b) + i;
                // Only the presence of an object is compared, not its class or content.
                if ((x->getObject() == nullptr) != (y->getObject() == nullptr))
                {
                    differ(where);
                }
            }
            break;
        }
        default:
            break;
        }
    }

    void compareArray(const tqClassMember& m, const char* a, const char* b, const std::string& where)
    {
        const auto* x = reinterpret_cast<const tqArrayBase*>(a);
        const auto* y = reinterpret_cast<const tqArrayBase*>(b);
        // Has to come first, because the loop below indexes both arrays with the size of the
        // first.
        if (x->m_size != y->m_size)
        {
            differ(where + " size " + std::to_string(x->m_size) + " != " + std::to_string(y->m_size));
            return;
        }
        // A loaded array with elements must not claim its storage, or its destruction would free
        // memory it did not allocate. Empty arrays and simple arrays are exempt from this check.
        if (m.getType() == M::TYPE_ARRAY && y->m_size > 0 && y->isOwned())
        {
            differ(where + " owns its storage");
        }
        const int subtype = m.getSubType();
        const int size = m.getArrayMemberSize();
        for (int i = 0; i < x->m_size; ++i)
        {
            const char* ea = static_cast<const char*>(x->m_data) + i * size;
            const char* eb = static_cast<const char*>(y->m_data) + i * size;
            const std::string at = where + "[" + std::to_string(i) + "]";
            if (subtype == M::TYPE_STRUCT)
            {
                compare(*m.getStructClass(), ea, eb, at);
            }
            else if (subtype == M::TYPE_CSTRING)
            {
                if (!sameString(*reinterpret_cast<const char* const*>(ea),
                                *reinterpret_cast<const char* const*>(eb)))
                {
                    differ(at);
                }
            }
            else if (subtype == M::TYPE_POINTER || subtype == M::TYPE_FUNCTIONPOINTER ||
                     subtype == M::TYPE_VARIANT)
            {
                // Looks at the first pointer of the element only, which for these types the filler
                // leaves null.
                if ((*reinterpret_cast<void* const*>(ea) == nullptr) !=
                    (*reinterpret_cast<void* const*>(eb) == nullptr))
                {
                    differ(at);
                }
            }
            else if (std::memcmp(ea, eb, size_t(size)) != 0)
            {
                differ(at);
            }
        }
    }
};

class XmlPackfileRoundTripTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The steps after this need the memory and type registries of the started system, so a
        // failure ends the set-up here. TearDown still runs and has to cope with a missing stack
        // area.
        ASSERT_TRUE(m_system.isStarted());
        // Scratch memory of parsing and loading comes from the stack area, as in the program.
        m_stackArea = tqThreadMemory::getInstance().allocate(STACK_SIZE, TQ_MEMORY_CLASS_BASE);
        tqThreadMemory::getInstance().setStackArea(m_stackArea, STACK_SIZE);
        tqBuiltinTypeRegistry& builtin = *tqBuiltinTypeRegistry::s_instance;
        // The scene data and the packfile's own records join the program's types, as the exporting
        // application makes them known.
        for (int i = 0; tqxSceneDataClasses[i] != nullptr; ++i)
        {
            // The two scene data tables run in parallel: entry i of each belongs to the same
            // class, and the null entry of the class table ends both.
            builtin.addType(tqxSceneDataTypeInfos[i], tqxSceneDataClasses[i]);
        }
        // Plain records: no virtual table to put in place, nothing to destroy.
        static const tqTypeInfo plainTypes[] = {
            {"tqRootLevelContainer", nullptr, nullptr, nullptr},
            {"tqRootLevelContainerNamedVariant", nullptr, nullptr, nullptr},
            {"tqPackfileHeader", nullptr, nullptr, nullptr},
            {"tqPackfileSectionHeader", nullptr, nullptr, nullptr},
        };
        // Must keep the order of plainTypes, since the loop below pairs the two by index.
        // plainTypes is static, so the addresses handed to the registry stay valid after this
        // function returns.
        const tqClass* plainClasses[] = {&tqRootLevelContainerClass, &tqRootLevelContainerNamedVariantClass,
                                         &tqPackfileHeaderClass, &tqPackfileSectionHeaderClass};
        for (int i = 0; i < 4; ++i)
        {
            builtin.addType(&plainTypes[i], plainClasses[i]);
        }
    }

    // Returns the XML text of one object. A failed save is recorded as a test failure but does not
    // stop the test, so the caller may receive incomplete text.
    std::string write(const void* object, const tqClass& klass,
                      const tqPackfileWriter::Options& options = tqPackfileWriter::Options())
    {
        tqArray<char> text;
        tqXmlPackfileWriter* writer = new tqXmlPackfileWriter();
        writer->setContents(object, klass);
        {
            // The inner block ends the stream writer before the text is read. The array is only
            // borrowed, so it remains owned by this function.
            tqArrayStreamWriter out(&text, tqArrayStreamWriter::ARRAY_BORROW);
            EXPECT_EQ(writer->save(&out, options), TQ_SUCCESS) << klass.getName();
        }
        writer->removeReference();
        return std::string(text.begin(), size_t(text.getSize()));
    }

    void TearDown() override
    {
        // Null if SetUp stopped before allocating. The area is withdrawn from the thread memory
        // before it is freed, so that no scratch allocation can land in released memory.
        if (m_stackArea != nullptr)
        {
            tqThreadMemory::getInstance().setStackArea(nullptr, 0);
            tqThreadMemory::getInstance().deallocate(m_stackArea);
        }
    }

    enum
    {
        STACK_SIZE = 256 * 1024
    };
    // As a member of the fixture it is built before SetUp and destroyed after TearDown, so the
    // stack area is released while the system is still up.
    tqSerializeTestSystem m_system;
    void* m_stackArea = nullptr;
};

// Every array member filled, empty, or without storage (and without class for homogeneous arrays): the
// writer puts an empty homogeneous array down with the class text null, and the reader must take it.
TEST_F(XmlPackfileRoundTripTest, EveryCurrentClassWithDataMembersComesBackMemberEqual)
{
    // Gathers the built-in classes, the scene data classes and the four plain records that SetUp
    // registered. The first two tables end with a null entry.
    std::vector<const tqClass*> classes;
    for (int i = 0; tqDefaultBuiltinTypeRegistry::builtinClasses[i] != nullptr; ++i)
    {
        classes.push_back(tqDefaultBuiltinTypeRegistry::builtinClasses[i]);
    }
    for (int i = 0; tqxSceneDataClasses[i] != nullptr; ++i)
    {
        classes.push_back(tqxSceneDataClasses[i]);
    }
    for (const tqClass* k : {&tqRootLevelContainerClass, &tqRootLevelContainerNamedVariantClass,
                             &tqPackfileHeaderClass, &tqPackfileSectionHeaderClass})
    {
        classes.push_back(k);
    }

    const tqTypeInfoRegistry& types = *tqBuiltinTypeRegistry::s_instance->getTypeInfoRegistry();
    for (ArrayForm form : {ARRAYS_FILLED, ARRAYS_EMPTY, ARRAYS_NULL})
    {
        SCOPED_TRACE(form == ARRAYS_FILLED  ? "filled arrays"
                     : form == ARRAYS_EMPTY ? "empty arrays"
                                            : "null arrays");
        int tested = 0;
        for (const tqClass* klass : classes)
        {
            if (isMetadataClass(*klass) || !hasDataMembers(*klass))
            {
                continue;
            }
            SCOPED_TRACE(klass->getName());
            // A new filler for each class restarts the counter, so the values of a class do not
            // depend on which classes came before it. It also owns the object and therefore lives
            // to the end of the pass.
            Filler filler(form);
            char* object = filler.storage(size_t(klass->getObjectSize()));
            const tqTypeInfo* info = types.findTypeInfo(klass->getName());
            if (klass->hasVtable())
            {
                // Loaded objects get their virtual table from the type information; so does this one.
                ASSERT_NE(info, nullptr);
                // Done before the fill, so that the values set afterwards are the ones written and
                // compared.
                info->finishLoadedObject(object, 1);
            }
            filler.fill(*klass, object, 0);

            const std::string text = write(object, *klass);
            // The stream refers to the text without taking it over, so the string has to stay
            // alive while the reader works.
            tqMemoryStreamReader stream(text.data(), int(text.size()),
                                        tqMemoryStreamReader::MEMORY_REFERENCE);
            tqXmlPackfileReader* reader = new tqXmlPackfileReader();
            ASSERT_EQ(reader->loadEntireFile(&stream), TQ_SUCCESS);
            EXPECT_STREQ(reader->getContentsVersion(), "Tarqo-6.5.0-r1");
            tqPackfileData* data = reader->getPackfileData();
            // The loaded object lives in the packfile data, so a reference of our own is taken
            // before the reader is released. The loaded pointer is good until the matching
            // removeReference().
            data->addReference();
            const char* loaded = static_cast<const char*>(reader->getContents(klass->getName()));
            reader->removeReference();
            ASSERT_NE(loaded, nullptr);

            Comparer comparer;
            comparer.compare(*klass, object, loaded, klass->getName());
            EXPECT_EQ(comparer.m_differences, "");
            if (klass->hasVtable())
            {
                // The same virtual table as a live object of the class, and one that works.
                EXPECT_EQ(*reinterpret_cast<const void* const*>(loaded),
                          *reinterpret_cast<const void* const*>(object));
                const tqBaseObject* live = reinterpret_cast<const tqBaseObject*>(loaded);
                EXPECT_EQ(typeid(*live), typeid(*reinterpret_cast<const tqBaseObject*>(object)));
            }
            data->removeReference();
            if (info != nullptr && klass->hasVtable())
            {
                // Counterpart of finishLoadedObject() above. It only ends the life of the object;
                // its memory goes with the filler.
                info->cleanupLoadedObject(object);
            }
            tested++;
        }
        // Guards against a loop that passes because it skipped nearly everything. The count starts
        // again for each array form, so each must reach at least 41 classes.
        EXPECT_GT(tested, 40);
    }
}

TEST_F(XmlPackfileRoundTripTest, ColourTableAsTheStatisticsGraphReadsIt)
{
    tqMonitorStreamColorTable* table = new tqMonitorStreamColorTable();
    table->setupDefaultColorTable();
    // The name needs escaping in XML, and the colour has its top bit set, so it exceeds the range
    // of a signed 32-bit number.
    table->addColor("a name with <&> in it", 0x80FF0102u);
    table->m_defaultColor = 0xFF123456u;
    const std::string text = write(table, tqMonitorStreamColorTableClass);

    tqMemoryStreamReader stream(text.data(), int(text.size()), tqMemoryStreamReader::MEMORY_REFERENCE);
    tqXmlPackfileReader* reader = new tqXmlPackfileReader();
    ASSERT_EQ(reader->loadEntireFile(&stream), TQ_SUCCESS);
    // Already at the current release: no conversion, no warning.
    EXPECT_TRUE(reader->isVersionUpToDate());
    tqPackfileData* data = reader->getPackfileData();
    data->addReference();
    auto* loaded = static_cast<tqMonitorStreamColorTable*>(reader->getContents("tqMonitorStreamColorTable"));
    // Asking for a class other than the one in the file must give null, not the object under a
    // wrong type.
    EXPECT_EQ(reader->getContents("tqSomethingElse"), nullptr);
    reader->removeReference(); // the data outlives the reader
    ASSERT_NE(loaded, nullptr);

    // Stops the test on a mismatch, since the loop indexes both tables with the size of the
    // original.
    ASSERT_EQ(loaded->m_colorPairs.getSize(), table->m_colorPairs.getSize());
    for (int i = 0; i < table->m_colorPairs.getSize(); ++i)
    {
        EXPECT_STREQ(loaded->m_colorPairs[i].m_colorName, table->m_colorPairs[i].m_colorName);
        EXPECT_EQ(loaded->m_colorPairs[i].m_color, table->m_colorPairs[i].m_color);
    }
    EXPECT_EQ(loaded->m_defaultColor, 0xFF123456u);
    // The colour was added in mixed case, so this also shows that the lookup ignores case on a
    // loaded table.
    EXPECT_EQ(loaded->findColor("A NAME WITH <&> IN IT"), 0x80FF0102u);
    EXPECT_FALSE(loaded->m_colorPairs.isOwned());
    // A virtual call through the loaded object's table.
    EXPECT_EQ(static_cast<tqReferencedObject*>(loaded)->getClassType(), table->getClassType());
    data->removeReference();
    table->removeReference();
}
TEST_F(XmlPackfileRoundTripTest, ColourTableFromAFileThroughTheFileSystem)
{
    tqMonitorStreamColorTable* table = new tqMonitorStreamColorTable();
    table->setupDefaultColorTable();
    const std::string text = write(table, tqMonitorStreamColorTableClass);
    std::string pathText = tqTestTempPattern("tqColorTable");
    // mkstemp replaces the end of the pattern in place and creates the file, so the string must be
    // writable and the path is valid only after this call.
    const int fd = mkstemp(pathText.data());
    const char* path = pathText.c_str();
    ASSERT_GE(fd, 0);
    // The global qualifier is needed because the fixture has its own write(), which would hide the
    // system call.
    ASSERT_EQ(::write(fd, text.data(), text.size()), ssize_t(text.size()));
    close(fd);

    tqFileSystem* files = tqSingleton<tqFileSystem>::s_instance;
    ASSERT_NE(files, nullptr);
    tqStreamReader* stream = files->openReader(path);
    ASSERT_NE(stream, nullptr);
    tqXmlPackfileReader* reader = new tqXmlPackfileReader();
    EXPECT_EQ(reader->loadEntireFile(stream), TQ_SUCCESS);
    stream->removeReference();
    // The file can go as soon as it is loaded; the checks below use only the packfile data in
    // memory.
    unlink(path);
    tqPackfileData* data = reader->getPackfileData();
    data->addReference();
    auto* loaded = static_cast<tqMonitorStreamColorTable*>(reader->getContents("tqMonitorStreamColorTable"));
    reader->removeReference();
    ASSERT_NE(loaded, nullptr);
    // No colour was added to the defaults in this test, so the count must be exactly that of the
    // default table.
    ASSERT_EQ(loaded->m_colorPairs.getSize(), int(tqMonitorStreamColorTable::NUM_DEFAULT_COLORS));
    for (int i = 0; i < table->m_colorPairs.getSize(); ++i)
    {
        EXPECT_EQ(loaded->findColor(table->m_colorPairs[i].m_colorName), table->m_colorPairs[i].m_color);
    }
    data->removeReference();
    table->removeReference();
}

// This program links no version conversion: its files of the current release still read through its own
// classes, whether or not they describe them, and the top-level object comes with its class. A file of
// another release that describes nothing has no classes here.
TEST_F(XmlPackfileRoundTripTest, WithoutTheVersionConversionTheCurrentReleasesClassesAreFound)
{
    tqMonitorStreamColorTable* table = new tqMonitorStreamColorTable();
    table->addColor("Solve", 0xFF102030u);
    table->m_defaultColor = 0xFF405060u;
    tqPackfileWriter::Options bare;
    bare.m_writeMetaInfo = false;
    // Copied after the descriptions were switched off, so the older file differs from the bare one
    // only in its version text.
    tqPackfileWriter::Options older = bare;
    older.m_contentsVersion = "Tarqo-6.5.0-b1";
    struct Case
    {
        const char* m_what;
        std::string m_text;
        // Whether the reader is expected to find the classes and hand out the object.
        bool m_read;
    };
    const Case cases[] = {
        {"described", write(table, tqMonitorStreamColorTableClass), true},
        {"not described", write(table, tqMonitorStreamColorTableClass, bare), true},
        {"an older release, not described", write(table, tqMonitorStreamColorTableClass, older), false},
    };
    table->removeReference();
    // Makes sure that the second case really lacks the type descriptions; otherwise it would
    // repeat the first.
    ASSERT_EQ(cases[1].m_text.find("__types__"), std::string::npos);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_what);
        tqMemoryStreamReader stream(c.m_text.data(), int(c.m_text.size()),
                                    tqMemoryStreamReader::MEMORY_REFERENCE);
        tqXmlPackfileReader* reader = new tqXmlPackfileReader();
        const tqResult loaded = reader->loadEntireFile(&stream);
        const tqVariant top = reader->getTopLevelObject();
        // The load result is not checked for this case. What counts is that neither the top-level
        // object nor the contents come out with a class.
        if (!c.m_read)
        {
            EXPECT_EQ(top.getClass(), nullptr);
            EXPECT_EQ(reader->getContents("tqMonitorStreamColorTable"), nullptr);
            reader->removeReference();
            continue;
        }
        ASSERT_EQ(loaded, TQ_SUCCESS);
        // Compares addresses: the class must be the program's own description object, not one
        // rebuilt from the file, and that for the described file as well.
        EXPECT_EQ(top.getClass(), &tqMonitorStreamColorTableClass);
        tqPackfileData* data = reader->getPackfileData();
        data->addReference();
        auto* contents =
            static_cast<tqMonitorStreamColorTable*>(reader->getContents("tqMonitorStreamColorTable"));
        // Both ways of asking must lead to the same object, hence the comparison as plain
        // addresses.
        EXPECT_EQ(static_cast<void*>(contents), top.getObject());
        reader->removeReference();
        ASSERT_NE(contents, nullptr);
        EXPECT_EQ(contents->findColor("solve"), 0xFF102030u);
        EXPECT_EQ(contents->m_defaultColor, 0xFF405060u);
        data->removeReference();
    }
}
} // namespace
