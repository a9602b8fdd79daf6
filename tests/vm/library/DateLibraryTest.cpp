// Date over the loaded core library: construction and the class functions,
// the prototype functions and accessors as script reaches them (a setter
// given one value changes one field), the class constant, and the engine's
// own way to make and read dates.
#include <cmath>
#include <cstdio>
#include <string>

#include "CoreLibraryConstants.h"
#include "memory/VMPI.h"
#include "tests/vm/library/CoreLibraryTestSupport.h"
#include "tests/vm/library/DateTestSupport.h"
#include "vm/errors/ErrorIds.h"
#include "vm/library/dates/DateClass.h"
#include "vm/strings/StringBuffer.h"
#include "vm/strings/TextWriter.h"

namespace Nerith::testing {
namespace {

namespace Abc = Nerith::CoreLibraryAbc;

class DateLibraryTest : public CoreLibraryTest {
protected:
    static DateClass* dateClass(Toplevel* toplevel) {
        return static_cast<DateClass*>(toplevel->builtinClass(Abc::Date::kClassId));
    }

    static double number(AvmCore& core, TaggedValue value) { return core.valueToNumber(value); }
    static std::string textOf(AvmCore& core, TaggedValue value) { return text(core.valueToString(value)); }

    template <class... A>
    static TaggedValue newDate(Toplevel* toplevel, A... arguments) {
        TaggedValue argv[] = {dateClass(toplevel)->toValue(), arguments...};
        return dateClass(toplevel)->construct(uint32_t(sizeof...(A)), argv);
    }
};

TEST_F(DateLibraryTest, ConstructionAndTheClassFunctions) {
    ScopedTimeZone zone("UTC");
    runWithEnvironment([](AvmCore& core, Toplevel* toplevel) {
        auto num = [&](double v) { return core.doubleToValue(v); };
        auto str = [&](const char* s) { return stringValue(core.internCString(s)); };
        auto timeOf = [&](TaggedValue date) {
            return number(core, callPublic(core, toplevel, date, "getTime"));
        };
        EXPECT_EQ(timeOf(newDate(toplevel, num(0))), 0);
        EXPECT_EQ(timeOf(newDate(toplevel, num(8.64e15))), 8.64e15);
        EXPECT_TRUE(std::isnan(timeOf(newDate(toplevel, num(8.64e15 + 1)))));
        EXPECT_FALSE(std::signbit(timeOf(newDate(toplevel, num(-0.0)))));
        EXPECT_EQ(timeOf(newDate(toplevel, str("Jan 1 2000 GMT+0530"))), 946665000000);
        EXPECT_EQ(timeOf(newDate(toplevel, num(2000), num(0), num(40))), 950054400000);
        EXPECT_TRUE(std::isnan(timeOf(newDate(toplevel, num(1e300), num(0)))));
        EXPECT_TRUE(std::isnan(timeOf(newDate(toplevel, num(300000), num(0)))));
        // Seven components at most; the rest are ignored.
        EXPECT_EQ(
            timeOf(newDate(toplevel, num(2000), num(0), num(1), num(2), num(3), num(4), num(5), num(6))),
            946692184005);
        // One Date argument gives its time value.
        EXPECT_EQ(timeOf(newDate(toplevel, newDate(toplevel, num(1234)))), 1234);
        const TaggedValue now = newDate(toplevel);
        EXPECT_NEAR(timeOf(now), vmpiCurrentTimeMillisDouble(), 60000);

        const TaggedValue cls = dateClass(toplevel)->toValue();
        EXPECT_EQ(number(core, callPublic(core, toplevel, cls, "UTC", num(2000), num(0), num(40))),
                  950054400000);
        EXPECT_TRUE(std::isnan(number(core, callPublic(core, toplevel, cls, "UTC", num(1e300), num(0)))));
        EXPECT_EQ(number(core, callPublic(core, toplevel, cls, "parse", str("Jan 1 2000 GMT+0530"))),
                  946665000000);
        EXPECT_TRUE(
            std::isnan(number(core, callPublic(core, toplevel, cls, "parse", str("Jan 1 99999999999")))));
        EXPECT_EQ(number(core, publicProperty(core, toplevel, cls, "length")), 7);
        // Date(...) as a function: the current time as text, arguments ignored.
        TaggedValue argv[] = {cls, num(0)};
        const std::string text = textOf(core, toplevel->callValue(cls, 1, argv));
        EXPECT_NE(text.find(" GMT+0000 "), std::string::npos) << text;
    });
}

TEST_F(DateLibraryTest, SettersChangeOnlyTheFieldsTheyAreGiven) {
    ScopedTimeZone zone("America/New_York");
    runWithEnvironment([](AvmCore& core, Toplevel* toplevel) {
        auto num = [&](double v) { return core.doubleToValue(v); };
        auto get = [&](TaggedValue date, const char* name) {
            return number(core, callPublic(core, toplevel, date, name));
        };
        // 2000-01-01 10:20:30.400 local.
        const TaggedValue date =
            newDate(toplevel, num(2000), num(0), num(1), num(10), num(20), num(30), num(400));
        callPublic(core, toplevel, date, "setHours", num(5));
        EXPECT_EQ(get(date, "getHours"), 5);
        EXPECT_EQ(get(date, "getMinutes"), 20);
        EXPECT_EQ(get(date, "getSeconds"), 30);
        callPublic(core, toplevel, date, "setHours", num(6), num(7), num(8));
        EXPECT_EQ(get(date, "getHours"), 6);
        EXPECT_EQ(get(date, "getMinutes"), 7);
        EXPECT_EQ(get(date, "getSeconds"), 8);
        EXPECT_EQ(get(date, "getMilliseconds"), 400);
        callPublic(core, toplevel, date, "setUTCMonth", num(6), num(4));
        EXPECT_EQ(get(date, "getUTCMonth"), 6);
        EXPECT_EQ(get(date, "getUTCDate"), 4);
        EXPECT_EQ(get(date, "getTimezoneOffset"), 240);

        // The accessors pass one value.
        toplevel->setPublicProperty(date, core.internCString("hours"), num(3));
        EXPECT_EQ(get(date, "getHours"), 3);
        EXPECT_EQ(get(date, "getMinutes"), 7);
        EXPECT_EQ(number(core, publicProperty(core, toplevel, date, "hours")), 3);
        EXPECT_EQ(number(core, publicProperty(core, toplevel, date, "timezoneOffset")), 240);
        toplevel->setPublicProperty(date, core.internCString("fullYearUTC"), num(2040));
        EXPECT_EQ(number(core, publicProperty(core, toplevel, date, "fullYear")), 2040);
        toplevel->setPublicProperty(date, core.internCString("time"), num(0));
        EXPECT_EQ(number(core, publicProperty(core, toplevel, date, "time")), 0);
        EXPECT_EQ(number(core, publicProperty(core, toplevel, date, "dayUTC")), 4);

        // An explicit undefined is a value (NaN), unlike a missing one.
        const TaggedValue other = newDate(toplevel, num(0));
        callPublic(core, toplevel, other, "setMinutes", num(1), kUndefinedValue);
        EXPECT_TRUE(std::isnan(get(other, "getTime")));
        // A year brings an invalid date back, from +0's other parts.
        callPublic(core, toplevel, other, "setMonth", num(3));
        EXPECT_TRUE(std::isnan(get(other, "getTime")));
        EXPECT_EQ(number(core, callPublic(core, toplevel, other, "setFullYear", num(2000))), 946702800000);
        // setTime clips.
        EXPECT_TRUE(std::isnan(number(core, callPublic(core, toplevel, other, "setTime", num(1e300)))));
    });
}

TEST_F(DateLibraryTest, TextFunctionsAndThePrototype) {
    ScopedTimeZone zone("Etc/GMT-1");
    runWithEnvironment([](AvmCore& core, Toplevel* toplevel) {
        const TaggedValue date = newDate(toplevel, core.doubleToValue(0));
        const struct {
            const char* method;
            const char* text;
        } cases[] = {
            {"toString", "Thu Jan 1 01:00:00 GMT+0100 1970"},
            {"toDateString", "Thu Jan 1 1970"},
            {"toTimeString", "01:00:00 GMT+0100"},
            {"toLocaleString", "Thu Jan 1 1970 01:00:00 AM"},
            {"toLocaleDateString", "Thu Jan 1 1970"},
            {"toLocaleTimeString", "01:00:00 AM"},
            {"toUTCString", "Thu Jan 1 00:00:00 1970 UTC"},
        };
        for (const auto& c : cases)
            EXPECT_EQ(textOf(core, callPublic(core, toplevel, date, c.method)), c.text) << c.method;
        EXPECT_EQ(
            textOf(core, callPublic(core, toplevel, date, "toJSON", stringValue(core.internCString("k")))),
            "Thu Jan 1 01:00:00 GMT+0100 1970");
        EXPECT_EQ(number(core, callPublic(core, toplevel, date, "valueOf")), 0);

        // The prototype is an invalid date; its functions are not enumerable
        // and work on Dates only.
        ScriptInstance* prototype = dateClass(toplevel)->prototype();
        EXPECT_TRUE(std::isnan(static_cast<DateObject*>(prototype)->timeValue()));
        for (const char* name : {"setTime", "toString", "toJSON", "getTime", "setUTCMilliseconds"}) {
            const TaggedValue key = stringValue(core.internCString(name));
            EXPECT_TRUE(prototype->hasNamedProperty(key)) << name;
            EXPECT_FALSE(prototype->isNamedPropertyEnumerable(key)) << name;
        }
        const TaggedValue getTime = publicProperty(core, toplevel, date, "getTime");
        TaggedValue argv[] = {stringValue(core.internCString("not a date"))};
        const Raised error = raised(core, [&] { toplevel->callValue(getTime, 0, argv); });
        EXPECT_EQ(error.id, kErrorCoercionFailed);
    });
}

TEST_F(DateLibraryTest, EngineCodeMakesAndReadsDates) {
    ScopedTimeZone zone("UTC");
    runWithEnvironment([](AvmCore& core, Toplevel* toplevel) {
        DateObject* made = dateClass(toplevel)->newDate(946684800000.9);
        EXPECT_EQ(made->timeValue(), 946684800000);
        EXPECT_EQ(made->AS3_valueOf(), 946684800000);
        EXPECT_EQ(made->delegate(), dateClass(toplevel)->prototype());
        EXPECT_EQ(number(core, callPublic(core, toplevel, made->toValue(), "getUTCFullYear")), 2000);
        EXPECT_TRUE(std::isnan(dateClass(toplevel)->newDate(1e300)->timeValue()));
        // Through the class's construct path with one number, as readers of
        // stored dates do.
        auto* constructed =
            static_cast<DateObject*>(scriptObjectOf(newDate(toplevel, core.doubleToValue(-1))));
        EXPECT_EQ(constructed->AS3_valueOf(), -1);
        constructed->setTimeValue(8.64e15 + 1);
        EXPECT_TRUE(std::isnan(constructed->timeValue()));

        // The debugger's text: the value in text form 0 and the address.
        StringBuffer buffer(core.gc());
        TextWriter writer(&buffer);
        made->formatForDebugger(writer);
        char expected[80];
        std::snprintf(expected, sizeof expected, "<Sat Jan 1 00:00:00 GMT+0000 2000>@%llx",
                      static_cast<unsigned long long>(made->toValue()));
        EXPECT_EQ(std::string(buffer.data(), buffer.length()), expected);
    });
}

}  // namespace
}  // namespace Nerith::testing
