// Matrix3D, Utils3D and PerspectiveProjection as script sees them: the
// values read back as text, the errors by id.
#include <cmath>
#include <functional>
#include <string>

#include "PlayerLibraryConstants.h"
#include "tests/player/script/PlayerScriptTestSupport.h"
#include "vm/library/collections/VectorClass.h"
#include "vm/library/collections/VectorObject.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/objects/ClassClosure.h"
#include "vm/strings/StringText.h"

namespace player_script_testing {
namespace {

namespace Matrix3DAbc = PlayerScript::PlayerLibraryAbc;

class Matrix3DClassTest : public PlayerScriptTest {
protected:
    struct Scene3D {
        PlayerAvmCore& core;
        PlayerToplevel* toplevel;
        static constexpr size_t kMaxArgs = 6;

        Nerith::TaggedValue classValue(uint32_t classId) { return toplevel->playerClass(classId)->toValue(); }
        Nerith::TaggedValue make(uint32_t classId, std::initializer_list<Nerith::TaggedValue> args = {}) {
            Nerith::ClassClosure* cls = toplevel->playerClass(classId);
            Nerith::TaggedValue argv[kMaxArgs + 1] = {cls->toValue()};
            uint32_t count = 0;
            for (Nerith::TaggedValue arg : args)
                argv[++count] = arg;
            return cls->construct(count, argv);
        }
        Nerith::TaggedValue matrix() { return make(Matrix3DAbc::Matrix3D::kClassId); }
        Nerith::TaggedValue vector(double x, double y, double z, double w = 0) {
            return make(Matrix3DAbc::Vector3D::kClassId, {number(x), number(y), number(z), number(w)});
        }
        Nerith::TaggedValue axis(const char* name) {
            return get(classValue(Matrix3DAbc::Vector3D::kClassId), name);
        }
        Nerith::TaggedValue numbers(std::initializer_list<double> values) {
            auto* list = static_cast<Nerith::DoubleVectorObject*>(Nerith::VectorClass::newVector(
                toplevel, toplevel->builtinClass(Nerith::kBuiltinClassNumber), uint32_t(values.size())));
            uint32_t i = 0;
            for (double value : values)
                list->storeElement(i++, value);
            return list->toValue();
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
        void set(Nerith::TaggedValue target, const char* name, Nerith::TaggedValue value) {
            toplevel->setPublicProperty(target, core.internCString(name), value);
        }
        std::string text(Nerith::TaggedValue value) { return Nerith::UTF8Text(core.valueToString(value)).c_str(); }
        // A Vector3D's four values, -0 shown as such.
        std::string all(Nerith::TaggedValue v) {
            std::string out;
            for (const char* name : {"x", "y", "z", "w"}) {
                const double value = core.valueToNumber(get(v, name));
                out += (out.empty() ? "" : " ") + ((value == 0 && std::signbit(value)) ? std::string("-0")
                                                                                     : text(number(value)));
            }
            return out;
        }
        Nerith::TaggedValue number(double value) { return core.doubleToValue(value); }
        Nerith::TaggedValue text(const char* value) { return Nerith::stringValue(core.internCString(value)); }
    };

    template <class Body>
    void withScene(Body&& body, Debugger debugger = Debugger::kNone) {
        withToplevel(debugger, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
            Scene3D scene{core, toplevel};
            const Raised error = raised(core, [&] { body(scene); });
            EXPECT_EQ(error.name, "") << error.message;
        });
    }
};

TEST_F(Matrix3DClassTest, RotationsScalesAndTheirDecomposition) {
    withScene([](Scene3D& s) {
        const Nerith::TaggedValue turned = s.matrix();
        s.call(turned, "appendRotation", {s.number(90), s.axis("Z_AXIS")});
        EXPECT_EQ(s.text(s.get(turned, "rawData")),
                  "6.123234262925839e-17,1,0,0,-1,6.123234262925839e-17,0,0,0,0,1,0,0,0,0,1");
        const Nerith::TaggedValue pivoted = s.matrix();
        s.call(pivoted, "appendRotation", {s.number(90), s.axis("Z_AXIS"), s.vector(10, 0, 0)});
        EXPECT_EQ(s.all(s.get(pivoted, "position")), "10 -10 0 0");

        const Nerith::TaggedValue m = s.matrix();
        s.call(m, "appendScale", {s.number(2), s.number(3), s.number(4)});
        s.call(m, "appendRotation", {s.number(90), s.axis("Z_AXIS")});
        s.call(m, "appendTranslation", {s.number(10), s.number(20), s.number(30)});
        const Nerith::TaggedValue parts = s.call(m, "decompose");
        EXPECT_EQ(s.all(s.get(parts, "0")), "10 20 30 0");
        EXPECT_EQ(s.all(s.get(parts, "1")), "0 -0 1.5707963705062866 0");
        EXPECT_EQ(s.all(s.get(parts, "2")), "2 3 4 0");

        const Nerith::TaggedValue quaternion = s.call(s.matrix(), "decompose", {s.text("quaternion")});
        EXPECT_EQ(s.all(s.get(quaternion, "1")), "0 0 0 1");
        EXPECT_EQ(s.all(s.get(s.call(s.matrix(), "decompose", {s.text("axisAngle")}), "2")), "1 1 1 0");

        // Recomposed from its parts, the matrix comes back.
        const Nerith::TaggedValue rebuilt = s.matrix();
        EXPECT_EQ(s.text(s.call(rebuilt, "recompose", {parts})), "true");
        // (cos of π/2 in single precision is not 0)
        EXPECT_EQ(s.text(s.get(rebuilt, "rawData")),
                  "-8.742277657347586e-8,2,0,0,-3,-1.3113415775478643e-7,0,0,0,0,4,0,10,20,30,1");

        // A singular matrix: its translation, no rotation, no scale.
        const Nerith::TaggedValue flat = s.make(Matrix3DAbc::Matrix3D::kClassId,
                                                {s.numbers({1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1})});
        const Nerith::TaggedValue flatParts = s.call(flat, "decompose");
        EXPECT_EQ(s.all(s.get(flatParts, "0")), "5 6 7 0");
        EXPECT_EQ(s.all(s.get(flatParts, "1")), "0 0 0 0");
        EXPECT_EQ(s.all(s.get(flatParts, "2")), "0 0 0 0");

        // Code without the exact-determinant flag reads the legacy rule.
        const Nerith::TaggedValue scale = s.make(Matrix3DAbc::Matrix3D::kClassId,
                                                 {s.numbers({2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1})});
        EXPECT_EQ(s.text(s.get(scale, "determinant")), "-24");
        EXPECT_EQ(s.text(s.get(s.make(Matrix3DAbc::Matrix3D::kClassId, {s.numbers({1, 2})}), "rawData")),
                  "1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1");
    });
}

TEST_F(Matrix3DClassTest, RawDataCopiesAndVectors) {
    withScene([](Scene3D& s) {
        const Nerith::TaggedValue m = s.matrix();
        s.call(m, "appendTranslation", {s.number(1), s.number(2), s.number(3)});
        const Nerith::TaggedValue out = s.numbers({});
        s.call(m, "copyRawDataTo", {out, s.number(4)});
        EXPECT_EQ(s.text(out), "0,0,0,0,1,0,0,0,0,1,0,0,0,0,1,0,1,2,3,1");
        const Nerith::TaggedValue row = s.vector(0, 0, 0);
        s.call(m, "copyRowTo", {s.number(0), row});
        EXPECT_EQ(s.all(row), "1 0 0 1");
        EXPECT_EQ(s.all(s.call(m, "transformVector", {s.vector(1, 1, 1, 9)})), "2 3 4 1");
        EXPECT_EQ(s.all(s.call(m, "deltaTransformVector", {s.vector(1, 1, 1, 9)})), "1 1 1 0");
        const Nerith::TaggedValue moved = s.numbers({});
        s.call(m, "transformVectors", {s.numbers({1, 1, 1, 2, 2, 2, 9}), moved});
        EXPECT_EQ(s.text(moved), "2,3,4,3,4,5");
        const Nerith::TaggedValue copy = s.matrix();
        s.call(copy, "copyRawDataFrom", {s.numbers({9, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 4, 5, 6, 1}), s.number(1)});
        EXPECT_EQ(s.text(s.get(copy, "rawData")), "1,0,0,0,0,1,0,0,0,0,1,0,4,5,6,1");
        EXPECT_EQ(s.text(s.call(s.make(Matrix3DAbc::Matrix3D::kClassId,
                                       {s.numbers({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})}),
                                "invert")),
                  "false");
    });
}

TEST_F(Matrix3DClassTest, RefusedArgumentsRaiseByIdAndChangeNothing) {
    withScene([](Scene3D& s) {
        const Nerith::TaggedValue m = s.matrix();
        const Nerith::TaggedValue components = s.call(m, "decompose");
        s.set(s.get(components, "1"), "w", s.number(1.00001));  // squared length 1.00002
        struct Case {
            const char* what;
            std::function<void()> body;
            int32_t id;
        };
        const Case cases[] = {
            {"quaternion", [&] { s.call(m, "recompose", {components, s.text("quaternion")}); }, 2004},
            {"zero scale", [&] { s.call(m, "appendScale", {s.number(1), s.number(0), s.number(1)}); }, 2183},
            {"style", [&] { s.call(m, "decompose", {s.text("x")}); }, 2187},
            {"short source", [&] { s.call(m, "copyRawDataFrom", {s.numbers({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), s.number(1)}); }, 2004},
            {"row", [&] { s.call(m, "copyRowTo", {s.number(4), s.vector(0, 0, 0)}); }, 2004},
            {"null axis", [&] { s.call(m, "appendRotation", {s.number(1), Nerith::kNullObjectValue}); }, 2007},
        };
        for (const Case& c : cases)
            EXPECT_EQ(raised(s.core, c.body).id, c.id) << c.what;
        EXPECT_EQ(s.text(s.get(m, "rawData")), "1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1");
        EXPECT_EQ(raised(s.core, [&] { s.call(m, "appendScale", {s.number(NAN), s.number(1), s.number(1)}); }).name,
                  "");

        const Nerith::TaggedValue two = s.call(s.matrix(), "decompose");
        s.call(two, "pop");
        EXPECT_EQ(s.text(s.call(m, "recompose", {two})), "false");
    });
}

TEST_F(Matrix3DClassTest, CamerasAndProjectedVectors) {
    withScene([](Scene3D& s) {
        const Nerith::TaggedValue camera = s.make(Matrix3DAbc::PerspectiveProjection::kClassId);
        EXPECT_EQ(s.text(s.get(camera, "fieldOfView")), "55");
        EXPECT_EQ(s.text(s.get(camera, "focalLength")), "480.24554443359375");
        EXPECT_EQ(s.text(s.get(camera, "projectionCenter")), "(x=250, y=250)");
        const Nerith::TaggedValue utils = s.classValue(Matrix3DAbc::Utils3D::kClassId);
        EXPECT_EQ(s.all(s.call(utils, "projectVector", {s.call(camera, "toMatrix3D"), s.vector(100, 50, 500)})),
                  "96.04911041259766 48.02455520629883 1 500");

        const Nerith::TaggedValue uvts = s.numbers({7, 8, 0});
        const Nerith::TaggedValue projected = s.numbers({});
        s.call(utils, "projectVectors",
               {s.call(camera, "toMatrix3D"), s.numbers({100, 50, 500}), projected, uvts});
        EXPECT_EQ(s.text(projected), "96.04911041259766,48.02455520629883");
        EXPECT_EQ(s.text(uvts), "7,8,0.002");

        s.set(camera, "focalLength", s.number(250));
        EXPECT_EQ(s.text(s.get(camera, "fieldOfView")), "90");
        for (double refused : {0.0, 180.0}) {
            const Raised error = raised(s.core, [&] { s.set(camera, "fieldOfView", s.number(refused)); });
            EXPECT_EQ(error.id, 2182) << refused;
        }
    });
}

TEST_F(Matrix3DClassTest, AFocalLengthRefusedIsNamed) {
    withScene(
        [](Scene3D& s) {
            const Nerith::TaggedValue camera = s.make(Matrix3DAbc::PerspectiveProjection::kClassId);
            const Raised focal = raised(s.core, [&] { s.set(camera, "focalLength", s.number(-1)); });
            EXPECT_EQ(focal.id, 2186);
            EXPECT_EQ(focal.message, "Error #2186: Invalid focalLength -1.");
        },
        Debugger::kAttached);
}

}  // namespace
}  // namespace player_script_testing
