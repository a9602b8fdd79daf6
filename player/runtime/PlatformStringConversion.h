// Platform strings (the platform layer's UTF-8 texts) as the NUL-terminated
// UTF-16 the player's paths and script strings are made from.
#pragma once

#include <string>

// A new NUL-terminated UTF-16 copy (TXgc::systemMalloc; the caller frees
// it with TXgc::systemFree), or null for a null string or a text that does not convert
// completely (not well-formed UTF-8). A NUL inside the text is copied.
char16_t* cfStringToUTF16(const std::string* text);
