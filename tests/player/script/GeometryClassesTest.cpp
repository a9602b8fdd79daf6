// Point, Rectangle and Matrix as script sees them: each case builds its
// objects, calls methods through their public names and reads the result's
// toString (or a Boolean or Number as text).
#include <string>

#include "PlayerLibraryConstants.h"
#include "tests/player/script/PlayerScriptTestSupport.h"
#include "vm/objects/ClassClosure.h"
#include "vm/strings/StringText.h"

namespace player_script_testing {
namespace {

namespace GeomAbc = PlayerScript::PlayerLibraryAbc;

class GeometryClassesTest : public PlayerScriptTest {
protected:
    struct Geometry {
        PlayerAvmCore& core;
        PlayerToplevel* toplevel;

        // Arguments live on the stack, where the collector sees them (never
        // in a std::vector's heap memory).
        static constexpr size_t kMaxArgs = 8;

        Nerith::TaggedValue make(uint32_t classId, std::initializer_list<double> args) {
            Nerith::ClassClosure* cls = toplevel->playerClass(classId);
            Nerith::TaggedValue argv[kMaxArgs + 1] = {cls->toValue()};
            uint32_t count = 0;
            for (double arg : args)
                argv[++count] = core.doubleToValue(arg);
            return cls->construct(count, argv);
        }
        Nerith::TaggedValue point(double x, double y) { return make(GeomAbc::Point::kClassId, {x, y}); }
        Nerith::TaggedValue rect(double x, double y, double w, double h) {
            return make(GeomAbc::Rectangle::kClassId, {x, y, w, h});
        }
        Nerith::TaggedValue matrix(std::initializer_list<double> values) {
            return make(GeomAbc::Matrix::kClassId, values);
        }
        Nerith::TaggedValue call(Nerith::TaggedValue target, const char* name,
                                 std::initializer_list<Nerith::TaggedValue> args = {}) {
            const Nerith::TaggedValue method = toplevel->getPublicProperty(target, core.internCString(name));
            Nerith::TaggedValue argv[kMaxArgs + 1] = {target};
            uint32_t count = 0;
            for (Nerith::TaggedValue arg : args)
                argv[++count] = arg;
            return Nerith::scriptObjectOf(method)->call(count, argv);
        }
        Nerith::TaggedValue get(Nerith::TaggedValue target, const char* name) {
            return toplevel->getPublicProperty(target, core.internCString(name));
        }
        void set(Nerith::TaggedValue target, const char* name, Nerith::TaggedValue value) {
            toplevel->setPublicProperty(target, core.internCString(name), value);
        }
        std::string text(Nerith::TaggedValue value) {
            return Nerith::UTF8Text(core.valueToString(value)).c_str();
        }
        Nerith::TaggedValue number(double value) { return core.doubleToValue(value); }
    };

    template <class Body>
    void withGeometry(Body&& body) {
        withToplevel(Debugger::kNone, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
            Geometry geometry{core, toplevel};
            const Raised error = raised(core, [&] { body(geometry); });
            EXPECT_EQ(error.name, "") << error.message;
        });
    }
};

TEST_F(GeometryClassesTest, RectanglesIntersectUniteAndContain) {
    withGeometry([](Geometry& g) {
        const Nerith::TaggedValue box = g.rect(0, 0, 10, 10);
        const Nerith::TaggedValue beside = g.rect(10, 0, 5, 5);
        struct Case {
            std::string got;
            const char* expected;
        };
        const Case cases[] = {
            {g.text(g.call(box, "intersection", {beside})), "(x=0, y=0, w=0, h=0)"},
            {g.text(g.call(box, "intersects", {beside})), "false"},
            {g.text(g.call(box, "intersection", {g.rect(5, -5, 10, 10)})), "(x=5, y=0, w=5, h=5)"},
            {g.text(g.call(box, "union", {beside})), "(x=0, y=0, w=15, h=10)"},
            {g.text(g.call(box, "union", {g.rect(3, 3, 0, 10)})), "(x=0, y=0, w=10, h=10)"},
            {g.text(g.call(box, "contains", {g.number(10), g.number(5)})), "false"},
            {g.text(g.call(box, "contains", {g.number(0), g.number(0)})), "true"},
            {g.text(g.call(box, "containsRect", {g.call(box, "clone")})), "true"},
            {g.text(g.call(box, "containsRect", {g.rect(0, 0, 0, 0)})), "false"},
            {g.text(g.rect(0, 0, 0, 0)), "(x=0, y=0, w=0, h=0)"},
            // An empty receiver never touches a null argument.
            {g.text(g.call(g.rect(0, 0, 0, 5), "intersects", {Nerith::kNullObjectValue})), "false"},
        };
        for (const Case& c : cases)
            EXPECT_EQ(c.got, c.expected);
        const Nerith::TaggedValue edges = g.rect(0, 0, 10, 10);
        g.set(edges, "left", g.number(2));
        g.set(edges, "bottom", g.number(4));
        EXPECT_EQ(g.text(edges), "(x=2, y=0, w=8, h=4)");
        EXPECT_EQ(g.text(g.get(edges, "bottomRight")), "(x=10, y=4)");
    });
}

TEST_F(GeometryClassesTest, MatricesInvertConcatAndBuildBoxes) {
    withGeometry([](Geometry& g) {
        const Nerith::TaggedValue scaled = g.matrix({2, 0, 0, 4, 10, 20});
        g.call(scaled, "invert");
        EXPECT_EQ(g.text(scaled), "(a=0.5, b=0, c=0, d=0.25, tx=-5, ty=-5)");
        const Nerith::TaggedValue singular = g.matrix({1, 2, 2, 4});
        g.call(singular, "invert");
        EXPECT_EQ(g.text(singular), "(a=1, b=0, c=0, d=1, tx=0, ty=0)");
        const Nerith::TaggedValue flat = g.matrix({0, 0, 0, 1});
        g.call(flat, "invert");
        EXPECT_EQ(g.text(flat), "(a=Infinity, b=0, c=0, d=1, tx=NaN, ty=0)");
        const Nerith::TaggedValue rotated = g.matrix({0, 1, -1, 0, 5, 0});
        g.call(rotated, "invert");
        EXPECT_EQ(g.text(g.call(rotated, "transformPoint", {g.point(0, 5)})), "(x=5, y=5)");

        const Nerith::TaggedValue first = g.matrix({2, 0, 0, 3, 1, 1});
        g.call(first, "concat", {g.matrix({-1, 0, 0, 2, 4, 0})});
        EXPECT_EQ(g.text(first), "(a=-2, b=0, c=0, d=6, tx=3, ty=2)");
        const Nerith::TaggedValue box = g.matrix({});
        g.call(box, "createGradientBox", {g.number(1638.4), g.number(1638.4)});
        EXPECT_EQ(g.text(box), "(a=1, b=0, c=0, d=1, tx=819.2, ty=819.2)");
        EXPECT_EQ(g.text(g.matrix({})), "(a=1, b=0, c=0, d=1, tx=0, ty=0)");
    });
}

TEST_F(GeometryClassesTest, PointsMeasureAndMove) {
    withGeometry([](Geometry& g) {
        const Nerith::TaggedValue p = g.point(3, 4);
        EXPECT_EQ(g.text(g.get(p, "length")), "5");
        g.call(p, "normalize", {g.number(10)});
        EXPECT_EQ(g.text(p), "(x=6, y=8)");
        const Nerith::TaggedValue origin = g.point(0, 0);
        g.call(origin, "normalize", {g.number(10)});
        EXPECT_EQ(g.text(origin), "(x=0, y=0)");
        EXPECT_EQ(g.text(g.point(1.5, -2)), "(x=1.5, y=-2)");
        const Nerith::TaggedValue pointClass = g.toplevel->playerClass(GeomAbc::Point::kClassId)->toValue();
        EXPECT_EQ(g.text(g.call(pointClass, "interpolate", {g.point(0, 0), g.point(10, 20), g.number(0.5)})),
                  "(x=5, y=10)");
        EXPECT_EQ(g.text(g.call(pointClass, "distance", {g.point(0, 0), g.point(6, 8)})), "10");
    });
}

}  // namespace
}  // namespace player_script_testing
