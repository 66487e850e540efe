#pragma once
// Loaded data that owns its memory and can turn its objects into live ones: the interface of packfile
// data.

#include "Common/Base/tqBaseTypes.h"
#include "Common/Base/Container/Array/tqArray.h"
#include "Common/Base/Object/tqReferencedObject.h"

class tqTypeInfoRegistry;

class tqResource : public tqReferencedObject
{
public:
    // An object the data offers under a name.
    struct Export
    {
        const char* m_name;
        void* m_data;
    };

    // The address of a pointer that should be set to an object known only by name.
    struct Import
    {
        const char* m_name;
        void** m_location;
    };

    virtual const char* getName() const = 0;
    // Destroys the finished objects in place (their memory stays) and forgets the contents.
    virtual void callDestructors() = 0;
    // Each output array becomes exactly as long as the list and receives a copy of it.
    virtual void getImportsExports(tqArray<Import>& importsOut, tqArray<Export>& exportsOut) const = 0;
    // The top-level object when its class is typeName (any for null), finished through the registry when
    // one is given; null when there is none, the class differs or an object could not be finished.
    virtual void* getContentsPointer(const char* typeName, const tqTypeInfoRegistry* registry) = 0;
    // The class name recorded for the top-level object, or null.
    virtual const char* getContentsTypeName() const = 0;
};
