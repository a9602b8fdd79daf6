// getTextExtent of TextFormat objects: the size a text takes in a record's
// format, measured by a field made for the call.
#pragma once

struct NativeCallInfo;
struct TextFormatData;

// call: (text, width); the result is an Object of the measures.
void measureTextExtent(NativeCallInfo* call, const TextFormatData& record);
