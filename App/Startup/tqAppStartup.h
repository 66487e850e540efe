#pragma once
// The start of every library the program uses, in one place: the program calls it first thing, and every
// test that starts the libraries as the program does calls it too, so that what the tests run on is what
// the program runs on.
//
// A library's singletons sit in static libraries, and a start-up record that nothing names is dropped by
// the linker together with everything that only it reaches (the version conversion and its release tables
// would go that way). So each library's records are named here: serialization's registries, the version
// registry over the release tables, and the window maps of both renderer back ends. Then the client
// starts the base system, which creates them. Later calls do nothing.

#include "Common/Base/tqBaseTypes.h"

tqBool tqAppStartLibraries();
