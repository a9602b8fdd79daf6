// The out-of-memory and implementation-limit abort. It is thrown after the
// heap has run the thread's AbortUnwindObjects and is caught only by the
// thread's HeapEntryFrame entry point: no script catch ever intercepts it.
#pragma once

namespace TXgc {

struct HeapAbort {};

}  // namespace TXgc
