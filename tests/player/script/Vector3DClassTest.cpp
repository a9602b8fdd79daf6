// Vector3D and Orientation3D as script sees them: each case builds its
// vectors, calls methods through their public names and reads the result
// as text.
#include <string>

#include "PlayerLibraryConstants.h"
#include "tests/player/script/PlayerScriptTestSupport.h"
#include "vm/objects/ClassClosure.h"
#include "vm/strings/StringText.h"

namespace player_script_testing {
namespace {

namespace Vector3DAbc = PlayerScript::PlayerLibraryAbc;

class Vector3DClassTest : public PlayerScriptTest {
protected:
    struct Space {
        PlayerAvmCore& core;
        PlayerToplevel* toplevel;
        static constexpr size_t kMaxArgs = 6;

        Nerith::TaggedValue vector(double x, double y, double z, double w = 0) {
            Nerith::ClassClosure* cls = toplevel->playerClass(Vector3DAbc::Vector3D::kClassId);
            Nerith::TaggedValue argv[] = {cls->toValue(), number(x), number(y), number(z), number(w)};
            return cls->construct(4, argv);
        }
        Nerith::TaggedValue vectorClass() {
            return toplevel->playerClass(Vector3DAbc::Vector3D::kClassId)->toValue();
        }
        Nerith::TaggedValue call(Nerith::TaggedValue target, const char* name,
                                 std::initializer_list<Nerith::TaggedValue> args = {}) {
            const Nerith::TaggedValue method = get(target, name);
            Nerith::TaggedValue argv[kMaxArgs + 1] = {target};
            uint32_t count = 0;
            for (Nerith::TaggedValue arg : args)
                argv[++count] = arg;
            return Nerith::scriptObjectOf(method)->call(count, argv);
        }
        Nerith::TaggedValue get(Nerith::TaggedValue target, const char* name) {
            return toplevel->getPublicProperty(target, core.internCString(name));
        }
        std::string text(Nerith::TaggedValue value) { return Nerith::UTF8Text(core.valueToString(value)).c_str(); }
        // x, y, z and w as text.
        std::string all(Nerith::TaggedValue v) {
            return text(get(v, "x")) + " " + text(get(v, "y")) + " " + text(get(v, "z")) + " " + text(get(v, "w"));
        }
        Nerith::TaggedValue number(double value) { return core.doubleToValue(value); }
    };

    template <class Body>
    void withSpace(Body&& body) {
        withToplevel(Debugger::kNone, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
            Space space{core, toplevel};
            const Raised error = raised(core, [&] { body(space); });
            EXPECT_EQ(error.name, "") << error.message;
        });
    }
};

TEST_F(Vector3DClassTest, ArithmeticKeepsOrFixesW) {
    withSpace([](Space& s) {
        const Nerith::TaggedValue v = s.vector(3, 4, 0, 9);
        EXPECT_EQ(s.text(s.get(v, "length")), "5");
        EXPECT_EQ(s.text(s.call(v, "normalize")), "5");
        EXPECT_EQ(s.all(v), "0.6000000000000001 0.8 0 9");
        const Nerith::TaggedValue zero = s.vector(0, 0, 0);
        EXPECT_EQ(s.text(s.call(zero, "normalize")), "0");
        EXPECT_EQ(s.all(zero), "0 0 0 0");
        struct Case {
            std::string got;
            const char* expected;
        };
        const Nerith::TaggedValue x = s.get(s.vectorClass(), "X_AXIS");
        const Nerith::TaggedValue y = s.get(s.vectorClass(), "Y_AXIS");
        const Case cases[] = {
            {s.text(s.vector(1, 2, 3, 4)), "Vector3D(1, 2, 3)"},
            {s.all(s.call(s.vector(1, 2, 3, 7), "add", {s.vector(1, 1, 1, 1)})), "2 3 4 0"},
            {s.all(s.call(s.vector(1, 2, 3, 7), "subtract", {s.vector(1, 1, 1, 1)})), "0 1 2 0"},
            {s.all(s.call(x, "crossProduct", {y})), "0 0 1 1"},
            {s.text(s.call(s.vector(1, 2, 3), "dotProduct", {s.vector(4, 5, 6)})), "32"},
            {s.text(s.call(s.vector(1, 2, 3, 4), "equals", {s.vector(1, 2, 3, 5)})), "true"},
            {s.text(s.call(s.vector(1, 2, 3, 4), "equals", {s.vector(1, 2, 3, 5), Nerith::booleanValue(true)})), "false"},
            {s.text(s.call(v, "nearEquals", {v, s.number(0)})), "false"},
            {s.text(s.call(s.vector(1, 2, 3), "nearEquals", {s.vector(1.05, 2, 3), s.number(0.1)})), "true"},
            {s.all(s.get(s.vectorClass(), "Z_AXIS")), "0 0 1 0"},
            {s.text(s.call(s.vectorClass(), "distance", {s.vector(1, 1, 1), s.vector(1, 4, 5)})), "5"},
            {s.text(s.call(s.vectorClass(), "angleBetween", {x, y})), "1.5707963267948966"},
        };
        for (const Case& c : cases)
            EXPECT_EQ(c.got, c.expected);
        EXPECT_NE(s.get(s.vectorClass(), "X_AXIS"), s.get(s.vectorClass(), "Y_AXIS"));

        const Nerith::TaggedValue p = s.vector(2, 4, 6, 2);
        s.call(p, "project");
        EXPECT_EQ(s.all(p), "1 2 3 2");
        s.call(p, "negate");
        s.call(p, "scaleBy", {s.number(2)});
        EXPECT_EQ(s.all(p), "-2 -4 -6 2");
        s.call(p, "copyFrom", {s.vector(7, 8, 9, 10)});
        s.call(p, "incrementBy", {s.vector(1, 1, 1, 1)});
        EXPECT_EQ(s.all(p), "8 9 10 2");
        s.call(p, "setTo", {s.number(0), s.number(0), s.number(-0.0)});
        s.call(p, "negate");
        EXPECT_EQ(s.all(p), "0 0 0 2");
    });
}

TEST_F(Vector3DClassTest, NullArgumentsRaiseBeforeAnyWork) {
    withSpace([](Space& s) {
        for (const char* method : {"add", "dotProduct", "equals", "copyFrom"}) {
            const Raised error = raised(s.core, [&] { s.call(s.vector(1, 2, 3), method, {Nerith::kNullObjectValue}); });
            EXPECT_EQ(error.id, 1009) << method;
        }
        const Raised error = raised(s.core, [&] {
            s.call(s.vectorClass(), "angleBetween", {s.vector(1, 0, 0), Nerith::kNullObjectValue});
        });
        EXPECT_EQ(error.id, 1009);
    });
}

TEST_F(Vector3DClassTest, OrientationStylesAreTheirNames) {
    withSpace([](Space& s) {
        const Nerith::TaggedValue styles = s.toplevel->playerClass(Vector3DAbc::Orientation3D::kClassId)->toValue();
        EXPECT_EQ(s.text(s.get(styles, "EULER_ANGLES")), "eulerAngles");
        EXPECT_EQ(s.text(s.get(styles, "AXIS_ANGLE")), "axisAngle");
        EXPECT_EQ(s.text(s.get(styles, "QUATERNION")), "quaternion");
    });
}

}  // namespace
}  // namespace player_script_testing
