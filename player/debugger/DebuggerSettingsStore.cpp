// The debugger connection settings in the player's settings store.
#include "player/CorePlayer.h"
#include "player/debugger/DebuggerSettings.h"
#include "settings/SettingsManager.h"

int32_t CorePlayer::readDebuggerSettings(DebuggerSettings& settings) {
    SettingsAccessScope access(*this);
    // A player torn down without its store reads the store's defaults.
    SettingsManager defaults;
    const SettingsManager& store = m_settingsManager != nullptr ? *m_settingsManager : defaults;
    settings.debuggerLocalhost = store.getBool("debuggerLocalhost");
    settings.debuggerMachine = store.getString("debuggerMachine");
    settings.debuggerDontShow = store.getBool("debuggerDontShow");
    settings.debuggerListenForConnection = store.getBool("debuggerListenForConnection");
    settings.debuggerPort = store.getInt("debuggerPort");
    return settings.debuggerPort;
}

void CorePlayer::writeDebuggerSettings(const DebuggerSettings& settings) {
    if (m_settingsManager == nullptr)
        return;
    SettingsAccessScope access(*this);
    m_settingsManager->setBool("debuggerLocalhost", settings.debuggerLocalhost);
    m_settingsManager->setString("debuggerMachine", settings.debuggerMachine);
    m_settingsManager->setBool("debuggerDontShow", settings.debuggerDontShow);
    m_settingsManager->setBool("debuggerListenForConnection", settings.debuggerListenForConnection);
    m_settingsManager->setInt("debuggerPort", settings.debuggerPort);
}
