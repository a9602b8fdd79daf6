// The player's own printf-like formatter. It knows ten conversions and
// nothing else: no widths, flags or precisions. An unknown conversion
// appends nothing and takes no argument, so a format the player did not
// write cannot make it read arguments that were never passed.
#include <cstdint>

#include "player/util/ZarvoString.h"

void ZarvoString::format(const char* format, ...) {
    clear();
    va_list arguments;
    va_start(arguments, format);
    appendFormatV(format, arguments);
    va_end(arguments);
}

void ZarvoString::appendFormat(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    appendFormatV(format, arguments);
    va_end(arguments);
}

void ZarvoString::appendFormatV(const char* format, va_list arguments) {
    if (format == nullptr)
        return;
    for (const char* p = format; *p != 0; p++) {
        if (*p != '%') {
            appendChar(*p);
            continue;
        }
        p++;
        switch (*p) {
            case 0:
                return;
            case '%':
                appendChar('%');
                break;
            case 'd':
                appendInt(va_arg(arguments, int32_t), 10);
                break;
            case 'x':
                appendInt(va_arg(arguments, int32_t), 16);
                break;
            case 'p': {
                // The whole address, as the host's pointers are wider than
                // the 32-bit words of "%x".
                uintptr_t address = uintptr_t(va_arg(arguments, void*));
                char digits[2 * sizeof address];
                int count = 0;
                do {
                    digits[count++] = "0123456789abcdef"[address & 0xF];
                    address >>= 4;
                } while (address != 0);
                append("0x");
                while (count > 0)
                    appendChar(digits[--count]);
                break;
            }
            case 'c':
                appendChar(char(va_arg(arguments, int32_t)));
                break;
            case 'b':
                appendChar(va_arg(arguments, int32_t) != 0 ? 't' : 'f');
                break;
            case 's':
                append(va_arg(arguments, const char*));
                break;
            case 'f':
                appendNumber(va_arg(arguments, double));
                break;
            case '2':
                appendIntPadded(va_arg(arguments, int32_t), 2);
                break;
            case '3':
                appendCode3(va_arg(arguments, const char*));
                break;
            default:
                break;
        }
    }
}
