// The legacy Date through its dispatcher: construction by version and
// argument count, two-digit years, setMonth's date by version, TimeClip, the
// local forms in a zone east of UTC and the text form. UTC cases agree with
// node.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "legacy/DateObject.h"
#include "legacy/natives/NativeDispatchers.h"
#include "platform/ios/system/PlatformClock.h"
#include "platform/ioskit/VirtualClock.h"
#include "tests/legacy/natives/NativeCallTestSupport.h"
#include "tests/vm/library/DateTestSupport.h"

namespace {

using namespace legacy_testing;

constexpr intptr_t kUtcForm = 128;

// Dates on a virtual clock, in the zone each test chooses.
class DateNativesTest : public LegacyTest {
protected:
    void SetUp() override {
        LegacyTest::SetUp();
        m_previousClock = ioskit::installClock(&clock);
    }
    void TearDown() override {
        ioskit::installClock(m_previousClock);
        LegacyTest::TearDown();
    }

    // 2024-03-05T13:03:09.000Z at the start.
    ioskit::VirtualClock clock{getStartupTimestamp(), 1709643789000.0};

private:
    ioskit::Clock* m_previousClock = nullptr;
};

// new Date(arguments...), kept alive by the global object.
ScriptObject* newDate(CorePlayer& player, std::initializer_list<double> components) {
    ScriptObject* date = newKeptObject(player);
    ScriptAtom argv[7];
    int32_t argc = 0;
    for (double component : components)
        argv[argc++] = numberOf(player, component);
    NativeCallInfo call{};
    call.player = &player;
    call.argc = argc;
    call.argv = argv;
    call.construct = true;
    call.result = ScriptAtom::undefined();
    call.thisAtom = ScriptAtom::ofObject(date);
    call.methodIndex = 256;
    DateNatives::dispatch(&call);
    return date;
}

double callDate(CorePlayer& player, ScriptObject* date, intptr_t method, std::initializer_list<ScriptAtom> arguments) {
    return numberValueOf(callNative(player, &DateNatives::dispatch, method, ScriptAtom::ofObject(date), arguments).result);
}

std::string dateText(CorePlayer& player, ScriptObject* date) {
    return textOf(callNative(player, &DateNatives::dispatch, 19, ScriptAtom::ofObject(date), {}).result);
}

TEST_F(DateNativesTest, SetMonthKeepsTheDateInTheMonthFromSwf7) {
    Nerith::testing::ScopedTimeZone zone("UTC");
    struct Case {
        int version;
        double month;
        double date;
    };
    for (const Case& c : {Case{7, 1, 29}, Case{6, 2, 2}, Case{8, 1, 29}}) {
        withContent(c.version, [&](CorePlayer& player) {
            ScriptObject* date = newDate(player, {2024, 0, 31});
            callDate(player, date, 10, {numberOf(player, 1)});
            EXPECT_EQ(callDate(player, date, 2, {}), c.month) << "SWF " << c.version;
            EXPECT_EQ(callDate(player, date, 3, {}), c.date) << "SWF " << c.version;
        });
    }
}

TEST_F(DateNativesTest, ComponentsYearsAndTimeClip) {
    Nerith::testing::ScopedTimeZone zone("UTC");
    withContent(8, [&](CorePlayer& player) {
        struct Case {
            std::initializer_list<double> components;
            double fullYear;
        };
        for (const Case& c : {Case{{99, 0, 1}, 1999}, Case{{-1, 0, 1}, 1899}, Case{{100, 0, 1}, 100},
                              Case{{2024, 13, 1}, 2025}}) {
            EXPECT_EQ(callDate(player, newDate(player, c.components), 0, {}), c.fullYear) << *c.components.begin();
        }
        ScriptObject* date = newDate(player, {2024, 1, 29, 23, 59, 59, 999});
        EXPECT_EQ(callDate(player, date, 16, {}), 1709251199999.0);  // Date.UTC(2024,1,29,23,59,59,999)
        EXPECT_EQ(callDate(player, date, 4, {}), 4) << "a Thursday";

        const ScriptAtom utc =
            callNative(player, &DateNatives::dispatch, 257, ScriptAtom::undefined(),
                       {numberOf(player, 2024), numberOf(player, 2), numberOf(player, 5), numberOf(player, 13)})
                .result;
        EXPECT_EQ(numberValueOf(utc), 1709643600000.0);
        EXPECT_TRUE(callNative(player, &DateNatives::dispatch, 257, ScriptAtom::undefined(), {numberOf(player, 2024)})
                        .result.isUndefined());

        EXPECT_TRUE(std::isnan(callDate(player, date, 17, {numberOf(player, 8.64e15 + 1)})));
        EXPECT_TRUE(std::isnan(callDate(player, date, 16, {})));
        EXPECT_TRUE(std::isnan(callDate(player, date, 0, {})));
        EXPECT_EQ(dateText(player, date), "Invalid Date");
        EXPECT_EQ(callDate(player, date, 17, {numberOf(player, 8.64e15)}), 8.64e15);

        EXPECT_EQ(dateText(player, newDate(player, {1e300})), "Invalid Date") << "no calendar far past the range";
        EXPECT_TRUE(std::isnan(callDate(player, newDate(player, {-8.64e15 - 1}), 16, {})));

        ScriptObject* almost = newDate(player, {3599999.5});
        EXPECT_EQ(callDate(player, almost, kUtcForm + 5, {}), 1) << "hours round at the half millisecond";
        EXPECT_EQ(callDate(player, almost, kUtcForm + 8, {}), 999.5);

        // Setters replace the components they name and keep the rest.
        ScriptObject* set = newDate(player, {2024, 2, 5, 13, 3, 9, 250});
        EXPECT_EQ(callDate(player, set, kUtcForm + 13, {numberOf(player, 30)}), 1709645409250.0);
        EXPECT_EQ(callDate(player, set, kUtcForm + 12, {numberOf(player, 1), numberOf(player, 2)}), 1709600529250.0);
        EXPECT_EQ(callDate(player, set, kUtcForm + 9, {numberOf(player, 2000)}), 952218129250.0);
        EXPECT_EQ(callDate(player, set, 20, {numberOf(player, 5)}), -2045775470750.0) << "setYear(5) is 1905";
        EXPECT_TRUE(std::isnan(callDate(player, set, 12, {})));
        EXPECT_TRUE(callNative(player, &DateNatives::dispatch, 16, ScriptAtom::ofObject(newKeptObject(player)), {})
                        .result.isUndefined())
            << "no Date: nothing";
    });
}

TEST_F(DateNativesTest, LocalFormsOneHourEastOfUtc) {
    Nerith::testing::ScopedTimeZone zone("XET-1");
    withContent(8, [&](CorePlayer& player) {
        ScriptObject* date = newDate(player, {2024, 2, 5, 14, 3, 9});
        EXPECT_EQ(callDate(player, date, 16, {}), 1709643789000.0) << "local 14:03:09 is 13:03:09 UTC";
        EXPECT_EQ(dateText(player, date), "Tue Mar 5 14:03:09 GMT+0100 2024");
        EXPECT_EQ(callDate(player, date, 5, {}), 14);
        EXPECT_EQ(callDate(player, date, kUtcForm + 5, {}), 13);
        EXPECT_EQ(callDate(player, date, 18, {}), -60);
        EXPECT_EQ(callDate(player, date, 11, {numberOf(player, 1)}), 1709298189000.0);
        const ScriptAtom now = callNative(player, &DateNatives::dispatch, 256, ScriptAtom::undefined(), {}).result;
        EXPECT_EQ(textOf(now), "Tue Mar 5 14:03:09 GMT+0100 2024") << "Date() is a text";
    });
}

TEST_F(DateNativesTest, TheCurrentTimeKeepsItsFractionBeforeSwf8) {
    Nerith::testing::ScopedTimeZone zone("UTC");
    clock.advanceMicroseconds(250);
    struct Case {
        int version;
        double time;
    };
    for (const Case& c : {Case{7, 1709643789000.25}, Case{8, 1709643789000.0}}) {
        withContent(c.version, [&](CorePlayer& player) {
            EXPECT_EQ(callDate(player, newDate(player, {}), 16, {}), c.time) << "SWF " << c.version;
        });
    }
}

}  // namespace
