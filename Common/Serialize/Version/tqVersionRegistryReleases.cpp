/*
 * Supplies the static data that the version registry runs on: one class-name registry per older
 * release, one table and one step per transition, and the two null-terminated lists through which
 * tqVersionRegistry reaches them. Position ties them together: step k leads from release k to
 * release k + 1, and its table points to the registry of release k + 1. The registry code itself
 * joins steps and finds registries by comparing the tag strings, so those have to agree
 * throughout.
 */
#include "Common/Serialize/Version/tqVersionRegistry.h"

#include "Common/Serialize/Classes/tqBuiltinClasses.h"
#include "Common/Serialize/Util/tqStaticClassNameRegistry.h"

// The releases this program knows and the update steps between them. The class tables and the renames
// and patches of the older releases belong to the version conversion; until they are linked in, each
// older release's registry is empty and each step changes nothing.

namespace
{
// Shared by all the older releases' registries. As they bring no classes of their own, a look-up
// in an older release's registry is answered by the next newer one and in the end by the current
// classes.
const tqClass* const s_noClasses[] = {nullptr};
// Shared by all 33 step tables; its single row is the terminator, so walking it gives no rename.
const tqVersionRegistry::RenameEntry s_noRenames[] = {{nullptr, nullptr}};
// The null old class name makes this row the terminator, so its zero signatures and flags are not
// taken for a patch. The row is constant and shared by every table here; a table that needs
// signatures computed must have a writable list of its own, since computeSignatures writes into
// the rows.
const tqVersionRegistry::ClassPatch s_noPatches[] = {{0, 0, 0, nullptr, nullptr}};

// The name given to each registry is what findStaticRegistry compares with a step's tag, so it
// must match the tags in the steps below character for character. If one differed,
// getDynamicClassNameRegistry would give null for that release and for the older ones whose path
// runs through it.
tqStaticClassNameRegistry s_release300(s_noClasses, 1, "Tarqo-3.0.0");
tqStaticClassNameRegistry s_release310(s_noClasses, 3, "Tarqo-3.1.0");
tqStaticClassNameRegistry s_release320(s_noClasses, 3, "Tarqo-3.2.0");
tqStaticClassNameRegistry s_release330a2(s_noClasses, 3, "Tarqo-3.3.0-a2");
tqStaticClassNameRegistry s_release330b1(s_noClasses, 3, "Tarqo-3.3.0-b1");
tqStaticClassNameRegistry s_release330b2(s_noClasses, 3, "Tarqo-3.3.0-b2");
tqStaticClassNameRegistry s_release330r1(s_noClasses, 3, "Tarqo-3.3.0-r1");
tqStaticClassNameRegistry s_release400b1(s_noClasses, 3, "Tarqo-4.0.0-b1");
tqStaticClassNameRegistry s_release400b2(s_noClasses, 3, "Tarqo-4.0.0-b2");
tqStaticClassNameRegistry s_release400r1(s_noClasses, 4, "Tarqo-4.0.0-r1");
tqStaticClassNameRegistry s_release402r1(s_noClasses, 4, "Tarqo-4.0.2-r1");
tqStaticClassNameRegistry s_release403r1(s_noClasses, 4, "Tarqo-4.0.3-r1");
tqStaticClassNameRegistry s_release410b1(s_noClasses, 4, "Tarqo-4.1.0-b1");
tqStaticClassNameRegistry s_release410r1(s_noClasses, 4, "Tarqo-4.1.0-r1");
tqStaticClassNameRegistry s_release450b1(s_noClasses, 4, "Tarqo-4.5.0-b1");
tqStaticClassNameRegistry s_release450r1(s_noClasses, 4, "Tarqo-4.5.0-r1");
tqStaticClassNameRegistry s_release451r1(s_noClasses, 4, "Tarqo-4.5.1-r1");
tqStaticClassNameRegistry s_release452r1(s_noClasses, 4, "Tarqo-4.5.2-r1");
tqStaticClassNameRegistry s_release460b1(s_noClasses, 4, "Tarqo-4.6.0-b1");
tqStaticClassNameRegistry s_release460b2(s_noClasses, 4, "Tarqo-4.6.0-b2");
tqStaticClassNameRegistry s_release460r1(s_noClasses, 4, "Tarqo-4.6.0-r1");
tqStaticClassNameRegistry s_release461r1(s_noClasses, 4, "Tarqo-4.6.1-r1");
tqStaticClassNameRegistry s_release500b1(s_noClasses, 5, "Tarqo-5.0.0-b1");
tqStaticClassNameRegistry s_release500r1(s_noClasses, 5, "Tarqo-5.0.0-r1");
tqStaticClassNameRegistry s_release510r1(s_noClasses, 5, "Tarqo-5.1.0-r1");
tqStaticClassNameRegistry s_release550b1(s_noClasses, 5, "Tarqo-5.5.0-b1");
tqStaticClassNameRegistry s_release550b2(s_noClasses, 5, "Tarqo-5.5.0-b2");
tqStaticClassNameRegistry s_release550r1(s_noClasses, 5, "Tarqo-5.5.0-r1");
tqStaticClassNameRegistry s_release600b1(s_noClasses, 5, "Tarqo-6.0.0-b1");
tqStaticClassNameRegistry s_release600b2(s_noClasses, 6, "Tarqo-6.0.0-b2");
tqStaticClassNameRegistry s_release600r1(s_noClasses, 6, "Tarqo-6.0.0-r1");
tqStaticClassNameRegistry s_release610r1(s_noClasses, 6, "Tarqo-6.1.0-r1");
tqStaticClassNameRegistry s_release650b1(s_noClasses, 6, "Tarqo-6.5.0-b1");

// Each table carries the registry of the release its step leads to, not of the one it starts from:
// s_stepTable0 serves the step from Tarqo-3.0.0 and points to s_release310. The tables are not
// const because linkStepTable writes m_next of the last one when a further table is registered for
// the step.
tqVersionRegistry::StepTable s_stepTable0 = {s_noRenames, s_noPatches, &s_release310, nullptr};
tqVersionRegistry::StepTable s_stepTable1 = {s_noRenames, s_noPatches, &s_release320, nullptr};
tqVersionRegistry::StepTable s_stepTable2 = {s_noRenames, s_noPatches, &s_release330a2, nullptr};
tqVersionRegistry::StepTable s_stepTable3 = {s_noRenames, s_noPatches, &s_release330b1, nullptr};
tqVersionRegistry::StepTable s_stepTable4 = {s_noRenames, s_noPatches, &s_release330b2, nullptr};
tqVersionRegistry::StepTable s_stepTable5 = {s_noRenames, s_noPatches, &s_release330r1, nullptr};
tqVersionRegistry::StepTable s_stepTable6 = {s_noRenames, s_noPatches, &s_release400b1, nullptr};
tqVersionRegistry::StepTable s_stepTable7 = {s_noRenames, s_noPatches, &s_release400b2, nullptr};
tqVersionRegistry::StepTable s_stepTable8 = {s_noRenames, s_noPatches, &s_release400r1, nullptr};
tqVersionRegistry::StepTable s_stepTable9 = {s_noRenames, s_noPatches, &s_release402r1, nullptr};
tqVersionRegistry::StepTable s_stepTable10 = {s_noRenames, s_noPatches, &s_release403r1, nullptr};
tqVersionRegistry::StepTable s_stepTable11 = {s_noRenames, s_noPatches, &s_release410b1, nullptr};
tqVersionRegistry::StepTable s_stepTable12 = {s_noRenames, s_noPatches, &s_release410r1, nullptr};
tqVersionRegistry::StepTable s_stepTable13 = {s_noRenames, s_noPatches, &s_release450b1, nullptr};
tqVersionRegistry::StepTable s_stepTable14 = {s_noRenames, s_noPatches, &s_release450r1, nullptr};
tqVersionRegistry::StepTable s_stepTable15 = {s_noRenames, s_noPatches, &s_release451r1, nullptr};
tqVersionRegistry::StepTable s_stepTable16 = {s_noRenames, s_noPatches, &s_release452r1, nullptr};
tqVersionRegistry::StepTable s_stepTable17 = {s_noRenames, s_noPatches, &s_release460b1, nullptr};
tqVersionRegistry::StepTable s_stepTable18 = {s_noRenames, s_noPatches, &s_release460b2, nullptr};
tqVersionRegistry::StepTable s_stepTable19 = {s_noRenames, s_noPatches, &s_release460r1, nullptr};
tqVersionRegistry::StepTable s_stepTable20 = {s_noRenames, s_noPatches, &s_release461r1, nullptr};
tqVersionRegistry::StepTable s_stepTable21 = {s_noRenames, s_noPatches, &s_release500b1, nullptr};
tqVersionRegistry::StepTable s_stepTable22 = {s_noRenames, s_noPatches, &s_release500r1, nullptr};
tqVersionRegistry::StepTable s_stepTable23 = {s_noRenames, s_noPatches, &s_release510r1, nullptr};
tqVersionRegistry::StepTable s_stepTable24 = {s_noRenames, s_noPatches, &s_release550b1, nullptr};
tqVersionRegistry::StepTable s_stepTable25 = {s_noRenames, s_noPatches, &s_release550b2, nullptr};
tqVersionRegistry::StepTable s_stepTable26 = {s_noRenames, s_noPatches, &s_release550r1, nullptr};
tqVersionRegistry::StepTable s_stepTable27 = {s_noRenames, s_noPatches, &s_release600b1, nullptr};
tqVersionRegistry::StepTable s_stepTable28 = {s_noRenames, s_noPatches, &s_release600b2, nullptr};
tqVersionRegistry::StepTable s_stepTable29 = {s_noRenames, s_noPatches, &s_release600r1, nullptr};
tqVersionRegistry::StepTable s_stepTable30 = {s_noRenames, s_noPatches, &s_release610r1, nullptr};
tqVersionRegistry::StepTable s_stepTable31 = {s_noRenames, s_noPatches, &s_release650b1, nullptr};
// The last step leads to the built-in classes, so its target is their registry and not an
// s_release object. Once a newer release becomes current, Tarqo-6.5.0-r1 needs a static registry
// of its own, this table has to point to it, and a new step has to lead to the built-in one.
tqVersionRegistry::StepTable s_stepTable32 = {s_noRenames, s_noPatches, &tqBuiltinClassNameRegistry, nullptr};

// Each step starts at the tag where the one before it ends, so the steps form a single chain. From
// Tarqo-3.0.0 to Tarqo-6.5.0-r1 getVersionPath starts its frontier with step 32, links one earlier
// step in each of 32 rounds, and returns all 33 steps. Leaving one out would cut off every release
// before the gap.
tqVersionRegistry::VersionStep s_step0 = {"Tarqo-3.0.0", "Tarqo-3.1.0", &s_stepTable0, nullptr};
tqVersionRegistry::VersionStep s_step1 = {"Tarqo-3.1.0", "Tarqo-3.2.0", &s_stepTable1, nullptr};
tqVersionRegistry::VersionStep s_step2 = {"Tarqo-3.2.0", "Tarqo-3.3.0-a2", &s_stepTable2, nullptr};
tqVersionRegistry::VersionStep s_step3 = {"Tarqo-3.3.0-a2", "Tarqo-3.3.0-b1", &s_stepTable3, nullptr};
tqVersionRegistry::VersionStep s_step4 = {"Tarqo-3.3.0-b1", "Tarqo-3.3.0-b2", &s_stepTable4, nullptr};
tqVersionRegistry::VersionStep s_step5 = {"Tarqo-3.3.0-b2", "Tarqo-3.3.0-r1", &s_stepTable5, nullptr};
tqVersionRegistry::VersionStep s_step6 = {"Tarqo-3.3.0-r1", "Tarqo-4.0.0-b1", &s_stepTable6, nullptr};
tqVersionRegistry::VersionStep s_step7 = {"Tarqo-4.0.0-b1", "Tarqo-4.0.0-b2", &s_stepTable7, nullptr};
tqVersionRegistry::VersionStep s_step8 = {"Tarqo-4.0.0-b2", "Tarqo-4.0.0-r1", &s_stepTable8, nullptr};
// A release that no step names cannot be reached. Tarqo-4.0.1-r1, for one, is passed over here, so
// getVersionPath from it to a later release gives TQ_FAILURE.
tqVersionRegistry::VersionStep s_step9 = {"Tarqo-4.0.0-r1", "Tarqo-4.0.2-r1", &s_stepTable9, nullptr};
tqVersionRegistry::VersionStep s_step10 = {"Tarqo-4.0.2-r1", "Tarqo-4.0.3-r1", &s_stepTable10, nullptr};
tqVersionRegistry::VersionStep s_step11 = {"Tarqo-4.0.3-r1", "Tarqo-4.1.0-b1", &s_stepTable11, nullptr};
tqVersionRegistry::VersionStep s_step12 = {"Tarqo-4.1.0-b1", "Tarqo-4.1.0-r1", &s_stepTable12, nullptr};
tqVersionRegistry::VersionStep s_step13 = {"Tarqo-4.1.0-r1", "Tarqo-4.5.0-b1", &s_stepTable13, nullptr};
tqVersionRegistry::VersionStep s_step14 = {"Tarqo-4.5.0-b1", "Tarqo-4.5.0-r1", &s_stepTable14, nullptr};
tqVersionRegistry::VersionStep s_step15 = {"Tarqo-4.5.0-r1", "Tarqo-4.5.1-r1", &s_stepTable15, nullptr};
tqVersionRegistry::VersionStep s_step16 = {"Tarqo-4.5.1-r1", "Tarqo-4.5.2-r1", &s_stepTable16, nullptr};
tqVersionRegistry::VersionStep s_step17 = {"Tarqo-4.5.2-r1", "Tarqo-4.6.0-b1", &s_stepTable17, nullptr};
tqVersionRegistry::VersionStep s_step18 = {"Tarqo-4.6.0-b1", "Tarqo-4.6.0-b2", &s_stepTable18, nullptr};
tqVersionRegistry::VersionStep s_step19 = {"Tarqo-4.6.0-b2", "Tarqo-4.6.0-r1", &s_stepTable19, nullptr};
tqVersionRegistry::VersionStep s_step20 = {"Tarqo-4.6.0-r1", "Tarqo-4.6.1-r1", &s_stepTable20, nullptr};
tqVersionRegistry::VersionStep s_step21 = {"Tarqo-4.6.1-r1", "Tarqo-5.0.0-b1", &s_stepTable21, nullptr};
tqVersionRegistry::VersionStep s_step22 = {"Tarqo-5.0.0-b1", "Tarqo-5.0.0-r1", &s_stepTable22, nullptr};
tqVersionRegistry::VersionStep s_step23 = {"Tarqo-5.0.0-r1", "Tarqo-5.1.0-r1", &s_stepTable23, nullptr};
tqVersionRegistry::VersionStep s_step24 = {"Tarqo-5.1.0-r1", "Tarqo-5.5.0-b1", &s_stepTable24, nullptr};
tqVersionRegistry::VersionStep s_step25 = {"Tarqo-5.5.0-b1", "Tarqo-5.5.0-b2", &s_stepTable25, nullptr};
tqVersionRegistry::VersionStep s_step26 = {"Tarqo-5.5.0-b2", "Tarqo-5.5.0-r1", &s_stepTable26, nullptr};
tqVersionRegistry::VersionStep s_step27 = {"Tarqo-5.5.0-r1", "Tarqo-6.0.0-b1", &s_stepTable27, nullptr};
tqVersionRegistry::VersionStep s_step28 = {"Tarqo-6.0.0-b1", "Tarqo-6.0.0-b2", &s_stepTable28, nullptr};
tqVersionRegistry::VersionStep s_step29 = {"Tarqo-6.0.0-b2", "Tarqo-6.0.0-r1", &s_stepTable29, nullptr};
tqVersionRegistry::VersionStep s_step30 = {"Tarqo-6.0.0-r1", "Tarqo-6.1.0-r1", &s_stepTable30, nullptr};
tqVersionRegistry::VersionStep s_step31 = {"Tarqo-6.1.0-r1", "Tarqo-6.5.0-b1", &s_stepTable31, nullptr};
// The end tag has to equal what tqVersionUtil::getCurrentVersion returns, because
// getDynamicClassNameRegistry searches for a path to that tag; otherwise no older release would
// get a registry.
tqVersionRegistry::VersionStep s_step32 = {"Tarqo-6.5.0-b1", "Tarqo-6.5.0-r1", &s_stepTable32, nullptr};
} // namespace

// The null must stay last, as it is the only mark of the list's length. The entries point to const
// steps while the steps themselves are not const, which is what lets linkStepTable cast the const
// away and set a step's m_stepTable.
const tqVersionRegistry::VersionStep* const tqVersionRegistry::StaticSteps[] = {
    &s_step0,  &s_step1,  &s_step2,  &s_step3,  &s_step4,  &s_step5,  &s_step6,  &s_step7,  &s_step8,
    &s_step9,  &s_step10, &s_step11, &s_step12, &s_step13, &s_step14, &s_step15, &s_step16, &s_step17,
    &s_step18, &s_step19, &s_step20, &s_step21, &s_step22, &s_step23, &s_step24, &s_step25, &s_step26,
    &s_step27, &s_step28, &s_step29, &s_step30, &s_step31, &s_step32, nullptr};

// One entry more than there are steps: 33 older releases and the built-in registry.
// findStaticRegistry counts up to the null and searches backwards, so of two registries with the
// same name the later one would be found.
tqClassNameRegistry* const tqVersionRegistry::StaticClassRegistries[] = {
    &s_release300,   &s_release310,
    &s_release320,   &s_release330a2,
    &s_release330b1, &s_release330b2,
    &s_release330r1, &s_release400b1,
    &s_release400b2, &s_release400r1,
    &s_release402r1, &s_release403r1,
    &s_release410b1, &s_release410r1,
    &s_release450b1, &s_release450r1,
    &s_release451r1, &s_release452r1,
    &s_release460b1, &s_release460b2,
    &s_release460r1, &s_release461r1,
    &s_release500b1, &s_release500r1,
    &s_release510r1, &s_release550b1,
    &s_release550b2, &s_release550r1,
    &s_release600b1, &s_release600b2,
    &s_release600r1, &s_release610r1,
    &s_release650b1, &tqBuiltinClassNameRegistry,
    nullptr};
