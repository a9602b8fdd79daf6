#include "vm/threads/ThreadKeys.h"

#include <cstdio>
#include <cstdlib>

#include "memory/VMPI.h"

namespace Nerith {

namespace {

vmpi_thread_key_t makeThreadKey() {
    vmpi_thread_key_t key;
    if (!vmpiCreateThreadKey(&key)) {
        std::fputs("tilerunner: the VM's thread-local keys cannot be created\n", stderr);
        std::abort();
    }
    return key;
}

vmpi_thread_key_t safepointRecordKey() {
    static const vmpi_thread_key_t key = makeThreadKey();
    return key;
}

vmpi_thread_key_t namedVmThreadKey() {
    static const vmpi_thread_key_t key = makeThreadKey();
    return key;
}

}  // namespace

SafepointRecord* currentSafepointRecord() {
    return static_cast<SafepointRecord*>(vmpiGetThreadLocal(safepointRecordKey()));
}

void setCurrentSafepointRecord(SafepointRecord* record) {
    vmpiSetThreadLocal(safepointRecordKey(), record);
}

NamedVmThread* currentNamedVmThread() {
    return static_cast<NamedVmThread*>(vmpiGetThreadLocal(namedVmThreadKey()));
}

void setCurrentNamedVmThread(NamedVmThread* thread) {
    vmpiSetThreadLocal(namedVmThreadKey(), thread);
}

}  // namespace Nerith
