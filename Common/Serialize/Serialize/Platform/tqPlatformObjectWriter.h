#pragma once
// Writes an object's binary image in a target platform's structure layout, through an object copier
// from the host rules to the target rules. Members flagged SERIALIZE_IGNORED are written as zeros.
//
// When the target rules differ from the host's, every class is written through a copy of its descriptor
// laid out for the target (kept in a cache), and class descriptors written as objects describe that
// layout, while their fixups still name the host objects the caller knows.

#include "Common/Base/Container/Array/tqArray.h"
#include "Common/Base/Container/PointerMap/tqPtrHashMap.h"
#include "Common/Base/Reflection/Layout/tqStructureLayout.h"
#include "Common/Serialize/Copier/tqObjectCopier.h"
#include "Common/Serialize/Serialize/tqObjectWriter.h"

class tqPlatformObjectWriter : public tqObjectWriter
{
public:
    explicit tqPlatformObjectWriter(const tqStructureLayout::LayoutRules& targetRules);
    ~tqPlatformObjectWriter();

    tqResult writeObject(tqStreamWriter* writer, const void* object, const tqClass& klass,
                         tqRelocationInfo& relocations) override;
    // One write; TQ_FAILURE when fewer bytes than size were taken.
    tqResult writeRaw(tqStreamWriter* writer, const void* data, int size) override;

    const tqStructureLayout::LayoutRules& getTargetRules() const;

    // The descriptor whose sizes and offsets are those of the target layout: klass itself when the
    // target rules are the host's; null when no copy could be made.
    const tqClass* getTargetClass(const tqClass& klass);

    tqBool hasClassCache() const { return m_cache != nullptr; }

protected:
    // Host class descriptors to their target-layout copies, which it owns.
    class ClassCache : public tqObjectCopier::TargetClassSource
    {
    public:
        explicit ClassCache(const tqStructureLayout::LayoutRules& targetRules) : m_layout(targetRules) {}
        ~ClassCache();
        const tqClass* getTargetClass(const tqClass& sourceClass) override;

        tqStructureLayout m_layout;
        tqPtrHashMap m_copies;     // host object -> its copy (classes and what they reach)
        tqPtrHashMap m_layoutDone; // copies already laid out for the target
        tqArray<void*> m_blocks;   // the deep-copy blocks
    };

    tqObjectCopier* m_copier; // one reference
    ClassCache* m_cache;      // null when the target rules are the host's
    tqBool m_foreignRules;    // the target rules are not the host's
};
