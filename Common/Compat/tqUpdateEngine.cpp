// The update engine: walks the steps from a file's release to the current one and applies each step's
// renames and patches to the loaded objects.

#include "Common/Base/Container/String/tqCharString.h"
#include "Common/Base/Container/StringMap/tqStringMap.h"
#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Compat/tqConversionLosses.h"
#include "Common/Compat/tqVersionUtil.h"
#include "Common/Serialize/Packfile/tqObjectUpdateTracker.h"
#include "Common/Serialize/Packfile/tqPackfileReader.h"
#include "Common/Serialize/Util/tqRenamedClassNameRegistry.h"

namespace
{
// Converts loaded objects step by step until they match the wanted release. updateToCurrentVersion
// compares the versions and hands over to updateBetweenVersions, which runs the steps of the path
// in order, each through its custom function or through applyUpdateDescription. The latter drives
// a Step whose phases depend on their order: new classes and in-place conversion, layout copies,
// held class pointers, unpatched objects, version functions, and last the redirecting of pointers
// and the removals. The phases share index lists into m_objects and m_old, which stay parallel
// until the removals.
typedef tqVersionRegistry R;

tqBool sameName(const char* a, const char* b)
{
    return a != nullptr && b != nullptr && tqCharString::strCmp(a, b) == 0;
}

const tqVersionUtil::ClassPatch* rowOf(const tqStringMap& patchMap, const tqClass* klass)
{
    if (klass == nullptr || klass->getName() == nullptr)
    {
        return nullptr;
    }
    // The map holds row addresses as integers. A name it lacks and a name stored without a row
    // both give null.
    return reinterpret_cast<const tqVersionUtil::ClassPatch*>(patchMap.getWithDefault(klass->getName(), 0));
}

// The working state of one step; everything in it is released when the step returns.
struct Step
{
    Step(tqArray<tqVariant>& objects, tqObjectUpdateTracker& tracker, const tqVersionUtil::StepTable* table,
         const tqClassNameRegistry* target)
        : m_objects(objects), m_tracker(tracker),
          m_renames(table != nullptr ? table->m_renames : nullptr, target)
    {
        for (const tqVersionUtil::StepTable* t = table != nullptr ? table->m_next : nullptr; t != nullptr;
             t = t->m_next)
        {
            m_renames.addRenames(t->m_renames); // a later pair for the same name wins
        }
        tqVersionUtil::gatherPatchLists(table, m_patchLists);
        tqVersionUtil::buildPatchMap(m_patchLists, objects, m_patchMap, m_patched);
        // Taken before patchObjects changes any class or address: rows are looked up by the old
        // class name, and replaceAndRemove reads the old addresses from here.
        m_old = objects;
    }

    void changeFinish(void* object, const tqClass* newClass)
    {
        m_tracker.removeFinish(object);
        m_tracker.addFinish(object, newClass->getName());
    }

    tqResult patchObjects();
    void retargetHeldClasses();
    tqResult renameUnpatchedObjects();
    void callVersionFunctions();
    void replaceAndRemove();

    tqArray<tqVariant>& m_objects;
    tqObjectUpdateTracker& m_tracker;
    tqRenamedClassNameRegistry m_renames; // on the stack: never reference counted
    tqArray<const tqVersionUtil::ClassPatch*> m_patchLists;
    tqStringMap m_patchMap; // class name -> row or null
    // Ascending and without duplicates, since buildPatchMap walks the objects in order;
    // renameUnpatchedObjects and the removals rely on that.
    tqArray<tqInt32> m_patched;
    tqArray<tqVariant> m_old; // the objects as they were when the step began
    tqArray<tqInt32> m_copies;
    tqArray<tqInt32> m_grown; // converted in place into a larger block of their own
    tqArray<tqInt32> m_removals;
    tqArray<tqInt32> m_variants;
    tqArray<tqInt32> m_homogeneousArrays;
    tqVersionUtil::CopyLosses m_losses; // of the layout copies, until the version functions have run
};

tqResult Step::patchObjects()
{
    for (tqInt32 i : m_patched)
    {
        tqVariant& entry = m_objects[i];
        const tqClass* oldClass = entry.m_class;
        // Not null here: buildPatchMap lists only indices whose class has a row, and this entry
        // still has its old class.
        const tqVersionUtil::ClassPatch& row = *rowOf(m_patchMap, oldClass);
        if ((row.m_flags & R::PATCH_REMOVE) != 0)
        {
            // The entry keeps its old class and memory until replaceAndRemove, and a version
            // function in its row is still called.
            m_tracker.removeFinish(entry.m_object);
            m_removals.pushBack(i);
            continue;
        }
        entry.m_class = m_renames.getClassByName(oldClass->getName());
        if (entry.m_class == nullptr)
        {
            return TQ_FAILURE;
        }
        // A manual row gets the new class but no conversion of its bytes, whatever other layout
        // flag is set. Otherwise copy takes precedence over in-place.
        if ((row.m_flags & R::PATCH_MANUAL) == 0)
        {
            if ((row.m_flags & R::PATCH_COPY) != 0)
            {
                m_copies.pushBack(i);
            }
            else if ((row.m_flags & R::PATCH_IN_PLACE) != 0)
            {
                void* converted =
                    tqVersionUtil::convertInPlace(entry.m_object, *oldClass, *entry.m_class, m_tracker);
                if (converted == nullptr)
                {
                    return TQ_FAILURE;
                }
                // convertInPlace moves the object only when the new class is larger: going from 48
                // to 64 bytes gives a new block, going from 64 to 48 returns the same address.
                // Pointers to the old block are redirected later, in replaceAndRemove.
                if (converted != entry.m_object)
                {
                    entry.m_object = converted;
                    m_grown.pushBack(i);
                }
                changeFinish(entry.m_object, entry.m_class);
            }
        }
        if ((row.m_flags & R::PATCH_FIX_VARIANTS) != 0)
        {
            m_variants.pushBack(i);
        }
        if ((row.m_flags & R::PATCH_FIX_HOMOGENEOUS_ARRAYS) != 0)
        {
            m_homogeneousArrays.pushBack(i);
        }
        if (!sameName(entry.m_class->getName(), oldClass->getName()))
        {
            changeFinish(entry.m_object, entry.m_class);
        }
    }
    return TQ_SUCCESS;
}

void Step::retargetHeldClasses()
{
    // Needs the copies to exist already, so that m_object is the memory the object will live in
    // and m_class describes its layout.
    for (tqInt32 i : m_variants)
    {
        tqVersionUtil::fixVariantClasses(m_objects[i].m_object, m_objects[i].m_class, m_renames, 1);
    }
    for (tqInt32 i : m_homogeneousArrays)
    {
        tqVersionUtil::fixHomogeneousArrayClasses(m_objects[i].m_object, m_objects[i].m_class, m_renames, 1);
    }
}

tqResult Step::renameUnpatchedObjects()
{
    tqInt32 next = 0; // position in the ascending list of patched indices
    for (tqInt32 i = 0; i < m_objects.getSize(); ++i)
    {
        // With patched indices 1 and 3 among five objects, next steps past 1 and then 3, and the
        // rest of the loop handles 0, 2 and 4.
        if (next < m_patched.getSize() && m_patched[next] == i)
        {
            next++;
            continue;
        }
        tqVariant& entry = m_objects[i];
        const char* name = entry.m_class->getName();
        entry.m_class = m_renames.getClassByName(name);
        if (entry.m_class == nullptr)
        {
            return TQ_FAILURE;
        }
        // A slot below the capacity means the name is in the rename table; for other names the
        // finish record already carries the right class name.
        if (m_renames.m_renames.findKey(name) < m_renames.m_renames.getCapacity())
        {
            changeFinish(entry.m_object, entry.m_class);
        }
    }
    return TQ_SUCCESS;
}

void Step::callVersionFunctions()
{
    // Every object has its new class and every copy exists; the old objects' memory is still intact.
    for (tqInt32 i : m_patched)
    {
        // Looked up by the old class, because the map is keyed by old names and the entry in
        // m_objects may have been renamed.
        const tqVersionUtil::ClassPatch* row = rowOf(m_patchMap, m_old[i].m_class);
        if (row != nullptr && row->m_versionFunction != nullptr)
        {
            row->m_versionFunction(m_old[i], m_objects[i], m_tracker);
        }
    }
}

void Step::replaceAndRemove()
{
    for (tqInt32 i : m_copies)
    {
        // The addresses are equal when the copied classes had no bytes at all, as
        // copyObjectsToNewLayout then leaves the objects where they were.
        if (m_objects[i].m_object != m_old[i].m_object)
        {
            m_tracker.replaceObject(m_old[i].m_object, m_objects[i].m_object, m_objects[i].m_class);
        }
    }
    for (tqInt32 i : m_grown)
    {
        m_tracker.replaceObject(m_old[i].m_object, m_objects[i].m_object, m_objects[i].m_class);
    }
    // From the last to the first, so that the entry moved into a gap is never one still to be removed.
    for (tqInt32 r = m_removals.getSize() - 1; r >= 0; --r)
    {
        // Going downwards also keeps m_old[i] and m_objects[i] paired, since earlier removals only
        // touched positions above i.
        const tqInt32 i = m_removals[r];
        m_tracker.replaceObject(m_old[i].m_object, nullptr, nullptr);
        m_objects.removeAt(i);
    }
}
} // namespace

tqResult tqVersionUtil::applyUpdateDescription(tqArray<tqVariant>& objects, tqObjectUpdateTracker& tracker,
                                               const StepTable* stepTable,
                                               const tqClassNameRegistry* targetRegistry)
{
    // An object without a class cannot be converted, and the step changes nothing then.
    for (const tqVariant& entry : objects)
    {
        if (entry.m_class == nullptr || entry.m_class->getName() == nullptr)
        {
            return TQ_FAILURE;
        }
    }
    ConversionLossScope load; // joins the load of the caller's conversion, if any
    Step step(objects, tracker, stepTable, targetRegistry);
    // The copies need the new classes that patchObjects sets, so it must succeed first. A failure
    // from here on rolls nothing back: entries may already have new classes or addresses, and the
    // caller must not go on using the objects as if they were of the old release.
    if (step.patchObjects() != TQ_SUCCESS ||
        copyObjectsToNewLayout(objects, step.m_old, step.m_copies, tracker, &step.m_losses) != TQ_SUCCESS)
    {
        return TQ_FAILURE;
    }
    step.retargetHeldClasses();
    if (step.renameUnpatchedObjects() != TQ_SUCCESS)
    {
        return TQ_FAILURE;
    }
    // Version functions come before replaceAndRemove because they are given old and new objects by
    // the same index, which the removals would break.
    step.callVersionFunctions();
    step.m_losses.reportUnchanged();
    step.replaceAndRemove();
    return TQ_SUCCESS;
}

tqResult tqVersionUtil::updateBetweenVersions(tqArray<tqVariant>& objects, tqObjectUpdateTracker& tracker,
                                              tqVersionRegistry& versionRegistry, const char* fromVersion,
                                              const char* toVersion)
{
    tqArray<const VersionStep*> path;
    // A null toVersion stands for the current version. Without a path between the two versions no
    // object is touched.
    if (versionRegistry.getVersionPath(fromVersion, toVersion != nullptr ? toVersion : getCurrentVersion(),
                                       path) != TQ_SUCCESS)
    {
        return TQ_FAILURE;
    }
    // Spans the whole path, so that the scopes opened by the single steps join one load.
    ConversionLossScope load;
    for (const VersionStep* step : path)
    {
        ConversionLossScope::setStep(step->m_fromVersion, step->m_toVersion);
        // A custom function takes the place of the table for its step. Each step works on the
        // objects as the previous one left them, so the first failure ends the walk.
        const tqResult result =
            step->m_customFunction != nullptr
                ? step->m_customFunction(objects, tracker)
                : applyUpdateDescription(objects, tracker, step->m_stepTable,
                                         versionRegistry.getClassNameRegistry(step->m_toVersion));
        if (result != TQ_SUCCESS)
        {
            return result;
        }
    }
    return TQ_SUCCESS;
}

tqResult tqVersionUtil::updateToCurrentVersion(tqPackfileReader& reader, tqVersionRegistry& versionRegistry)
{
    const char* current = getCurrentVersion();
    const char* version = reader.getContentsVersion();
    // Tested before the empty check: a file already at the current version succeeds even without
    // objects, while an older one without objects fails.
    if (sameName(version, current))
    {
        return TQ_SUCCESS;
    }
    tqArray<tqVariant>& objects = reader.getLoadedObjects();
    if (objects.isEmpty())
    {
        return TQ_FAILURE;
    }
    if (updateBetweenVersions(objects, reader.getUpdateTracker(), versionRegistry, version, current) !=
        TQ_SUCCESS)
    {
        return TQ_FAILURE;
    }
    // Set only after the whole path has succeeded, so a failed update keeps reporting the file's
    // own version.
    reader.setContentsVersion(current);
    return TQ_SUCCESS;
}
