#pragma once
// One object that gives the three registries of the running program's own types (type information,
// class names of the current release, virtual tables), fills them with the built-in types at start-up
// and adds further types.

#include "Common/Base/Object/tqSingleton.h"

class tqClass;
class tqDynamicClassNameRegistry;
class tqTypeInfo;
class tqTypeInfoRegistry;
class tqVtableClassRegistry;

class tqBuiltinTypeRegistry : public tqReferencedObject, public tqSingleton<tqBuiltinTypeRegistry>
{
public:
    virtual tqTypeInfoRegistry* getTypeInfoRegistry() = 0;
    virtual tqDynamicClassNameRegistry* getClassNameRegistry() = 0;
    virtual tqVtableClassRegistry* getVtableClassRegistry() = 0;
    virtual void addType(const tqTypeInfo* typeInfo, const tqClass* klass) = 0;
};

// The built-in type registry over the singletons tqTypeInfoRegistry, tqDefaultClassNameRegistry and
// tqVtableClassRegistry.
class tqDefaultBuiltinTypeRegistry : public tqBuiltinTypeRegistry
{
public:
    // Fills the three singletons with the built-in types; they must exist.
    tqDefaultBuiltinTypeRegistry();

    tqTypeInfoRegistry* getTypeInfoRegistry() override;
    tqDynamicClassNameRegistry* getClassNameRegistry() override;
    tqVtableClassRegistry* getVtableClassRegistry() override;
    // The class under its name in the class-name registry, the record in the type-info registry, and,
    // when the class has an interface over its chain, the record's virtual table -> class.
    void addType(const tqTypeInfo* typeInfo, const tqClass* klass) override;

    // The singleton factory: null while any of the three registries does not exist yet, so that
    // start-up retries it after them.
    static tqReferencedObject* create();

    // The built-in types of the current release: 38 classes and, parallel to the first 37 of them (all
    // but tqLocalFrame, which has none), their type-information records; both lists end with null.
    static const tqClass* const builtinClasses[];
    static const tqTypeInfo* const builtinTypeInfos[];
};

// Links the start-up records of the serialization singletons (type-info, vtable-class, default
// class-name and built-in type registries), whether or not the linker kept the files that register
// them. Call before tqBaseSystem::init. The version registry belongs to the version-conversion
// library, which has its own call (tqRegisterCompatSingletons).
void tqRegisterSerializeSingletons();
