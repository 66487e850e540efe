#pragma once
// The built-in class-name registry of the current release: a static registry over the built-in
// classes (tqDefaultBuiltinTypeRegistry::builtinClasses), constructed ready with class version -1. It
// is the last of the version registry's static registries.

#include "Common/Serialize/Util/tqStaticClassNameRegistry.h"

extern tqStaticClassNameRegistry tqBuiltinClassNameRegistry;
