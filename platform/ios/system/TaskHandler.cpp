#include "platform/ios/system/TaskHandler.h"

#include <forward_list>
#include <mutex>

namespace {

struct TaskHandlerList {
    std::mutex lock;
    std::forward_list<const NativeExtensionTaskHandler*> handlers;
};

TaskHandlerList& taskHandlerList() {
    static TaskHandlerList list;
    return list;
}

}  // namespace

const NativeExtensionTaskHandler* findTaskHandler(const char* launchPath) {
    TaskHandlerList& list = taskHandlerList();
    std::lock_guard<std::mutex> hold(list.lock);
    for (const NativeExtensionTaskHandler* handler : list.handlers)
        if (handler->accepts(handler, launchPath) != 0)
            return handler;
    return nullptr;
}

bool findTaskHandlerForFile(const char* canonicalPath) {
    return findTaskHandler(canonicalPath) != nullptr;
}

void registerTaskHandler(const NativeExtensionTaskHandler* handler) {
    TaskHandlerList& list = taskHandlerList();
    std::lock_guard<std::mutex> hold(list.lock);
    list.handlers.push_front(handler);
}

void unregisterTaskHandler(const NativeExtensionTaskHandler* handler) {
    TaskHandlerList& list = taskHandlerList();
    std::lock_guard<std::mutex> hold(list.lock);
    list.handlers.remove(handler);
}
