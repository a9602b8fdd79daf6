// Script trace lines: the platform's trace log when the configuration asks
// for it, and the connected debugger.
#include <string>

#include "diagnostics/PlayerDebugger.h"
#include "platform/ios/player/CTGlobals.h"
#include "player/CorePlayer.h"

void CorePlayer::trace(const char* message) {
    const ConfigSettings& config = m_globals->config;
    if (config.errorReportingEnable || config.traceOutputFileEnable)
        traceLine((std::string(message) + "\n").c_str(), 0);
    if (m_debugger != nullptr)
        m_debugger->sendTrace(message);
}
