#include "text/engine/TextEngineLock.h"

#include <pthread.h>

#include "platform/ios/system/PlatformCriticalSection.h"
#include "text/engine/FontEngineContext.h"

namespace {

struct TextEngineLockState {
    PlatformCriticalSection section;
    pthread_cond_t condition = PTHREAD_COND_INITIALIZER;
    bool busy = false;
    int waiters = 0;
};

// One per process, never destroyed (a guard may run during exit).
TextEngineLockState& lockState() {
    static TextEngineLockState* state = new TextEngineLockState();
    return *state;
}

}  // namespace

TextEngineLock::TextEngineLock() {
    TextEngineLockState& state = lockState();
    CriticalSectionHolder hold(&state.section);
    state.waiters++;
    while (state.busy)
        pthread_cond_wait(&state.condition, state.section.nativeMutex());
    state.waiters--;
    state.busy = true;
    held = true;
}

TextEngineLock::TextEngineLock(TryForm) {
    TextEngineLockState& state = lockState();
    CriticalSectionHolder hold(&state.section);
    if (state.busy)
        return;
    state.busy = true;
    held = true;
}

TextEngineLock::~TextEngineLock() {
    if (!held)
        return;
    TextEngineLockState& state = lockState();
    CriticalSectionHolder hold(&state.section);
    state.busy = false;
    pthread_cond_signal(&state.condition);
    held = false;
}

int TextEngineLock::waiters() {
    TextEngineLockState& state = lockState();
    CriticalSectionHolder hold(&state.section);
    return state.waiters;
}

bool TextEngineLock::busy() {
    TextEngineLockState& state = lockState();
    CriticalSectionHolder hold(&state.section);
    return state.busy;
}

void purgeTextEngineCaches(FontEngineContext* context, void*, int skip) {
    if (skip != 0)
        return;
    TextEngineLock lock(TextEngineLock::kTry);
    if (lock.held)
        context->releaseCachedTables();
}
