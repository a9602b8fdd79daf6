#include "platform/ios/player/SystemLog.h"

#include <cstdarg>
#include <cstdio>

void systemLog(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(stderr, format, arguments);
    va_end(arguments);
    std::fputc('\n', stderr);
}
