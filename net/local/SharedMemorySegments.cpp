#include "net/local/SharedMemorySegments.h"

#include <fcntl.h>
#include <unistd.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace LocalSegments {

namespace {

struct Segment {
    int32_t id;
    int32_t key;
    int32_t attachedCount = 0;
    std::unique_ptr<uint8_t[]> bytes;
};

struct SharedSemaphore {
    sem_t* handle;
    int32_t opens;
};

// The tables are used from the main thread; the lock keeps a stray call
// from another thread from corrupting them.
struct Tables {
    std::mutex lock;
    std::map<int32_t, std::unique_ptr<Segment>> byId;
    std::map<int32_t, Segment*> byKey;
    std::map<const uint8_t*, Segment*> byAddress;
    int32_t nextId = 1;
    std::map<std::string, SharedSemaphore> semaphores;
};

Tables& tables() {
    static Tables* instance = new Tables;
    return *instance;
}

Segment* findLocked(Tables& t, int32_t id) {
    auto found = t.byId.find(id);
    return found == t.byId.end() ? nullptr : found->second.get();
}

int32_t removeLocked(Tables& t, int32_t id) {
    auto found = t.byId.find(id);
    if (found == t.byId.end())
        return -1;
    Segment* segment = found->second.get();
    t.byKey.erase(segment->key);
    t.byAddress.erase(segment->bytes.get());
    t.byId.erase(found);
    return 0;
}

}  // namespace

int32_t get(int32_t key, int32_t size) {
    Tables& t = tables();
    std::lock_guard<std::mutex> hold(t.lock);
    auto found = t.byKey.find(key);
    if (found != t.byKey.end())
        return found->second->id;
    auto segment = std::make_unique<Segment>();
    segment->id = t.nextId++;
    segment->key = key;
    segment->bytes.reset(new uint8_t[size_t(size)]);
    Segment* made = segment.get();
    t.byKey[key] = made;
    t.byAddress[made->bytes.get()] = made;
    t.byId[made->id] = std::move(segment);
    return made->id;
}

int32_t attachCount(int32_t id) {
    Tables& t = tables();
    std::lock_guard<std::mutex> hold(t.lock);
    Segment* segment = findLocked(t, id);
    return segment != nullptr ? segment->attachedCount : -1;
}

int32_t remove(int32_t id) {
    Tables& t = tables();
    std::lock_guard<std::mutex> hold(t.lock);
    return removeLocked(t, id);
}

uint8_t* attach(int32_t id) {
    Tables& t = tables();
    std::lock_guard<std::mutex> hold(t.lock);
    Segment* segment = findLocked(t, id);
    if (segment == nullptr)
        return nullptr;
    segment->attachedCount++;
    return segment->bytes.get();
}

int32_t detach(const uint8_t* address) {
    Tables& t = tables();
    std::lock_guard<std::mutex> hold(t.lock);
    auto found = t.byAddress.find(address);
    if (found == t.byAddress.end())
        return -1;
    found->second->attachedCount--;
    return 0;
}

int32_t open(int32_t key, int32_t size, bool& existed) {
    const int32_t id = get(key, size);
    existed = attachCount(id) != 0;
    return id;
}

void release(int32_t& id) {
    Tables& t = tables();
    std::lock_guard<std::mutex> hold(t.lock);
    Segment* segment = findLocked(t, id);
    if (segment != nullptr && segment->attachedCount == 0) {
        removeLocked(t, id);
        id = 0;
    }
}

sem_t* openSharedSemaphore(const char* name, unsigned mode) {
    Tables& t = tables();
    std::lock_guard<std::mutex> hold(t.lock);
    auto found = t.semaphores.find(name);
    if (found != t.semaphores.end()) {
        found->second.opens++;
        return found->second.handle;
    }
    // The process id keeps processes (parallel tests among them) apart; the
    // name goes at once, so the handle is the only way to the semaphore.
    const std::string systemName = "/" + std::string(name) + "." + std::to_string(getpid());
    sem_t* handle = sem_open(systemName.c_str(), O_CREAT, mode, 1u);
    if (handle == SEM_FAILED)
        return nullptr;
    sem_unlink(systemName.c_str());
    t.semaphores[name] = {handle, 1};
    return handle;
}

void closeSharedSemaphore(sem_t* semaphore) {
    Tables& t = tables();
    std::lock_guard<std::mutex> hold(t.lock);
    for (auto it = t.semaphores.begin(); it != t.semaphores.end(); ++it) {
        if (it->second.handle != semaphore)
            continue;
        if (--it->second.opens == 0) {
            sem_close(semaphore);
            t.semaphores.erase(it);
        }
        return;
    }
}

}  // namespace LocalSegments
