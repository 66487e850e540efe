// The update step from "Tarqo-6.0.0-r1" to "Tarqo-6.1.0-r1": its class renames and its patch rows, in table
// order, their version functions and the step's own function. Release 6.1.0-r1 no longer saves the
// bounding-volume data of collidables nor the connections of breakable shapes, so the step drops those
// objects before the table is applied; it also stores cloth blending as weighted entries and keeps the
// particle pairs of cloth operators sorted.

#include <cstring>
#include <iterator>

#include "Common/Compat/updates/tqCompatSteps.h"

#include "Common/Base/Container/Array/tqArrayUtil.h"
#include "Common/Base/Memory/tqThreadMemory.h"
#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Base/Reflection/Enum/tqClassEnum.h"
#include "Common/Compat/tqConversionLosses.h"
#include "Common/Compat/tqTarqoAllClasses.h"
#include "Common/Compat/updates/tqCompatHeldClassRows.h"
#include "Common/Compat/tqVersionMemberValues.h"
#include "Common/Compat/tqVersionUtil.h"
#include "Common/Compat/updates/tqCompat_tq500b1_tq610r1Fields.h"
#include "Common/Serialize/Packfile/tqObjectUpdateTracker.h"

namespace tqCompat_tq600r1_tq610r1
{
namespace
{
typedef tqVersionRegistry R;
namespace H = tqCompatHeldClassRows;

using namespace tqCompat_tq500b1_tq610r1;

using tqVersionUtil::keepAsItIs;

void updateListShape(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&)
{
    tqUint32 flags = 0;
    if (readUint(oldObject, "flags", flags))
    {
        writeUint(newObject, "flags", flags & 0xFFFFu);
    }
    writeUint(newObject, "numDisabledChildren", 0);
}

// The cloth's mass is the sum, in element order, of the particles' masses (the first float of each).
void updateSimClothData(tqVariant&, tqVariant& newObject, tqObjectUpdateTracker&)
{
    ArrayContents particles;
    if (!readArray(newObject, "particleDatas", particles) || particles.m_elementSize < int(sizeof(tqReal)))
    {
        return;
    }
    tqReal total = 0.0f;
    const char* at = static_cast<const char*>(particles.m_data);
    for (tqInt32 i = 0; i < particles.m_size; ++i)
    {
        tqReal mass;
        std::memcpy(&mass, at + std::ptrdiff_t(i) * particles.m_elementSize, sizeof(mass));
        total += mass;
    }
    writeReal(newObject, "totalMass", total);
}

int updateConnectionElement(tqVariant& oldElement, tqVariant& newElement, void*)
{
    tqReal strength = 0.0f;
    if (readReal(oldElement, "strength", strength))
    {
        writeReal(newElement, "contactArea", strength);
    }
    return 0;
}

// The value of an item of the enum "Flags" of the class or its ancestors; false when none has it.
tqBool flagsItem(const tqClass* klass, const char* item, int& value)
{
    for (const tqClass* c = klass; c != nullptr; c = c->getParent())
    {
        for (int e = 0; e < c->getNumDeclaredEnums(); ++e)
        {
            const tqClassEnum& flags = c->getDeclaredEnum(e);
            if (std::strcmp(flags.getName(), "Flags") == 0 &&
                flags.getValueOfName(item, &value) == TQ_SUCCESS)
            {
                return true;
            }
        }
    }
    return false;
}

void updateBreakableShape(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker& tracker)
{
    tqUint32 find = 0;
    int flag = 0;
    if (readUint(oldObject, "findInitialContactPoints", find))
    {
        const tqBool known = flagsItem(newObject.m_class, "FLAG_FIND_INITIAL_CONTACT_POINTS", flag);
        writeUint(newObject, "flags", find != 0 && known ? tqUint32(flag) : 0u);
    }
    tqVersionUtil::forEachElementPair(tqMemberAccess(oldObject, "connections"),
                                      tqMemberAccess(newObject, "connections"), &updateConnectionElement,
                                      &tracker);
}

tqBool firstWordLess(const void* a, const void* b)
{
    tqUint32 x;
    tqUint32 y;
    std::memcpy(&x, a, 4);
    std::memcpy(&y, b, 4);
    return x < y;
}

// The pairs stay in the file's storage, sorted by their first 32-bit word.
void updateMoveParticlesOperator(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&)
{
    ArrayContents pairs;
    tqMemberAccess target(newObject, "vertexParticlePairs");
    if (!readArray(oldObject, "vertexParticlePairs", pairs) || !target.isOk() ||
        target.getClassMember().getArrayMemberSize() != pairs.m_elementSize || pairs.m_elementSize < 4)
    {
        return;
    }
    shareArray(newObject, "vertexParticlePairs", pairs.m_data, pairs.m_size);
    if (pairs.m_size > 1)
    {
        quickSort(pairs.m_data, pairs.m_elementSize, 0, pairs.m_size - 1, &firstWordLess);
    }
}

// Old and new forms share the object's memory, so the indices and the triples are read before anything
// is written. Each triple (at least 16 bytes: its first word and its weight at byte 12 are read) gives
// one 8-byte entry in storage sized here from the triple count; the storage goes to the tracker, which
// frees it with the file.
void updateBlendSomeVerticesOperator(tqVariant& oldObject, tqVariant& newObject,
                                     tqObjectUpdateTracker& tracker)
{
    const int ENTRY_SIZE = 8;
    const int TRIPLE_MIN_SIZE = 16;
    tqUint32 ia = 0;
    tqUint32 ib = 0;
    tqUint32 ic = 0;
    ArrayContents triples;
    tqMemberAccess entries =
        tqVersionMembers::typedMember(newObject, "blendEntries", tqClassMember::TYPE_ARRAY);
    if (!readUint(oldObject, "bufferIdx_A", ia) || !readUint(oldObject, "bufferIdx_B", ib) ||
        !readUint(oldObject, "bufferIdx_C", ic) || !readArray(oldObject, "vertexTriples", triples) ||
        triples.m_elementSize < TRIPLE_MIN_SIZE || !entries.isOk() ||
        entries.getClassMember().getArrayMemberSize() != ENTRY_SIZE ||
        triples.m_size > tqArrayBase::CAPACITY_MASK / ENTRY_SIZE)
    {
        return;
    }
    const tqBool swapped = ia == ic;
    char* storage = nullptr;
    const tqInt32 bytes = triples.m_size * ENTRY_SIZE;
    if (bytes > 0)
    {
        storage =
            static_cast<char*>(tqThreadMemory::getInstance().allocateChunk(bytes, TQ_MEMORY_CLASS_UPDATE_67));
        if (storage == nullptr)
        {
            return;
        }
        tracker.addChunk(storage, bytes, TQ_MEMORY_CLASS_UPDATE_67);
    }
    const char* from = static_cast<const char*>(triples.m_data);
    for (tqInt32 i = 0; i < triples.m_size; ++i)
    {
        const char* triple = from + std::ptrdiff_t(i) * triples.m_elementSize;
        tqReal weight;
        std::memcpy(storage + i * ENTRY_SIZE, triple, 4);
        std::memcpy(&weight, triple + 12, sizeof(weight));
        weight = swapped ? 1.0f - weight : weight;
        std::memcpy(storage + i * ENTRY_SIZE + 4, &weight, sizeof(weight));
    }
    if (swapped)
    {
        writeUint(newObject, "bufferIdx_A", ib);
        writeUint(newObject, "bufferIdx_B", ia);
    }
    tqArrayBase& array = entries.asArray<char>();
    array.m_data = storage;
    array.m_size = triples.m_size;
    array.m_capacityAndFlags = tqArrayBase::DONT_DEALLOCATE_FLAG | triples.m_size;
}

// The world's two deactivation periods are gone from 6.1.0-r1, which decides deactivation by itself.
void updateWorldCinfo(tqVariant& oldObject, tqVariant&, tqObjectUpdateTracker&)
{
    const char* const gone[] = {"highFrequencyDeactivationPeriod", "lowFrequencyDeactivationPeriod"};
    tqVersionUtil::reportIfValuesLost(oldObject, gone, int(std::size(gone)),
                                      "6.1.0-r1 has no member that holds it");
}

const R::RenameEntry s_renames[] = {{nullptr, nullptr}};

// The held-class rows first, as in every step of these releases, then the step's own.
constexpr auto s_patches = H::join(
    H::containerRows(R::PATCH_FIX_VARIANTS), H::resourceHandleRow(R::PATCH_COPY | R::PATCH_FIX_VARIANTS),
    H::sceneRows(H::row(R::PATCH_FIX_VARIANTS, "tqxMaterial"),
                 H::row(R::PATCH_FIX_VARIANTS, "tqxMaterialTextureStage")),
    H::vertexBufferRow(),
    std::to_array<H::Row>(
        {H::row(R::PATCH_COPY, "tqMemoryResourceContainer"),
         H::row(R::PATCH_COPY, "tqResourceHandle"),
         H::row(R::PATCH_COPY, "tqResourceContainer"),
         H::row(R::PATCH_COPY, "tqxTextureInplace"),
         H::row(R::PATCH_COPY, "tqxTextureFile"),
         H::row(R::PATCH_COPY, "tqbEventDrivenModifier"),
         H::row(R::PATCH_COPY, "tqbHandIkModifierHand"),
         H::row(R::PATCH_COPY, "tqbHandIkModifier"),
         H::row(R::PATCH_COPY, "tqbHandIkControlsModifierHand"),
         H::row(R::PATCH_COPY, "tqbHandIkControlsModifier"),
         H::row(R::PATCH_COPY, "tqbLookAtModifier"),
         H::row(R::PATCH_COPY, "tqbPositionRelativeSelectorGenerator"),
         H::row(R::PATCH_COPY, "tqbSplinePathGenerator"),
         H::row(R::PATCH_COPY, "tqbModifier"),
         H::row(R::PATCH_COPY, "tqbNode"),
         H::row(R::PATCH_COPY, "tqpListShape", &updateListShape),
         H::row(R::PATCH_COPY, "tqpWorldCinfo", &updateWorldCinfo),
         H::row(R::PATCH_COPY, "tqpBallSocketConstraintAtom"),
         H::row(R::PATCH_COPY, "tqpBallAndSocketConstraintDataAtoms"),
         H::row(R::PATCH_COPY, "tqpHingeConstraintDataAtoms"),
         H::row(R::PATCH_COPY, "tqpLimitedHingeConstraintDataAtoms"),
         H::row(R::PATCH_COPY, "tqpRagdollConstraintDataAtoms"),
         H::row(R::PATCH_COPY, "tqpBallAndSocketConstraintData"),
         H::row(R::PATCH_COPY, "tqpHingeConstraintData"),
         H::row(R::PATCH_COPY, "tqpLimitedHingeConstraintData"),
         H::row(R::PATCH_COPY, "tqpRagdollConstraintData"),
         H::row(R::PATCH_COPY, "tqAabbUint32", &keepAsItIs),
         H::row(R::PATCH_COPY, "tqpCollidableBoundingVolumeData", &keepAsItIs),
         H::row(R::PATCH_COPY, "tqpCollidable", &keepAsItIs),
         H::row(R::PATCH_COPY, "tqpEntity", &keepAsItIs),
         H::row(R::PATCH_COPY, "tqpWorldObject", &keepAsItIs),
         H::row(R::PATCH_COPY, "tqdDeformationController"),
         H::row(R::PATCH_COPY, "tqdWeaponBlueprint"),
         H::row(R::PATCH_COPY, "tqdBreakableShapeConnection", &keepAsItIs),
         H::row(R::PATCH_COPY, "tqdBreakableShape", &updateBreakableShape),
         H::row(R::PATCH_COPY, "tqdBreakableBody"),
         H::row(R::PATCH_COPY, "tqdBreakableBodyBlueprint"),
         H::row(R::PATCH_COPY, "tqdWoodFracture"),
         H::row(R::PATCH_COPY, "tqdSliceFracture"),
         H::row(R::PATCH_COPY, "tqdSplitInHalfFracture"),
         H::row(R::PATCH_COPY, "tqdFracture"),
         H::removed("tqdConnectionStrengthTester"),
         H::row(R::PATCH_MANUAL, "tqcMoveParticlesOperator", &updateMoveParticlesOperator),
         H::row(R::PATCH_MANUAL, "tqcBlendSomeVerticesOperator", &updateBlendSomeVerticesOperator),
         H::removed("tqcBlendSomeVerticesOperatorVertexTriple"),
         H::row(R::PATCH_COPY, "tqcSimClothData", &updateSimClothData),
         H::END}));

R::StepTable s_stepTable = {s_renames, s_patches.data(), &tqTarqo610r1Classes::ClassNameRegistry, nullptr};

// Classes the newer release does not save, with every class derived from them.
const char* const DROPPED_CLASSES[] = {"tqAabbUint32", "tqpCollidableBoundingVolumeData", "tqpCollidable",
                                       "tqdBreakableShapeConnection", nullptr};

tqBool isDropped(const tqClass* klass)
{
    for (const char* const* name = DROPPED_CLASSES; *name != nullptr; ++name)
    {
        if (tqVersionUtil::isDerivedFrom(klass, *name))
        {
            return true;
        }
    }
    return false;
}

// Drops the objects of those classes, every pointer to them becoming null; the others keep their order.
// TQ_FAILURE, nothing changed, when the new array cannot be had.
tqResult removeObjectsOfClasses(tqArray<tqVariant>& objects, tqObjectUpdateTracker& tracker)
{
    tqArray<tqVariant> kept;
    if (kept.reserve(objects.getSize()) != TQ_SUCCESS)
    {
        return TQ_FAILURE;
    }
    for (const tqVariant& object : objects)
    {
        if (isDropped(object.m_class))
        {
            tracker.removeFinish(object.m_object);
            tracker.replaceObject(object.m_object, nullptr, nullptr);
        }
        else
        {
            kept.pushBack(object);
        }
    }
    objects.swap(kept);
    return TQ_SUCCESS;
}
} // namespace

tqResult update(tqArray<tqVariant>& loadedObjects, tqObjectUpdateTracker& tracker)
{
    if (removeObjectsOfClasses(loadedObjects, tracker) != TQ_SUCCESS)
    {
        return TQ_FAILURE;
    }
    tqVersionRegistry* versions = tqSingleton<tqVersionRegistry>::s_instance;
    const tqClassNameRegistry* target =
        versions != nullptr ? versions->getClassNameRegistry(Step.m_toVersion) : nullptr;
    return tqVersionUtil::applyUpdateDescription(loadedObjects, tracker, &s_stepTable, target);
}

R::VersionStep Step = {"Tarqo-6.0.0-r1", "Tarqo-6.1.0-r1", &s_stepTable, &update};
} // namespace tqCompat_tq600r1_tq610r1
