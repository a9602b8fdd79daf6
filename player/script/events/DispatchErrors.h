// What the engine's dispatch helpers do with what an event's construction
// or a listener throws: it is reported as an exception of a dispatch on the
// dispatcher, never raised to the engine code that dispatched.
#pragma once

#include "net/SecurityContext.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerToplevel.h"
#include "player/script/UncaughtErrors.h"
#include "player/script/events/EventDispatcherObject.h"
#include "vm/errors/Exception.h"
#include "vm/exec/TryFrame.h"

namespace PlayerScript {

// Runs `work` in a protected region; what it throws is reported, and the
// result is then false.
template <class Work>
bool reportingErrors(EventDispatcherObject* dispatcher, Work&& work) {
    PlayerAvmCore* core = dispatcher->playerCore();
    return Nerith::tryCatch(
        core, Nerith::TryFrame::kReportUncaught, [&]() -> bool { return work(); },
        [&](Nerith::Exception* exception) {
            reportDispatchException(core, exception, PlayerToplevel::of(dispatcher),
                                    dispatcher->getCreatorSecurityContext());
            return false;
        });
}

}  // namespace PlayerScript
