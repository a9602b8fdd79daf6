// The legacy Array methods through their dispatcher: construction, the
// element methods with their 64-bit ranges, join by version, and sort and
// sortOn with their flags, result forms and compare functions.
#include <gtest/gtest.h>

#include <pthread.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>
#include <vector>

#include "legacy/natives/ArraySort.h"
#include "legacy/natives/IndexQuicksort.h"
#include "legacy/natives/NativeDispatchers.h"
#include "tests/legacy/natives/NativeCallTestSupport.h"

namespace {

using namespace legacy_testing;

class ArrayNativesTest : public LegacyTest {};

// An array of the values (numbers for texts that read as one, else texts),
// kept alive by the global object.
ScriptObject* arrayOf(CorePlayer& player, std::initializer_list<const char*> values) {
    ScriptObject* array = player.newArray(0);
    newKeptObject(player)->setMemberByName("kept", ScriptAtom::ofObject(array), 0);
    for (const char* value : values) {
        char* end = nullptr;
        const double number = std::strtod(value, &end);
        array->pushElement(*end == 0 && *value != 0 ? numberOf(player, number) : stringOf(player, value), 0);
    }
    array->setArrayLength(array->getArrayLength(), true);
    return array;
}

// The elements' texts joined by ",".
std::string elementsOf(CorePlayer& player, ScriptAtom value) {
    if (!value.isObject())
        return "<not an array>";
    ScriptObject* array = value.objectValue();
    std::string out;
    for (int32_t i = 0; i < array->getArrayLength(); i++) {
        ScriptAtom element = ScriptAtom::undefined();
        array->getElement(i, &element);
        out += (i > 0 ? "," : "") + takeText(player.atomToCString(element));
    }
    return out;
}

ScriptAtom callArray(CorePlayer& player, ScriptObject* array, intptr_t method,
                     std::initializer_list<ScriptAtom> arguments) {
    return callNative(player, &ArrayNatives::dispatch, method, ScriptAtom::ofObject(array), arguments).result;
}

TEST_F(ArrayNativesTest, Construction) {
    withContent(7, [&](CorePlayer& player) {
        ScriptObject* sized = newKeptObject(player);
        callNative(player, &ArrayNatives::dispatch, 0, ScriptAtom::ofObject(sized), {numberOf(player, 3)}, true);
        EXPECT_EQ(sized->kind(), kObjectKindArray);
        EXPECT_EQ(sized->getArrayLength(), 3);
        EXPECT_EQ(sized->findMember(nameOf(player, "0"), true), nullptr) << "a length, no elements";

        const ScriptAtom fresh =
            callNative(player, &ArrayNatives::dispatch, 0, ScriptAtom::undefined(), {stringOf(player, "3")}).result;
        EXPECT_EQ(elementsOf(player, fresh), "3");
        EXPECT_EQ(fresh.objectValue()->getArrayLength(), 1);
        EXPECT_EQ(fresh.objectValue()->kind(), kObjectKindArray);
        EXPECT_EQ(callNative(player, &ArrayNatives::dispatch, 0, ScriptAtom::undefined(), {}).result.objectValue()
                      ->getArrayLength(),
                  0);
        EXPECT_TRUE(callNative(player, &ArrayNatives::dispatch, 1, stringOf(player, "x"), {}).result.isUndefined())
            << "methods need an object this";
    });
}

TEST_F(ArrayNativesTest, ElementMethods) {
    withContent(7, [&](CorePlayer& player) {
        ScriptObject* array = arrayOf(player, {"a", "b"});
        EXPECT_EQ(numberValueOf(callArray(player, array, 1, {stringOf(player, "c")})), 3);
        EXPECT_EQ(textOf(callArray(player, array, 2, {})), "c");
        EXPECT_EQ(numberValueOf(callArray(player, array, 5, {stringOf(player, "y"), stringOf(player, "z")})), 4);
        EXPECT_EQ(elementsOf(player, ScriptAtom::ofObject(array)), "y,z,a,b");
        EXPECT_EQ(textOf(callArray(player, array, 4, {})), "y");
        EXPECT_EQ(elementsOf(player, callArray(player, array, 11, {})), "b,a,z");
        ScriptObject* other = arrayOf(player, {"p", "q"});
        EXPECT_EQ(elementsOf(player, callArray(player, array, 3, {ScriptAtom::ofObject(other), numberOf(player, 1)})),
                  "b,a,z,p,q,1");
        EXPECT_EQ(elementsOf(player, ScriptAtom::ofObject(array)), "b,a,z") << "concat leaves this array";
        EXPECT_TRUE(callArray(player, arrayOf(player, {}), 2, {}).isUndefined());
    });
}

TEST_F(ArrayNativesTest, SliceAndSpliceRanges) {
    struct Case {
        intptr_t method;
        std::vector<double> arguments;
        const char* result;  // null: undefined
        const char* after;
    };
    const Case cases[] = {
        {6, {-2}, "b,c", "a,b,c"},
        {6, {2, 1}, "", "a,b,c"},
        {6, {1, 0x7FFFFFFF}, "b,c", "a,b,c"},
        {8, {1}, "b,c", "a"},
        {8, {-1, 1}, "c", "a,b,p,q"},
        {8, {0, -1}, nullptr, "a,b,c"},
        {8, {2, 0x7FFFFFFF}, "c", "a,b"},
        {8, {0x7FFFFFFF, 0x7FFFFFFF}, "", "a,b,c"},
    };
    withContent(7, [&](CorePlayer& player) {
        for (const Case& c : cases) {
            ScriptObject* array = arrayOf(player, {"a", "b", "c"});
            ScriptAtom argv[2];
            for (size_t i = 0; i < c.arguments.size(); i++)
                argv[i] = numberOf(player, c.arguments[i]);
            const bool inserts = c.method == 8 && c.arguments[0] == -1;
            const ScriptAtom result =
                c.arguments.size() == 1 ? callArray(player, array, c.method, {argv[0]})
                : inserts ? callArray(player, array, c.method,
                                      {argv[0], argv[1], stringOf(player, "p"), stringOf(player, "q")})
                          : callArray(player, array, c.method, {argv[0], argv[1]});
            if (c.result == nullptr)
                EXPECT_TRUE(result.isUndefined()) << c.method << " " << c.arguments[0];
            else
                EXPECT_EQ(elementsOf(player, result), c.result) << c.method << " " << c.arguments[0];
            EXPECT_EQ(elementsOf(player, ScriptAtom::ofObject(array)), c.after) << c.method << " " << c.arguments[0];
        }
    });
}

TEST_F(ArrayNativesTest, JoinByVersion) {
    struct Case {
        int version;
        const char* joined;
    };
    for (const Case& c : {Case{6, "ab"}, Case{7, "aundefinedb"}}) {
        withContent(c.version, [&](CorePlayer& player) {
            ScriptObject* array = arrayOf(player, {"a", "b"});
            EXPECT_EQ(textOf(callArray(player, array, 7, {ScriptAtom::undefined()})), c.joined) << c.version;
            EXPECT_EQ(textOf(callArray(player, array, 7, {})), "a,b");
            EXPECT_EQ(textOf(callArray(player, array, 9, {stringOf(player, "-")})), "a,b");
        });
    }
}

TEST_F(ArrayNativesTest, SortFlagsAndResultForms) {
    struct Case {
        std::initializer_list<const char*> values;
        int32_t flags;  // -1: no argument
        const char* result;  // "0": the number 0; "this": the array
        const char* after;
    };
    const Case cases[] = {
        {{"3", "1", "2"}, -1, "this", "1,2,3"},
        {{"10", "9", "1"}, -1, "this", "1,10,9"},
        {{"10", "9", "1"}, kSortNumeric, "this", "1,9,10"},
        {{"10", "9", "1"}, kSortNumeric | kSortDescending, "this", "10,9,1"},
        {{"1", "2", "1"}, kSortUniqueSort, "0", "1,2,1"},
        {{"2", "1"}, kSortUniqueSort, "this", "1,2"},
        {{"b", "a", "c"}, kSortReturnIndexedArray, "1,0,2", "b,a,c"},
        {{"b", "a", "c"}, kSortReturnIndexedArray | kSortDescending, "2,0,1", "b,a,c"},
        {{"ab", "a", "b", "aa"}, -1, "this", "a,aa,ab,b"},
    };
    withContent(7, [&](CorePlayer& player) {
        for (const Case& c : cases) {
            ScriptObject* array = arrayOf(player, c.values);
            const ScriptAtom result =
                c.flags < 0 ? callArray(player, array, 10, {}) : callArray(player, array, 10, {numberOf(player, c.flags)});
            if (std::string(c.result) == "this")
                EXPECT_EQ(result, ScriptAtom::ofObject(array)) << c.after;
            else if (std::string(c.result) == "0")
                EXPECT_EQ(numberValueOf(result), 0) << c.after;
            else
                EXPECT_EQ(elementsOf(player, result), c.result) << c.after;
            EXPECT_EQ(elementsOf(player, ScriptAtom::ofObject(array)), c.after);
        }
        ScriptObject* mixed = arrayOf(player, {"b", "A", "a"});
        callArray(player, mixed, 10, {numberOf(player, kSortCaseInsensitive)});
        const std::string order = elementsOf(player, ScriptAtom::ofObject(mixed));
        EXPECT_TRUE(order == "A,a,b" || order == "a,A,b") << order;
        EXPECT_TRUE(callArray(player, mixed, 10, {stringOf(player, "x")}).isUndefined());
        EXPECT_EQ(elementsOf(player, ScriptAtom::ofObject(mixed)), order);
    });
}

// A compare function made of a native function: what it answers depends
// on the test.
double (*g_compareRule)(double a, double b) = nullptr;
void compareByRule(NativeCallInfo* call) {
    const double a = call->player->atomToNumber(call->argument(0), 1);
    const double b = call->player->atomToNumber(call->argument(1), 1);
    const double answer = g_compareRule(a, b);
    if (!std::isinf(answer))
        call->result.setDouble(call->player, answer);
}

TEST_F(ArrayNativesTest, SortWithACompareFunction) {
    struct Case {
        double (*rule)(double, double);
        const char* after;
    };
    const Case cases[] = {
        {[](double a, double b) { return b - a; }, "30,20,10,5"},
        {[](double, double) { return double(NAN); }, "10,30,5,20"},
        {[](double, double) { return double(INFINITY); }, "10,30,5,20"},  // nothing returned
    };
    withContent(7, [&](CorePlayer& player) {
        ScriptObject* function = newKeptObject(player);
        function->setNativeFunction(&compareByRule);
        for (const Case& c : cases) {
            g_compareRule = c.rule;
            ScriptObject* array = arrayOf(player, {"10", "30", "5", "20"});
            callArray(player, array, 10, {ScriptAtom::ofObject(function)});
            EXPECT_EQ(elementsOf(player, ScriptAtom::ofObject(array)), c.after);
        }
        g_compareRule = [](double a, double b) { return a - b; };
        ScriptObject* array = arrayOf(player, {"10", "30", "5", "20"});
        callArray(player, array, 10, {ScriptAtom::ofObject(function), numberOf(player, kSortDescending)});
        EXPECT_EQ(elementsOf(player, ScriptAtom::ofObject(array)), "30,20,10,5");
    });
}

TEST_F(ArrayNativesTest, SortOnFields) {
    withContent(7, [&](CorePlayer& player) {
        struct Point {
            const char* x;  // null: no member x
            double y;
        };
        const Point points[] = {{"2", 2}, {"1", 1}, {"1", 3}, {nullptr, 7}, {"2", 5}};
        ScriptObject* array = arrayOf(player, {});
        for (const Point& p : points) {
            ScriptObject* point = player.newScriptObject(0);
            if (p.x != nullptr)
                point->setMemberByName("x", numberOf(player, std::atof(p.x)), 0);
            point->setMemberByName("y", numberOf(player, p.y), 0);
            array->pushElement(ScriptAtom::ofObject(point), 0);
        }
        ScriptObject* names = arrayOf(player, {"x", "y"});
        ScriptObject* flags = arrayOf(player, {"0", "2"});
        callArray(player, array, 12, {ScriptAtom::ofObject(names), ScriptAtom::ofObject(flags)});
        std::string order;
        for (int32_t i = 0; i < array->getArrayLength(); i++) {
            ScriptAtom point = ScriptAtom::undefined();
            array->getElement(i, &point);
            order += takeText(player.atomToCString(memberValue(point.objectValue(), player, "y"))) + " ";
        }
        // x ascending ("1" < "2" < "undefined" as texts), y descending among
        // equal x.
        EXPECT_EQ(order, "3 1 5 2 7 ");

        const ScriptAtom indices =
            callArray(player, array, 12, {stringOf(player, "y"), numberOf(player, kSortNumeric | kSortReturnIndexedArray)});
        EXPECT_EQ(elementsOf(player, indices), "1,3,0,2,4");
        EXPECT_TRUE(callArray(player, array, 12, {}).isUndefined());
    });
}

// Runs the body on a thread with a small stack.
void onSmallStack(void (*body)()) {
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, 256 * 1024);
    pthread_t thread;
    ASSERT_EQ(pthread_create(
                  &thread, &attributes,
                  [](void* run) -> void* {
                      reinterpret_cast<void (*)()>(run)();
                      return nullptr;
                  },
                  reinterpret_cast<void*>(body)),
              0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
}

TEST(IndexQuicksortTest, SortedInputRecursesOnlyIntoTheSmallerSide) {
    // A sorted input splits off one element per partition: recursing into
    // both sides would nest once per element, far past this stack.
    onSmallStack([] {
        for (const bool descending : {false, true}) {
            constexpr int32_t kCount = 6000;
            std::vector<int32_t> keys(kCount);
            std::iota(keys.begin(), keys.end(), 0);
            if (descending)
                std::reverse(keys.begin(), keys.end());
            std::vector<int32_t> index(kCount);
            std::iota(index.begin(), index.end(), 0);
            auto greater = [&](int32_t a, int32_t b) { return keys[size_t(a)] > keys[size_t(b)]; };
            quicksortIndices(index.data(), 0, kCount - 1, greater);
            for (int32_t i = 1; i < kCount; i++)
                ASSERT_LE(keys[size_t(index[size_t(i - 1)])], keys[size_t(index[size_t(i)])]);
        }
    });
}

TEST(IndexQuicksortTest, OrdersLikeAReferenceSort) {
    std::vector<int32_t> keys = {5, 3, 9, 1, 7, 3, 8, 2, 6, 0, 4, 9, 11, -2};
    std::vector<int32_t> index(keys.size());
    std::iota(index.begin(), index.end(), 0);
    auto greater = [&](int32_t a, int32_t b) { return keys[size_t(a)] > keys[size_t(b)]; };
    quicksortIndices(index.data(), 0, int64_t(index.size()) - 1, greater);
    std::vector<int32_t> sorted;
    for (int32_t i : index)
        sorted.push_back(keys[size_t(i)]);
    std::vector<int32_t> expected = keys;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(sorted, expected);
}

}  // namespace
