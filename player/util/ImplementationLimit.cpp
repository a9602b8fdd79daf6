#include "player/util/ImplementationLimit.h"

#include "memory/GCHeap.h"

void abortImplementationLimit() {
    TXgc::GCHeap::instance()->abortObjectTooLarge();
}
