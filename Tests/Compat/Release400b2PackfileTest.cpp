// An XML packfile as release 4.0.0-b2 saved it, written out by hand: a root-level container naming a
// scene, an animation container with a delta-compressed animation, and a character whose generator is
// a clip. It is read against its own release's table and brought to "Tarqo-4.5.0-b1" through the six
// steps between them; the values are then read by member name in the newer layouts.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Common/Base/Reflection/Access/tqMemberAccess.h"
#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Base/System/Io/Reader/Memory/tqMemoryStreamReader.h"
#include "Common/Compat/tqVersionUtil.h"
#include "Common/Serialize/Util/tqClassNameRegistry.h"
#include "Common/Serialize/Packfile/Xml/tqXmlPackfileReader.h"
#include "Support/tqCompatTestSystem.h"

namespace
{
// Referenced objects stand before the ones that name them: node #0003 before scene #0002, clip
// #0007 before character #0006, and the root container last. The numbers are exactly representable
// in binary (2.5, 0.25, 1.5), so the test can compare floats for equality. The animation gives no
// type and no buffer indices, so the values checked for those members later must come from the
// update steps.
const char* const FILE_400B2 =
    "<?xml version=\"1.0\" encoding=\"ascii\"?>\n"
    "<tqpackfile classversion=\"3\" contentsversion=\"Tarqo-4.0.0-b2\" toplevelobject=\"#0001\">\n"
    "\t<tqsection name=\"__data__\">\n"
    "\t\t<tqobject name=\"#0003\" class=\"tqxNode\">\n"
    "\t\t\t<tqparam name=\"name\">Root</tqparam>\n"
    "\t\t\t<tqparam name=\"selected\">true</tqparam>\n"
    "\t\t</tqobject>\n"
    "\t\t<tqobject name=\"#0002\" class=\"tqxScene\">\n"
    "\t\t\t<tqparam name=\"modeller\">Handmade</tqparam>\n"
    "\t\t\t<tqparam name=\"asset\">walk.scene</tqparam>\n"
    "\t\t\t<tqparam name=\"sceneLength\">2.500000</tqparam>\n"
    "\t\t\t<tqparam name=\"rootNode\">#0003</tqparam>\n"
    "\t\t</tqobject>\n"
    "\t\t<tqobject name=\"#0005\" class=\"tqDeltaCompressedSkeletalAnimation\">\n"
    "\t\t\t<tqparam name=\"duration\">2.000000</tqparam>\n"
    "\t\t\t<tqparam name=\"numberOfTracks\">1</tqparam>\n"
    "\t\t\t<tqparam name=\"numberOfPoses\">9</tqparam>\n"
    "\t\t\t<tqparam name=\"blockSize\">4</tqparam>\n"
    "\t\t\t<tqparam name=\"qFormat\">\n"
    "\t\t\t\t<tqobject>\n"
    "\t\t\t\t\t<tqparam name=\"maxBitWidth\">8</tqparam>\n"
    "\t\t\t\t\t<tqparam name=\"preserved\">0</tqparam>\n"
    "\t\t\t\t\t<tqparam name=\"offset\" numelements=\"2\">1.500000 2.500000</tqparam>\n"
    "\t\t\t\t\t<tqparam name=\"scale\" numelements=\"2\">0.500000 0.250000</tqparam>\n"
    "\t\t\t\t\t<tqparam name=\"bitWidth\" numelements=\"2\">4 8</tqparam>\n"
    "\t\t\t\t</tqobject>\n"
    "\t\t\t</tqparam>\n"
    "\t\t\t<tqparam name=\"quantizedData\" numelements=\"3\">1 2 3</tqparam>\n"
    "\t\t\t<tqparam name=\"staticMask\" numelements=\"1\">7</tqparam>\n"
    "\t\t\t<tqparam name=\"staticDOFs\" numelements=\"1\">3.000000</tqparam>\n"
    "\t\t\t<tqparam name=\"totalBlockSize\">12</tqparam>\n"
    "\t\t</tqobject>\n"
    "\t\t<tqobject name=\"#0004\" class=\"tqAnimationContainer\">\n"
    "\t\t\t<tqparam name=\"animations\" numelements=\"1\">#0005</tqparam>\n"
    "\t\t</tqobject>\n"
    "\t\t<tqobject name=\"#0007\" class=\"tqbClipGenerator\">\n"
    "\t\t\t<tqparam name=\"name\">Walk</tqparam>\n"
    "\t\t\t<tqparam name=\"playbackSpeed\">1.500000</tqparam>\n"
    "\t\t\t<tqparam name=\"continueMotionAtEnd\">true</tqparam>\n"
    "\t\t\t<tqparam name=\"filename\">walk.anim</tqparam>\n"
    "\t\t</tqobject>\n"
    "\t\t<tqobject name=\"#0006\" class=\"tqbCharacterData\">\n"
    "\t\t\t<tqparam name=\"generator\">#0007</tqparam>\n"
    "\t\t</tqobject>\n"
    "\t\t<tqobject name=\"#0001\" class=\"tqRootLevelContainer\">\n"
    "\t\t\t<tqparam name=\"namedVariants\" numelements=\"3\">\n"
    "\t\t\t\t<tqobject>\n"
    "\t\t\t\t\t<tqparam name=\"name\">Scene Data</tqparam>\n"
    "\t\t\t\t\t<tqparam name=\"className\">tqxScene</tqparam>\n"
    "\t\t\t\t\t<tqparam name=\"variant\">(#0002 null)</tqparam>\n"
    "\t\t\t\t</tqobject>\n"
    "\t\t\t\t<tqobject>\n"
    "\t\t\t\t\t<tqparam name=\"name\">Animation Container</tqparam>\n"
    "\t\t\t\t\t<tqparam name=\"className\">tqAnimationContainer</tqparam>\n"
    "\t\t\t\t\t<tqparam name=\"variant\">(#0004 null)</tqparam>\n"
    "\t\t\t\t</tqobject>\n"
    "\t\t\t\t<tqobject>\n"
    "\t\t\t\t\t<tqparam name=\"name\">Character</tqparam>\n"
    "\t\t\t\t\t<tqparam name=\"className\">tqbCharacterData</tqparam>\n"
    "\t\t\t\t\t<tqparam name=\"variant\">(#0006 null)</tqparam>\n"
    "\t\t\t\t</tqobject>\n"
    "\t\t\t</tqparam>\n"
    "\t\t</tqobject>\n"
    "\t</tqsection>\n"
    "</tqpackfile>\n";

// Reads members by name; a failure and a zero value when the member is missing.
class Reading
{
public:
    // Only the pair of object pointer and class is copied, not the object itself, so a Reading is
    // good only while the loaded objects live.
    explicit Reading(const tqVariant& object) : m_object(object) {}

    // The failure is non-fatal and the access is returned even when it is not valid, so callers
    // have to test isOk() before they use the address. A variant without a class is reported as
    // "null".
    tqMemberAccess at(const char* member) const
    {
        tqMemberAccess access(m_object, member);
        if (!access.isOk())
        {
            ADD_FAILURE() << (m_object.m_class != nullptr ? m_object.m_class->getName() : "null")
                          << " has no " << member;
        }
        return access;
    }
    // Copies sizeof(T) raw bytes from the member and does not compare T with the reflected type.
    // The caller must therefore pick a T with the member's size and layout: tqInt8 for the clip's
    // flags, for example, because a wider type would take in neighbouring bytes. Pointers and
    // arrays are copied shallowly and still refer to the object's data.
    template <typename T> T get(const char* member) const
    {
        tqMemberAccess access = at(member);
        T value{};
        if (access.isOk())
        {
            std::memcpy(static_cast<void*>(&value), access.getAddress(), sizeof(T));
        }
        return value;
    }
    // Wraps a struct stored inside the object, so that its members can be read by name in the same
    // way. If the member is missing, at() has already reported it and the result holds an empty
    // variant.
    Reading embedded(const char* member) const
    {
        tqMemberAccess access = at(member);
        return Reading(access.isOk() ? access.object() : tqVariant());
    }
    // The named variant of a root-level container.
    tqVariant named(const char* name) const
    {
        const tqSimpleArray entries = get<tqSimpleArray>("namedVariants");
        // The element class is taken from the member's own reflection, so its size is that of the
        // release the container now belongs to. If it cannot be found, entryClass stays null, the
        // loop does not run and the call ends in the failure below.
        const tqClass* entryClass = at("namedVariants").getClassMemberPointer() != nullptr
                                        ? at("namedVariants").getClassMember().getStructClass()
                                        : nullptr;
        for (int i = 0; entryClass != nullptr && i < entries.m_size; ++i)
        {
            // The entries lie one after another by value, so entry i starts i times the object
            // size after m_data. A fixed sizeof would tie the test to one release's layout.
            const Reading entry(
                tqVariant(static_cast<char*>(entries.m_data) + i * entryClass->getObjectSize(), entryClass));
            if (std::strcmp(entry.get<const char*>("name"), name) == 0)
            {
                // The first entry with this name wins. Its variant is copied as stored, so the
                // class in the result is the one the entry itself records, and the tests below
                // check that class.
                return entry.get<tqVariant>("variant");
            }
        }
        ADD_FAILURE() << "no named variant " << name;
        return tqVariant();
    }

    tqVariant m_object;
};

// Returns the first match as a pointer into the array, so it must not be kept across a change to
// that array. Finding nothing gives null without a test failure, which is why callers assert on
// the result.
const tqVariant* findByClass(const tqArray<tqVariant>& objects, const char* className)
{
    for (const tqVariant& v : objects)
    {
        if (v.m_class != nullptr && std::strcmp(v.m_class->getName(), className) == 0)
        {
            return &v;
        }
    }
    return nullptr;
}
} // namespace

TEST(Release400b2PackfileTest, AFileOf400b2IsBroughtTo450b1AndReadBackByName)
{
    // Declared first so that it is destroyed last, after the stream. It also has to be started
    // before the version registry singleton is used below.
    tqCompatTestSystem system;
    ASSERT_TRUE(system.isStarted());
    tqXmlPackfileReader* reader = new tqXmlPackfileReader();
    // The text has static storage and so outlives the stream. The length comes from strlen and
    // leaves out the terminating zero.
    tqMemoryStreamReader stream(FILE_400B2, int(std::strlen(FILE_400B2)),
                                tqMemoryStreamReader::MEMORY_REFERENCE);
    ASSERT_EQ(reader->loadEntireFile(&stream), TQ_SUCCESS);
    EXPECT_STREQ(reader->getContentsVersion(), "Tarqo-4.0.0-b2");
    // Seven counts only the objects with a # name. The three entries of namedVariants and the
    // qFormat struct are embedded in their owners and are not listed on their own.
    ASSERT_EQ(reader->getLoadedObjects().getSize(), 7);

    // Works on the reader's own object list and tracker, so every lookup of an object has to come
    // after this call. The starting version must be the one the file declares, which was checked
    // above.
    ASSERT_EQ(tqVersionUtil::updateBetweenVersions(reader->getLoadedObjects(), reader->getUpdateTracker(),
                                                   *tqSingleton<tqVersionRegistry>::s_instance,
                                                   "Tarqo-4.0.0-b2", "Tarqo-4.5.0-b1"),
              TQ_SUCCESS);
    const tqClassNameRegistry* target =
        tqSingleton<tqVersionRegistry>::s_instance->getClassNameRegistry("Tarqo-4.5.0-b1");
    ASSERT_NE(target, nullptr);
    for (const tqVariant& v : reader->getLoadedObjects())
    {
        ASSERT_NE(v.m_class, nullptr);
        // Compares class pointers, not names: a class such as tqxScene can keep its name through
        // several releases with a different layout in each. Once this holds, finding an object by
        // class name also means reading it with the newer layout.
        EXPECT_EQ(v.m_class, target->getClassByName(v.m_class->getName())) << v.m_class->getName();
    }

    const tqVariant* rootObject = findByClass(reader->getLoadedObjects(), "tqRootLevelContainer");
    ASSERT_NE(rootObject, nullptr);
    const Reading root(*rootObject);

    const Reading scene(root.named("Scene Data"));
    ASSERT_NE(scene.m_object.m_class, nullptr);
    EXPECT_STREQ(scene.m_object.m_class->getName(), "tqxScene");
    EXPECT_STREQ(scene.get<const char*>("modeller"), "Handmade");
    EXPECT_STREQ(scene.get<const char*>("asset"), "walk.scene");
    EXPECT_EQ(scene.get<float>("sceneLength"), 2.5f);
    const tqVariant* nodeObject = findByClass(reader->getLoadedObjects(), "tqxNode");
    ASSERT_NE(nodeObject, nullptr);
    // Compares addresses, which shows that the scene still refers to the very node in the object
    // list and not to a stale or separate copy.
    EXPECT_EQ(scene.get<void*>("rootNode"), nodeObject->m_object);
    EXPECT_STREQ(Reading(*nodeObject).get<const char*>("name"), "Root");

    // The animation: its arrays now live in one block, 32 bytes for these values.
    const Reading container(root.named("Animation Container"));
    const tqSimpleArray animations = container.get<tqSimpleArray>("animations");
    ASSERT_EQ(animations.m_size, 1);
    const tqVariant* animationObject =
        findByClass(reader->getLoadedObjects(), "tqDeltaCompressedSkeletalAnimation");
    ASSERT_NE(animationObject, nullptr);
    // The array holds pointers, so its first element is read as a void* and must be the listed
    // animation. The size check above makes sure that there is an element to read.
    EXPECT_EQ(*static_cast<void**>(animations.m_data), animationObject->m_object);
    const Reading animation(*animationObject);
    EXPECT_EQ(animation.get<float>("duration"), 2.0f);
    EXPECT_EQ(animation.get<tqInt32>("numberOfTracks"), 1);
    EXPECT_EQ(animation.get<tqInt32>("type"), 2) << "TQ_DELTA_COMPRESSED_ANIMATION";
    EXPECT_EQ(animation.get<tqInt32>("numberOfPoses"), 9);
    EXPECT_EQ(animation.get<tqUint32>("totalBlockSize"), 12u);
    const Reading format = animation.embedded("qFormat");
    EXPECT_EQ(format.get<tqUint8>("maxBitWidth"), 8);
    EXPECT_EQ(format.get<tqUint32>("numD"), 2u);
    // The indices are byte offsets into dataBuffer. Two offset floats fill bytes 0 to 7, so scale
    // starts at 8 and its two floats end at 16. There staticDOFs takes one float, the mask follows
    // at 20, the bit widths at 24 and the quantized data at 28. Each part starts on a multiple of
    // four.
    EXPECT_EQ(format.get<tqUint32>("scaleIdx"), 8u);
    EXPECT_EQ(format.get<tqUint32>("bitWidthIdx"), 24u);
    EXPECT_EQ(animation.get<tqUint32>("staticDOFsIdx"), 16u);
    EXPECT_EQ(animation.get<tqUint32>("staticMaskIdx"), 20u);
    EXPECT_EQ(animation.get<tqUint32>("quantizedDataIdx"), 28u);
    // Nine poses make two full blocks of 4 and a last one with a single pose. The widths 4 and 8
    // each need one byte for that pose, 2 bytes in total.
    EXPECT_EQ(animation.get<tqUint32>("lastBlockSize"), 2u)
        << "9 poses in blocks of 4 leave 1: 1 byte per width";
    const tqSimpleArray data = animation.get<tqSimpleArray>("dataBuffer");
    ASSERT_EQ(data.m_size, 32);
    // Starts from zeros because the gaps are compared too: bytes 21 to 23, 26, 27 and 31 belong to
    // no value and must be zero in the converted buffer.
    std::vector<tqUint8> expected(32, 0);
    const float reals[] = {1.5f, 2.5f, 0.5f, 0.25f, 3.0f};
    // Five floats make 20 bytes, in the order offset, scale, staticDOFs, and so end exactly where
    // the mask begins.
    std::memcpy(expected.data(), reals, sizeof(reals));
    expected[20] = 7;
    expected[24] = 4;
    expected[25] = 8;
    expected[28] = 1;
    expected[29] = 2;
    expected[30] = 3;
    const tqUint8* bytes = static_cast<const tqUint8*>(data.m_data);
    EXPECT_EQ(std::vector<tqUint8>(bytes, bytes + 32), expected);

    // The character became a behavior, its entry names the new class, its root is the clip.
    const Reading behavior(root.named("Character"));
    // The entry is still found under its old name "Character"; only the class behind it has
    // changed. Without a class the next line would dereference null, so this check has to stop the
    // test.
    ASSERT_NE(behavior.m_object.m_class, nullptr);
    EXPECT_STREQ(behavior.m_object.m_class->getName(), "tqbBehavior");
    const tqVariant* clipObject = findByClass(reader->getLoadedObjects(), "tqbClipGenerator");
    ASSERT_NE(clipObject, nullptr);
    // The link that the file stored as generator is now read as rootGenerator and must still lead
    // to the same clip.
    EXPECT_EQ(behavior.get<void*>("rootGenerator"), clipObject->m_object);
    const Reading clip(*clipObject);
    EXPECT_STREQ(clip.get<const char*>("name"), "Walk");
    EXPECT_STREQ(clip.get<const char*>("animationName"), "walk.anim");
    // The file's boolean continueMotionAtEnd has turned into a bit of flags. It was true, which
    // gives 1, and no other bit may be set.
    EXPECT_EQ(clip.get<tqInt8>("flags"), 1) << "continues its motion at the end";
    EXPECT_EQ(clip.get<float>("playbackSpeed"), 1.5f);

    // Every entry names its object's class in the newer release.
    const tqSimpleArray entries = root.get<tqSimpleArray>("namedVariants");
    const tqClass* entryClass = root.at("namedVariants").getClassMember().getStructClass();
    ASSERT_EQ(entries.m_size, 3);
    ASSERT_NE(entryClass, nullptr);
    // Each entry names its class twice, as the string className and as the class inside the
    // variant, and both have to agree. The third one matters most: the file says tqbCharacterData,
    // so the string must have been rewritten along with the object. The order of the entries is
    // kept.
    const char* classNames[] = {"tqxScene", "tqAnimationContainer", "tqbBehavior"};
    for (int i = 0; i < 3; ++i)
    {
        const Reading entry(
            tqVariant(static_cast<char*>(entries.m_data) + i * entryClass->getObjectSize(), entryClass));
        EXPECT_STREQ(entry.get<const char*>("className"), classNames[i]);
        ASSERT_NE(entry.get<tqVariant>("variant").m_class, nullptr);
        EXPECT_STREQ(entry.get<tqVariant>("variant").m_class->getName(), classNames[i]);
    }
    // Released last, because the strings, arrays and variants read above point into data reached
    // through the reader.
    reader->removeReference();
}
