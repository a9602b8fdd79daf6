// ScriptThrow: the C++ exception that carries a script throw from the throw
// point to the innermost protected region (TryFrame.h).
//
// It is empty on purpose. The thrown script value lives in an Exception
// record that the core keeps as its pending exception, where the collector
// sees it; a C++ exception object lives in memory the collector never scans.
//
// Only protected regions catch it (tryCatch), and they catch nothing else:
// the collector's out-of-memory abort (TXgc::HeapAbort) is a different type
// and passes through every script catch.
#pragma once

namespace Nerith {

struct ScriptThrow {};

}  // namespace Nerith
