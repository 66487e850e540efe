// The object copier between arbitrary layout rules, over arbitrary class descriptions and images, as
// a server or a file may describe and send them: two sets of up to four classes (the source's and the
// target's, matched by class and member names as the copier matches them) are built from the input
// and laid out by the structure layout under each side's rules, and an image of the source class, the
// rest of the input, is copied into the target layout.
//
// The copier reads out-of-line data only through getSourceAddress: here a pointer value v names the
// image range that starts at offset v - 1, each range is handed out once (so pointer cycles end), a
// text must end inside the image, and class descriptors come only from the source set, never from
// image bytes.
//
// Input: a byte of rules (low half the source's, high half the target's), a byte of copier options,
// then for each side a class count byte and per
// class a member count byte and four bytes per member; the rest is the image.

#include "Tests/Base/Support/tqTestMemory.h"
#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Base/Reflection/Layout/tqStructureLayout.h"
#include "Common/Base/System/Io/Writer/Array/tqArrayStreamWriter.h"
#include "Common/Serialize/Copier/tqObjectCopier.h"
#include "Common/Serialize/Util/tqRelocationInfo.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <set>
#include <vector>

namespace
{
typedef tqClassMember M;

enum
{
    MAX_CLASSES = 4,
    MAX_MEMBERS = 8,
    // Descriptions and images of a few KB reach every conversion; far bigger ones only cost time.
    MAX_IMAGE_SIZE = 4096
};

const char* const CLASS_NAMES[MAX_CLASSES] = {"C0", "C1", "C2", "C3"};
// Fewer names than members, so that a class may declare a name twice and both sides share names.
const char* const MEMBER_NAMES[6] = {"a", "b", "c", "d", "e", "f"};

tqClassEnumItem s_items[] = {{0, "ZERO"}, {1, "ONE"}, {-7, "MINUS_SEVEN"}, {0x10000, "BIG"}};
const tqClassEnum s_enums[2] = {{"Kind", s_items, 4, nullptr, 0}, {"Few", s_items + 1, 1, nullptr, 0}};

class Input
{
public:
    Input(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    tqUint8 byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    const uint8_t* rest() const { return m_data + m_at; }
    size_t restSize() const { return m_size - m_at; }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

// One side's classes. A class embeds (as a struct or a parent) only classes of higher index, so that
// no class contains itself; pointers and arrays may name any class.
class ClassSet
{
public:
    explicit ClassSet(Input& in)
    {
        m_numClasses = 1 + in.byte() % MAX_CLASSES;
        for (int c = 0; c < m_numClasses; c++)
        {
            const int numMembers = in.byte() % (MAX_MEMBERS + 1);
            for (int i = 0; i < numMembers; i++)
            {
                m_members[c].push_back(member(in, c));
            }
        }
        for (int c = m_numClasses - 1; c >= 0; c--)
        {
            const tqUint8 p = in.byte();
            const int parent = c + 1 + p % MAX_CLASSES;
            new (&m_storage[c])
                tqClass(CLASS_NAMES[c], parent < m_numClasses && (p & 0x80) ? at(parent) : nullptr, 0,
                        nullptr, 0, (p & 0x40) ? s_enums : nullptr, (p & 0x40) ? 2 : 0, m_members[c].data(),
                        int(m_members[c].size()), nullptr, nullptr, 0, 0);
        }
    }
    ClassSet(const ClassSet&) = delete;
    ClassSet& operator=(const ClassSet&) = delete;

    // Lays every class out; false when the layout engine refuses one.
    bool layOut(const tqStructureLayout::LayoutRules& rules)
    {
        tqStructureLayout::DoneSet done;
        bool ok = true;
        for (int c = 0; c < m_numClasses; c++)
        {
            ok = tqStructureLayout::computeMemberOffsetsInplace(*at(c), rules, done) == TQ_SUCCESS && ok;
        }
        return ok;
    }

    int size() const { return m_numClasses; }
    tqClass* at(int c) { return std::launder(reinterpret_cast<tqClass*>(&m_storage[c])); }
    const tqClass* byName(const char* name)
    {
        for (int c = 0; c < m_numClasses; c++)
        {
            if (std::strcmp(at(c)->getName(), name) == 0)
            {
                return at(c);
            }
        }
        return nullptr;
    }

private:
    tqClassMember member(Input& in, int owner)
    {
        const tqUint8 type = in.byte();
        const tqUint8 subtype = in.byte();
        const tqUint8 shape = in.byte();
        const tqUint8 refs = in.byte();
        // Codes past the table (up to 33) stand for member records of an unknown type.
        const tqUint8 t = type % (M::TYPE_MAX + 2);
        const tqUint8 s = subtype % (M::TYPE_MAX + 2);
        const bool embeds = t == M::TYPE_STRUCT || ((t == M::TYPE_INPLACEARRAY) && s == M::TYPE_STRUCT);
        // An embedded class must come after its owner; others may be any class, or none.
        const int target = embeds ? owner + 1 + refs % MAX_CLASSES : refs % (MAX_CLASSES + 1);
        const tqClass* klass =
            target < MAX_CLASSES ? reinterpret_cast<const tqClass*>(&m_storage[target]) : nullptr;
        if (target >= m_numClasses)
        {
            klass = nullptr;
        }
        const tqUint16 flags =
            tqUint16(((shape & 0x10) ? M::ALIGN_8 : 0) | ((shape & 0x20) ? M::ALIGN_16 : 0) |
                     ((shape & 0x40) ? M::NOT_OWNED : 0) | ((shape & 0x80) ? M::SERIALIZE_IGNORED : 0));
        return tqClassMember{MEMBER_NAMES[(refs >> 4) % 6],
                             klass,
                             (refs & 0x08) ? &s_enums[(refs >> 2) & 1] : nullptr,
                             t,
                             s,
                             tqInt16(shape & 3),
                             flags,
                             0,
                             nullptr};
    }

    int m_numClasses;
    std::vector<tqClassMember> m_members[MAX_CLASSES];
    alignas(tqClass) unsigned char m_storage[MAX_CLASSES][sizeof(tqClass)];
};

class FuzzCopier : public tqObjectCopier, public tqObjectCopier::TargetClassSource
{
public:
    FuzzCopier(const tqStructureLayout::LayoutRules& sourceRules,
               const tqStructureLayout::LayoutRules& targetRules, tqUint32 options,
               const std::vector<char>& image, ClassSet& sources, ClassSet& targets)
        : tqObjectCopier(sourceRules, targetRules, options), m_image(image), m_sources(sources),
          m_targets(targets)
    {
        setTargetClassSource(this);
    }

    const void* getSourceAddress(tqUint64 value, tqInt64 numBytes) const override
    {
        if (numBytes == tqInt64(sizeof(tqClass)))
        {
            return value >= 1 && value <= tqUint64(m_sources.size()) ? m_sources.at(int(value - 1)) : nullptr;
        }
        const tqUint64 size = m_image.size();
        if (value == 0 || numBytes < 0 || value - 1 >= size || tqUint64(numBytes) > size - (value - 1) ||
            !m_used.insert(value - 1).second)
        {
            return nullptr;
        }
        const char* at = m_image.data() + (value - 1);
        if (numBytes == 1 && std::memchr(at, 0, std::size_t(size - (value - 1))) == nullptr)
        {
            return nullptr;
        }
        return at;
    }

    const tqClass* getTargetClass(const tqClass& sourceClass) override
    {
        return m_targets.byName(sourceClass.getName());
    }

private:
    const std::vector<char>& m_image;
    ClassSet& m_sources;
    ClassSet& m_targets;
    mutable std::set<tqUint64> m_used;
};

tqStructureLayout::LayoutRules rulesOf(tqUint8 bits)
{
    return {tqUint8((bits & 1) ? 8 : 4), tqUint8((bits >> 1) & 1), tqUint8((bits >> 2) & 1),
            tqUint8((bits >> 3) & 1)};
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 512 + MAX_IMAGE_SIZE)
    {
        return 0;
    }
    static tqTestMemory* memory = new tqTestMemory();
    (void)memory;
    Input in(data, size);
    const tqUint8 plan = in.byte();
    const tqUint8 optionBits = in.byte();
    const tqStructureLayout::LayoutRules sourceRules = rulesOf(plan & 15);
    const tqStructureLayout::LayoutRules targetRules = rulesOf(plan >> 4);
    ClassSet sources(in);
    ClassSet targets(in);
    if (!sources.layOut(sourceRules) || !targets.layOut(targetRules))
    {
        return 0; // descriptions the layout refuses are refused before any copy
    }
    const tqClass& sourceClass = *sources.at(0);
    const tqClass* targetClass = targets.byName(sourceClass.getName());
    if (targetClass == nullptr || sourceClass.getObjectSize() <= 0 ||
        sourceClass.getObjectSize() > MAX_IMAGE_SIZE)
    {
        return 0;
    }
    // The image holds at least the object: the copier's callers check that before they copy.
    std::vector<char> image(reinterpret_cast<const char*>(in.rest()),
                            reinterpret_cast<const char*>(in.rest()) + in.restSize());
    if (image.size() < std::size_t(sourceClass.getObjectSize()))
    {
        image.resize(std::size_t(sourceClass.getObjectSize()), 0);
    }
    const tqUint32 options = optionBits & 3;
    FuzzCopier* copier = new FuzzCopier(sourceRules, targetRules, options, image, sources, targets);
    tqArray<char> bytes;
    tqRelocationInfo relocations;
    {
        tqArrayStreamWriter writer(&bytes, tqArrayStreamWriter::ARRAY_BORROW);
        copier->copyObject(image.data(), sourceClass, &writer, *targetClass, relocations);
    }
    copier->removeReference();
    return 0;
}
