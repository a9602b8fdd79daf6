// The global escape and unescape functions' byte rules.
#pragma once

#include <string>

// Every byte but 0..9, A..Z and a..z becomes "%" and two upper-case
// hexadecimal digits (a space too: "%20").
std::string escapeText(const char* text);
// "%" and two hexadecimal digits become that byte, "+" a space; any other
// byte stays. With `wholeUtf8Sequences` a byte that starts a multi-byte
// UTF-8 sequence is copied together with the rest of its sequence (never
// past the end of the text).
std::string unescapeText(const char* text, bool wholeUtf8Sequences);
