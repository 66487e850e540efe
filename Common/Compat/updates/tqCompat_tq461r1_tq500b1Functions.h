#pragma once
// The version functions of the update step from "Tarqo-4.6.1-r1" to "Tarqo-5.0.0-b1", named for the rows
// that carry them. Each reads the old object in the 4.6.1-r1 layout and writes the new one in the
// 5.0.0-b1 layout, both by member name, after the layout copy of the step.

#include "Common/Serialize/Version/tqVersionRegistry.h"

namespace tqCompat_tq461r1_tq500b1
{
// Rows whose classes need nothing beyond the layout copy or the class exchange.
void Update_nothing(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker& tracker);
// The user data widened from 32 bits to an unsigned value of the host's pointer size.
void Update_userData(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker& tracker);
void Update_tqShapePhantom(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker& tracker);
void Update_tqKeyframedRigidMotion(tqVariant& oldObject, tqVariant& newObject,
                                   tqObjectUpdateTracker& tracker);
void Update_tqMotionState(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker& tracker);
void Update_tqMotion(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker& tracker);
void Update_tqEntity(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker& tracker);
void Update_tqbBlendingTransitionEffect(tqVariant& oldObject, tqVariant& newObject,
                                        tqObjectUpdateTracker& tracker);
void Update_tqbStateMachine(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker& tracker);
// The agent entry's property blocks and the generator output's pose and world-from-model have no
// counterpart that a rule fills: their values are said to be lost.
void Update_tqSerializedAgentNnEntry(tqVariant& oldObject, tqVariant& newObject,
                                     tqObjectUpdateTracker& tracker);
void Update_tqbGeneratorOutput(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker& tracker);
void Update_tqbStateMachineStateInfo(tqVariant& oldObject, tqVariant& newObject,
                                     tqObjectUpdateTracker& tracker);
void Update_tqbRigidBodyRagdollModifier(tqVariant& oldObject, tqVariant& newObject,
                                        tqObjectUpdateTracker& tracker);
// Transitions are converted through the state machines and state infos that hold them; a transition met
// as an object of its own is reported and left as the layout copy made it.
void Update_tqbStateMachineTransitionInfo(tqVariant& oldObject, tqVariant& newObject,
                                          tqObjectUpdateTracker& tracker);
void Update_tqRootLevelContainerNamedVariant(tqVariant& oldObject, tqVariant& newObject,
                                             tqObjectUpdateTracker& tracker);
void Update_tqRootLevelContainer(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker& tracker);
} // namespace tqCompat_tq461r1_tq500b1
