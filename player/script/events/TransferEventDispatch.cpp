// The engine's transfer events: progress counts, and the HTTP response
// status that script code parses (HttpStatusDispatchBodies.cpp).
#include "PlayerLibraryConstants.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/events/DispatchErrors.h"
#include "player/script/events/DispatchValues.h"
#include "player/script/events/EngineEventDispatch.h"
#include "player/script/events/EventDispatcherObject.h"
#include "vm/abc/PoolNameTable.h"
#include "vm/abc/PoolObject.h"
#include "vm/core/Toplevel.h"

namespace PlayerScript {

bool dispatchProgressEvent(EventDispatcherObject* dispatcher, Nerith::String* type, bool bubbles,
                           bool cancelable, uint64_t bytes, uint64_t bytesTotal) {
    const bool output = type != nullptr && type->equalsLatin1("outputProgress");
    PlayerAvmCore* core = dispatcher->playerCore();
    return dispatchEventOfClass(
        dispatcher,
        output ? PlayerLibraryAbc::OutputProgressEvent::kClassId : PlayerLibraryAbc::ProgressEvent::kClassId,
        type, bubbles, cancelable,
        {core->doubleToValue(double(bytes)), core->doubleToValue(double(bytesTotal))});
}

void dispatchHttpResponseStatus(EventDispatcherObject* dispatcher, uint32_t status, bool redirected,
                                Nerith::String* responseUrl, Nerith::String* headers) {
    if (!dispatcher->canDispatch())
        return;
    PlayerAvmCore* core = dispatcher->playerCore();
    Nerith::PoolObject* pool = core->playerLibraryPool();
    Nerith::PoolNameTable* names = pool->nameTable() != nullptr ? pool->nameTable() : pool->buildNameTable();
    const Nerith::Multiname* method =
        &names->at(PlayerLibraryAbc::EventDispatcher::Instance::Name::dispatchHttpStatusEvent);
    reportingErrors(dispatcher, [&] {
        Nerith::TaggedValue argv[] = {dispatcher->toValue(), core->uintToValue(status),
                                      Nerith::booleanValue(redirected), valueOf(responseUrl),
                                      valueOf(headers)};
        dispatcher->toplevel()->callPropertyWithBinding(dispatcher->toValue(), method, 4, argv,
                                                        dispatcher->dispatchTable());
        return false;
    });
}

}  // namespace PlayerScript
