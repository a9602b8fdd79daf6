#include "extensions/process/DataInputBuffer.h"

void DataInputBuffer::read(void* destination, uint32_t n) {
    // Only this thread takes bytes: a refused take means too few, unless
    // more arrived since, and then the second take succeeds.
    while (!take(destination, n))
        checkAvailable(n);
}
