#pragma once
// Knows the update steps between SDK releases and gives, for any release tag, a class-name registry of
// that release's classes. The registry of an older release holds the release's own classes and falls
// back, through the renames of each step, to the next release's registry, up to the current classes.
// Registries are built on demand and cached until the version registry goes.
//
// Main thread only; nothing is locked.

#include "Common/Base/tqBaseTypes.h"
#include "Common/Base/Container/Array/tqArray.h"
#include "Common/Base/Container/StringMap/tqStringMap.h"
#include "Common/Base/Object/tqSingleton.h"
#include "Common/Serialize/Util/tqClassRenameEntry.h"

class tqClassNameRegistry;
class tqObjectUpdateTracker;
class tqVariant;

class tqVersionRegistry : public tqReferencedObject, public tqSingleton<tqVersionRegistry>
{
public:
    typedef tqClassRenameEntry RenameEntry;

    // (old object, new object, update tracker)
    typedef void (*VersionFunction)(tqVariant& oldObject, tqVariant& newObject,
                                    tqObjectUpdateTracker& tracker);
    // (loaded objects, update tracker)
    typedef tqResult (*CustomFunction)(tqArray<tqVariant>& loadedObjects, tqObjectUpdateTracker& tracker);

    // Flags of a class patch: how the update engine treats the objects of the row's class.
    enum PatchFlags
    {
        PATCH_MANUAL = 2,                 // the memory stays; only the class is exchanged
        PATCH_IN_PLACE = 4,               // the new members' defaults are written into the object
        PATCH_COPY = 8,                   // the object is copied into the new class's layout
        PATCH_REMOVE = 16,                // the object is dropped and every pointer to it becomes null
        PATCH_FIX_VARIANTS = 32,          // held variants get the new release's classes
        PATCH_FIX_HOMOGENEOUS_ARRAYS = 64 // held homogeneous arrays get the new release's classes
    };

    // One class of a step. A signature of 0xFFFFFFFF is filled in by registerUpdateDescription. A list
    // ends with a row whose old class name is null.
    struct ClassPatch
    {
        tqUint32 m_oldSignature;
        tqUint32 m_newSignature;
        tqUint32 m_flags;
        const char* m_oldClassName;
        VersionFunction m_versionFunction;
    };

    struct StepTable
    {
        const RenameEntry* m_renames;                // ended by a null old name; may be null
        const ClassPatch* m_patches;                 // may be null
        const tqClassNameRegistry* m_targetRegistry; // the static registry of the step's target release
        StepTable* m_next;                           // a further table of the same step, or null
    };

    struct VersionStep
    {
        const char* m_fromVersion;
        const char* m_toVersion;
        const StepTable* m_stepTable;
        CustomFunction m_customFunction;
    };

    // The update steps of this program, oldest first (step k leads from tag k to tag k + 1), and the
    // static class-name registries of the releases, oldest first, the current release's built-in
    // registry last. Both end with null. They, the constructor over them, create and the singleton
    // record are defined by the version-conversion library (tqCompat), which holds the release
    // tables: this library refers to none of them.
    static const VersionStep* const StaticSteps[];
    static tqClassNameRegistry* const StaticClassRegistries[];

    // Over the static steps and registries.
    tqVersionRegistry();
    // Over other null-terminated lists, which must outlive the registry. The last release of the steps
    // is the current one.
    tqVersionRegistry(const VersionStep* const* steps, tqClassNameRegistry* const* registries);
    ~tqVersionRegistry() override;

    // The steps leading from fromVersion to toVersion, appended to path in order. Success with nothing
    // appended when the tags are equal; TQ_FAILURE, nothing appended, when no chain of steps joins them.
    tqResult getVersionPath(const char* fromVersion, const char* toVersion,
                            tqArray<const VersionStep*>& path) const;

    // The class-name registry of a release, or null when no path leads from it to the current release.
    // Built once per tag and cached; the current tag gives the built-in type registry's class-name
    // registry.
    const tqClassNameRegistry* getDynamicClassNameRegistry(const char* versionTag);
    const tqClassNameRegistry* getClassNameRegistry(const char* versionTag)
    {
        return getDynamicClassNameRegistry(versionTag);
    }

    // The static registry whose name equals the tag, searched from the last to the first; null when none.
    const tqClassNameRegistry* findStaticRegistry(const char* versionTag) const
    {
        return findStaticRegistry(m_registries, versionTag);
    }
    // The same over any null-terminated list of registries.
    static const tqClassNameRegistry* findStaticRegistry(tqClassNameRegistry* const* registries,
                                                         const char* versionTag);

    // Adds, to the cached registry of the registry's own release, the given classes and every class
    // they refer to.
    void addClassesFromRegistry(const tqClassNameRegistry& registry);

    // Registers a further step table for the step from fromVersion to toVersion: renames go to the older
    // release's registry, the classes of the table's target registries to the newer one's, signatures
    // given as 0xFFFFFFFF are computed, and the table is linked behind the tables of the first step on
    // the path. TQ_FAILURE, with nothing linked, when no step joins the two tags or either registry is
    // missing.
    tqResult registerUpdateDescription(StepTable* stepTable, const char* fromVersion, const char* toVersion);

    static tqReferencedObject* create();

    tqArray<const VersionStep*> m_steps; // not owned
    tqStringMap m_cache;                 // release tag -> registry, one reference held per entry

private:
    const tqClassNameRegistry* getCached(const char* versionTag) const;
    void cache(const char* versionTag, const tqClassNameRegistry* registry);

    tqClassNameRegistry* const* m_registries;
};
