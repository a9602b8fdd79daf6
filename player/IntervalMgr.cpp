#include "player/IntervalMgr.h"

// The table and its records come with the timers; until a timer can be
// added, both passes find nothing to fire.
void IntervalMgr::runTimers() {}

void IntervalMgr::runFastTimers() {}
