/*
 * Registers a factory for the singleton registry, whose constructor names it with the release tag
 * from tqVersionUtil; setName keeps that pointer without copying the text.
 */
#include "Common/Serialize/Util/tqDefaultClassNameRegistry.h"

#include "Common/Serialize/Version/tqVersionUtil.h"

tqDefaultClassNameRegistry::tqDefaultClassNameRegistry()
{
    setName(tqVersionUtil::getCurrentVersion());
}

tqReferencedObject* tqDefaultClassNameRegistry::create()
{
    return new tqDefaultClassNameRegistry();
}

TQ_SINGLETON_REGISTER(tqDefaultClassNameRegistry, TQ_SINGLETON_RANK_DEFAULT_CLASS_NAME_REGISTRY,
                      &tqDefaultClassNameRegistry::create);
