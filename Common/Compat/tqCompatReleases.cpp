#include "Common/Compat/tqCompatSingletons.h"

#include "Common/Compat/tqTarqoAllClasses.h"
#include "Common/Serialize/Classes/tqBuiltinClasses.h"
#include "Common/Serialize/Version/tqVersionRegistry.h"

// The releases this program knows and the update steps between them. The renames and patches of the
// steps belong to the update engine; until they are linked in, each step changes nothing. A release
// whose class list holds no classes yet has an empty registry.

namespace
{
const tqVersionRegistry::RenameEntry s_noRenames[] = {{nullptr, nullptr}};
const tqVersionRegistry::ClassPatch s_noPatches[] = {{0, 0, 0, nullptr, nullptr}};

tqVersionRegistry::StepTable s_stepTable0 = {s_noRenames, s_noPatches, &tqTarqo310Classes::ClassNameRegistry, nullptr};
tqVersionRegistry::StepTable s_stepTable1 = {s_noRenames, s_noPatches, &tqTarqo320Classes::ClassNameRegistry, nullptr};
tqVersionRegistry::StepTable s_stepTable2 = {s_noRenames, s_noPatches, &tqTarqo330a2Classes::ClassNameRegistry, nullptr};
tqVersionRegistry::StepTable s_stepTable3 = {s_noRenames, s_noPatches, &tqTarqo330b1Classes::ClassNameRegistry, nullptr};
tqVersionRegistry::StepTable s_stepTable4 = {s_noRenames, s_noPatches, &tqTarqo330b2Classes::ClassNameRegistry, nullptr};
tqVersionRegistry::StepTable s_stepTable5 = {s_noRenames, s_noPatches, &tqTarqo330r1Classes::ClassNameRegistry, nullptr};
tqVersionRegistry::StepTable s_stepTable6 = {s_noRenames, s_noPatches, &tqTarqo400b1Classes::ClassNameRegistry, nullptr};
tqVersionRegistry::StepTable s_stepTable7 = {s_noRenames, s_noPatches, &tqTarqo400b2Classes::ClassNameRegistry, nullptr};
tqVersionRegistry::StepTable s_stepTable8 = {s_noRenames, s_noPatches, &tqTarqo400r1Classes::ClassNameRegistry, nullptr};
tqVersionRegistry::StepTable s_stepTable9 = {s_noRenames, s_noPatches, &tqTarqo402r1Classes::ClassNameRegistry, nullptr};
tqVersionRegistry::StepTable s_stepTable10 = {s_noRenames, s_noPatches, &tqTarqo403r1Classes::ClassNameRegistry, nullptr};
tqVersionRegistry::StepTable s_stepTable11 = {s_noRenames, s_noPatches, &tqTarqo410b1Classes::ClassNameRegistry, nullptr};
tqVersionRegistry::StepTable s_stepTable12 = {s_noRenames, s_noPatches, &tqTarqo410r1Classes::ClassNameRegistry, nullptr};
tqVersionRegistry::StepTable s_stepTable13 = {s_noRenames, s_noPatches, &tqTarqo450b1Classes::ClassNameRegistry, nullptr};
tqVersionRegistry::StepTable s_stepTable14 = {s_noRenames, s_noPatches, &tqTarqo450r1Classes::ClassNameRegistry, nullptr};
tqVersionRegistry::StepTable s_stepTable15 = {s_noRenames, s_noPatches, &tqTarqo451r1Classes::ClassNameRegistry, nullptr};
tqVersionRegistry::StepTable s_stepTable16 = {s_noRenames, s_noPatches, &tqTarqo452r1Classes::ClassNameRegistry, nullptr};
tqVersionRegistry::StepTable s_stepTable17 = {s_noRenames, s_noPatches, &tqTarqo460b1Classes::ClassNameRegistry, nullptr};
tqVersionRegistry::StepTable s_stepTable18 = {s_noRenames, s_noPatches, &tqTarqo460b2Classes::ClassNameRegistry, nullptr};
tqVersionRegistry::StepTable s_stepTable19 = {s_noRenames, s_noPatches, &tqTarqo460r1Classes::ClassNameRegistry, nullptr};
tqVersionRegistry::StepTable s_stepTable20 = {s_noRenames, s_noPatches, &tqTarqo461r1Classes::ClassNameRegistry, nullptr};
tqVersionRegistry::StepTable s_stepTable21 = {s_noRenames, s_noPatches, &tqTarqo500b1Classes::ClassNameRegistry, nullptr};
tqVersionRegistry::StepTable s_stepTable22 = {s_noRenames, s_noPatches, &tqTarqo500r1Classes::ClassNameRegistry, nullptr};
tqVersionRegistry::StepTable s_stepTable23 = {s_noRenames, s_noPatches, &tqTarqo510r1Classes::ClassNameRegistry, nullptr};
tqVersionRegistry::StepTable s_stepTable24 = {s_noRenames, s_noPatches, &tqTarqo550b1Classes::ClassNameRegistry, nullptr};
tqVersionRegistry::StepTable s_stepTable25 = {s_noRenames, s_noPatches, &tqTarqo550b2Classes::ClassNameRegistry, nullptr};
tqVersionRegistry::StepTable s_stepTable26 = {s_noRenames, s_noPatches, &tqTarqo550r1Classes::ClassNameRegistry, nullptr};
tqVersionRegistry::StepTable s_stepTable27 = {s_noRenames, s_noPatches, &tqTarqo600b1Classes::ClassNameRegistry, nullptr};
tqVersionRegistry::StepTable s_stepTable28 = {s_noRenames, s_noPatches, &tqTarqo600b2Classes::ClassNameRegistry, nullptr};
tqVersionRegistry::StepTable s_stepTable29 = {s_noRenames, s_noPatches, &tqTarqo600r1Classes::ClassNameRegistry, nullptr};
tqVersionRegistry::StepTable s_stepTable30 = {s_noRenames, s_noPatches, &tqTarqo610r1Classes::ClassNameRegistry, nullptr};
tqVersionRegistry::StepTable s_stepTable31 = {s_noRenames, s_noPatches, &tqTarqo650b1Classes::ClassNameRegistry, nullptr};
tqVersionRegistry::StepTable s_stepTable32 = {s_noRenames, s_noPatches, &tqBuiltinClassNameRegistry, nullptr};

tqVersionRegistry::VersionStep s_step0 = {"Tarqo-3.0.0", "Tarqo-3.1.0", &s_stepTable0, nullptr};
tqVersionRegistry::VersionStep s_step1 = {"Tarqo-3.1.0", "Tarqo-3.2.0", &s_stepTable1, nullptr};
tqVersionRegistry::VersionStep s_step2 = {"Tarqo-3.2.0", "Tarqo-3.3.0-a2", &s_stepTable2, nullptr};
tqVersionRegistry::VersionStep s_step3 = {"Tarqo-3.3.0-a2", "Tarqo-3.3.0-b1", &s_stepTable3, nullptr};
tqVersionRegistry::VersionStep s_step4 = {"Tarqo-3.3.0-b1", "Tarqo-3.3.0-b2", &s_stepTable4, nullptr};
tqVersionRegistry::VersionStep s_step5 = {"Tarqo-3.3.0-b2", "Tarqo-3.3.0-r1", &s_stepTable5, nullptr};
tqVersionRegistry::VersionStep s_step6 = {"Tarqo-3.3.0-r1", "Tarqo-4.0.0-b1", &s_stepTable6, nullptr};
tqVersionRegistry::VersionStep s_step7 = {"Tarqo-4.0.0-b1", "Tarqo-4.0.0-b2", &s_stepTable7, nullptr};
tqVersionRegistry::VersionStep s_step8 = {"Tarqo-4.0.0-b2", "Tarqo-4.0.0-r1", &s_stepTable8, nullptr};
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
tqVersionRegistry::VersionStep s_step32 = {"Tarqo-6.5.0-b1", "Tarqo-6.5.0-r1", &s_stepTable32, nullptr};
} // namespace

const tqVersionRegistry::VersionStep* const tqVersionRegistry::StaticSteps[] = {
    &s_step0,  &s_step1,  &s_step2,  &s_step3,  &s_step4,  &s_step5,  &s_step6,  &s_step7,  &s_step8,
    &s_step9,  &s_step10, &s_step11, &s_step12, &s_step13, &s_step14, &s_step15, &s_step16, &s_step17,
    &s_step18, &s_step19, &s_step20, &s_step21, &s_step22, &s_step23, &s_step24, &s_step25, &s_step26,
    &s_step27, &s_step28, &s_step29, &s_step30, &s_step31, &s_step32, nullptr};

tqClassNameRegistry* const tqVersionRegistry::StaticClassRegistries[] = {
    &tqTarqo300Classes::ClassNameRegistry,   &tqTarqo310Classes::ClassNameRegistry,
    &tqTarqo320Classes::ClassNameRegistry,   &tqTarqo330a2Classes::ClassNameRegistry,
    &tqTarqo330b1Classes::ClassNameRegistry, &tqTarqo330b2Classes::ClassNameRegistry,
    &tqTarqo330r1Classes::ClassNameRegistry, &tqTarqo400b1Classes::ClassNameRegistry,
    &tqTarqo400b2Classes::ClassNameRegistry, &tqTarqo400r1Classes::ClassNameRegistry,
    &tqTarqo402r1Classes::ClassNameRegistry, &tqTarqo403r1Classes::ClassNameRegistry,
    &tqTarqo410b1Classes::ClassNameRegistry, &tqTarqo410r1Classes::ClassNameRegistry,
    &tqTarqo450b1Classes::ClassNameRegistry, &tqTarqo450r1Classes::ClassNameRegistry,
    &tqTarqo451r1Classes::ClassNameRegistry, &tqTarqo452r1Classes::ClassNameRegistry,
    &tqTarqo460b1Classes::ClassNameRegistry, &tqTarqo460b2Classes::ClassNameRegistry,
    &tqTarqo460r1Classes::ClassNameRegistry, &tqTarqo461r1Classes::ClassNameRegistry,
    &tqTarqo500b1Classes::ClassNameRegistry, &tqTarqo500r1Classes::ClassNameRegistry,
    &tqTarqo510r1Classes::ClassNameRegistry, &tqTarqo550b1Classes::ClassNameRegistry,
    &tqTarqo550b2Classes::ClassNameRegistry, &tqTarqo550r1Classes::ClassNameRegistry,
    &tqTarqo600b1Classes::ClassNameRegistry, &tqTarqo600b2Classes::ClassNameRegistry,
    &tqTarqo600r1Classes::ClassNameRegistry, &tqTarqo610r1Classes::ClassNameRegistry,
    &tqTarqo650b1Classes::ClassNameRegistry, &tqBuiltinClassNameRegistry,
    nullptr};

tqVersionRegistry::tqVersionRegistry() : tqVersionRegistry(StaticSteps, StaticClassRegistries) {}

tqReferencedObject* tqVersionRegistry::create()
{
    return new tqVersionRegistry();
}

TQ_SINGLETON_REGISTER(tqVersionRegistry, TQ_SINGLETON_RANK_VERSION_REGISTRY, &tqVersionRegistry::create);

void tqRegisterCompatSingletons()
{
    tqSingletonInitNode::registerNode(&tqVersionRegistry_singletonInitNode);
}
