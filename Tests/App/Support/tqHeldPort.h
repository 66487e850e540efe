#pragma once
// A port of the test's own on 127.0.0.1 on which nothing listens, for settings that name a server the
// program must never reach: bound and held for the test's life, so no other program takes it. The
// session's refused port is that port.

#include "App/Support/tqGuiSession.h"

using tqHeldPort = tqRefusedPort;
