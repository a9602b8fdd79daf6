// MutexClass, ConditionClass and their instances: the lock and the
// condition variable of the concurrency classes.
//
// Only the main worker exists in this system, so the platform supports
// neither: both isSupported getters answer false, and constructing either
// class ends with its error (Mutex 1520, Condition 1519). No instance ever
// finishes construction, so the other natives can only meet an object
// without state; they raise the same error.
#pragma once

#include <cstdint>

#include "vm/objects/ClassClosure.h"
#include "vm/objects/ScriptInstance.h"

namespace Nerith {

class MutexClass final : public ClassClosure {
public:
    explicit MutexClass(DispatchTable* classTable);
    static ClassClosure* createClassClosure(DispatchTable* classTable);

    // ---- Natives ----
    bool get_isSupported();
};

class MutexObject final : public ScriptInstance {
public:
    using ScriptInstance::ScriptInstance;

    // ---- Natives ----
    void lock();
    bool tryLock();
    void unlock();
    void ctor();
};

class ConditionClass final : public ClassClosure {
public:
    explicit ConditionClass(DispatchTable* classTable);
    static ClassClosure* createClassClosure(DispatchTable* classTable);

    // ---- Natives ----
    bool get_isSupported();
};

class ConditionObject final : public ScriptInstance {
public:
    using ScriptInstance::ScriptInstance;

    // ---- Natives ----
    ScriptInstance* get_mutex();
    bool wait(double timeout);
    void notify();
    void notifyAll();
    void ctor(ScriptInstance* mutex);
};

}  // namespace Nerith
