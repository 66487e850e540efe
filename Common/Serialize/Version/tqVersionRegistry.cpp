/*
 * Turns a release tag into a registry of that release's classes by chaining registries along the
 * update steps. getVersionPath finds the steps to the current release; getDynamicClassNameRegistry
 * walks them from the newest end, building for each older release a binding registry over the next
 * newer one and keeping it in m_cache. registerUpdateDescription and addClassesFromRegistry later
 * extend those cached registries in place, so holders of such a registry see the additions.
 */
#include "Common/Serialize/Version/tqVersionRegistry.h"

#include "Common/Base/Container/String/tqCharString.h"
#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Serialize/Util/tqBindingClassNameRegistry.h"
#include "Common/Serialize/Util/tqBuiltinTypeRegistry.h"
#include "Common/Serialize/Util/tqDynamicClassNameRegistry.h"
#include "Common/Serialize/Util/tqRenamedClassNameRegistry.h"
#include "Common/Serialize/Util/tqValidatedClassNameRegistry.h"
#include "Common/Serialize/Version/tqVersionUtil.h"

namespace
{
// A null tag equals nothing, not even another null, so a step with a missing tag is never matched.
tqBool sameTag(const char* a, const char* b)
{
    return a != nullptr && b != nullptr && tqCharString::strCmp(a, b) == 0;
}

const tqUint32 SIGNATURE_TO_COMPUTE = 0xFFFFFFFFu;

// Fills in the signatures that the tables leave to be computed: an old class's from the older release's
// registry, a new class's from the newer release's, found under the tables' renames.
void computeSignatures(const tqVersionRegistry::StepTable* stepTable, const tqClassNameRegistry& from,
                       const tqClassNameRegistry& renamed)
{
    for (const tqVersionRegistry::StepTable* t = stepTable; t != nullptr; t = t->m_next)
    {
        // Signatures are written into the caller's rows through this cast, so a list with
        // signatures to compute must not lie in constant storage.
        tqVersionRegistry::ClassPatch* patches = const_cast<tqVersionRegistry::ClassPatch*>(t->m_patches);
        for (tqVersionRegistry::ClassPatch* p = patches; p != nullptr && p->m_oldClassName != nullptr; ++p)
        {
            if (p->m_oldSignature == SIGNATURE_TO_COMPUTE)
            {
                const tqClass* oldClass = from.getClassByName(p->m_oldClassName);
                if (oldClass != nullptr)
                {
                    p->m_oldSignature = oldClass->getSignature();
                }
            }
            if (p->m_newSignature == SIGNATURE_TO_COMPUTE)
            {
                // Looked up by the old name: with a rename from A to B, asking for A gives B's
                // class. A class that is not found leaves the marker in the row.
                const tqClass* newClass = renamed.getClassByName(p->m_oldClassName);
                if (newClass != nullptr)
                {
                    p->m_newSignature = newClass->getSignature();
                }
            }
        }
    }
}

// Links the table behind the step's tables, unless it is among them already. Step records are static
// data that a registration alone may extend.
void linkStepTable(const tqVersionRegistry::VersionStep& step, tqVersionRegistry::StepTable* stepTable)
{
    tqVersionRegistry::VersionStep& first = const_cast<tqVersionRegistry::VersionStep&>(step);
    if (first.m_stepTable == nullptr)
    {
        first.m_stepTable = stepTable;
        return;
    }
    tqVersionRegistry::StepTable* last = const_cast<tqVersionRegistry::StepTable*>(first.m_stepTable);
    // Stops at the table itself or at the tail. Without the first test, registering the tail table
    // again would make its m_next point to itself and the list would never end.
    while (last != stepTable && last->m_next != nullptr)
    {
        last = last->m_next;
    }
    if (last != stepTable)
    {
        last->m_next = stepTable;
    }
}
} // namespace

tqVersionRegistry::tqVersionRegistry(const VersionStep* const* steps, tqClassNameRegistry* const* registries)
    : m_registries(registries)
{
    tqInt32 numSteps = 0;
    while (steps != nullptr && steps[numSteps] != nullptr)
    {
        numSteps++;
    }
    // The step list is static data: the array runs on it and never frees it.
    if (numSteps > 0)
    {
        // The terminating null is not counted. With no steps the array stays empty, and only equal
        // tags have a path.
        m_steps.setDataUserFree(const_cast<const VersionStep**>(steps), numSteps, numSteps);
    }
}

tqVersionRegistry::~tqVersionRegistry()
{
    for (tqStringMap::Iterator it = m_cache.getIterator(); m_cache.isValid(it); it = m_cache.getNext(it))
    {
        reinterpret_cast<const tqClassNameRegistry*>(m_cache.getValue(it))->removeReference();
    }
    m_cache.clear();
}

tqResult tqVersionRegistry::getVersionPath(const char* fromVersion, const char* toVersion,
                                           tqArray<const VersionStep*>& path) const
{
    if (fromVersion == nullptr || toVersion == nullptr)
    {
        return TQ_FAILURE;
    }
    if (sameTag(fromVersion, toVersion))
    {
        return TQ_SUCCESS;
    }

    // A search backwards from the target: the frontier holds steps already known to lead to it, and
    // each round links the candidates that lead into a frontier step.
    const tqInt32 numSteps = m_steps.getSize();
    // link[i] is the step that follows step i on the way to the target; -1 marks a step that ends
    // at the target or has not been reached.
    tqArray<tqInt32> link;
    link.setSize(numSteps, -1);
    tqArray<tqInt32> candidates;
    tqArray<tqInt32> frontier;
    for (tqInt32 i = 0; i < numSteps; ++i)
    {
        const VersionStep& s = *m_steps[i];
        // A step that does not end at the target waits as a candidate; one that ends there either
        // spans the whole way, which settles the search, or joins the first frontier.
        if (!sameTag(s.m_toVersion, toVersion))
        {
            candidates.pushBack(i);
        }
        else if (sameTag(s.m_fromVersion, fromVersion))
        {
            path.pushBack(&s);
            return TQ_SUCCESS;
        }
        else
        {
            frontier.pushBack(i);
        }
    }

    tqInt32 found = -1;
    // From Tarqo-3.3.0-b1 to Tarqo-4.0.0-b1 over the release steps, the frontier starts as step 6,
    // round one links 5 to 6, round two links 4 to 5 and finds the start, so the path is 4, 5, 6.
    // Each round reaches one step further back, so the path found has the fewest steps. A linked
    // step leaves the candidates, so the frontier runs empty in the end even if steps form a loop.
    while (found < 0 && !frontier.isEmpty())
    {
        tqArray<tqInt32> nextFrontier;
        // Runs downwards because removeAt moves the last candidate into slot c, and that one has
        // already been tested in this round.
        for (tqInt32 c = candidates.getSize() - 1; c >= 0 && found < 0; --c)
        {
            const VersionStep& candidate = *m_steps[candidates[c]];
            for (tqInt32 f = 0; f < frontier.getSize(); ++f)
            {
                if (!sameTag(candidate.m_toVersion, m_steps[frontier[f]]->m_fromVersion))
                {
                    continue;
                }
                link[candidates[c]] = frontier[f];
                if (sameTag(candidate.m_fromVersion, fromVersion))
                {
                    found = candidates[c];
                }
                else
                {
                    nextFrontier.pushBack(candidates[c]);
                    candidates.removeAt(c); // the last candidate takes its place
                }
                // After removeAt slot c names another step, so going on with this candidate would
                // link the wrong one.
                break;
            }
        }
        frontier.swap(nextFrontier);
    }
    if (found < 0)
    {
        return TQ_FAILURE;
    }
    // Links never form a cycle (each step is linked once, to a step found before it), so this ends.
    for (tqInt32 s = found; s >= 0; s = link[s])
    {
        path.pushBack(m_steps[s]);
    }
    return TQ_SUCCESS;
}

const tqClassNameRegistry* tqVersionRegistry::getCached(const char* versionTag) const
{
    // The map holds registries as integers; the default 0 reads back as null for a tag that is not
    // cached.
    return reinterpret_cast<const tqClassNameRegistry*>(m_cache.getWithDefault(versionTag, 0));
}

void tqVersionRegistry::cache(const char* versionTag, const tqClassNameRegistry* registry)
{
    // Taken before the old entry is released, so caching the same registry again under its tag
    // cannot destroy it in between.
    registry->addReference();
    const tqInt32 slot = m_cache.findKey(versionTag);
    if (slot < m_cache.getCapacity())
    {
        reinterpret_cast<const tqClassNameRegistry*>(m_cache.getValue(slot))->removeReference();
    }
    m_cache.insert(versionTag, reinterpret_cast<tqUlong>(registry));
}

const tqClassNameRegistry* tqVersionRegistry::findStaticRegistry(tqClassNameRegistry* const* registries,
                                                                 const char* versionTag)
{
    if (registries == nullptr || versionTag == nullptr)
    {
        return nullptr;
    }
    tqInt32 count = 0;
    while (registries[count] != nullptr)
    {
        count++;
    }
    for (tqInt32 i = count - 1; i >= 0; --i)
    {
        if (sameTag(registries[i]->getName(), versionTag))
        {
            return registries[i];
        }
    }
    return nullptr;
}

const tqClassNameRegistry* tqVersionRegistry::getDynamicClassNameRegistry(const char* versionTag)
{
    if (versionTag == nullptr)
    {
        return nullptr;
    }
    const tqClassNameRegistry* cached = getCached(versionTag);
    if (cached != nullptr)
    {
        return cached;
    }

    const char* current = tqVersionUtil::getCurrentVersion();
    if (getCached(current) == nullptr)
    {
        tqBuiltinTypeRegistry* builtin = tqSingleton<tqBuiltinTypeRegistry>::s_instance;
        const tqClassNameRegistry* currentRegistry =
            builtin != nullptr ? builtin->getClassNameRegistry() : nullptr;
        if (currentRegistry == nullptr)
        {
            return nullptr;
        }
        cache(current, currentRegistry);
    }
    if (sameTag(versionTag, current))
    {
        return getCached(current);
    }

    tqArray<const VersionStep*> path;
    if (getVersionPath(versionTag, current, path) != TQ_SUCCESS)
    {
        return nullptr;
    }
    // Runs from the step into the current release back to the requested one, so toRegistry was
    // cached by the previous round, or above for the first. If the current tag is Tarqo-6.5.0-r1,
    // a request for Tarqo-6.1.0-r1 has the path 31, 32: step 32 builds Tarqo-6.5.0-b1 over the
    // current registry, then step 31 builds Tarqo-6.1.0-r1 over that. Releases already cached are
    // reused, and those built before a failure stay cached.
    for (tqInt32 i = path.getSize() - 1; i >= 0; --i)
    {
        const VersionStep& step = *path[i];
        const tqClassNameRegistry* toRegistry = getCached(step.m_toVersion);
        const tqClassNameRegistry* fromRegistry = getCached(step.m_fromVersion);
        if (fromRegistry == nullptr)
        {
            const tqClassNameRegistry* staticRegistry = findStaticRegistry(step.m_fromVersion);
            if (staticRegistry == nullptr || toRegistry == nullptr)
            {
                // A release the program carries no classes for has no registry.
                return nullptr;
            }
            // Only the step's first table is read here; registerUpdateDescription adds a further
            // table's renames to the cached binding itself.
            const RenameEntry* renames = step.m_stepTable != nullptr ? step.m_stepTable->m_renames : nullptr;
            tqBindingClassNameRegistry* binding = new tqBindingClassNameRegistry(renames, toRegistry);
            if (binding == nullptr)
            {
                return nullptr;
            }
            binding->setName(staticRegistry->getName());
            binding->merge(*staticRegistry);
            cache(staticRegistry->getName(), binding);
            binding->removeReference(); // the cache holds it now
            fromRegistry = binding;
        }
        if (sameTag(step.m_fromVersion, versionTag))
        {
            return fromRegistry;
        }
    }
    return nullptr;
}

void tqVersionRegistry::addClassesFromRegistry(const tqClassNameRegistry& registry)
{
    const tqClassNameRegistry* target = getDynamicClassNameRegistry(registry.getName());
    tqDynamicClassNameRegistry* dynamicTarget =
        dynamic_cast<tqDynamicClassNameRegistry*>(const_cast<tqClassNameRegistry*>(target));
    // A null cast covers both a missing registry and one that is not dynamic; in both cases
    // nothing is added.
    if (dynamicTarget == nullptr)
    {
        return;
    }
    ValidatedClassNameRegistry* validated = new ValidatedClassNameRegistry(&registry);
    if (validated != nullptr)
    {
        dynamicTarget->merge(*validated);
        validated->removeReference();
    }
}

tqResult tqVersionRegistry::registerUpdateDescription(StepTable* stepTable, const char* fromVersion,
                                                      const char* toVersion)
{
    if (stepTable == nullptr)
    {
        return TQ_FAILURE;
    }
    const tqClassNameRegistry* from = getDynamicClassNameRegistry(fromVersion);
    const tqClassNameRegistry* to = getDynamicClassNameRegistry(toVersion);
    tqArray<const VersionStep*> path;
    // Equal tags give success with an empty path, but there is then no step to link the table to,
    // and path[0] is used below.
    if (from == nullptr || to == nullptr || getVersionPath(fromVersion, toVersion, path) != TQ_SUCCESS ||
        path.isEmpty())
    {
        return TQ_FAILURE;
    }

    tqRenamedClassNameRegistry* renamed = new tqRenamedClassNameRegistry(nullptr, to);
    ValidatedClassNameRegistry* targets = new ValidatedClassNameRegistry();
    if (renamed == nullptr || targets == nullptr)
    {
        if (renamed != nullptr)
        {
            renamed->removeReference();
        }
        if (targets != nullptr)
        {
            targets->removeReference();
        }
        return TQ_FAILURE;
    }
    for (const StepTable* t = stepTable; t != nullptr; t = t->m_next)
    {
        renamed->addRenames(t->m_renames);
        if (t->m_targetRegistry != nullptr)
        {
            targets->merge(*t->m_targetRegistry);
        }
    }
    // Registries are held as const by their users; these two are the version registry's own.
    tqBindingClassNameRegistry* binding =
        dynamic_cast<tqBindingClassNameRegistry*>(const_cast<tqClassNameRegistry*>(from));
    if (binding != nullptr)
    {
        binding->addRenameMap(renamed->m_renames);
    }
    tqDynamicClassNameRegistry* newer =
        dynamic_cast<tqDynamicClassNameRegistry*>(const_cast<tqClassNameRegistry*>(to));
    if (newer != nullptr)
    {
        // Must precede computeSignatures: a new class may be known only through the tables' target
        // registries, and renamed was made over this newer registry.
        newer->merge(*targets);
    }

    computeSignatures(stepTable, *from, *renamed);
    renamed->removeReference();
    targets->removeReference();
    // Linked to the first step only, even when the path has several.
    linkStepTable(*path[0], stepTable);
    return TQ_SUCCESS;
}
