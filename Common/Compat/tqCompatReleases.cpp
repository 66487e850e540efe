/*
 * Supplies the version registry with its data and makes it available as a singleton. Two
 * null-terminated tables, one of update steps and one of class name registries, feed the default
 * constructor, which passes them on to the constructor that takes tables. The singleton
 * registration is given the address of create, which builds a registry over these tables.
 * tqRegisterCompatSingletons registers the start-up node explicitly and has to run before the
 * singletons are initialised.
 */
#include "Common/Compat/tqCompatSingletons.h"

#include "Common/Compat/tqTarqoAllClasses.h"
#include "Common/Compat/updates/tqCompatSteps.h"
#include "Common/Serialize/Classes/tqBuiltinClasses.h"
#include "Common/Serialize/Version/tqVersionRegistry.h"

// The releases this program knows and the update steps between them, one source unit per step in
// Common/Compat/updates. A release whose class list holds no classes yet has an empty registry.

const tqVersionRegistry::VersionStep* const tqVersionRegistry::StaticSteps[] = {
    &tqCompat_tq300_tq310::Step,     &tqCompat_tq310_tq320::Step,
    &tqCompat_tq320_tq330a2::Step,   &tqCompat_tq330a2_tq330b1::Step,
    &tqCompat_tq330b1_tq330b2::Step, &tqCompat_tq330b2_tq330r1::Step,
    &tqCompat_tq330r1_tq400b1::Step, &tqCompat_tq400b1_tq400b2::Step,
    &tqCompat_tq400b2_tq400r1::Step, &tqCompat_tq400r1_tq402r1::Step,
    &tqCompat_tq402r1_tq403r1::Step, &tqCompat_tq403r1_tq410b1::Step,
    &tqCompat_tq410b1_tq410r1::Step, &tqCompat_tq410r1_tq450b1::Step,
    &tqCompat_tq450b1_tq450r1::Step, &tqCompat_tq450r1_tq451r1::Step,
    &tqCompat_tq451r1_tq452r1::Step, &tqCompat_tq452r1_tq460b1::Step,
    &tqCompat_tq460b1_tq460b2::Step, &tqCompat_tq460b2_tq460r1::Step,
    &tqCompat_tq460r1_tq461r1::Step, &tqCompat_tq461r1_tq500b1::Step,
    &tqCompat_tq500b1_tq500r1::Step, &tqCompat_tq500r1_tq510r1::Step,
    &tqCompat_tq510r1_tq550b1::Step, &tqCompat_tq550b1_tq550b2::Step,
    &tqCompat_tq550b2_tq550r1::Step, &tqCompat_tq550r1_tq600b1::Step,
    &tqCompat_tq600b1_tq600b2::Step, &tqCompat_tq600b2_tq600r1::Step,
    &tqCompat_tq600r1_tq610r1::Step, &tqCompat_tq610r1_tq650b1::Step,
    &tqCompat_tq650b1_tq650r1::Step, nullptr};

// Keeps the order of the steps above: entry i belongs to the release that step i starts from, so
// entry 0 is tq300 and entry 32 is tq650b1, the source of the last step. The built-in registry
// follows in the place of that step's target, tq650r1. To keep this pairing, add a release's step
// and registry at matching positions, before the closing nullptr.
tqClassNameRegistry* const tqVersionRegistry::StaticClassRegistries[] = {
    &tqTarqo300Classes::ClassNameRegistry,
    &tqTarqo310Classes::ClassNameRegistry,
    &tqTarqo320Classes::ClassNameRegistry,
    &tqTarqo330a2Classes::ClassNameRegistry,
    &tqTarqo330b1Classes::ClassNameRegistry,
    &tqTarqo330b2Classes::ClassNameRegistry,
    &tqTarqo330r1Classes::ClassNameRegistry,
    &tqTarqo400b1Classes::ClassNameRegistry,
    &tqTarqo400b2Classes::ClassNameRegistry,
    &tqTarqo400r1Classes::ClassNameRegistry,
    &tqTarqo402r1Classes::ClassNameRegistry,
    &tqTarqo403r1Classes::ClassNameRegistry,
    &tqTarqo410b1Classes::ClassNameRegistry,
    &tqTarqo410r1Classes::ClassNameRegistry,
    &tqTarqo450b1Classes::ClassNameRegistry,
    &tqTarqo450r1Classes::ClassNameRegistry,
    &tqTarqo451r1Classes::ClassNameRegistry,
    &tqTarqo452r1Classes::ClassNameRegistry,
    &tqTarqo460b1Classes::ClassNameRegistry,
    &tqTarqo460b2Classes::ClassNameRegistry,
    &tqTarqo460r1Classes::ClassNameRegistry,
    &tqTarqo461r1Classes::ClassNameRegistry,
    &tqTarqo500b1Classes::ClassNameRegistry,
    &tqTarqo500r1Classes::ClassNameRegistry,
    &tqTarqo510r1Classes::ClassNameRegistry,
    &tqTarqo550b1Classes::ClassNameRegistry,
    &tqTarqo550b2Classes::ClassNameRegistry,
    &tqTarqo550r1Classes::ClassNameRegistry,
    &tqTarqo600b1Classes::ClassNameRegistry,
    &tqTarqo600b2Classes::ClassNameRegistry,
    &tqTarqo600r1Classes::ClassNameRegistry,
    &tqTarqo610r1Classes::ClassNameRegistry,
    &tqTarqo650b1Classes::ClassNameRegistry,
    &tqBuiltinClassNameRegistry,
    nullptr};

tqVersionRegistry::tqVersionRegistry() : tqVersionRegistry(StaticSteps, StaticClassRegistries) {}

tqReferencedObject* tqVersionRegistry::create()
{
    // Each call makes a new registry; nothing here keeps or reuses an earlier one.
    return new tqVersionRegistry();
}

TQ_SINGLETON_REGISTER(tqVersionRegistry, TQ_SINGLETON_RANK_VERSION_REGISTRY, &tqVersionRegistry::create);

// A call from outside refers to a symbol of this source unit, which makes the linker take the unit
// from a static library together with the node named here. The node's name contains the class
// name, so renaming the class means changing this line too.
void tqRegisterCompatSingletons()
{
    tqSingletonInitNode::registerNode(&tqVersionRegistry_singletonInitNode);
}
