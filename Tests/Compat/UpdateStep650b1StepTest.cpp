// The last step's own function, run by the engine as for a loaded file of "Tarqo-6.5.0-b1": small classes
// of that release built here, the classes they become entered in the running program's registry of the
// current release. Scratch buffers go through their own table, the objects made for state-machine
// transitions stand last, and a failing main table leaves every object in the array.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "Common/Compat/updates/tqCompat_tq650b1_tq650r1.h"
#include "Common/Serialize/Packfile/tqPackfileReader.h"
#include "Compat/Support/tqCompatTestSystem.h"
#include "Compat/Support/tqMiniReleases.h"

namespace
{
typedef tqClassMember M;

// The layout an array member has inside an object: data pointer, element count, then one word that
// holds the capacity in its low bits and a flag in its top bit. Array members are registered at
// the offset of this head, so its field order and sizes must match what the engine reads.
struct ArrayHead
{
    void* m_data;
    tqInt32 m_size;
    tqInt32 m_capacityAndFlags;
};

// Serves both releases, since tqcBufferDefinition has the same layout in each. That is why an
// ordinary buffer can stay in its memory and only change its class.
struct Buffer
{
    tqUint32 m_type;
    tqInt32 m_size;
};
// Begins like Buffer but is one integer longer, so a buffer that becomes this type needs new
// memory, and pointers to the old object have to be redirected.
struct ScratchBuffer
{
    tqUint32 m_type;
    tqInt32 m_size;
    tqInt32 m_numTriangles;
};
struct OldTransition
{
    void* m_transition;
    tqInt32 m_toStateId;
};
// Elements are copied as bytes: the newer ones begin as the older ones do and add members behind.
struct NewTransition
{
    void* m_transition;
    tqInt32 m_toStateId;
    // Not registered as a member in buildCurrent; it only takes up room between m_toStateId and
    // m_condition, which makes the new element larger than the old one.
    tqInt32 m_priority;
    void* m_condition;
};
// The array sits inside the object here, whereas NewStateInfo has the id first and only a pointer
// to a separate TransitionArray. Members change both offset and kind, so a plain byte copy of the
// object would not do.
struct OldStateInfo
{
    ArrayHead m_transitions;
    tqInt32 m_stateId;
};
struct NewStateInfo
{
    tqInt32 m_stateId;
    void* m_transitions;
};
struct TransitionArray
{
    ArrayHead m_transitions;
};
// Known only to the older release: buildOlder makes its class, but the constructor registers no
// counterpart. An object of it therefore makes the main table fail.
struct Entity
{
    tqInt32 m_id;
};

// A loaded file's reader: its objects, tracker and contents version.
class LoadedReader : public tqPackfileReader
{
public:
    // Keeps a reference, so the file must outlive the reader. The accessors hand out the file's
    // own array and tracker, which means an update through the reader changes the fixture's
    // objects directly.
    explicit LoadedReader(tqMiniFile& file) : m_file(file) {}
    tqResult loadEntireFile(tqStreamReader*) override { return TQ_FAILURE; }
    void* getContentsWithRegistry(const char*, const tqTypeInfoRegistry*) override { return nullptr; }
    const char* getContentsClassName() const override { return nullptr; }
    tqArray<tqVariant>& getLoadedObjects() override { return m_file.m_objects; }
    tqVariant getTopLevelObject() override { return tqVariant(); }
    tqObjectUpdateTracker& getUpdateTracker() override { return *m_file.m_tracker; }
    tqPackfileData* getPackfileData() override { return m_file.m_data; }

    tqMiniFile& m_file;
};

class UpdateStep650b1StepTest : public ::testing::Test
{
protected:
    // Only the current generation goes into the running program's registry. The older classes
    // share names with it and are reached through the objects that carry them.
    UpdateStep650b1StepTest()
    {
        buildOlder();
        buildCurrent();
        tqDefaultClassNameRegistry* current = tqSingleton<tqDefaultClassNameRegistry>::s_instance;
        for (const tqClass* c : {m_buffer, m_scratch, m_newTransition, m_array, m_newInfo})
        {
            current->registerClass(c);
        }
    }

    void member(tqClass* klass, const char* name, M::Type type, int offset, M::Type subtype = M::TYPE_VOID,
                const tqClass* memberClass = nullptr)
    {
        m_set.addMember(klass, name, type, subtype, memberClass, nullptr, 0, 0, offset);
    }

    // Classes are made in order of dependence, because a member takes the pointer of the class it
    // refers to: buffer, then transition, then state info. A transition points to a buffer here,
    // so that one object can be both a transition's target and something the step replaces.
    void buildOlder()
    {
        m_oldBuffer = m_set.addClass("tqcBufferDefinition", nullptr, sizeof(Buffer));
        member(m_oldBuffer, "type", M::TYPE_UINT32, offsetof(Buffer, m_type));
        member(m_oldBuffer, "size", M::TYPE_INT32, offsetof(Buffer, m_size));
        m_oldTransition = m_set.addClass("tqbStateMachineTransitionInfo", nullptr, sizeof(OldTransition));
        member(m_oldTransition, "transition", M::TYPE_POINTER, offsetof(OldTransition, m_transition),
               M::TYPE_STRUCT, m_oldBuffer);
        member(m_oldTransition, "toStateId", M::TYPE_INT32, offsetof(OldTransition, m_toStateId));
        m_oldInfo = m_set.addClass("tqbStateMachineStateInfo", nullptr, sizeof(OldStateInfo));
        member(m_oldInfo, "transitions", M::TYPE_ARRAY, offsetof(OldStateInfo, m_transitions), M::TYPE_STRUCT,
               m_oldTransition);
        member(m_oldInfo, "stateId", M::TYPE_INT32, offsetof(OldStateInfo, m_stateId));
        m_entity = m_set.addClass("tqpEntity", nullptr, sizeof(Entity));
        member(m_entity, "id", M::TYPE_INT32, offsetof(Entity, m_id));
    }

    void buildCurrent()
    {
        m_buffer = m_set.addClass("tqcBufferDefinition", nullptr, sizeof(Buffer));
        member(m_buffer, "type", M::TYPE_UINT32, offsetof(Buffer, m_type));
        member(m_buffer, "size", M::TYPE_INT32, offsetof(Buffer, m_size));
        m_scratch = m_set.addClass("tqcScratchBufferDefinition", nullptr, sizeof(ScratchBuffer));
        member(m_scratch, "type", M::TYPE_UINT32, offsetof(ScratchBuffer, m_type));
        member(m_scratch, "size", M::TYPE_INT32, offsetof(ScratchBuffer, m_size));
        member(m_scratch, "numTriangles", M::TYPE_INT32, offsetof(ScratchBuffer, m_numTriangles));
        // A default the copy writes, so that the version function's 0 shows.
        m_scratchDefaults = {-1, -1, 3 * tqInt32(sizeof(tqInt32)), 99};
        // The table starts with one entry per member in the order added: -1 for type and size,
        // then 12, the byte offset of the fourth integer, 99. A plain copy would thus leave
        // numTriangles at 99. The class points into the vector, so the vector must not be resized
        // afterwards.
        m_scratch->m_defaults = m_scratchDefaults.data();
        m_newTransition = m_set.addClass("tqbStateMachineTransitionInfo", nullptr, sizeof(NewTransition));
        member(m_newTransition, "transition", M::TYPE_POINTER, offsetof(NewTransition, m_transition),
               M::TYPE_STRUCT, m_buffer);
        member(m_newTransition, "condition", M::TYPE_POINTER, offsetof(NewTransition, m_condition));
        member(m_newTransition, "toStateId", M::TYPE_INT32, offsetof(NewTransition, m_toStateId));
        m_array = m_set.addClass("tqbStateMachineTransitionInfoArray", nullptr, sizeof(TransitionArray));
        member(m_array, "transitions", M::TYPE_ARRAY, offsetof(TransitionArray, m_transitions),
               M::TYPE_STRUCT, m_newTransition);
        m_newInfo = m_set.addClass("tqbStateMachineStateInfo", nullptr, sizeof(NewStateInfo));
        member(m_newInfo, "stateId", M::TYPE_INT32, offsetof(NewStateInfo, m_stateId));
        member(m_newInfo, "transitions", M::TYPE_POINTER, offsetof(NewStateInfo, m_transitions),
               M::TYPE_STRUCT, m_array);
    }

    // The size is derived from the type, 60 for type 6, so a copied buffer can be recognised by
    // two values that must agree. The type also decides the buffer's path: 5 stays a plain buffer,
    // while 6, 7 and 8 become scratch buffers.
    Buffer* addBuffer(tqUint32 type, const char* name)
    {
        Buffer* b = static_cast<Buffer*>(m_file.add(m_oldBuffer, name));
        b->m_type = type;
        b->m_size = tqInt32(type) * 10;
        return b;
    }

    // A state info whose transitions lead to the given objects.
    OldStateInfo* addStateInfo(std::vector<void*> targets, tqInt32 stateId, const char* name)
    {
        OldStateInfo* info = static_cast<OldStateInfo*>(m_file.add(m_oldInfo, name));
        info->m_stateId = stateId;
        // With no targets the array head stays as the new object has it, and no elements are
        // allocated. This is the case in which the step must make no array object.
        if (targets.empty())
        {
            return info;
        }
        const int n = int(targets.size());
        OldTransition* elements =
            static_cast<OldTransition*>(m_file.addElements(m_oldTransition, n, "transitions"));
        for (int i = 0; i < n; ++i)
        {
            elements[i].m_toStateId = 100 + i;
            // This call is what sets m_transition. Going through the tracker also records the
            // location, so the pointer can be redirected when its target is replaced by a copy.
            m_file.m_tracker->objectPointedBy(targets[std::size_t(i)], &elements[i].m_transition);
        }
        // Size and capacity are both n, with the flag bit set on top: two elements give
        // 0x80000002.
        info->m_transitions = {elements, n, tqInt32(0x80000000u) | n};
        return info;
    }

    // Works on the bare object array without a reader, so only the objects are checked here. The
    // failure test goes through updateToCurrentVersion instead, because it also looks at the
    // contents version.
    tqResult runStep()
    {
        return tqVersionUtil::updateBetweenVersions(m_file.m_objects, *m_file.m_tracker,
                                                    *tqSingleton<tqVersionRegistry>::s_instance,
                                                    "Tarqo-6.5.0-b1", nullptr);
    }

    std::vector<std::string> classNames() const
    {
        std::vector<std::string> names;
        for (const tqVariant& v : m_file.m_objects)
        {
            // An entry without a class gets a placeholder name, so a wrong result shows up as a
            // readable list difference instead of a null dereference.
            names.push_back(v.m_class != nullptr ? v.m_class->getName() : "(null)");
        }
        return names;
    }

    // Declared first, so it is constructed before the other members and destroyed after them. The
    // constructor body already uses the registry singleton of the running system.
    tqCompatTestSystem m_system;
    tqTestClassSet m_set;
    tqMiniFile m_file;
    std::vector<tqInt32> m_scratchDefaults;
    tqClass* m_oldBuffer;
    tqClass* m_oldTransition;
    tqClass* m_oldInfo;
    tqClass* m_entity;
    tqClass* m_buffer;
    tqClass* m_scratch;
    tqClass* m_newTransition;
    tqClass* m_array;
    tqClass* m_newInfo;
};
} // namespace

// The input order is plain, six, info 1, eight, info 2, seven. Taking out the scratch buffers
// leaves plain, info 1, info 2; then six, eight, seven are appended, and last the one array made
// for info 1.
TEST_F(UpdateStep650b1StepTest, ScratchBuffersAndThenTheMadeObjectsFollowTheOthers)
{
    Buffer* plain = addBuffer(5, "plain");
    Buffer* six = addBuffer(6, "six");
    addStateInfo({six, plain}, 1, "with transitions");
    addBuffer(8, "eight");
    addStateInfo({}, 2, "without transitions");
    addBuffer(7, "seven");
    ASSERT_TRUE(m_system.isStarted());
    ASSERT_EQ(runStep(), TQ_SUCCESS);
    // The context is static state shared by the step's functions, so it must be cleared once the
    // step ends. The failure test checks the same for the other way out.
    EXPECT_EQ(tqCompat_tq650b1_tq650r1::s_context, nullptr);

    const std::vector<std::string> expected = {"tqcBufferDefinition",
                                               "tqbStateMachineStateInfo",
                                               "tqbStateMachineStateInfo",
                                               "tqcScratchBufferDefinition",
                                               "tqcScratchBufferDefinition",
                                               "tqcScratchBufferDefinition",
                                               "tqbStateMachineTransitionInfoArray"};
    // Stops the test on a mismatch, since the checks below use fixed indices and cast each object
    // according to its expected class.
    ASSERT_EQ(classNames(), expected);
    const tqArray<tqVariant>& objects = m_file.m_objects;
    EXPECT_EQ(objects[0].m_object, static_cast<void*>(plain)) << "a buffer of type 5 keeps its memory";
    EXPECT_EQ(objects[0].m_class, m_buffer) << "and takes the current release's class";
    // The order in which they were added, not sorted by type; they start at index 3, behind the
    // buffer and the two state infos.
    const tqUint32 types[] = {6, 8, 7};
    for (int i = 0; i < 3; ++i)
    {
        const tqVariant& v = objects[3 + i];
        EXPECT_EQ(v.m_class, m_scratch);
        const ScratchBuffer& s = *static_cast<const ScratchBuffer*>(v.m_object);
        EXPECT_EQ(s.m_type, types[i]) << "the scratch buffers keep their order";
        EXPECT_EQ(s.m_size, tqInt32(types[i]) * 10);
        // Would be 99 if only the class default had been applied.
        EXPECT_EQ(s.m_numTriangles, 0);
    }

    const NewStateInfo& with = *static_cast<const NewStateInfo*>(objects[1].m_object);
    const NewStateInfo& without = *static_cast<const NewStateInfo*>(objects[2].m_object);
    EXPECT_EQ(with.m_stateId, 1);
    EXPECT_EQ(without.m_stateId, 2);
    EXPECT_EQ(without.m_transitions, nullptr) << "no transitions, no object";
    // The state info must point to the very object listed in the array, not to a second copy.
    ASSERT_EQ(with.m_transitions, objects[6].m_object);
    EXPECT_EQ(objects[6].m_class, m_array);
    const TransitionArray& array = *static_cast<const TransitionArray*>(with.m_transitions);
    ASSERT_EQ(array.m_transitions.m_size, 2);
    const NewTransition* transitions = static_cast<const NewTransition*>(array.m_transitions.m_data);
    EXPECT_EQ(transitions[0].m_toStateId, 100);
    EXPECT_EQ(transitions[1].m_toStateId, 101);
    EXPECT_EQ(transitions[0].m_transition, objects[3].m_object)
        << "a transition to a scratch buffer follows it to its copy";
    EXPECT_EQ(transitions[1].m_transition, static_cast<void*>(plain));
}

// The entity has no class in the current registry, so converting the main objects fails after the
// scratch buffer has been set apart. The buffer must still be put back: six, entity, plain ends
// with six in last place.
TEST_F(UpdateStep650b1StepTest, AClassTheCurrentReleaseLacksFailsTheStepAndKeepsEveryObject)
{
    addBuffer(6, "six");
    m_file.add(m_entity, "entity");
    addBuffer(5, "plain");
    LoadedReader* reader = new LoadedReader(m_file);
    reader->setContentsVersion("Tarqo-6.5.0-b1");
    ASSERT_EQ(tqVersionUtil::updateToCurrentVersion(*reader, *tqSingleton<tqVersionRegistry>::s_instance),
              TQ_FAILURE);
    // A failed update must leave the old version in place, as the contents have not reached the
    // current release.
    EXPECT_STREQ(reader->getContentsVersion(), "Tarqo-6.5.0-b1");
    reader->removeReference();
    EXPECT_EQ(tqCompat_tq650b1_tq650r1::s_context, nullptr);
    ASSERT_EQ(m_file.m_objects.getSize(), 3);
    const tqVariant& last = m_file.m_objects[2];
    EXPECT_EQ(last.m_class, m_oldBuffer) << "the scratch buffer is appended, not converted";
    // Type 6 shows that the last entry is the first buffer added, moved from index 0 to index 2,
    // and not the plain one.
    EXPECT_EQ(static_cast<const Buffer*>(last.m_object)->m_type, 6u);
}
