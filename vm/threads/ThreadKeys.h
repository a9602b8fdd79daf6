// The thread-local keys of the VM's thread machinery: the calling thread's
// current safepoint record and the named VM thread it runs on. Each key is
// made once, on first use, and kept for the life of the process (threads
// may still read it while the process exits).
#pragma once

namespace Nerith {

struct SafepointRecord;
class NamedVmThread;

// None until the thread enters a safepoint coordinator.
SafepointRecord* currentSafepointRecord();
void setCurrentSafepointRecord(SafepointRecord* record);

// None on threads that are not named VM threads.
NamedVmThread* currentNamedVmThread();
void setCurrentNamedVmThread(NamedVmThread* thread);

}  // namespace Nerith
