#pragma once
// The class tables of the older releases, one namespace per release, generated at build time from
// the lists in Common/Compat/ClassLists. Outside its own table a release is reached through its
// registry; the only descriptors named directly are the three of 4.6.0-r1 that the update step to
// 4.6.1-r1 gives the objects of those classes.

#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Serialize/Util/tqStaticClassNameRegistry.h"

namespace tqTarqo300Classes
{
extern tqStaticClassNameRegistry ClassNameRegistry;
}
namespace tqTarqo310Classes
{
extern tqStaticClassNameRegistry ClassNameRegistry;
}
namespace tqTarqo320Classes
{
extern tqStaticClassNameRegistry ClassNameRegistry;
}
namespace tqTarqo330a2Classes
{
extern tqStaticClassNameRegistry ClassNameRegistry;
}
namespace tqTarqo330b1Classes
{
extern tqStaticClassNameRegistry ClassNameRegistry;
}
namespace tqTarqo330b2Classes
{
extern tqStaticClassNameRegistry ClassNameRegistry;
}
namespace tqTarqo330r1Classes
{
extern tqStaticClassNameRegistry ClassNameRegistry;
}
namespace tqTarqo400b1Classes
{
extern tqStaticClassNameRegistry ClassNameRegistry;
}
namespace tqTarqo400b2Classes
{
extern tqStaticClassNameRegistry ClassNameRegistry;
}
namespace tqTarqo400r1Classes
{
extern tqStaticClassNameRegistry ClassNameRegistry;
}
namespace tqTarqo402r1Classes
{
extern tqStaticClassNameRegistry ClassNameRegistry;
}
namespace tqTarqo403r1Classes
{
extern tqStaticClassNameRegistry ClassNameRegistry;
}
namespace tqTarqo410b1Classes
{
extern tqStaticClassNameRegistry ClassNameRegistry;
}
namespace tqTarqo410r1Classes
{
extern tqStaticClassNameRegistry ClassNameRegistry;
}
namespace tqTarqo450b1Classes
{
extern tqStaticClassNameRegistry ClassNameRegistry;
}
namespace tqTarqo450r1Classes
{
extern tqStaticClassNameRegistry ClassNameRegistry;
}
namespace tqTarqo451r1Classes
{
extern tqStaticClassNameRegistry ClassNameRegistry;
}
namespace tqTarqo452r1Classes
{
extern tqStaticClassNameRegistry ClassNameRegistry;
}
namespace tqTarqo460b1Classes
{
extern tqStaticClassNameRegistry ClassNameRegistry;
}
namespace tqTarqo460b2Classes
{
extern tqStaticClassNameRegistry ClassNameRegistry;
}
namespace tqTarqo460r1Classes
{
extern tqStaticClassNameRegistry ClassNameRegistry;
}
namespace tqTarqo461r1Classes
{
extern tqStaticClassNameRegistry ClassNameRegistry;
}
namespace tqTarqo500b1Classes
{
extern tqStaticClassNameRegistry ClassNameRegistry;
}
namespace tqTarqo500r1Classes
{
extern tqStaticClassNameRegistry ClassNameRegistry;
}
namespace tqTarqo510r1Classes
{
extern tqStaticClassNameRegistry ClassNameRegistry;
}
namespace tqTarqo550b1Classes
{
extern tqStaticClassNameRegistry ClassNameRegistry;
}
namespace tqTarqo550b2Classes
{
extern tqStaticClassNameRegistry ClassNameRegistry;
}
namespace tqTarqo550r1Classes
{
extern tqStaticClassNameRegistry ClassNameRegistry;
}
namespace tqTarqo600b1Classes
{
extern tqStaticClassNameRegistry ClassNameRegistry;
}
namespace tqTarqo600b2Classes
{
extern tqStaticClassNameRegistry ClassNameRegistry;
}
namespace tqTarqo600r1Classes
{
extern tqStaticClassNameRegistry ClassNameRegistry;
}
namespace tqTarqo610r1Classes
{
extern tqStaticClassNameRegistry ClassNameRegistry;
}
namespace tqTarqo650b1Classes
{
extern tqStaticClassNameRegistry ClassNameRegistry;
}

// A descriptor of a release table has its size and offsets only once its registry has been prepared
// (by the first lookup or list query). Whoever hands such a descriptor out calls this, so that an
// unprepared descriptor of size 0 is never used.
inline const tqClass& tqPreparedTableClass(const tqStaticClassNameRegistry& registry, const tqClass& klass)
{
    registry.checkReady();
    return klass;
}

namespace tqTarqo460r1Classes
{
extern tqClass tqExtendedMeshShapeClass;
extern tqClass tqSphereShapeClass;
extern tqClass tqMassChangerModifierConstraintAtomClass;

// The three descriptors, prepared.
inline const tqClass& getExtendedMeshShapeClass()
{
    return tqPreparedTableClass(ClassNameRegistry, tqExtendedMeshShapeClass);
}
inline const tqClass& getSphereShapeClass()
{
    return tqPreparedTableClass(ClassNameRegistry, tqSphereShapeClass);
}
inline const tqClass& getMassChangerModifierConstraintAtomClass()
{
    return tqPreparedTableClass(ClassNameRegistry, tqMassChangerModifierConstraintAtomClass);
}
} // namespace tqTarqo460r1Classes
