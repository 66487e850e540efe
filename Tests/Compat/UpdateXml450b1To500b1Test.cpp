// A small XML packfile written by hand as release 4.5.0-b1 wrote them (a root-level container naming a
// scene and a rigid body whose collidable holds a sphere) is read through its release's table and brought
// to "Tarqo-5.0.0-b1" through every step between; the values are then read back by member name through
// the descriptors of 5.0.0-b1.

#include <gtest/gtest.h>

#include <cstring>

#include "Common/Base/Math/Quantizer/tqFloatQuantizer.h"
#include "Common/Base/Reflection/Access/tqMemberAccess.h"
#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Base/System/Io/Reader/Memory/tqMemoryStreamReader.h"
#include "Common/Compat/tqVersionUtil.h"
#include "Common/Serialize/Packfile/Xml/tqXmlPackfileReader.h"
#include "Common/Serialize/Util/tqClassNameRegistry.h"
#include "Compat/Support/tqCompatTestSystem.h"

namespace
{
// The text starts right after the opening parenthesis because nothing may come before an XML
// declaration. Ids are used ahead of their objects: #0001 names #0002 and #0003, and #0003 names
// #0004, so the reader has to resolve forward references.
const char* const FILE_TEXT = R"(<?xml version="1.0" encoding="ascii"?>
<tqpackfile classversion="4" contentsversion="Tarqo-4.5.0-b1" toplevelobject="#0001">
	<tqsection name="__data__">
		<tqobject name="#0001" class="tqRootLevelContainer">
			<tqparam name="namedVariants" numelements="2">
				<tqobject>
					<tqparam name="name">Scene Data</tqparam>
					<tqparam name="className">tqxScene</tqparam>
					<tqparam name="variant">(#0002 null)</tqparam>
				</tqobject>
				<tqobject>
					<tqparam name="name">Ball</tqparam>
					<tqparam name="className">tqRigidBody</tqparam>
					<tqparam name="variant">(#0003 null)</tqparam>
				</tqobject>
			</tqparam>
		</tqobject>
		<tqobject name="#0002" class="tqxScene">
			<tqparam name="modeller">Hand</tqparam>
			<tqparam name="asset">ball.max</tqparam>
			<tqparam name="sceneLength">1.5</tqparam>
		</tqobject>
		<tqobject name="#0003" class="tqRigidBody">
			<tqparam name="collidable">
				<tqobject>
					<tqparam name="shape">#0004</tqparam>
					<tqparam name="allowedPenetrationDepth">0.05</tqparam>
				</tqobject>
			</tqparam>
			<tqparam name="name">Ball</tqparam>
			<tqparam name="uid">17</tqparam>
			<tqparam name="motion">
				<tqobject>
					<tqparam name="motionState">
						<tqobject>
							<tqparam name="objectRadius">0.5</tqparam>
							<tqparam name="maxLinearVelocity">200</tqparam>
							<tqparam name="maxAngularVelocity">0.001</tqparam>
							<tqparam name="deactivationClass">2</tqparam>
						</tqobject>
					</tqparam>
					<tqparam name="linearVelocity">(1 2 3 0)</tqparam>
				</tqobject>
			</tqparam>
		</tqobject>
		<tqobject name="#0004" class="tqSphereShape">
			<tqparam name="radius">0.5</tqparam>
		</tqobject>
	</tqsection>
</tqpackfile>
)";

// Works out the expected byte for a quantized value by scanning the table from the start and
// taking the first entry that is at least the value. A value equal to an entry gives that entry's
// own index; one above all 256 entries gives 255.
int firstTableIndexNotBelow(float value)
{
    for (int i = 0; i < 256; ++i)
    {
        if (tqQuantizationTable[i] >= value)
        {
            return i;
        }
    }
    return 255;
}

tqMemberAccess field(const tqVariant& object, const char* name)
{
    tqMemberAccess access(object, name);
    // A non-fatal check, since the fatal kind can't be used in a function that returns a value.
    // The test goes on after a missing member, and the message names the class and member
    // concerned.
    EXPECT_TRUE(access.isOk()) << (object.m_class != nullptr ? object.m_class->getName() : "(null)")
                               << "::" << name;
    return access;
}

// Returns the first match, which is enough here because the four objects have four different
// classes. The result points into the array, so it holds only while the array isn't resized; the
// test therefore searches after the update.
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

TEST(UpdateXml450b1To500b1Test, AFileOf450b1IsBroughtTo500b1AndReadBackByName)
{
    tqCompatTestSystem system;
    ASSERT_TRUE(system.isStarted());
    // The registry is reached through a singleton, so it is dereferenced only once the system has
    // reported that it started.
    tqVersionRegistry& versions = *tqSingleton<tqVersionRegistry>::s_instance;
    tqXmlPackfileReader* reader = new tqXmlPackfileReader();
    // The length leaves out the terminating null, so the parser sees only the XML text.
    tqMemoryStreamReader stream(FILE_TEXT, int(std::strlen(FILE_TEXT)),
                                tqMemoryStreamReader::MEMORY_REFERENCE);
    ASSERT_EQ(reader->loadEntireFile(&stream), TQ_SUCCESS);
    ASSERT_STREQ(reader->getContentsVersion(), "Tarqo-4.5.0-b1");
    // A reference to the reader's own array, not a copy: the update changes it in place, and the
    // reader must stay alive until the last check.
    tqArray<tqVariant>& objects = reader->getLoadedObjects();
    // Only the four objects with an id count. The nested ones, such as the two container entries,
    // the collidable and the motion, are members stored inside their owners.
    ASSERT_EQ(objects.getSize(), 4);
    ASSERT_EQ(tqVersionUtil::updateBetweenVersions(objects, reader->getUpdateTracker(), versions,
                                                   "Tarqo-4.5.0-b1", "Tarqo-5.0.0-b1"),
              TQ_SUCCESS);

    const tqClassNameRegistry* target = versions.getClassNameRegistry("Tarqo-5.0.0-b1");
    ASSERT_NE(target, nullptr);
    ASSERT_EQ(objects.getSize(), 4);
    for (const tqVariant& v : objects)
    {
        // Looks the class up by its own name and compares pointers, so a descriptor of the same
        // name from another release fails.
        EXPECT_EQ(v.m_class, target->getClassByName(v.m_class->getName())) << "a class of 5.0.0-b1";
    }
    const tqVariant* container = findByClass(objects, "tqRootLevelContainer");
    // The file says tqRigidBody and tqSphereShape; both are expected under their new names, while
    // the container and the scene keep theirs.
    const tqVariant* body = findByClass(objects, "tqpRigidBody");
    const tqVariant* sphere = findByClass(objects, "tqpSphereShape");
    const tqVariant* scene = findByClass(objects, "tqxScene");
    ASSERT_TRUE(container != nullptr && body != nullptr && sphere != nullptr && scene != nullptr);

    const tqMemberAccess entries = field(*container, "namedVariants");
    ASSERT_EQ(entries.asSimpleArray().m_size, 2);
    const tqClass* entryClass = entries.getClassMember().getStructClass();
    char* entryData = static_cast<char*>(entries.asSimpleArray().m_data);
    const tqVariant sceneEntry(entryData, entryClass);
    // Entries lie one after another in the array's memory, so the second starts one object size
    // past the first. The size check above makes this address valid.
    const tqVariant ballEntry(entryData + entryClass->getObjectSize(), entryClass);
    EXPECT_STREQ(field(sceneEntry, "className").asCstring(), "tqxScene");
    EXPECT_STREQ(field(ballEntry, "name").asCstring(), "Ball");
    // The class name is also stored as plain text in the entry, and it must follow the rename from
    // "tqRigidBody"; the entry's name "Ball" must not change.
    EXPECT_STREQ(field(ballEntry, "className").asCstring(), "tqpRigidBody");
    EXPECT_EQ(field(ballEntry, "variant").asVariant().m_object, body->m_object);
    // The text gives "(#0003 null)", with no class, yet the variant must end up with the body's
    // class as well as its address.
    EXPECT_EQ(field(ballEntry, "variant").asVariant().m_class, body->m_class);
    EXPECT_EQ(field(sceneEntry, "variant").asVariant().m_object, scene->m_object);

    EXPECT_STREQ(field(*scene, "modeller").asCstring(), "Hand");
    EXPECT_EQ(field(*scene, "sceneLength").asReal(), 1.5f);

    EXPECT_STREQ(field(*body, "name").asCstring(), "Ball");
    EXPECT_EQ(field(*body, "uid").asUint32(), 17u);
    const tqMemberAccess collidable = field(*body, "collidable");
    // The shape was written as #0004 and must now hold the address of the updated sphere.
    EXPECT_EQ(collidable.member("shape").asPointer(), sphere->m_object);
    EXPECT_EQ(collidable.member("allowedPenetrationDepth").asReal(), 0.05f);
    const tqMemberAccess motion = field(*body, "motion");
    // Index 1 is the second component, so (1 2 3 0) gives 2.
    EXPECT_EQ(motion.member("linearVelocity").asVector4()(1), 2.0f);
    const tqMemberAccess state = motion.member("motionState");
    EXPECT_EQ(state.member("objectRadius").asReal(), 0.5f);
    // The file holds the real number 200, but the member is now a single byte that indexes the
    // quantization table, so the expected value comes from the same table.
    EXPECT_EQ(state.member("maxLinearVelocity").asUint8(), firstTableIndexNotBelow(200.0f));
    // The file's 0.001 must land on the lowest index; the expected 0 is written out here instead
    // of being computed by the helper.
    EXPECT_EQ(state.member("maxAngularVelocity").asUint8(), 0) << "below 0.01";
    EXPECT_EQ(state.member("deactivationClass").asUint8(), 2);

    EXPECT_EQ(field(*sphere, "radius").asReal(), 0.5f);
    // Released last, because the array and the objects read above are reached through the reader.
    reader->removeReference();
}
