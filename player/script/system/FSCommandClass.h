// FSCommandClass: the class object of the internal class FSCommand behind
// the global function fscommand. Its native queues an "FSCommand:" request
// that the player hands to the platform, never to the network.
#pragma once

#include <cstdint>

#include "vm/objects/ClassClosure.h"

namespace Nerith {
class String;
}  // namespace Nerith

namespace PlayerScript {

class FSCommandClass final : public Nerith::ClassClosure {
public:
    explicit FSCommandClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);

    // Whether the command is one of the host's own ("allowscale", "exec",
    // "quit", "fullscreen", "trapAllKeys"; case counts), which needs no
    // script access to the host.
    static bool isHostCommand(const char* command);

    // ---- Natives ----
    // TypeError 2007 for a null command; SecurityError 2149 for another
    // command when the caller may not script the host; then the request
    // "FSCommand:<command>" with args as its window (none for null).
    void _fscommand(Nerith::String* command, Nerith::String* args);
};

}  // namespace PlayerScript
