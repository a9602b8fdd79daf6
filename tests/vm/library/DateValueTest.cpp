// DateValue: clipping, the calendar in UTC and in real time zones (half-hour
// zones, negative and half-hour daylight saving shifts, instants past 2038),
// the text forms and the reading of date text. Expected values were
// cross-checked with node where the date rules are ECMAScript's.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/vm/library/DateTestSupport.h"
#include "vm/library/dates/DateValue.h"

namespace Nerith::testing {
namespace {

std::string formOf(const DateValue& date, int32_t form) {
    char16_t buffer[DateValue::kFormatCapacity];
    int32_t length = -1;
    EXPECT_TRUE(date.format(form, buffer, &length));
    EXPECT_EQ(buffer[length], 0);
    return std::string(buffer, buffer + length);
}

double parseText(const std::string& text) {
    std::u16string units(text.begin(), text.end());
    return DateValue::parse(units.data(), int32_t(units.size()));
}

// Equal, with NaN equal to NaN.
void expectTime(double actual, double expected, const std::string& label) {
    if (std::isnan(expected))
        EXPECT_TRUE(std::isnan(actual)) << label << " gave " << actual;
    else
        EXPECT_EQ(actual, expected) << label;
}

TEST(DateValueTest, StoredValuesAreClipped) {
    const struct {
        double value;
        double stored;
    } cases[] = {
        {0, 0},       {8.64e15, 8.64e15}, {-8.64e15, -8.64e15}, {8.64e15 + 1, NAN}, {-8.64e15 - 1, NAN},
        {1e300, NAN}, {INFINITY, NAN},    {NAN, NAN},           {1.9, 1},           {-1.9, -1},
    };
    for (const auto& c : cases)
        expectTime(DateValue(c.value).time(), c.stored, std::to_string(c.value));
    EXPECT_FALSE(std::signbit(DateValue(-0.0).time())) << "-0 is stored as +0";
    EXPECT_FALSE(std::signbit(DateValue(-0.5).time()));
}

TEST(DateValueTest, ComponentsInRealZonesMatchJavaScript) {
    struct Case {
        const char* zone;
        double year, month, date, hours, minutes, seconds, ms;
        double time;
        double offset;  // minutes, as getTimezoneOffset
    };
    const Case cases[] = {
        {"UTC", 2000, 0, 40, 0, 0, 0, 0, 950054400000, 0},
        {"UTC", 1999, 11, 31, 23, 59, 59, 999, 946684799999, 0},
        {"UTC", 2038, 0, 19, 3, 14, 8, 0, 2147483648000, 0},
        {"UTC", 1969, 11, 31, 23, 59, 59, 0, -1000, 0},
        {"UTC", 1900, 1, 29, 0, 0, 0, 0, -2203891200000, 0},
        {"UTC", 2004, 1, 29, 12, 0, 0, 0, 1078056000000, 0},
        // Negative years have 1900 added too: this is -271821.
        {"UTC", -273721, 3, 20, 0, 0, 0, 0, -8640000000000000, 0},
        {"UTC", 275760, 8, 13, 0, 0, 0, 0, 8640000000000000, 0},
        {"UTC", 1, 0, 1, 0, 0, 0, 0, -2177452800000, 0},
        {"UTC", 100, 0, 1, 0, 0, 0, 0, -59011459200000, 0},
        {"UTC", 2000, -1, 1, 0, 0, 0, 0, 944006400000, 0},
        {"UTC", 2000, 0, 0, 0, 0, 0, 0, 946598400000, 0},
        {"UTC", 2000, 0, 1, -1, 0, 0, 0, 946681200000, 0},
        // Past the range: an invalid date, never an overflow.
        {"UTC", 1e300, 0, 1, 0, 0, 0, 0, NAN, NAN},
        {"UTC", 300000, 0, 1, 0, 0, 0, 0, NAN, NAN},
        {"UTC", 275760, 8, 13, 0, 0, 0, 1, NAN, NAN},
        {"UTC", 2000, INFINITY, 1, 0, 0, 0, 0, NAN, NAN},
        {"America/New_York", 2000, 0, 40, 0, 0, 0, 0, 950072400000, 300},
        // 02:30 is skipped by the switch: read with the offset before it.
        {"America/New_York", 2021, 2, 14, 2, 30, 0, 0, 1615707000000, 240},
        {"America/New_York", 2040, 6, 1, 12, 0, 0, 0, 2224771200000, 240},
        {"America/New_York", 2038, 0, 19, 3, 14, 8, 0, 2147501648000, 300},
        {"America/New_York", 2039, 6, 1, 0, 0, 0, 0, 2193105600000, 240},
        {"America/New_York", 1969, 11, 31, 23, 59, 59, 0, 17999000, 300},
        {"America/New_York", 275760, 8, 13, 0, 0, 0, 0, NAN, NAN},
        {"Australia/Adelaide", 2000, 0, 40, 0, 0, 0, 0, 950016600000, -630},
        {"Australia/Adelaide", 2040, 6, 1, 12, 0, 0, 0, 2224722600000, -570},
        {"Australia/Adelaide", 2021, 2, 14, 2, 30, 0, 0, 1615651200000, -630},
        {"Australia/Adelaide", 2020, 5, 15, 13, 45, 30, 250, 1592194530250, -570},
        {"Australia/Adelaide", 1969, 11, 31, 23, 59, 59, 0, -34201000, -570},
        {"Australia/Adelaide", -273721, 3, 20, 0, 0, 0, 0, NAN, NAN},
        // Summer time is the standard time here; winter has a negative shift.
        {"Europe/Dublin", 2040, 6, 1, 12, 0, 0, 0, 2224753200000, -60},
        {"Europe/Dublin", 2021, 2, 14, 2, 30, 0, 0, 1615689000000, 0},
        {"Europe/Dublin", 2020, 5, 15, 13, 45, 30, 250, 1592225130250, -60},
        {"Europe/Dublin", 2021, 2, 28, 1, 30, 0, 0, 1616895000000, -60},
        // Daylight saving of half an hour.
        {"Australia/Lord_Howe", 2000, 0, 40, 0, 0, 0, 0, 950014800000, -660},
        {"Australia/Lord_Howe", 2040, 6, 1, 12, 0, 0, 0, 2224719000000, -630},
        {"Australia/Lord_Howe", 2020, 5, 15, 13, 45, 30, 250, 1592190930250, -630},
        {"Australia/Lord_Howe", 2021, 9, 3, 2, 15, 0, 0, 1633189500000, -660},
    };
    for (const Case& c : cases) {
        ScopedTimeZone zone(c.zone);
        const std::string label = std::string(c.zone) + " " + std::to_string(c.year) + "-" +
                                  std::to_string(c.month) + "-" + std::to_string(c.date);
        const DateValue date =
            DateValue::fromComponents(c.year, c.month, c.date, c.hours, c.minutes, c.seconds, c.ms, false);
        expectTime(date.time(), c.time, label);
        expectTime(date.getComponent(DateValue::kTimezoneOffset), c.offset, label + " offset");
        // The local components give the same instant back (years from 100
        // on, which are taken as they stand).
        if (std::isnan(c.time) || date.getComponent(8) < 100)
            continue;
        const DateValue back = DateValue::fromComponents(
            date.getComponent(8), date.getComponent(9), date.getComponent(10), date.getComponent(12),
            date.getComponent(13), date.getComponent(14), date.getComponent(15), false);
        EXPECT_EQ(back.time(), date.time()) << label;
    }
}

TEST(DateValueTest, ComponentTable) {
    ScopedTimeZone zone("Australia/Adelaide");
    // 2020-06-15T04:15:30.250Z is 13:45:30.250 on a Monday in Adelaide (+09:30).
    const DateValue date(1592194530250);
    const double expected[] = {2020, 5,  15, 1,  4,  15, 30,  250,  2020,
                               5,    15, 1,  13, 45, 30, 250, -570, 1592194530250};
    for (int32_t index = 0; index < 18; ++index)
        EXPECT_EQ(date.getComponent(index), expected[index]) << index;
    EXPECT_EQ(date.getComponent(18), 0);
    EXPECT_EQ(date.getComponent(-1), 0);
    EXPECT_TRUE(std::isnan(DateValue(NAN).getComponent(17)));
    // Before 1970 the components count back correctly.
    const DateValue early(-1);
    EXPECT_EQ(early.getComponent(0), 1969);
    EXPECT_EQ(early.getComponent(7), 999);
    EXPECT_EQ(early.getComponent(3), 3);
}

TEST(DateValueTest, ARepeatedLocalHourIsReadAsTheLaterInstant) {
    ScopedTimeZone zone("America/New_York");
    // 01:30 on 2021-11-07 happens at 05:30Z and again at 06:30Z.
    const DateValue date = DateValue::fromComponents(2021, 10, 7, 1, 30, 0, 0, false);
    EXPECT_EQ(date.time(), 1636266600000);
    EXPECT_EQ(date.getComponent(DateValue::kTimezoneOffset), 300);
}

TEST(DateValueTest, YearsBelowOneHundredAreInTheTwentiethCentury) {
    ScopedTimeZone zone("UTC");
    EXPECT_EQ(DateValue::fromComponents(99, 0, 1, 0, 0, 0, 0, true).getComponent(0), 1999);
    EXPECT_EQ(DateValue::fromComponents(-1, 0, 1, 0, 0, 0, 0, true).getComponent(0), 1899);
    EXPECT_EQ(DateValue::fromComponents(100, 0, 1, 0, 0, 0, 0, true).getComponent(0), 100);
    EXPECT_TRUE(std::isnan(DateValue::fromComponents(NAN, 0, 1, 0, 0, 0, 0, true).time()));
}

TEST(DateValueTest, SettersKeepWhatTheyAreNotGiven) {
    ScopedTimeZone zone("Australia/Adelaide");
    DateValue date = DateValue::fromComponents(2020, 5, 15, 13, 45, 30, 250, false);
    date.setTimeComponents(8, NAN, NAN, NAN, false);
    EXPECT_EQ(date.time(), DateValue::fromComponents(2020, 5, 15, 8, 45, 30, 250, false).time());
    date.setDateComponents(NAN, 0, NAN, false);  // into summer time, same local time
    EXPECT_EQ(date.time(), DateValue::fromComponents(2020, 0, 15, 8, 45, 30, 250, false).time());
    date.setTimeComponents(NAN, NAN, NAN, 5, true);
    EXPECT_EQ(date.getComponent(7), 5);
    date.setDateComponents(1e300, NAN, NAN, true);
    EXPECT_TRUE(std::isnan(date.time())) << "an overflowing year is an invalid date";

    // An invalid date: its time stays invalid, a year gives midnight local
    // time of January 1 from +0's other parts.
    DateValue invalid(NAN);
    invalid.setTimeComponents(1, 2, 3, 4, false);
    EXPECT_TRUE(std::isnan(invalid.time()));
    invalid.setDateComponents(NAN, 3, NAN, false);
    EXPECT_TRUE(std::isnan(invalid.time()));
    invalid.setDateComponents(2000, NAN, NAN, false);
    EXPECT_EQ(invalid.time(), DateValue::fromComponents(2000, 0, 1, 0, 0, 0, 0, false).time());
}

TEST(DateValueTest, TextForms) {
    struct Case {
        const char* zone;
        double time;
        int32_t form;
        const char* text;
    };
    const Case cases[] = {
        {"UTC", 0, 6, "Thu Jan 1 00:00:00 1970 UTC"},
        {"UTC", 0, 0, "Thu Jan 1 00:00:00 GMT+0000 1970"},
        {"Etc/GMT-1", 0, 0, "Thu Jan 1 01:00:00 GMT+0100 1970"},
        {"Etc/GMT-1", 0, 3, "Thu Jan 1 1970 01:00:00 AM"},
        {"Etc/GMT-1", 0, 1, "Thu Jan 1 1970"},
        {"Etc/GMT-1", 0, 2, "01:00:00 GMT+0100"},
        {"Etc/GMT-1", 0, 4, "Thu Jan 1 1970"},
        {"Etc/GMT-1", 0, 5, "01:00:00 AM"},
        {"Etc/GMT-1", 0, 6, "Thu Jan 1 00:00:00 1970 UTC"},
        {"Australia/Adelaide", 1592194530250, 0, "Mon Jun 15 13:45:30 GMT+0930 2020"},
        {"Australia/Adelaide", 1592194530250, 5, "01:45:30 PM"},
        {"America/New_York", 2224771200000, 0, "Sun Jul 1 12:00:00 GMT-0400 2040"},
        {"America/New_York", 946702800000, 3, "Sat Jan 1 2000 12:00:00 AM"},
        {"UTC", 43200000, 5, "12:00:00 PM"},
        {"UTC", -62198755200000, 1, "Fri Jan 1 -1"},
        {"UTC", 8.64e15, 6, "Sat Sep 13 00:00:00 275760 UTC"},
        {"UTC", NAN, 0, "Invalid Date"},
        {"UTC", NAN, 6, "Invalid Date"},
    };
    for (const Case& c : cases) {
        ScopedTimeZone zone(c.zone);
        EXPECT_EQ(formOf(DateValue(c.time), c.form), c.text) << c.zone << " " << c.time << " form " << c.form;
    }
    char16_t buffer[DateValue::kFormatCapacity];
    int32_t length = 0;
    EXPECT_FALSE(DateValue(0).format(7, buffer, &length));
    EXPECT_FALSE(DateValue(0).format(-1, buffer, &length));
}

TEST(DateValueTest, ReadingDateText) {
    ScopedTimeZone zone("UTC");
    const struct {
        const char* text;
        double time;
    } cases[] = {
        // Cross-checked with node.
        {"Jan 1 2000 GMT+0530", 946665000000},
        {"Sat Jan 1 00:00:00 GMT+0100 2000", 946681200000},
        {"Jan 1 2000 UTC", 946684800000},
        {"12/31/99", 946598400000},
        {"Jan 1 2000 3:00 PM", 946738800000},
        {"Jan 1 2000 12:00 AM", 946684800000},
        {"Mon, 25 Dec 1995 13:30:00 GMT-0800", 819927000000},
        // The reader's own rules.
        {"1/2/05", -2051136000000},
        {"Jan 1 2000 +0001", 946681200000},
        {"Thu Jan 1 00:00:00 1970 UTC", 0},
        {"Jan 1 2000 GMT+05", 946666800000},
        {"2000-01-01", NAN},
        {"Sept 1 2000", NAN},
        {"1 2000", NAN},
        {"Jan 2000", NAN},
        {"3 PM Jan 1 2000", NAN},
        {"Jan 1 2000 13:00 PM", NAN},
        {"jan 1 2000", NAN},
        {"Jan 1 2000 X", NAN},
        {"Jan 1 2000 (x)", NAN},
        {"Jan 1 2000 1999", NAN},
        {"Jan 1 2000 +0100 -0200", NAN},
        {"", NAN},
        {"Jan 1 275761", NAN},
        // Only the value with its zone applied is clipped.
        {"Sat Sep 13 01:00:00 GMT+0100 275760", 8.64e15},
        {"Sat Sep 13 01:00:01 GMT+0100 275760", NAN},
        // Long digit runs fail rather than wrap.
        {"Jan 1 4294969296", NAN},
        {"Jan 1 2000 +4294967296", NAN},
        {"Jan 99999999999999999999999 2000", NAN},
        {"Jan 1 2147483647", NAN},
    };
    for (const auto& c : cases)
        expectTime(parseText(c.text), c.time, c.text);
}

TEST(DateValueTest, TextFormZeroReadsBackInEveryZone) {
    const char* zones[] = {"UTC", "America/New_York", "Australia/Adelaide", "Europe/Dublin",
                           "Australia/Lord_Howe"};
    const double times[] = {0, 946684799000, 1615707000000, 2224771200000, -34201000, 1633189500000};
    for (const char* name : zones) {
        ScopedTimeZone zone(name);
        for (double t : times)
            EXPECT_EQ(parseText(formOf(DateValue(t), 0)), t) << name << " " << t;
        // GMT alone is local time.
        EXPECT_EQ(parseText("Jan 1 2000 GMT"),
                  DateValue::fromComponents(2000, 0, 1, 0, 0, 0, 0, false).time())
            << name;
    }
}

}  // namespace
}  // namespace Nerith::testing
