#pragma once
// The top-level object of the packfiles this program writes: named, typed entries, so that one file can
// hold several unrelated objects and a reader can find them by name or by type. The container owns
// neither its entries nor their names and objects.

#include "Common/Base/tqBaseTypes.h"
#include "Common/Base/Reflection/Variant/tqVariant.h"

class tqClass;

class tqRootLevelContainer
{
public:
    class NamedVariant
    {
    public:
        NamedVariant() : m_name(nullptr), m_className(nullptr), m_variant() {}
        // className is the class's name, or null without a class.
        NamedVariant(const char* name, void* object, const tqClass* klass);
        NamedVariant(const char* name, const tqVariant& variant);

        static const tqClass* staticClass();

        // The class's name when the variant has a class, else the kept class name.
        const char* getTypeName() const;

        const char* m_name;
        const char* m_className; // kept so that a reader without the class can still tell the type
        tqVariant m_variant;
    };

    tqRootLevelContainer() : m_namedVariants(nullptr), m_numNamedVariants(0) {}
    tqRootLevelContainer(NamedVariant* namedVariants, tqInt32 numNamedVariants)
        : m_namedVariants(namedVariants), m_numNamedVariants(numNamedVariants)
    {
    }

    static const tqClass* staticClass();

    // The object of the first entry after the one holding previousObject (from the first entry when it
    // is null) whose type name, or name, equals the given text. Null when none does, and when
    // previousObject is in no entry. Passing the result back gives the next match.
    void* findObjectByType(const char* typeName, const void* previousObject = nullptr) const;
    void* findObjectByName(const char* name, const void* previousObject = nullptr) const;

    NamedVariant* m_namedVariants;
    tqInt32 m_numNamedVariants;

private:
    // The index to start a search at, or -1.
    tqInt32 getSearchStart(const void* previousObject) const;
};
