#pragma once
// Finds the class descriptor of a class name for one SDK release. A registry carries the release tag of
// the classes it holds (for example "Tarqo-6.5.0-r1") as its name. Names are compared byte for byte.
//
// Registries are shared by reference counting. The lookups are const for their callers; the static and
// binding registries do work on first use (preparing or binding descriptors) behind them.

#include "Common/Base/tqBaseTypes.h"
#include "Common/Base/Container/Array/tqArray.h"
#include "Common/Base/Object/tqReferencedObject.h"

class tqClass;

class tqClassNameRegistry : public tqReferencedObject
{
public:
    // The release tag the classes describe; may be null.
    virtual const char* getName() const = 0;
    // The descriptor of that exact name, or null (also for a null name).
    virtual const tqClass* getClassByName(const char* className) const = 0;
    // Appends every descriptor to classes.
    virtual void getClasses(tqArray<const tqClass*>& classes) const = 0;
};
