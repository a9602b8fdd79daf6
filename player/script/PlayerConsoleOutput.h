// PlayerConsoleOutput: the VM core's console stream of a player. Script
// console text (trace output, uncaught errors) arrives in pieces; each
// complete line goes to the player's trace output (and to a connected
// debugger as a trace line), and text after the last newline waits for the
// next one.
#pragma once

#include <cstddef>
#include <string>

#include "vm/strings/TextWriter.h"

class CorePlayer;

namespace PlayerScript {

class PlayerConsoleOutput final : public Nerith::TextOutput {
public:
    explicit PlayerConsoleOutput(CorePlayer* player) : m_player(player) {}

    void writeCString(const char* text) override;
    void writeBytes(const char* bytes, size_t length) override;

    // The text after the last newline, not passed on yet.
    const std::string& pendingText() const { return m_line; }

private:
    CorePlayer* const m_player;
    std::string m_line;
};

}  // namespace PlayerScript
