// SettingsManager: the player's settings (microphone gain, default camera,
// storage limits and the administrator's overrides). The player makes one
// and deletes it at its stop; the settings store and its reads and writes
// come with the settings subsystem, so for now it is an empty record.
#pragma once

class SettingsManager {};
