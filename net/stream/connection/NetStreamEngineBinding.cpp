#include "net/stream/connection/NetStreamEngineBinding.h"

#include "legacy/ScriptObject.h"
#include "net/stream/NetStreamEngine.h"

void bindNetStreamEngine(ScriptObject* legacy, NetStreamEngine* engine) {
    legacy->setNativeData(engine);
    legacy->setNativeDataDestructor(&destroyNetStreamEngine);
    legacy->setKind(kObjectKindNetStream);
}

void destroyNetStreamEngine(ScriptObject* legacy, void* nativeData) {
    if (nativeData == nullptr)
        return;
    delete static_cast<NetStreamEngine*>(nativeData);
    legacy->setKind(0);
    legacy->setNativeData(nullptr);
    legacy->setNativeDataDestructor(nullptr);
}
