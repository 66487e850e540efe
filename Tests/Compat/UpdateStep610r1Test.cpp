// The step from "Tarqo-6.1.0-r1" to "Tarqo-6.5.0-b1" run by the engine as for a loaded file. The class
// tables of 6.5.0-b1 name this step's behaviour classes without describing them, so the newer forms
// are small classes built here (laid out like the C++ structs of the test) and entered in the version
// registry's registry of 6.5.0-b1. The older forms are built here too: with the newer classes entered,
// the 6.1.0-r1 registry answers a behaviour class's name with a copy bound to the newer class.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "Common/Compat/updates/tqCompat_tq610r1_tq650b1.h"
#include "Common/Serialize/Util/tqDynamicClassNameRegistry.h"
#include "Compat/Support/tqCompatTestSystem.h"
#include "Compat/Support/tqMiniReleases.h"

namespace
{
namespace Step = tqCompat_tq610r1_tq650b1;
typedef tqClassMember M;
typedef tqVersionRegistry R;

// Mirror of an array member as it lies in a serialized object: data pointer, element count, then
// capacity combined with flag bits. The tests fill and read these headers directly instead of
// through an array class.
struct ArrayHead
{
    void* m_data;
    tqInt32 m_size;
    // The top bit marks storage the array does not own, and the low 30 bits hold the capacity. For
    // example, 0x80000002 means room for two elements in borrowed storage.
    tqInt32 m_capacityAndFlags;
};
// With 8-byte pointers the header takes 8 + 4 + 4 = 16 bytes. If the size differed from the stride
// used by the engine's member access, the structs below would not match what the step reads, so
// the build stops here.
static_assert(sizeof(ArrayHead) == tqMemberAccess::ARRAY_STRIDE, "array headers of the host");

// One binding: a member path and the index of the variable that feeds it. In a path, '/' separates
// members reached through pointers and ':' picks an array element, as in "child/items:2".
struct Binding
{
    void* m_object;
    char* m_memberPath;
    tqInt32 m_variableIndex;
};
struct BindingSet
{
    ArrayHead m_bindings;
};
// A bindable node of either release: its set, another node, a value, a fixed array and an array.
struct Node
{
    // Must stay the first field. The base class "tqbBindable" describes this pointer at offset 0,
    // and the classes derived from it inherit that offset, so the timer structs begin with the
    // same pointer.
    void* m_variableBindingSet;
    void* m_child;
    tqReal m_value;
    // Stored in place, not behind an array header, so valid path indices run from 0 to 3. One test
    // uses "items:3" as the last valid element and another uses "items:4" as the first one out of
    // range.
    tqInt32 m_items[4];
    ArrayHead m_list;
};
struct Event
{
    tqInt32 m_id;
    void* m_payload;
};
// Newer timer, where the event is a nested struct. Its id has to come from the older form's plain
// eventIdToSend member.
struct NewTimer
{
    void* m_variableBindingSet;
    tqReal m_alarmTimeSeconds;
    Event m_alarmEvent;
};
struct Trigger
{
    tqReal m_localTime;
    tqInt32 m_eventId;
};
// Older clip, with the triggers held inline as an array. The newer clip below holds a pointer to a
// separate TriggerArray object and also puts the speed first, so both members change offset.
struct OldClip
{
    ArrayHead m_triggers;
    tqReal m_playbackSpeed;
};
struct NewClip
{
    tqReal m_playbackSpeed;
    void* m_triggers;
};
struct TriggerArray
{
    ArrayHead m_triggers;
};
// The quality type is an unsigned 16-bit value here and a signed 8-bit value in NewHandle, which
// lets the newer form hold -1. The narrower type also moves from offset 2 to offset 1.
struct OldHandle
{
    tqInt8 m_type;
    tqUint16 m_objectQualityType;
};
struct NewHandle
{
    tqInt8 m_type;
    tqInt8 m_objectQualityType;
};
// The handle sits two structs deep, so the engine has to descend through entity and collidable to
// reach the conversion of the handle.
struct OldEntity
{
    struct
    {
        tqInt32 m_shape;
        OldHandle m_broadPhaseHandle;
    } m_collidable;
};
struct NewEntity
{
    struct
    {
        tqInt32 m_shape;
        NewHandle m_broadPhaseHandle;
    } m_collidable;
};

// The classes of one release for the node, binding and set.
struct BindingClasses
{
    tqClass* m_bindable;
    tqClass* m_node;
    tqClass* m_binding;
    tqClass* m_set;
};

// Builds both releases' classes, registers the newer ones, and offers helpers to fill a small
// in-memory file and run the step on it. Tests add older objects to m_file, call runStep(), then
// read the converted objects from m_file.m_objects.
class UpdateStep610r1Test : public ::testing::Test
{
protected:
    UpdateStep610r1Test()
    {
        // Both sets of binding classes must exist before buildOthers(), because the newer timer
        // class takes m_new.m_bindable as its parent. Registration comes last, when the newer
        // classes have all their members.
        m_old = bindingClasses();
        m_new = bindingClasses();
        buildOthers();
        // The version registry hands out a const base-class pointer, while registering needs the
        // concrete dynamic type. The cast gives null if the registry is of another kind.
        tqDynamicClassNameRegistry* target = dynamic_cast<tqDynamicClassNameRegistry*>(
            const_cast<tqClassNameRegistry*>(versions().getClassNameRegistry("Tarqo-6.5.0-b1")));
        // Fatal gtest assertions cannot be used in a constructor, so the outcome is stored and the
        // tests that depend on the registered classes assert it first.
        m_targetFound = target != nullptr;
        if (target != nullptr)
        {
            // Just the newer classes are entered; the tests attach the older ones to file objects
            // themselves. The newer handle and collidable classes are not listed because they are
            // reached through the entity's member descriptions.
            for (const tqClass* c : {m_new.m_bindable, m_new.m_node, m_new.m_binding, m_new.m_set, m_newTimer,
                                     m_event, m_newClip, m_triggerArray, m_newTrigger, m_newEntity})
            {
                target->registerClass(c);
            }
        }
    }

    static tqVersionRegistry& versions() { return *tqSingleton<tqVersionRegistry>::s_instance; }

    // Puts the commonly varied arguments first and fills in the rest for addMember. A nonzero
    // count describes a fixed in-place array, and memberClass names the struct that a struct,
    // pointer or array member refers to.
    void member(tqClass* klass, const char* name, M::Type type, int offset, M::Type subtype = M::TYPE_VOID,
                const tqClass* memberClass = nullptr, int count = 0)
    {
        m_set.addMember(klass, name, type, subtype, memberClass, nullptr, 0, count, offset);
    }

    // Called once per release. The two results have equal names and layouts but are distinct class
    // objects, so a test can compare class pointers to tell whether an object was really
    // converted.
    BindingClasses bindingClasses()
    {
        BindingClasses c;
        // Built from the inside out: the binding class has to exist before the set's array member
        // can refer to it, and the set before the bindable's pointer can.
        c.m_binding = m_set.addClass("tqbVariableBindingSetBinding", nullptr, sizeof(Binding));
        member(c.m_binding, "object", M::TYPE_POINTER, offsetof(Binding, m_object));
        member(c.m_binding, "memberPath", M::TYPE_CSTRING, offsetof(Binding, m_memberPath));
        member(c.m_binding, "variableIndex", M::TYPE_INT32, offsetof(Binding, m_variableIndex));
        c.m_set = m_set.addClass("tqbVariableBindingSet", nullptr, sizeof(BindingSet));
        member(c.m_set, "bindings", M::TYPE_ARRAY, offsetof(BindingSet, m_bindings), M::TYPE_STRUCT,
               c.m_binding);
        c.m_bindable = m_set.addClass("tqbBindable", nullptr, sizeof(void*));
        member(c.m_bindable, "variableBindingSet", M::TYPE_POINTER, 0, M::TYPE_STRUCT, c.m_set);
        c.m_node = m_set.addClass("tqbNode", c.m_bindable, sizeof(Node));
        // The node refers to its own class, so this member can be added only after addClass has
        // returned it.
        member(c.m_node, "child", M::TYPE_POINTER, offsetof(Node, m_child), M::TYPE_STRUCT, c.m_node);
        member(c.m_node, "value", M::TYPE_REAL, offsetof(Node, m_value));
        member(c.m_node, "items", M::TYPE_INT32, offsetof(Node, m_items), M::TYPE_VOID, nullptr, 4);
        member(c.m_node, "list", M::TYPE_ARRAY, offsetof(Node, m_list), M::TYPE_INT32);
        return c;
    }

    void buildOthers()
    {
        m_event = m_set.addClass("tqbEventProperty", nullptr, sizeof(Event));
        member(m_event, "id", M::TYPE_INT32, offsetof(Event, m_id));
        member(m_event, "payload", M::TYPE_POINTER, offsetof(Event, m_payload));
        m_newTimer = m_set.addClass("tqbTimerModifier", m_new.m_bindable, sizeof(NewTimer));
        member(m_newTimer, "alarmTimeSeconds", M::TYPE_REAL, offsetof(NewTimer, m_alarmTimeSeconds));
        member(m_newTimer, "alarmEvent", M::TYPE_STRUCT, offsetof(NewTimer, m_alarmEvent), M::TYPE_VOID,
               m_event);

        // Both releases share the trigger layout, but each clip needs a trigger class of its own
        // release as its array element type.
        m_oldTrigger = m_set.addClass("tqbClipTrigger", nullptr, sizeof(Trigger));
        m_newTrigger = m_set.addClass("tqbClipTrigger", nullptr, sizeof(Trigger));
        for (tqClass* t : {m_oldTrigger, m_newTrigger})
        {
            member(t, "localTime", M::TYPE_REAL, offsetof(Trigger, m_localTime));
            member(t, "eventId", M::TYPE_INT32, offsetof(Trigger, m_eventId));
        }
        m_oldClip = m_set.addClass("tqbClipGenerator", nullptr, sizeof(OldClip));
        member(m_oldClip, "triggers", M::TYPE_ARRAY, offsetof(OldClip, m_triggers), M::TYPE_STRUCT,
               m_oldTrigger);
        member(m_oldClip, "playbackSpeed", M::TYPE_REAL, offsetof(OldClip, m_playbackSpeed));
        m_triggerArray = m_set.addClass("tqbClipTriggerArray", nullptr, sizeof(TriggerArray));
        member(m_triggerArray, "triggers", M::TYPE_ARRAY, offsetof(TriggerArray, m_triggers), M::TYPE_STRUCT,
               m_newTrigger);
        m_newClip = m_set.addClass("tqbClipGenerator", nullptr, sizeof(NewClip));
        member(m_newClip, "playbackSpeed", M::TYPE_REAL, offsetof(NewClip, m_playbackSpeed));
        member(m_newClip, "triggers", M::TYPE_POINTER, offsetof(NewClip, m_triggers), M::TYPE_STRUCT,
               m_triggerArray);

        m_oldEntity = entityClass<OldEntity>(M::TYPE_UINT16, offsetof(OldHandle, m_objectQualityType));
        m_newEntity = entityClass<NewEntity>(M::TYPE_INT8, offsetof(NewHandle, m_objectQualityType));
    }

    // Describes entity, collidable and handle for one release. The releases differ just in the
    // type and offset of objectQualityType; the other sizes and offsets are taken from the Entity
    // struct.
    template <typename Entity> tqClass* entityClass(M::Type qualityType, int qualityOffset)
    {
        tqClass* handle = m_set.addClass("tqpTypedBroadPhaseHandle", nullptr,
                                         sizeof(Entity::m_collidable.m_broadPhaseHandle));
        member(handle, "type", M::TYPE_INT8, 0);
        member(handle, "objectQualityType", qualityType, qualityOffset);
        tqClass* collidable = m_set.addClass("tqpCollidable", nullptr, sizeof(Entity::m_collidable));
        member(collidable, "shape", M::TYPE_INT32, 0);
        // The collidable struct has no name, so decltype is the way to name its type for offsetof.
        member(collidable, "broadPhaseHandle", M::TYPE_STRUCT,
               offsetof(decltype(Entity::m_collidable), m_broadPhaseHandle), M::TYPE_VOID, handle);
        tqClass* entity = m_set.addClass("tqpEntity", nullptr, sizeof(Entity));
        member(entity, "collidable", M::TYPE_STRUCT, offsetof(Entity, m_collidable), M::TYPE_VOID,
               collidable);
        return entity;
    }

    // Converts m_file in place: afterwards m_objects lists the newer objects, in the order the
    // step leaves them. Pointers obtained from m_file.add() before the call still refer to the
    // older objects.
    tqResult runStep()
    {
        return tqVersionUtil::updateBetweenVersions(m_file.m_objects, *m_file.m_tracker, versions(),
                                                    "Tarqo-6.1.0-r1", "Tarqo-6.5.0-b1");
    }

    // A variant without a class is listed as "(null)", so a bad result shows up as a readable
    // mismatch and not as a null dereference.
    std::vector<std::string> classNames() const
    {
        std::vector<std::string> names;
        for (const tqVariant& v : m_file.m_objects)
        {
            names.push_back(v.m_class != nullptr ? v.m_class->getName() : "(null)");
        }
        return names;
    }

    // A set of the older release whose bindings have these paths and variable indices 0, 1, ...
    BindingSet* addSet(const std::vector<const char*>& paths, const char* name)
    {
        BindingSet* set = static_cast<BindingSet*>(m_file.add(m_old.m_set, name));
        const int n = int(paths.size());
        Binding* elements = static_cast<Binding*>(m_file.addElements(m_old.m_binding, n, "bindings"));
        for (int i = 0; i < n; ++i)
        {
            // The path pointer is stored without copying the text, so the strings must outlive the
            // run; the tests pass literals. A null entry stays null, which gives a binding with no
            // path.
            elements[i].m_memberPath = const_cast<char*>(paths[std::size_t(i)]);
            elements[i].m_variableIndex = i;
        }
        // Capacity equals size and the top bit marks the storage as not owned: four paths give
        // 0x80000004. There is no spare room, so appending even one binding needs new storage.
        set->m_bindings = {elements, n, tqInt32(0x80000000u) | n};
        return set;
    }

    // Renders each binding as "index path", for example "2 items:2". The index stays with a
    // binding when it moves, so it shows which original binding an entry came from. Works for
    // either release, since the layouts are equal.
    static std::vector<std::string> pathsOf(const void* set)
    {
        std::vector<std::string> paths;
        const ArrayHead& bindings = static_cast<const BindingSet*>(set)->m_bindings;
        for (int i = 0; i < bindings.m_size; ++i)
        {
            const Binding& b = static_cast<const Binding*>(bindings.m_data)[i];
            paths.push_back(std::to_string(b.m_variableIndex) + " " +
                            (b.m_memberPath ? b.m_memberPath : "(null)"));
        }
        return paths;
    }

    // The child's set is full (one binding, no room) and receives three of the owner's. Whether the
    // owner's set runs first, appending before the child's set keeps its own, or last, appending after,
    // the child's set ends the same.
    void checkAFullSetGrows(bool ownersSetFirst)
    {
        // A fatal assertion returns from this helper only, not from the test that called it, so
        // the calling tests do nothing after the call.
        ASSERT_TRUE(m_targetFound);
        Node* owner = static_cast<Node*>(m_file.add(m_old.m_node, "owner"));
        Node* child = static_cast<Node*>(m_file.add(m_old.m_node, "child"));
        const std::vector<const char*> ownerPaths = {"value", "child/value", "child/items:1",
                                                     "child/items:3"};
        // The order of the addSet calls fixes the order of the two sets in the file, and with it
        // which set's function runs first.
        BindingSet* ownersSet = ownersSetFirst ? addSet(ownerPaths, "ownersSet") : nullptr;
        BindingSet* childsSet = addSet({"items:0"}, "childsSet");
        if (!ownersSetFirst)
        {
            ownersSet = addSet(ownerPaths, "ownersSet");
        }
        m_file.point(owner, m_old.m_node, "variableBindingSet", ownersSet);
        m_file.point(owner, m_old.m_node, "child", child);
        m_file.point(child, m_old.m_node, "variableBindingSet", childsSet);
        ASSERT_EQ(runStep(), TQ_SUCCESS);
        const std::vector<std::string> expected = {"tqbNode", "tqbNode", "tqbVariableBindingSet",
                                                   "tqbVariableBindingSet"};
        ASSERT_EQ(classNames(), expected) << "no set made: the child has one";
        const tqArray<tqVariant>& objects = m_file.m_objects;
        const Node& newOwner = *static_cast<const Node*>(objects[0].m_object);
        const Node& newChild = *static_cast<const Node*>(objects[1].m_object);
        // Of the owner's four bindings only "value" names its own member; the three starting with
        // "child/" must have left.
        EXPECT_EQ(pathsOf(newOwner.m_variableBindingSet), (std::vector<std::string>{"0 value"}));
        ASSERT_NE(newChild.m_variableBindingSet, nullptr);
        // The child's own binding comes first and the arrivals follow in their old order, without
        // the "child/" prefix. "child/items:3" with index 3 thus becomes "3 items:3".
        const std::vector<std::string> childPaths = {"0 items:0", "1 value", "2 items:1", "3 items:3"};
        EXPECT_EQ(pathsOf(newChild.m_variableBindingSet), childPaths);
        const ArrayHead& grown = static_cast<const BindingSet*>(newChild.m_variableBindingSet)->m_bindings;
        EXPECT_NE(tqUint32(grown.m_capacityAndFlags) & 0x80000000u, 0u) << "storage the set does not own";
        // The mask drops the flag bits. One original binding plus three arrivals need room for
        // four, and a larger capacity is accepted so that the growth policy stays open.
        EXPECT_GE(grown.m_capacityAndFlags & 0x3FFFFFFF, 4);
        // The loaded set is untouched: its one binding in its own storage.
        EXPECT_EQ(pathsOf(childsSet), (std::vector<std::string>{"0 items:0"}));
        // The step's context pointer is global, so it must be null again once the run is over.
        EXPECT_EQ(Step::s_context, nullptr);
    }

    // Declared first, so it is constructed before the class set and the file, and before the
    // constructor body asks for the version registry. It is also destroyed after them.
    tqCompatTestSystem m_system;
    tqTestClassSet m_set;
    tqMiniFile m_file;
    bool m_targetFound = false;
    BindingClasses m_old;
    BindingClasses m_new;
    tqClass* m_event;
    tqClass* m_newTimer;
    tqClass* m_oldTrigger;
    tqClass* m_newTrigger;
    tqClass* m_oldClip;
    tqClass* m_triggerArray;
    tqClass* m_newClip;
    tqClass* m_oldEntity;
    tqClass* m_newEntity;
};
} // namespace

// Pins the static table itself without converting anything. Inserting or removing a row shifts the
// numbers after it, so the marked set and the three indices below must then change together.
TEST_F(UpdateStep610r1Test, TheMarkedRowsCarryTheirFunctionsAndTheStepItsOwn)
{
    const R::VersionStep& step = *R::StaticSteps[31];
    EXPECT_EQ(step.m_customFunction, &Step::update);
    // Row numbers counted from 1, because the loop increments before it tests.
    const std::set<int> marked = {18, 19, 20, 22, 23, 26, 27, 34, 37, 39, 41, 45, 46, 48, 52, 59, 60, 62,
                                  63, 64, 67, 70, 71, 72, 73, 75, 76, 77, 81, 83, 84, 85, 89, 96, 97, 98};
    int row = 0;
    // The table has no stored length; an entry with a null old class name ends it.
    for (const R::ClassPatch* p = step.m_stepTable->m_patches; p->m_oldClassName != nullptr; ++p)
    {
        row++;
        EXPECT_EQ(p->m_versionFunction != nullptr, marked.count(row) == 1) << row << " " << p->m_oldClassName;
    }
    EXPECT_EQ(row, 98);
    const R::ClassPatch* rows = step.m_stepTable->m_patches;
    // These indices count from 0, so rows[75], rows[76] and rows[88] are rows 76, 77 and 89 of the
    // marked set.
    EXPECT_EQ(rows[75].m_versionFunction, &Step::timerModifier);
    EXPECT_EQ(rows[76].m_versionFunction, &Step::variableBindingSet);
    EXPECT_EQ(rows[88].m_versionFunction, &Step::breakingPropagationRate) << "tqdShape";
    EXPECT_EQ(Step::s_context, nullptr);
}

TEST_F(UpdateStep610r1Test, ATimersEventIdMovesIntoItsAlarmEvent)
{
    ASSERT_TRUE(m_system.isStarted());
    ASSERT_TRUE(m_targetFound);
    struct OldTimer
    {
        void* m_variableBindingSet;
        tqInt32 m_eventIdToSend;
        tqReal m_alarmTimeSeconds;
    };
    // Has the same name as the newer class but the older release's bindable as parent, which
    // supplies the binding set pointer at offset 0.
    tqClass* oldTimer = m_set.addClass("tqbTimerModifier", m_old.m_bindable, sizeof(OldTimer));
    member(oldTimer, "eventIdToSend", M::TYPE_INT32, offsetof(OldTimer, m_eventIdToSend));
    member(oldTimer, "alarmTimeSeconds", M::TYPE_REAL, offsetof(OldTimer, m_alarmTimeSeconds));
    OldTimer* timer = static_cast<OldTimer*>(m_file.add(oldTimer, "timer"));
    timer->m_eventIdToSend = 7;
    timer->m_alarmTimeSeconds = 2.5f;
    ASSERT_EQ(runStep(), TQ_SUCCESS);
    ASSERT_EQ(m_file.m_objects.getSize(), 1);
    // Compares class pointers, since both releases use the same class name and a name check would
    // also pass for an unconverted object.
    ASSERT_EQ(m_file.m_objects[0].m_class, m_newTimer);
    const NewTimer& converted = *static_cast<const NewTimer*>(m_file.m_objects[0].m_object);
    // The newer class has no eventIdToSend, so copying members by name would lose the 7; it
    // arrives only if the step's own function writes it into the nested event.
    EXPECT_EQ(converted.m_alarmEvent.m_id, 7);
    EXPECT_EQ(converted.m_alarmTimeSeconds, 2.5f);
    EXPECT_EQ(Step::s_context, nullptr);
}

TEST_F(UpdateStep610r1Test, TriggersMoveIntoAnObjectAtTheEndAndNoTriggersKeepANullPointer)
{
    ASSERT_TRUE(m_targetFound);
    OldClip* with = static_cast<OldClip*>(m_file.add(m_oldClip, "with"));
    Trigger* triggers = static_cast<Trigger*>(m_file.addElements(m_oldTrigger, 2, "triggers"));
    triggers[0] = {0.25f, 3};
    triggers[1] = {0.75f, 4};
    // Size 2, capacity 2, storage not owned by the array.
    with->m_triggers = {triggers, 2, tqInt32(0x80000002u)};
    with->m_playbackSpeed = 1.5f;
    OldClip* without = static_cast<OldClip*>(m_file.add(m_oldClip, "without"));
    without->m_playbackSpeed = 2.0f;
    ASSERT_EQ(runStep(), TQ_SUCCESS);
    // Two clips but a single trigger array: just the clip that has triggers gets one, and the new
    // object is placed behind the existing ones.
    const std::vector<std::string> expected = {"tqbClipGenerator", "tqbClipGenerator", "tqbClipTriggerArray"};
    ASSERT_EQ(classNames(), expected);
    const NewClip& a = *static_cast<const NewClip*>(m_file.m_objects[0].m_object);
    const NewClip& b = *static_cast<const NewClip*>(m_file.m_objects[1].m_object);
    EXPECT_EQ(a.m_playbackSpeed, 1.5f);
    EXPECT_EQ(b.m_triggers, nullptr) << "no triggers, no object";
    // The clip must point at the very object listed in the file, otherwise the new array would not
    // belong to the file's contents.
    ASSERT_EQ(a.m_triggers, m_file.m_objects[2].m_object);
    const TriggerArray& made = *static_cast<const TriggerArray*>(a.m_triggers);
    ASSERT_EQ(made.m_triggers.m_size, 2);
    EXPECT_EQ(tqUint32(made.m_triggers.m_capacityAndFlags), 0x80000002u);
    const Trigger* copied = static_cast<const Trigger*>(made.m_triggers.m_data);
    EXPECT_EQ(copied[0].m_localTime, 0.25f);
    EXPECT_EQ(copied[1].m_eventId, 4);
}

TEST_F(UpdateStep610r1Test, ObjectQualityTypesShiftDownBelowFourAndKeepTheirLowByteAbove)
{
    struct Case
    {
        tqUint16 m_old;
        tqInt8 m_new;
    };
    // Values 0 to 3 drop by one, so 0 becomes -1 and 3 becomes 2. From 4 up the low byte is kept:
    // 0x1234 gives 0x34, and 0x00FF gives the byte 0xFF, which reads as -1 in a signed 8-bit
    // member.
    const Case cases[] = {{0, -1}, {1, 0}, {2, 1}, {3, 2}, {4, 4}, {9, 9}, {0x1234, 0x34}, {0x00FF, -1}};
    // The direct calls need a description of objectQualityType only, so these handle classes leave
    // out the type member.
    tqClass* oldHandle = m_set.addClass("tqpTypedBroadPhaseHandle", nullptr, sizeof(OldHandle));
    member(oldHandle, "objectQualityType", M::TYPE_UINT16, offsetof(OldHandle, m_objectQualityType));
    tqClass* newHandle = m_set.addClass("tqpTypedBroadPhaseHandle", nullptr, sizeof(NewHandle));
    member(newHandle, "objectQualityType", M::TYPE_INT8, offsetof(NewHandle, m_objectQualityType));
    for (const Case& c : cases)
    {
        OldHandle o = {5, c.m_old};
        // 77 is none of the expected results, so a conversion that writes nothing is noticed. The
        // 5 in the neighbouring byte reveals a write at the wrong offset.
        NewHandle n = {5, 77};
        Step::convertObjectQualityType(tqVariant(&o, oldHandle), tqVariant(&n, newHandle));
        EXPECT_EQ(int(n.m_objectQualityType), int(c.m_new)) << c.m_old;
        EXPECT_EQ(n.m_type, 5);
    }
    // Through the engine, inside the entity's collidable.
    ASSERT_TRUE(m_targetFound);
    OldEntity* entity = static_cast<OldEntity*>(m_file.add(m_oldEntity, "entity"));
    // With 3 a plain copy would give 3 and the conversion gives 2, so the result shows that the
    // function ran on the nested handle.
    entity->m_collidable.m_broadPhaseHandle.m_objectQualityType = 3;
    entity->m_collidable.m_shape = 12;
    ASSERT_EQ(runStep(), TQ_SUCCESS);
    ASSERT_EQ(m_file.m_objects.getSize(), 1);
    const NewEntity& converted = *static_cast<const NewEntity*>(m_file.m_objects[0].m_object);
    EXPECT_EQ(converted.m_collidable.m_broadPhaseHandle.m_objectQualityType, 2);
    EXPECT_EQ(converted.m_collidable.m_shape, 12);
}

TEST_F(UpdateStep610r1Test, ABindingReachingAnotherNodeMovesToThatNodesNewSet)
{
    ASSERT_TRUE(m_targetFound);
    Node* owner = static_cast<Node*>(m_file.add(m_old.m_node, "owner"));
    // Two bindings reach through the child pointer and two stay on the owner. The child has no set
    // yet, so the step has to make one.
    BindingSet* set = addSet({"value", "child/value", "child/items:2", "items:3"}, "set");
    Node* child = static_cast<Node*>(m_file.add(m_old.m_node, "child"));
    m_file.point(owner, m_old.m_node, "variableBindingSet", set);
    m_file.point(owner, m_old.m_node, "child", child);
    ASSERT_EQ(runStep(), TQ_SUCCESS);
    EXPECT_EQ(Step::s_context, nullptr);

    // The set moved behind the nodes; the set made for the child stands last.
    const std::vector<std::string> expected = {"tqbNode", "tqbNode", "tqbVariableBindingSet",
                                               "tqbVariableBindingSet"};
    ASSERT_EQ(classNames(), expected);
    const tqArray<tqVariant>& objects = m_file.m_objects;
    const Node& newOwner = *static_cast<const Node*>(objects[0].m_object);
    const Node& newChild = *static_cast<const Node*>(objects[1].m_object);
    // Pointers between objects must lead to the converted objects, not to the loaded ones.
    EXPECT_EQ(newOwner.m_child, objects[1].m_object);
    EXPECT_EQ(newOwner.m_variableBindingSet, objects[2].m_object);
    // The remaining bindings close up in the array but keep variable indices 0 and 3.
    EXPECT_EQ(pathsOf(objects[2].m_object), (std::vector<std::string>{"0 value", "3 items:3"}));
    ASSERT_EQ(newChild.m_variableBindingSet, objects[3].m_object);
    // The made set must carry the newer release's class, since it is added during the step and was
    // not loaded with the file.
    EXPECT_EQ(objects[3].m_class, m_new.m_set);
    EXPECT_EQ(pathsOf(objects[3].m_object), (std::vector<std::string>{"1 value", "2 items:2"}))
        << "paths relative to the child";
}

TEST_F(UpdateStep610r1Test, HostilePathsAndASetWithoutOwnerLeaveTheBindingsWhereTheyAre)
{
    ASSERT_TRUE(m_targetFound);
    const std::vector<const char*> hostile = {
        "child:0/value",           // an index on a pointer that is no array
        "child/items:4",           // past the fixed array
        "child/list:0/x",          // past an empty array
        "child/items:99999999999", // beyond 32 bits
        "child/items:0x",          // no digits
        "child/items:08",          // not octal
        "child//value",            // empty segment
        "child/",                  // empty last segment
        "/child",                  // empty first segment
        "",                        // no segment at all
        nullptr,                   // no path
    };
    Node* owner = static_cast<Node*>(m_file.add(m_old.m_node, "owner"));
    BindingSet* set = addSet(hostile, "set");
    Node* child = static_cast<Node*>(m_file.add(m_old.m_node, "child"));
    m_file.point(owner, m_old.m_node, "variableBindingSet", set);
    m_file.point(owner, m_old.m_node, "child", child);
    // No node points at this set, so there is no object from which "child/value" could be
    // resolved, and even that well-formed path has to stay.
    addSet({"child/value", "value"}, "ownerless");
    ASSERT_EQ(runStep(), TQ_SUCCESS);
    const std::vector<std::string> expected = {"tqbNode", "tqbNode", "tqbVariableBindingSet",
                                               "tqbVariableBindingSet"};
    ASSERT_EQ(classNames(), expected) << "no set was made";
    // Builds the expected list in the format of pathsOf(): addSet() numbered the bindings by
    // position, and a null path is printed as "(null)".
    std::vector<std::string> kept;
    for (std::size_t i = 0; i < hostile.size(); ++i)
    {
        kept.push_back(std::to_string(i) + " " + (hostile[i] != nullptr ? hostile[i] : "(null)"));
    }
    const tqArray<tqVariant>& objects = m_file.m_objects;
    const void* ownersSet = static_cast<const Node*>(objects[0].m_object)->m_variableBindingSet;
    // The order of the two converted sets is not assumed: the owner's set is found through its
    // pointer, and the other one is the ownerless set.
    const void* ownerless = objects[2].m_object == ownersSet ? objects[3].m_object : objects[2].m_object;
    EXPECT_EQ(pathsOf(ownersSet), kept);
    EXPECT_EQ(pathsOf(ownerless), (std::vector<std::string>{"0 child/value", "1 value"}));
    EXPECT_EQ(static_cast<const Node*>(objects[1].m_object)->m_variableBindingSet, nullptr);
}

// The owner's set comes first in the file, so its bindings arrive while the child's set has not
// yet been through its own function. That later run must keep the three arrivals.
TEST_F(UpdateStep610r1Test, AFullSetGrowsForBindingsAppendedBeforeItsOwnFunctionRuns)
{
    checkAFullSetGrows(true);
}

// The child's set has already been handled when the owner's bindings arrive, so they are appended
// to a finished set that still has no spare room.
TEST_F(UpdateStep610r1Test, AFullSetGrowsForBindingsAppendedAfterItsOwnFunctionRan)
{
    checkAFullSetGrows(false);
}
