// Start-up from the application descriptor: the root content's URL and
// version check, the start-up window, the root SWF loaded from the bundle
// into the player's root content through a URL stream loader, the first
// events of the application once that content is ready (the stage's resize,
// the window's activation, the application's status and its first invoke),
// and the end of the application when its window closes.
#pragma once

class CTAppDescriptor;
class QORRuntime;

namespace descriptorstartup {

// Starts the descriptor's root content on the started runtime. A root SWF
// newer than the descriptor's maximum raises script error 3311 on the
// toplevel, which ends the start-up. Content comes from the bundle only: a
// content path outside it, or a root SWF that cannot be read or is not a
// whole SWF, ends the start-up with a report (StartupFailure.h) and false.
// Once the root SWF's load completes (during the call: the root's request
// is synchronous), the start-up events are dispatched.
bool startFromDescriptor(QORRuntime& runtime, CTAppDescriptor& descriptor);

// The start-up events, sent once the root content is ready. A script
// exception drops the rest of them.
void dispatchStartupInvoke(QORRuntime& runtime, CTAppDescriptor& descriptor);

// The toplevel's window-closed hook: the start-up window is forgotten and,
// with no window left open, a cancelable "exiting" goes to the application
// object (when it exits by itself): prevented, the exit is cancelled, else
// the application exits with code 0. Inside the player's entry.
void onWindowClosed(QORRuntime& runtime);

}  // namespace descriptorstartup
