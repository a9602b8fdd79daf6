// The platform's system log (standard error here): where the platform
// writes what it would show or hand to the system, one line per call.
#pragma once

void systemLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
