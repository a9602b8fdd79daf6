// What the compiled test bodies note for the tests that call them. Only
// plain values: the collector does not scan these variables, so objects
// are noted as words to compare with, never to read through.
#pragma once

#include <cstdint>
#include <string>

namespace PlayerTests::Core {

struct SpinNotes {
    bool firstCaught = false;
    int32_t firstId = 0;
    std::string firstName;
    // The player's clock when the first error was caught.
    int32_t firstCaughtAtMs = 0;
    bool secondCaught = false;
};

struct ContextNotes {
    std::uintptr_t content = 0;
    std::uintptr_t securityContext = 0;
};

extern SpinNotes spinNotes;
extern ContextNotes contextNotes;

}  // namespace PlayerTests::Core
