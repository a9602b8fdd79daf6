// The policy-file log: where a line about a policy file goes (the trace
// output, the "policyfiles.txt" log file, a connected debugger).
#include <string>

#include "diagnostics/PlayerDebugger.h"
#include "platform/ios/player/CTGlobals.h"
#include "player/CorePlayer.h"
#include "player/util/CTFileManager.h"

void CorePlayer::logPolicyMessage(int32_t kind, const std::string& message, bool toFile) {
    if (kind != 0 && kind != 2 && kind != 3)
        return;
    const bool toTrace = kind != 0 && m_globals->config.errorReportingEnable;
    const bool toDebugger = kind != 0 && m_debugger != nullptr && m_debugger->isConnected();
    if ((!toTrace && !toFile && !toDebugger) || message.empty())
        return;
    const std::string line = message + "\n";
    if (toTrace)
        traceLine(line.c_str(), 0);
    if (toFile && m_fileManager != nullptr)
        m_fileManager->writeLogFile("policyfiles.txt", line.c_str(), true);
    if (toDebugger)
        m_debugger->sendTrace(line.c_str());
}
