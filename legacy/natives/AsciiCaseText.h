// String case of the legacy string-case native: ASCII letters only.
#pragma once

// Changes a..z to upper case (or A..Z to lower case) in place. With `utf8`
// a byte that starts a multi-byte UTF-8 sequence is skipped together with
// the rest of its sequence, so no byte of another character changes. (The
// system code page of legacy content, Mac Roman, has no double-byte
// characters to keep together.)
void changeAsciiCase(char* text, bool upper, bool utf8);
