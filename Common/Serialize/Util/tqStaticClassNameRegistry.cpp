/*
 * Answers lookups by walking a null-terminated descriptor array, after making sure the descriptors
 * have been prepared. Preparation is put off to the first lookup or listing and remembered in
 * m_ready, which is mutable because those calls are const. The constructor with the Ready tag sets
 * m_ready at once, so such a registry skips the step.
 */
#include "Common/Serialize/Util/tqStaticClassNameRegistry.h"

#include "Common/Base/Container/String/tqCharString.h"
#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Serialize/Version/tqVersionUtil.h"

tqStaticClassNameRegistry::tqStaticClassNameRegistry(const tqClass* const* classes, int classVersion,
                                                     const char* versionString)
    : m_versionString(versionString), m_classes(classes), m_classVersion(classVersion), m_ready(0)
{
    m_referenceCount = 1;
}

tqStaticClassNameRegistry::tqStaticClassNameRegistry(const tqClass* const* classes, int classVersion,
                                                     const char* versionString, Ready)
    : m_versionString(versionString), m_classes(classes), m_classVersion(classVersion), m_ready(1)
{
    m_referenceCount = 1;
}

void tqStaticClassNameRegistry::checkReady() const
{
    if (m_ready == 0)
    {
        if (m_classes != nullptr)
        {
            tqVersionUtil::prepareClassList(m_classes, m_classVersion);
        }
        // Set even without an array, so the check is settled after one call.
        m_ready = 1;
    }
}

const tqClass* tqStaticClassNameRegistry::getClassByName(const char* className) const
{
    // Comes before the null tests, so even a lookup with a null name prepares the descriptors.
    checkReady();
    if (className == nullptr || m_classes == nullptr)
    {
        return nullptr;
    }
    // A linear search: when two descriptors share a name, the earlier one in the array is found.
    for (const tqClass* const* c = m_classes; *c != nullptr; ++c)
    {
        const char* name = (*c)->getName();
        if (name != nullptr && tqCharString::strCmp(name, className) == 0)
        {
            return *c;
        }
    }
    return nullptr;
}

void tqStaticClassNameRegistry::getClasses(tqArray<const tqClass*>& classes) const
{
    checkReady();
    if (m_classes == nullptr)
    {
        return;
    }
    for (const tqClass* const* c = m_classes; *c != nullptr; ++c)
    {
        classes.pushBack(*c);
    }
}
