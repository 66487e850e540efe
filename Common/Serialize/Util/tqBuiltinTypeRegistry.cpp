/*
 * Fills the three shared registries with the built-in types and gives access to them through one
 * object. create() builds that object only once the registries exist, and the constructor then
 * fills them through the same getters that addType() uses. The object keeps no registry of its
 * own, so additions go straight to the singletons.
 */
#include "Common/Serialize/Util/tqBuiltinTypeRegistry.h"

#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Serialize/Classes/tqBuiltinClasses.h"
#include "Common/Serialize/Util/tqDefaultClassNameRegistry.h"
#include "Common/Serialize/Util/tqTypeInfoRegistry.h"
#include "Common/Serialize/Util/tqVtableClassRegistry.h"

tqDefaultBuiltinTypeRegistry::tqDefaultBuiltinTypeRegistry()
{
    // The built-in registry is constructed ready, so merging prepares nothing.
    getClassNameRegistry()->merge(tqBuiltinClassNameRegistry);
    for (const tqTypeInfo* const* t = builtinTypeInfos; *t != nullptr; ++t)
    {
        getTypeInfoRegistry()->registerTypeInfo(*t);
    }
    // Both lists go in together because they are parallel: a type record and its class stand at
    // the same index.
    getVtableClassRegistry()->registerList(builtinTypeInfos, builtinClasses);
}

tqTypeInfoRegistry* tqDefaultBuiltinTypeRegistry::getTypeInfoRegistry()
{
    return tqSingleton<tqTypeInfoRegistry>::s_instance;
}

tqDynamicClassNameRegistry* tqDefaultBuiltinTypeRegistry::getClassNameRegistry()
{
    return tqSingleton<tqDefaultClassNameRegistry>::s_instance;
}

tqVtableClassRegistry* tqDefaultBuiltinTypeRegistry::getVtableClassRegistry()
{
    return tqSingleton<tqVtableClassRegistry>::s_instance;
}

void tqDefaultBuiltinTypeRegistry::addType(const tqTypeInfo* typeInfo, const tqClass* klass)
{
    // With a null class only the type record is registered, and both class steps are skipped.
    if (klass != nullptr)
    {
        getClassNameRegistry()->registerClass(klass, klass->getName());
    }
    getTypeInfoRegistry()->registerTypeInfo(typeInfo);
    if (klass != nullptr && typeInfo != nullptr && klass->getNumInterfaces() > 0)
    {
        getVtableClassRegistry()->registerVtable(typeInfo->getVtable(), klass);
    }
}

tqReferencedObject* tqDefaultBuiltinTypeRegistry::create()
{
    // The constructor calls through all three instances without testing them, so this check keeps
    // it from using a null one.
    if (tqSingleton<tqTypeInfoRegistry>::s_instance == nullptr ||
        tqSingleton<tqDefaultClassNameRegistry>::s_instance == nullptr ||
        tqSingleton<tqVtableClassRegistry>::s_instance == nullptr)
    {
        return nullptr;
    }
    return new tqDefaultBuiltinTypeRegistry();
}

TQ_SINGLETON_REGISTER(tqBuiltinTypeRegistry, TQ_SINGLETON_RANK_BUILTIN_TYPE_REGISTRY,
                      &tqDefaultBuiltinTypeRegistry::create);

extern tqSingletonInitNode tqTypeInfoRegistry_singletonInitNode;
extern tqSingletonInitNode tqVtableClassRegistry_singletonInitNode;
extern tqSingletonInitNode tqDefaultClassNameRegistry_singletonInitNode;

void tqRegisterSerializeSingletons()
{
    // This node may come first, since create() gives null until the three registries below exist.
    tqSingletonInitNode::registerNode(&tqBuiltinTypeRegistry_singletonInitNode);
    tqSingletonInitNode::registerNode(&tqDefaultClassNameRegistry_singletonInitNode);
    tqSingletonInitNode::registerNode(&tqTypeInfoRegistry_singletonInitNode);
    tqSingletonInitNode::registerNode(&tqVtableClassRegistry_singletonInitNode);
}
