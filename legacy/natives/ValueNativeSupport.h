// What the value dispatchers share beyond the conventions of every
// dispatcher (NativeConventions.h): text results and text arguments.
#pragma once

#include <cstdint>

struct NativeCallInfo;

// The text as a string value for the content's SWF version.
void setResultText(NativeCallInfo* call, const char* text);
// The argument's 8-bit text (systemMalloc, free it), or null when it is
// missing or does not convert.
char* argumentText(NativeCallInfo* call, int32_t index);
