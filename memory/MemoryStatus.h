// Memory status of the page heap and the listeners that hear its changes.
#pragma once

namespace TXgc {

enum MemoryStatus {
    memoryStatusFreeRequest = 0,  // never a heap status: the request to free memory
    memoryStatusNormal = 1,
    memoryStatusSoftLimit = 2,
    memoryStatusAbort = 3,
};

class MemoryStatusListener {
public:
    virtual ~MemoryStatusListener() = default;
    // (memoryStatusFreeRequest, memoryStatusFreeRequest) asks the listener to
    // free what memory it can; any other pair is a status transition.
    virtual void memoryStatusChange(MemoryStatus oldStatus, MemoryStatus newStatus) = 0;
};

}  // namespace TXgc
