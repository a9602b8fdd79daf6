#include "net/SecurityContext.h"

#include "memory/GCBase.h"

SecurityContext* SecurityContext::createApplicationContext(TXgc::GC* gc) {
    return new (gc, TXgc::gcFlagFinalize) SecurityContext(kApplication);
}
