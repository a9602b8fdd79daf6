// The seven text forms of a date, each built from a template in which "%3"
// writes three letters of a name, "%2" a number in two digits, "%d" a number
// in decimal and "%c" one character.
#include <cmath>
#include <cstdlib>

#include "vm/library/dates/DateCalendar.h"
#include "vm/library/dates/DateValue.h"

namespace Nerith {

using namespace datecalendar;

namespace {

constexpr const char* kMonthNames = "JanFebMarAprMayJunJulAugSepOctNovDec";
constexpr const char* kDayNames = "SunMonTueWedThuFriSat";

constexpr const char* kTemplates[] = {
    "%3 %3 %d %2:%2:%2 GMT%c%2%2 %d",  // toString
    "%3 %3 %d %d",                     // toDateString
    "%2:%2:%2 GMT%c%2%2",              // toTimeString
    "%3 %3 %d %d %2:%2:%2 %cM",        // toLocaleString
    "%3 %3 %d %d",                     // toLocaleDateString
    "%2:%2:%2 %cM",                    // toLocaleTimeString
    "%3 %3 %d %2:%2:%2 %d UTC",        // toUTCString
};

// One operand of a template: a number, or a name or character as text.
struct Operand {
    double number;
    const char* text;
};

class FormWriter {
public:
    explicit FormWriter(char16_t* buffer) : m_buffer(buffer) {}

    void write(const char* pattern, const Operand* operands) {
        for (const char* p = pattern; *p != 0; ++p) {
            if (*p != '%') {
                put(*p);
                continue;
            }
            const Operand& operand = *operands++;
            switch (*++p) {
                case '3':
                    put(operand.text[0]);
                    put(operand.text[1]);
                    put(operand.text[2]);
                    break;
                case '2': {
                    const int64_t value = int64_t(operand.number);
                    put(char('0' + (value / 10) % 10));
                    put(char('0' + value % 10));
                    break;
                }
                case 'd':
                    putDecimal(int64_t(operand.number));
                    break;
                default:
                    put(operand.text[0]);
                    break;
            }
        }
        m_buffer[m_length] = 0;
    }

    int32_t length() const { return m_length; }

private:
    void put(char c) { m_buffer[m_length++] = char16_t(c); }

    void putDecimal(int64_t value) {
        if (value < 0)
            put('-');
        uint64_t magnitude = value < 0 ? uint64_t(0) - uint64_t(value) : uint64_t(value);
        char digits[24];
        int count = 0;
        do {
            digits[count++] = char('0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude != 0);
        while (count > 0)
            put(digits[--count]);
    }

    char16_t* m_buffer;
    int32_t m_length = 0;
};

}  // namespace

bool DateValue::format(int32_t form, char16_t* buffer, int32_t* length) const {
    if (form < 0 || form > 6)
        return false;
    FormWriter writer(buffer);
    if (std::isnan(m_time)) {
        writer.write("Invalid Date", nullptr);
        *length = writer.length();
        return true;
    }
    const double t = form == 6 ? m_time : localTime(m_time);
    const double year = yearFromTime(t);
    const char* month = kMonthNames + 3 * int(monthFromTime(t));
    const double date = dateFromTime(t);
    const char* weekday = kDayNames + 3 * int(weekDay(t));
    const double hours = hourFromTime(t);
    const double minutes = minFromTime(t);
    const double seconds = secFromTime(t);
    const double hours12 = std::fmod(hours, 12) == 0 ? 12 : std::fmod(hours, 12);
    const char* meridiem = hours < 12 ? "A" : "P";
    const double zone = std::trunc((t - m_time) / kMsPerMinute);
    const char* sign = zone >= 0 ? "+" : "-";
    const double zoneHours = std::trunc(std::fabs(zone) / 60);
    const double zoneMinutes = std::fmod(std::fabs(zone), 60);

    const Operand n{0, nullptr};
    auto num = [](double v) { return Operand{v, nullptr}; };
    auto txt = [](const char* s) { return Operand{0, s}; };
    const Operand forms[7][10] = {
        {txt(weekday), txt(month), num(date), num(hours), num(minutes), num(seconds), txt(sign),
         num(zoneHours), num(zoneMinutes), num(year)},
        {txt(weekday), txt(month), num(date), num(year), n, n, n, n, n, n},
        {num(hours), num(minutes), num(seconds), txt(sign), num(zoneHours), num(zoneMinutes), n, n, n, n},
        {txt(weekday), txt(month), num(date), num(year), num(hours12), num(minutes), num(seconds),
         txt(meridiem), n, n},
        {txt(weekday), txt(month), num(date), num(year), n, n, n, n, n, n},
        {num(hours12), num(minutes), num(seconds), txt(meridiem), n, n, n, n, n, n},
        {txt(weekday), txt(month), num(date), num(hours), num(minutes), num(seconds), num(year), n, n, n},
    };
    writer.write(kTemplates[form], forms[form]);
    *length = writer.length();
    return true;
}

}  // namespace Nerith
