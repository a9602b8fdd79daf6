#include "player/script/PlayerConsoleOutput.h"

#include <cstring>

#include "diagnostics/PlayerDebugger.h"
#include "player/CorePlayer.h"

namespace PlayerScript {

void PlayerConsoleOutput::writeCString(const char* text) {
    writeBytes(text, std::strlen(text));
}

void PlayerConsoleOutput::writeBytes(const char* bytes, size_t length) {
    for (size_t i = 0; i < length; i++) {
        if (bytes[i] != '\n') {
            m_line.push_back(bytes[i]);
            continue;
        }
        m_player->traceLine(m_line.c_str(), 0);
        // A connected debugger sees the console as trace lines.
        if (PlayerDebugger* debugger = m_player->debugger())
            debugger->sendTrace(m_line.c_str());
        m_line.clear();
    }
}

}  // namespace PlayerScript
