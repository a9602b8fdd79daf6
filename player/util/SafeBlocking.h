// Blocking on a plain pthread mutex or condition from player code: the VM's
// safe-region blocking (vm/threads/SafeRegion.h). A thread that takes part
// in safepoints blocks inside a safe region, so that a safepoint task (a
// collection) may run while it waits; any other thread blocks directly.
#pragma once

#include "vm/threads/SafeRegion.h"

using Nerith::safeCondWait;
using Nerith::safeMutexLock;
