#include "settings/PlayerLog.h"

#include <pthread.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <string>

namespace {

constexpr const char* kLogFileNames[] = {"playerstats.txt", "extvideo.txt", "lifeevents.txt"};
constexpr int kLogCount = int(sizeof kLogFileNames / sizeof kLogFileNames[0]);

std::atomic<uint32_t> g_mask{0};
// Guards the folder and keeps the lines of concurrent writers whole.
pthread_mutex_t g_lock = PTHREAD_MUTEX_INITIALIZER;
std::string g_folder;

}  // namespace

void playerLog(int index, const char* format, ...) {
    if (index < 0 || index >= kLogCount || (g_mask.load() & (1u << index)) == 0)
        return;
    pthread_mutex_lock(&g_lock);
    if (!g_folder.empty()) {
        const std::string path = g_folder + "/" + kLogFileNames[index];
        if (FILE* file = std::fopen(path.c_str(), "a")) {
            va_list arguments;
            va_start(arguments, format);
            std::vfprintf(file, format, arguments);
            va_end(arguments);
            std::fclose(file);
        }
    }
    pthread_mutex_unlock(&g_lock);
}

void setPlayerLogMask(uint32_t mask) {
    g_mask.store(mask);
}

uint32_t playerLogMask() {
    return g_mask.load();
}

void setPlayerLogFolder(const char* folder) {
    pthread_mutex_lock(&g_lock);
    g_folder = folder != nullptr ? folder : "";
    pthread_mutex_unlock(&g_lock);
}
