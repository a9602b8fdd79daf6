// Machine values: processors and the process's processor time.
#pragma once

#include <cstdint>

// Processors online, at least 1; asked once and kept.
int getProcessorCount();
// The processor time of the whole process in seconds, divided by the number
// of processors.
double getProcessCpuTime();
// A new text (from TXgc::systemMalloc) of the code's four bytes, most
// significant first, ending at the first zero byte.
char* fourCharCodeToString(uint32_t code);
