// The player's diagnostic log files. Each log is one file in the logs folder
// and is written only while its bit is set in the log mask (the
// "EnableFileLogging" setting); every log is off until the mask says
// otherwise, and nothing is written before a folder is chosen.
#pragma once

#include <cstdint>

enum PlayerLogIndex : int {
    kPlayerStatisticsLog = 0,  // "playerstats.txt"
    kExternalVideoLog = 1,     // "extvideo.txt"
    kLifeEventsLog = 2,        // "lifeevents.txt": threads and the player's life events
};

// Appends one formatted line to log `index` when that log is enabled. Safe
// from any thread.
void playerLog(int index, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Bit n enables log n.
void setPlayerLogMask(uint32_t mask);
uint32_t playerLogMask();
// The folder the log files are written to (copied); null stops all writing.
void setPlayerLogFolder(const char* folder);
