#include "legacy/LegacyHost.h"

#include "memory/GCBase.h"

LegacyHost* hostOf(const void* record) {
    return static_cast<LegacyHost*>(TXgc::GCBase::of(record)->embedder());
}
