// Number, int, uint, Boolean, Namespace and Math over the loaded core
// library: the prototype functions and static functions as script reaches
// them, with the results a JavaScript engine gives where the two agree.
#include <cmath>

#include "CoreLibraryConstants.h"
#include "tests/vm/library/CoreLibraryTestSupport.h"
#include "vm/errors/ErrorIds.h"
#include "vm/library/numbers/MathClass.h"
#include "vm/library/numbers/NumberClass.h"

namespace Nerith::testing {
namespace {

namespace Abc = Nerith::CoreLibraryAbc;

class NumberMathLibraryTest : public CoreLibraryTest {
protected:
    static TaggedValue classValue(Toplevel* toplevel, uint32_t classId) {
        return toplevel->builtinClass(classId)->toValue();
    }
};

TEST_F(NumberMathLibraryTest, NumberTextFormsMatchJavaScript) {
    runWithEnvironment([](AvmCore& core, Toplevel* toplevel) {
        struct Case {
            double value;
            const char* method;
            double argument;  // NaN: no argument
            const char* text;
        };
        // Cross-checked with node.
        const Case cases[] = {
            {0.1, "toFixed", 20, "0.10000000000000000555"},
            {2.5, "toFixed", 0, "3"},
            {1.005, "toFixed", 2, "1.00"},
            {12355, "toExponential", 2, "1.24e+4"},
            {255, "toString", 16, "ff"},
            {-255, "toString", 2, "-11111111"},
            {1e21, "toString", NAN, "1e+21"},
            {290843009948730.5, "toPrecision", 15, "290843009948731"},
            {290843009948730.5, "toExponential", 14, "2.90843009948731e+14"},
            {123.456, "toPrecision", 4, "123.5"},
            {0.000001234, "toPrecision", 2, "0.0000012"},
            {NAN, "toString", 37, "NaN"},
            {INFINITY, "toString", 2, "Infinity"},
        };
        for (const Case& c : cases) {
            const TaggedValue self = core.doubleToValue(c.value);
            const TaggedValue result = std::isnan(c.argument)
                                           ? callPublic(core, toplevel, self, c.method)
                                           : callPublic(core, toplevel, self, c.method, core.doubleToValue(c.argument));
            EXPECT_EQ(text(core.valueToString(result)), c.text) << c.value << " " << c.method;
        }
        // The class constants.
        struct Constant {
            uint32_t classId;
            const char* name;
            const char* text;
        };
        const Constant constants[] = {
            {Abc::Number::kClassId, "MAX_VALUE", "1.79769313486232e+308"},
            {Abc::Number::kClassId, "MIN_VALUE", "5e-324"},
            {Abc::Number::kClassId, "NaN", "NaN"},
            {Abc::Number::kClassId, "NEGATIVE_INFINITY", "-Infinity"},
            {Abc::Number::kClassId, "POSITIVE_INFINITY", "Infinity"},
            {Abc::Number::kClassId, "length", "1"},
            {Abc::int_::kClassId, "MIN_VALUE", "-2147483648"},
            {Abc::int_::kClassId, "MAX_VALUE", "2147483647"},
            {Abc::uint::kClassId, "MAX_VALUE", "4294967295"},
            {Abc::Math::kClassId, "PI", "3.141592653589793"},
            {Abc::Math::kClassId, "SQRT2", "1.4142135623730951"},
        };
        for (const Constant& c : constants) {
            const TaggedValue value = publicProperty(core, toplevel, classValue(toplevel, c.classId), c.name);
            EXPECT_EQ(text(core.valueToString(value)), c.text) << c.name;
        }
        // int and uint format their value as a Number.
        EXPECT_EQ(text(core.valueToString(callPublic(core, toplevel, integerValue(7), "toFixed", integerValue(2)))),
                  "7.00");
        EXPECT_EQ(text(core.valueToString(callPublic(core, toplevel, core.uintToValue(4294967295u), "toString",
                                                     integerValue(16)))),
                  "ffffffff");
    });
}

TEST_F(NumberMathLibraryTest, PrecisionAndRadixOutOfRangeAreRangeErrors) {
    runWithEnvironment([](AvmCore& core, Toplevel* toplevel) {
        struct Case {
            const char* method;
            TaggedValue argument;  // undefined here: no argument
            int32_t id;            // 0: accepted
        };
        const Case cases[] = {
            {"toPrecision", kUndefinedValue, kErrorInvalidPrecision},  // the default 0
            {"toPrecision", integerValue(22), kErrorInvalidPrecision},
            {"toPrecision", integerValue(21), 0},
            {"toFixed", integerValue(21), kErrorInvalidPrecision},
            {"toFixed", integerValue(-1), kErrorInvalidPrecision},
            {"toFixed", integerValue(20), 0},
            {"toExponential", integerValue(21), kErrorInvalidPrecision},
            {"toString", integerValue(37), kErrorInvalidRadix},
            {"toString", integerValue(1), kErrorInvalidRadix},
        };
        for (const Case& c : cases) {
            const TaggedValue five = integerValue(5);
            const Raised error = raised(core, [&] {
                if (c.argument == kUndefinedValue) {
                    callPublic(core, toplevel, five, c.method);
                } else {
                    callPublic(core, toplevel, five, c.method, c.argument);
                }
            });
            EXPECT_EQ(error.id, c.id == 0 ? -1 : c.id) << c.method;
            if (c.id != 0) {
                EXPECT_EQ(error.name, "RangeError") << c.method;
            }
        }
        // An explicit undefined asks for the ordinary text.
        EXPECT_EQ(text(core.valueToString(callPublic(core, toplevel, core.doubleToValue(2.5), "toPrecision",
                                                     kUndefinedValue))),
                  "2.5");
    });
}

TEST_F(NumberMathLibraryTest, PrototypeFunctionsOnThePrototypeAndOnOtherValues) {
    runWithEnvironment([](AvmCore& core, Toplevel* toplevel) {
        struct Case {
            uint32_t classId;
            const char* method;
            const char* onPrototype;
            const char* incompatibleName;  // null: no type check
        };
        const Case cases[] = {
            {Abc::Number::kClassId, "toString", "0", "Number.prototype.toString"},
            {Abc::Number::kClassId, "valueOf", "0", "Number.prototype.valueOf"},
            {Abc::int_::kClassId, "toString", "0", "int.prototype.toString"},
            {Abc::uint::kClassId, "valueOf", "0", "uint.prototype.valueOf"},
            {Abc::Boolean::kClassId, "toString", "false", "Boolean.prototype.toString"},
            {Abc::Boolean::kClassId, "valueOf", "false", "Boolean.prototype.valueOf"},
            {Abc::Namespace::kClassId, "toString", "", nullptr},
        };
        for (const Case& c : cases) {
            const TaggedValue prototype = toplevel->builtinClass(c.classId)->prototype()->toValue();
            const TaggedValue function = publicProperty(core, toplevel, prototype, c.method);
            TaggedValue onPrototype[] = {prototype};
            EXPECT_EQ(text(core.valueToString(toplevel->callValue(function, 0, onPrototype))), c.onPrototype)
                << c.method;
            if (c.incompatibleName == nullptr)
                continue;
            TaggedValue onString[] = {stringValue(core.internCString("x"))};
            const Raised error = raised(core, [&] { toplevel->callValue(function, 0, onString); });
            EXPECT_EQ(error.name, "TypeError") << c.incompatibleName;
            EXPECT_EQ(error.id, kErrorInvokeOnIncompatibleObject) << c.incompatibleName;
        }
        EXPECT_EQ(text(core.valueToString(callPublic(core, toplevel, kTrueValue, "toString"))), "true");
        // The Namespace prototype's functions refuse what is no namespace.
        const TaggedValue namespacePrototype = toplevel->builtinClass(Abc::Namespace::kClassId)->prototype()->toValue();
        TaggedValue onNumber[] = {integerValue(3)};
        const Raised error = raised(core, [&] {
            toplevel->callValue(publicProperty(core, toplevel, namespacePrototype, "valueOf"), 0, onNumber);
        });
        EXPECT_EQ(error.id, kErrorCoercionFailed);
    });
}

TEST_F(NumberMathLibraryTest, MathFunctions) {
    runWithEnvironment([](AvmCore& core, Toplevel* toplevel) {
        auto* math = static_cast<MathClass*>(toplevel->builtinClass(Abc::Math::kClassId));
        // min and max: signed zeros, no arguments, NaN.
        EXPECT_TRUE(std::signbit(math->min(0.0, -0.0, nullptr, 0)));
        EXPECT_TRUE(std::signbit(math->min(-0.0, 0.0, nullptr, 0)));
        EXPECT_FALSE(std::signbit(math->max(-0.0, 0.0, nullptr, 0)));
        EXPECT_EQ(math->min(INFINITY, INFINITY, nullptr, 0), INFINITY);
        EXPECT_EQ(math->max(-INFINITY, -INFINITY, nullptr, 0), -INFINITY);
        TaggedValue rest[] = {core.doubleToValue(NAN), integerValue(-9)};
        EXPECT_TRUE(std::isnan(math->min(1, 2, rest, 2)));
        TaggedValue smaller[] = {integerValue(-9), stringValue(core.internCString("-10"))};
        EXPECT_EQ(math->min(1, 2, smaller, 2), -10);

        struct Rounding {
            double x;
            double rounded;
        };
        const Rounding roundings[] = {
            {2.5, 3}, {-2.5, -2}, {0.49999999999999994, 0}, {4503599627370497.0, 4503599627370497.0},
            {-0.4, 0}, {1.5, 2}, {-1.5, -1}, {INFINITY, INFINITY},
        };
        for (const Rounding& r : roundings) {
            EXPECT_EQ(math->round(r.x), r.rounded) << r.x;
        }
        EXPECT_TRUE(std::signbit(math->round(-0.0)));
        EXPECT_TRUE(std::isnan(math->round(NAN)));
        EXPECT_FALSE(std::signbit(math->abs(-0.0)));
        EXPECT_EQ(math->pow(2, 10), 1024);

        // int and uint conversions of the class objects.
        ClassClosure* intClass = toplevel->builtinClass(Abc::int_::kClassId);
        ClassClosure* uintClass = toplevel->builtinClass(Abc::uint::kClassId);
        TaggedValue big[] = {intClass->toValue(), core.doubleToValue(2147483648.0)};
        EXPECT_EQ(core.valueToNumber(intClass->call(1, big)), -2147483648.0);
        TaggedValue minusOne[] = {uintClass->toValue(), integerValue(-1)};
        EXPECT_EQ(core.valueToNumber(uintClass->call(1, minusOne)), 4294967295.0);
    });
}

TEST_F(NumberMathLibraryTest, RandomIsOnTheGridAndRepeatableFromASeed) {
    runWithEnvironment([](AvmCore&, Toplevel* toplevel) {
        auto* math = static_cast<MathClass*>(toplevel->builtinClass(Abc::Math::kClassId));
        math->seedRandom(12345);
        double first[8];
        for (double& value : first) {
            value = math->random();
            EXPECT_GE(value, 0);
            EXPECT_LT(value, 1);
            EXPECT_EQ(std::ldexp(value, 31), std::floor(std::ldexp(value, 31)));
        }
        math->seedRandom(12345);
        for (double value : first) {
            EXPECT_EQ(math->random(), value);
        }
        // Number.random draws from the same generator.
        auto* number = static_cast<NumberClass*>(toplevel->builtinClass(Abc::Number::kClassId));
        math->seedRandom(12345);
        EXPECT_EQ(number->random(), first[0]);
    });
}

}  // namespace
}  // namespace Nerith::testing
