#pragma once
// The 33 update steps between the releases this program reads, one source unit each, oldest first.
// tqVersionRegistry::StaticSteps lists them in this order. A step's tables are constant data except
// for the link to further tables that tqVersionRegistry::registerUpdateDescription may add.

#include "Common/Serialize/Version/tqVersionRegistry.h"

namespace tqCompat_tq300_tq310
{
extern tqVersionRegistry::VersionStep Step;
}
namespace tqCompat_tq310_tq320
{
extern tqVersionRegistry::VersionStep Step;
}
namespace tqCompat_tq320_tq330a2
{
extern tqVersionRegistry::VersionStep Step;
}
namespace tqCompat_tq330a2_tq330b1
{
extern tqVersionRegistry::VersionStep Step;
}
namespace tqCompat_tq330b1_tq330b2
{
extern tqVersionRegistry::VersionStep Step;
}
namespace tqCompat_tq330b2_tq330r1
{
extern tqVersionRegistry::VersionStep Step;
}
namespace tqCompat_tq330r1_tq400b1
{
extern tqVersionRegistry::VersionStep Step;
// The step's own function: applies the step's table, then names in text the class of every root-level
// container entry that names none. TQ_FAILURE, entries untouched, when the table fails.
tqResult update(tqArray<tqVariant>& loadedObjects, tqObjectUpdateTracker& tracker);
} // namespace tqCompat_tq330r1_tq400b1
namespace tqCompat_tq400b1_tq400b2
{
extern tqVersionRegistry::VersionStep Step;
}
namespace tqCompat_tq400b2_tq400r1
{
extern tqVersionRegistry::VersionStep Step;
}
namespace tqCompat_tq400r1_tq402r1
{
extern tqVersionRegistry::VersionStep Step;
}
namespace tqCompat_tq402r1_tq403r1
{
extern tqVersionRegistry::VersionStep Step;
}
namespace tqCompat_tq403r1_tq410b1
{
extern tqVersionRegistry::VersionStep Step;
}
namespace tqCompat_tq410b1_tq410r1
{
extern tqVersionRegistry::VersionStep Step;
}
namespace tqCompat_tq410r1_tq450b1
{
extern tqVersionRegistry::VersionStep Step;
}
namespace tqCompat_tq450b1_tq450r1
{
extern tqVersionRegistry::VersionStep Step;
}
namespace tqCompat_tq450r1_tq451r1
{
extern tqVersionRegistry::VersionStep Step;
}
namespace tqCompat_tq451r1_tq452r1
{
extern tqVersionRegistry::VersionStep Step;
}
namespace tqCompat_tq452r1_tq460b1
{
extern tqVersionRegistry::VersionStep Step;
}
namespace tqCompat_tq460b1_tq460b2
{
extern tqVersionRegistry::VersionStep Step;
// The step's own function: notes the vertex stride of every mesh storage, as its storage mesh shape's
// subpart gives it, before the step's table is applied.
tqResult update(tqArray<tqVariant>& objects, tqObjectUpdateTracker& tracker);
} // namespace tqCompat_tq460b1_tq460b2
namespace tqCompat_tq460b2_tq460r1
{
extern tqVersionRegistry::VersionStep Step;
}
namespace tqCompat_tq460r1_tq461r1
{
extern tqVersionRegistry::VersionStep Step;
// The step's own function: the objects of three classes take the descriptors of the release's own table
// before the step's table is applied.
tqResult update(tqArray<tqVariant>& objects, tqObjectUpdateTracker& tracker);
} // namespace tqCompat_tq460r1_tq461r1
namespace tqCompat_tq461r1_tq500b1
{
extern tqVersionRegistry::VersionStep Step;
}
namespace tqCompat_tq500b1_tq500r1
{
extern tqVersionRegistry::VersionStep Step;
}
namespace tqCompat_tq500r1_tq510r1
{
extern tqVersionRegistry::VersionStep Step;
}
namespace tqCompat_tq510r1_tq550b1
{
extern tqVersionRegistry::VersionStep Step;
}
namespace tqCompat_tq550b1_tq550b2
{
extern tqVersionRegistry::VersionStep Step;
}
namespace tqCompat_tq550b2_tq550r1
{
extern tqVersionRegistry::VersionStep Step;
}
namespace tqCompat_tq550r1_tq600b1
{
extern tqVersionRegistry::VersionStep Step;
}
namespace tqCompat_tq600b1_tq600b2
{
extern tqVersionRegistry::VersionStep Step;
// Counts the transform degrees of freedom of numTracks tracks from their 16-bit mask words at
// maskBytes (2 numTracks bytes, each word's bytes exchanged first when swapBytes is set): per track 3
// identity values when bits 0-1 are 2, 4 when bits 2-3 are 2 and 3 when bits 4-5 are 2; one dynamic
// value per set bit among bits 6 to 15; static count = 10 numTracks - dynamic - identity.
void countTransformDofs(const tqUint8* maskBytes, tqBool swapBytes, tqInt32 numTracks, tqInt32& staticCount,
                        tqInt32& dynamicCount);
} // namespace tqCompat_tq600b1_tq600b2
namespace tqCompat_tq600b2_tq600r1
{
extern tqVersionRegistry::VersionStep Step;
}
namespace tqCompat_tq600r1_tq610r1
{
extern tqVersionRegistry::VersionStep Step;
// The step's own function: drops every object whose class is or derives from "tqAabbUint32",
// "tqpCollidableBoundingVolumeData", "tqpCollidable" or "tqdBreakableShapeConnection" (pointers to it
// become null, the other objects keep their order), then applies the step's table.
tqResult update(tqArray<tqVariant>& loadedObjects, tqObjectUpdateTracker& tracker);
} // namespace tqCompat_tq600r1_tq610r1
namespace tqCompat_tq610r1_tq650b1
{
extern tqVersionRegistry::VersionStep Step;
}
namespace tqCompat_tq650b1_tq650r1
{
extern tqVersionRegistry::VersionStep Step;
// Applied by the step's own function to the buffer definitions it renames; not linked to Step.
extern tqVersionRegistry::StepTable ScratchBufferTable;
} // namespace tqCompat_tq650b1_tq650r1
