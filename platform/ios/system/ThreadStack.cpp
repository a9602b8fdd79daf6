#include "platform/ios/system/ThreadStack.h"

#include <pthread.h>

ThreadStackBounds currentThreadStack() {
    ThreadStackBounds bounds;
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) != 0)
        return bounds;
    void* lowest = nullptr;
    size_t size = 0;
    if (pthread_attr_getstack(&attributes, &lowest, &size) == 0) {
        bounds.lowest = reinterpret_cast<uintptr_t>(lowest);
        bounds.size = size;
    }
    pthread_attr_destroy(&attributes);
    return bounds;
}
