#include "player/legacy/DeferredCall.h"

DeferredCall::Arguments::Arguments(TXgc::GC* gc, RCScriptAtom* values, int32_t count)
    : GCRoot(gc, values, sizeof(RCScriptAtom) * size_t(count)), values(values) {}

DeferredCall::Arguments::~Arguments() { delete[] values; }

DeferredCall::DeferredCall(TXgc::GC* gc, int32_t argc)
    : GCRoot(gc),
      m_argc(argc),
      m_arguments(new Arguments(gc, new RCScriptAtom[size_t(argc > 0 ? argc : 1)], argc > 0 ? argc : 1)) {}

DeferredCall::~DeferredCall() = default;
