// The update step from "Tarqo-4.0.3-r1" to "Tarqo-4.1.0-b1": its patch rows in table order, their
// version functions and the step's own function. While the step's table runs, the step's own function
// publishes a map from every loaded object to its class before the step, so that an entity can tell
// which kind of deactivator it has; the map lives only for that call (conversions never overlap).

#include "Common/Compat/updates/tqCompatSteps.h"

#include <cstring>
#include <iterator>

#include "Common/Base/Container/PointerMap/tqPtrHashMap.h"
#include "Common/Base/Memory/tqMemoryClasses.h"
#include "Common/Base/Reflection/Access/tqMemberAccess.h"
#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Base/Reflection/Variant/tqVariant.h"
#include "Common/Compat/tqConversionLosses.h"
#include "Common/Compat/tqTarqoAllClasses.h"
#include "Common/Compat/tqVersionMemberValues.h"
#include "Common/Compat/tqVersionUtil.h"
#include "Common/Compat/updates/tqCompat_tq403r1_tq410b1DataBlock.h"
#include "Common/Serialize/Packfile/tqObjectUpdateTracker.h"

namespace tqCompat_tq403r1_tq410b1
{
namespace
{
typedef tqVersionRegistry R;
const tqUint32 SIGNATURE_TO_COMPUTE = 0xFFFFFFFFu;

// Version functions are handed the old object, the new object and the tracker and nothing else, so
// the map reaches them through this pointer. It is null except while update() runs the table, and
// it points at a local of that call, so nothing may keep it longer.
const tqPtrHashMap* s_objectClasses = nullptr;

// Gives the class an object was loaded with, or null when no map is published, when the object is
// null or when it was not among the loaded objects. Callers have to read null as "class not
// known".
const tqClass* classBeforeTheStep(const void* object)
{
    if (s_objectClasses == nullptr || object == nullptr)
    {
        return nullptr;
    }
    // The map holds plain integers, so this undoes the casts made where update() fills it; the
    // default 0 for a missing key comes back as a null class.
    return reinterpret_cast<const tqClass*>(
        s_objectClasses->getWithDefault(tqPtrHashMap::KeyType(tqUlong(object)), 0));
}

using tqVersionUtil::keepAsItIs;

// Only the spatial deactivator integrates its counter; every other entity starts it at its maximum.
void updateEntity(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&)
{
    tqMemberAccess deactivator(oldObject, "deactivator");
    // Without the map the class of the deactivator could not be told, and the test below could not
    // pick out the spatial ones, so the copied counter is left alone.
    if (s_objectClasses == nullptr || !deactivator.isOk() ||
        deactivator.getClassMember().getType() != tqClassMember::TYPE_POINTER)
    {
        return;
    }
    // The class comes from the map rather than from the table's progress, so the answer does not
    // depend on whether the deactivator was converted before or after its entity.
    if (!tqVersionUtil::isDerivedFrom(classBeforeTheStep(deactivator.asPointer()),
                                      "tqSpatialRigidBodyDeactivator"))
    {
        const tqVariant motion = tqVersionMembers::embeddedStruct(newObject, "motion");
        tqVersionMembers::writeInteger(tqMemberAccess(motion, "deactivationIntegrateCounter"), 255);
    }
}

// The list's children become an array of shape pointers whose storage the tracker owns, each pointer
// recorded so that it follows its child when the child is replaced. The radius is the first child's
// when that child is a convex shape; a list without children keeps the copied radius.
void updateConvexListShape(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker& tracker)
{
    tqVersionUtil::reportIfValueLost(oldObject, "disableWelding", "4.1.0-b1 has no member that holds it");
    // The user data became a pointer-wide number that keeps the pointer's value, as the world objects'
    // does in 5.0.0-b1.
    tqMemberAccess oldUserData =
        tqVersionMembers::typedMember(oldObject, "userData", tqClassMember::TYPE_POINTER);
    tqMemberAccess newUserData =
        tqVersionMembers::typedMember(newObject, "userData", tqClassMember::TYPE_ULONG);
    // The value is carried over only when both members were found as asked for, a pointer on the
    // old side and a pointer-wide number on the new one.
    if (oldUserData.isOk() && newUserData.isOk())
    {
        // The address itself becomes the number: a user data pointer of 0x10 is stored as 16, and
        // a null pointer as 0.
        newUserData.asUlong() = reinterpret_cast<tqUlong>(oldUserData.asPointer());
    }
    tqMemberAccess childInfo(oldObject, "childInfo");
    tqMemberAccess childShapes(newObject, "childShapes");
    tqVersionMembers::ArrayContents children;
    // The element class is needed to find "shape" by name inside each raw element, so an array
    // without one cannot be converted. The user data has already been carried over when this
    // returns.
    if (!tqVersionMembers::getArrayContents(childInfo, children) || !childShapes.isOk() ||
        childShapes.getClassMember().getType() != tqClassMember::TYPE_ARRAY ||
        childShapes.getClassMember().getSubType() != tqClassMember::TYPE_POINTER ||
        children.m_elementClass == nullptr)
    {
        return;
    }
    void** shapes = static_cast<void**>(
        tqVersionMembers::makeTrackedArray(childShapes, children.m_count, TQ_MEMORY_CLASS_ARRAY, tracker));
    // The code after the loop reads shapes[0], so a null array has to leave here; the new object's
    // radius then stays as it was.
    if (shapes == nullptr)
    {
        return;
    }
    for (tqInt32 i = 0; i < children.m_count; ++i)
    {
        // The element type is known only through reflection, so the element is reached by its
        // size: with elements of 16 bytes, child 2 starts 32 bytes into the data. Widening the
        // index first keeps the product from being computed in int on 64-bit platforms.
        tqMemberAccess shape(children.m_data + std::ptrdiff_t(i) * children.m_elementSize,
                             *children.m_elementClass, "shape");
        if (shape.isOk() && shape.getClassMember().getType() == tqClassMember::TYPE_POINTER)
        {
            // Slot i belongs to child i, which keeps the order of the list. The tracker gets the
            // address of the slot and not just the pointer in it, so the array must not be moved
            // or reallocated afterwards.
            tracker.objectPointedBy(shape.asPointer(), &shapes[i]);
        }
    }
    // The map's keys are the addresses of the objects as loaded, so a class is found only if the
    // first slot holds such an address.
    const tqClass* firstClass = classBeforeTheStep(shapes[0]);
    if (tqVersionUtil::isDerivedFrom(firstClass, "tqConvexShape"))
    {
        // The child is paired with its class from before the step, so that its radius is read by
        // the layout it was loaded with. It overwrites the radius the list itself had.
        tqVersionUtil::copyMember(tqVariant(shapes[0], firstClass), "radius", newObject, "radius");
    }
}

// Chooses the enum item by the exact class name, so a class derived from one in the table does not
// match. For example, "tqWaveletSkeletalAnimation" gives "TQ_WAVELET_COMPRESSED_ANIMATION"; a null
// class, a null name or any other name gives the unknown item. The result is a string literal,
// never null.
const char* animationTypeName(const tqClass* klass)
{
    const char* name = klass != nullptr ? klass->getName() : nullptr;
    struct Pair
    {
        const char* m_class;
        const char* m_item;
    };
    static const Pair pairs[] = {{"tqInterleavedSkeletalAnimation", "TQ_INTERLEAVED_ANIMATION"},
                                 {"tqDeltaCompressedSkeletalAnimation", "TQ_DELTA_COMPRESSED_ANIMATION"},
                                 {"tqWaveletSkeletalAnimation", "TQ_WAVELET_COMPRESSED_ANIMATION"}};
    for (const Pair& p : pairs)
    {
        if (name != nullptr && std::strcmp(name, p.m_class) == 0)
        {
            return p.m_item;
        }
    }
    return "TQ_UNKNOWN_ANIMATION";
}

// The type is derived from the new object's class alone, and its number is looked up by item name
// instead of being written here as a constant. If the lookup fails, the member is not touched. The
// delta and wavelet functions call this too, since their rows name functions of their own.
void updateSkeletalAnimation(tqVariant&, tqVariant& newObject, tqObjectUpdateTracker&)
{
    int value = 0;
    if (tqVersionUtil::getTypeEnumValue(newObject, animationTypeName(newObject.m_class), value) == TQ_SUCCESS)
    {
        tqVersionMembers::writeInteger(tqMemberAccess(newObject, "type"), value);
    }
}

// Sets the type as for other animations, then has the data block built from the old object's
// members; DELTA_FORM says which kind of animation they describe.
void updateDeltaAnimation(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker& tracker)
{
    updateSkeletalAnimation(oldObject, newObject, tracker);
    buildDataBlock(oldObject, newObject, DELTA_FORM, tracker);
}

// Differs from updateDeltaAnimation only in the form it passes, which has to agree with the class
// named in the row that uses this function.
void updateWaveletAnimation(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker& tracker)
{
    updateSkeletalAnimation(oldObject, newObject, tracker);
    buildDataBlock(oldObject, newObject, WAVELET_FORM, tracker);
}

// A quantization format keeps its arrays in its animation's data block now; one met as an object of its
// own has no block to keep them in.
void updateQuantizationFormat(tqVariant& oldObject, tqVariant&, tqObjectUpdateTracker&)
{
    // Both quantization format rows share this function, so a name belongs here only if it fits
    // both classes. The values are reported and nothing is written to the new object.
    const char* const arrays[] = {"offset", "scale", "bitWidth"};
    tqVersionUtil::reportIfValuesLost(oldObject, arrays, int(std::size(arrays)),
                                      "4.1.0-b1 keeps it in the data block of the format's animation");
}

// The null pair ends the list, so this step renames no class. That is why update() goes straight
// to the table, without the renaming of named variants that the two steps before it do first.
const R::RenameEntry s_renames[] = {{nullptr, nullptr}};

// The row with the null class name ends the table, so a new row goes above it. Functions in
// PATCH_COPY rows count on members being copied already: updateConvexListShape, for one, leaves
// the radius alone when it has nothing better. tqConvexListShape has a row of its own besides the
// manual tqShape row, because its children need converting.
const R::ClassPatch s_patches[] = {
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_VARIANTS, "tqBoneAttachment", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_VARIANTS, "tqRootLevelContainer", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_VARIANTS, "tqRootLevelContainerNamedVariant",
     nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_VARIANTS, "tqxMaterial", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_VARIANTS, "tqxAttribute", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_VARIANTS, "tqxAttributeGroup", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_VARIANTS, "tqxNode", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_VARIANTS, "tqxMaterialTextureStage", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_HOMOGENEOUS_ARRAYS, "tqxVertexBuffer", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqConvexListShape", updateConvexListShape},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqWorldCinfo", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqEntity", updateEntity},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqMotionState", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqMotion", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqClass", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqClassMember", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqBridgeConstraintAtom", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqShapePhantom", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqBridgeAtoms", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqStiffSpringChainData", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqPoweredChainData", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqPointToPathConstraintData", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqMalleableConstraintData", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqGenericConstraintData", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqBreakableConstraintData", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqBallSocketChainData", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqShape", keepAsItIs},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqDeltaCompressedSkeletalAnimation",
     updateDeltaAnimation},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY,
     "tqDeltaCompressedSkeletalAnimationQuantizationFormat", updateQuantizationFormat},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqWaveletSkeletalAnimation",
     updateWaveletAnimation},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY,
     "tqWaveletSkeletalAnimationQuantizationFormat", updateQuantizationFormat},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqSkeletalAnimation",
     updateSkeletalAnimation},
    {0, 0, 0, nullptr, nullptr}};

R::StepTable s_stepTable = {s_renames, s_patches, &tqTarqo410b1Classes::ClassNameRegistry, nullptr};
} // namespace

// The step's own function: the step's table, with the object-class map published meanwhile.
tqResult update(tqArray<tqVariant>& objects, tqObjectUpdateTracker& tracker);

// The step names update() and update() reads the step's target version, so the function is
// declared above this line and defined below it.
R::VersionStep Step = {"Tarqo-4.0.3-r1", "Tarqo-4.1.0-b1", &s_stepTable, update};

tqResult update(tqArray<tqVariant>& objects, tqObjectUpdateTracker& tracker)
{
    tqVersionRegistry* versions = tqSingleton<tqVersionRegistry>::s_instance;
    // This fails before the map is published or an object is touched, so the caller's objects are
    // as they were.
    if (versions == nullptr)
    {
        return TQ_FAILURE;
    }
    tqPtrHashMap classes;
    // The classes have to be noted before the table runs, because running it is what replaces
    // objects and their classes.
    for (const tqVariant& object : objects)
    {
        classes.insert(tqPtrHashMap::KeyType(tqUlong(object.m_object)),
                       tqPtrHashMap::ValueType(tqUlong(object.m_class)));
    }
    s_objectClasses = &classes;
    // The target registry is looked up by the step's own version name, here "Tarqo-4.1.0-b1", so
    // it follows the step if that name changes.
    const tqResult result = tqVersionUtil::applyUpdateDescription(
        objects, tracker, &s_stepTable, versions->getClassNameRegistry(Step.m_toVersion));
    // The map is destroyed on return, so the pointer is cleared first; the result is kept in a
    // variable to make room for this. An early return added between publishing and clearing would
    // leave the pointer dangling.
    s_objectClasses = nullptr;
    return result;
}
} // namespace tqCompat_tq403r1_tq410b1
