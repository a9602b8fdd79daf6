#include "vm/threads/SafeRegion.h"

#include <errno.h>

#include "memory/VMPI.h"
#include "vm/threads/SafepointCoordinator.h"
#include "vm/threads/ThreadKeys.h"

namespace Nerith {

namespace {

// What a blocking call does inside the region, and what it answers.
struct SafeRegionBlock {
    enum Kind { kLock, kWait, kTimedWait } kind;
    pthread_mutex_t* mutex;
    pthread_cond_t* condition;
    int32_t millis;
    SafepointRecord* record;
    bool timedOut;
};

void blockInSafeRegion(void* stackPointer, void* argument) {
    SafeRegionBlock& block = *static_cast<SafeRegionBlock*>(argument);
    SafepointRecord& record = *block.record;
    record.stackPointer = stackPointer;
    record.atSafepoint.store(1);
    switch (block.kind) {
    case SafeRegionBlock::kLock:
        pthread_mutex_lock(block.mutex);
        break;
    case SafeRegionBlock::kWait:
        pthread_cond_wait(block.condition, block.mutex);
        break;
    case SafeRegionBlock::kTimedWait:
        block.timedOut = vmpiConditionTimedWait(block.condition, block.mutex, block.millis);
        break;
    }
    record.coordinator->leaveSafeRegion(record);
}

// The record a blocking call must park, or null to block directly.
SafepointRecord* recordToPark() {
    SafepointRecord* record = currentSafepointRecord();
    if (record == nullptr || record->atSafepoint.load() != 0)
        return nullptr;
    return record;
}

bool blockParked(SafeRegionBlock block) {
    vmpiCallWithRegistersSpilled(blockInSafeRegion, &block);
    return block.timedOut;
}

}  // namespace

void safeMutexLock(pthread_mutex_t* mutex) {
    if (pthread_mutex_trylock(mutex) == 0)
        return;
    SafepointRecord* record = recordToPark();
    if (record == nullptr)
        pthread_mutex_lock(mutex);
    else
        blockParked({SafeRegionBlock::kLock, mutex, nullptr, 0, record, false});
}

void safeCondWait(pthread_cond_t* condition, pthread_mutex_t* mutex) {
    SafepointRecord* record = recordToPark();
    if (record == nullptr)
        pthread_cond_wait(condition, mutex);
    else
        blockParked({SafeRegionBlock::kWait, mutex, condition, 0, record, false});
}

bool safeCondTimedWait(pthread_cond_t* condition, pthread_mutex_t* mutex, int32_t millis) {
    SafepointRecord* record = recordToPark();
    if (record == nullptr)
        return vmpiConditionTimedWait(condition, mutex, millis);
    return blockParked({SafeRegionBlock::kTimedWait, mutex, condition, millis, record, false});
}

}  // namespace Nerith
