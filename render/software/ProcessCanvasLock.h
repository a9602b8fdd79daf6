// The lock around the canvases' lock bookkeeping (Canvas::lock and unlock)
// for every canvas whose holder may outlive its maker: one for the process.
// Display nodes and bitmap data are finalized by the collector's last sweep,
// after the player, its view and the view's client have gone, and their
// canvases unlock then.
#pragma once

#include "memory/VMPI.h"

// Leaked like every process-wide singleton, so that it is there for the
// last sweep at exit too.
vmpi_spin_lock_t& processCanvasLock();
