#include "platform/ios/system/MachineInfo.h"

#include <time.h>
#include <unistd.h>

#include "memory/SystemMalloc.h"

int getProcessorCount() {
    static const int count = [] {
        const long online = sysconf(_SC_NPROCESSORS_ONLN);
        return online < 1 ? 1 : int(online);
    }();
    return count;
}

double getProcessCpuTime() {
    timespec used;
    if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used) != 0)
        return 0;
    const double microseconds = double(used.tv_sec) * 1000000.0 + double(used.tv_nsec / 1000);
    return microseconds * (0.000001 / getProcessorCount());
}

char* fourCharCodeToString(uint32_t code) {
    char* text = static_cast<char*>(TXgc::systemMalloc(5));
    int length = 0;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const char byte = char(code >> shift);
        if (byte == 0)
            break;
        text[length++] = byte;
    }
    text[length] = 0;
    return text;
}
