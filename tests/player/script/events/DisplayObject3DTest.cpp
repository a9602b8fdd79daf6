// Display objects in 3D as content code sees them: the properties that make
// an object 3D, its live Matrix3D and its camera.
#include <limits>
#include <string>
#include <vector>
#include <algorithm>

#include "PlayerLibraryConstants.h"
#include "content/SCharacter.h"
#include "content/ScriptPlayer.h"
#include "display/DisplayObject.h"
#include "display/SObject.h"
#include "display/geometry/PerspectiveProjectionRecord.h"
#include "display/geometry/Transform3DRecord.h"
#include "tests/player/script/events/EventTestSupport.h"
#include "vm/library/collections/VectorClass.h"
#include "vm/library/collections/VectorObject.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/objects/ClassClosure.h"

namespace player_script_testing {
namespace {

namespace Display3DAbc = PlayerScript::PlayerLibraryAbc;
namespace Display3DGlobals = EventsBlock::Script_DisplayPropertiesTest::Global::Name;
using PlayerScript::DisplayObject;

class DisplayObject3DTest : public EventTest {};

// Content code's reads, writes and calls on the 3D members.
struct Space3DScript {
    EventScene& scene;

    Nerith::TaggedValue number(double value) const { return scene.core.doubleToValue(value); }
    Nerith::TaggedValue get(Nerith::TaggedValue target, const char* name) const {
        return scene.toplevel->getPublicProperty(target, scene.core.internCString(name));
    }
    double numberOf(Nerith::TaggedValue target, const char* name) const {
        return scene.core.valueToNumber(get(target, name));
    }
    std::string textOf(Nerith::TaggedValue value) const { return text(scene.core.valueToString(value)); }
    Nerith::TaggedValue assign(Nerith::TaggedValue target, const char* name, Nerith::TaggedValue value) const {
        return scene.block.call(Display3DGlobals::assign, {target, scene.string(name), value});
    }
    Raised assignRaises(Nerith::TaggedValue target, const char* name, Nerith::TaggedValue value) const {
        return scene.raisedBy(Display3DGlobals::assign, {target, scene.string(name), value});
    }
    Nerith::TaggedValue make(uint32_t classId) const { return scene.construct(classId, {})->toValue(); }
    Nerith::TaggedValue numbers(std::initializer_list<double> values) const {
        auto* list = static_cast<Nerith::DoubleVectorObject*>(Nerith::VectorClass::newVector(
            scene.toplevel, scene.toplevel->builtinClass(Nerith::kBuiltinClassNumber), uint32_t(values.size())));
        uint32_t i = 0;
        for (double value : values)
            list->storeElement(i++, value);
        return list->toValue();
    }
};

// A script-made sprite at (x, y) holding a 100 × 50 pixel shape.
DisplayObject* spriteIn3DScene(EventScene& scene, double x, double y) {
    const Nerith::TaggedValue cls = scene.toplevel->playerClass(Display3DAbc::Sprite::kClassId)->toValue();
    auto* sprite = static_cast<DisplayObject*>(
        Nerith::scriptObjectOf(scene.block.call(Display3DGlobals::newDisplayObject, {cls})));
    scene.keep(sprite);
    SCharacter* shape = SCharacter::create(scene.block.content, 1, SCharacter::kShape, 2);
    shape->bounds = {0, 2000, 0, 1000};
    shape->edgeBounds = shape->bounds;
    SObject* inside = SObject::create(scene.core.gc());
    inside->setCharacter(shape);
    sprite->node()->addChild(inside);
    scene.block.call(Display3DGlobals::writeAndRead, {sprite->toValue(), scene.string("x"), scene.core.doubleToValue(x)});
    scene.block.call(Display3DGlobals::writeAndRead, {sprite->toValue(), scene.string("y"), scene.core.doubleToValue(y)});
    return sprite;
}

TEST_F(DisplayObject3DTest, PropertiesMakeObjects3DAndReadTheirRecord) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        Space3DScript s{scene};
        DisplayObject* flat = spriteIn3DScene(scene, 10, 20);
        EXPECT_EQ(s.numberOf(flat->toValue(), "scaleZ"), 1);
        EXPECT_EQ(s.numberOf(flat->toValue(), "z"), 0);
        EXPECT_EQ(flat->node()->transform3D(), nullptr);

        DisplayObject* deep = spriteIn3DScene(scene, 10, 20);
        s.assign(deep->toValue(), "z", s.number(0));
        Transform3DRecord* record = deep->node()->transform3D();
        ASSERT_NE(record, nullptr);
        // The 2D matrix moved into the record and became identity.
        EXPECT_EQ(record->matrix.m[12], 200);
        EXPECT_EQ(record->matrix.m[13], 400);
        EXPECT_EQ(deep->node()->matrix().tx, 0);
        EXPECT_EQ(s.numberOf(deep->toValue(), "x"), 10);

        struct Case {
            const char* name;
            double written;
            double reads;
        };
        const Case cases[] = {
            {"z", 120.5, 120.5},
            {"rotationY", 30, 30},
            {"rotation", 45, 45},
            {"scaleX", 0, 1.175494351e-36},
            {"scaleZ", 2, 2},
            {"x", std::numeric_limits<double>::quiet_NaN(), 0},
        };
        for (const Case& c : cases) {
            s.assign(deep->toValue(), c.name, s.number(c.written));
            EXPECT_EQ(s.numberOf(deep->toValue(), c.name), c.reads) << c.name;
        }
        EXPECT_EQ(s.numberOf(deep->toValue(), "rotationZ"), 45);
        EXPECT_EQ(s.numberOf(deep->toValue(), "rotationY"), 30);
    });
}

TEST_F(DisplayObject3DTest, TransformSwitchesBetween2DAnd3D) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        Space3DScript s{scene};
        DisplayObject* tile = spriteIn3DScene(scene, 10, 20);
        const Nerith::TaggedValue transform = s.get(tile->toValue(), "transform");
        EXPECT_TRUE(Nerith::isNull(s.get(transform, "matrix3D")));

        scene.block.content->securityContext()->setSwfVersion(10);
        s.assign(transform, "matrix", Nerith::kNullObjectValue);
        ASSERT_NE(tile->node()->transform3D(), nullptr);
        EXPECT_TRUE(Nerith::isNull(s.get(transform, "matrix")));

        // One live Matrix3D; its rawData moves the object.
        const Nerith::TaggedValue live = s.get(transform, "matrix3D");
        EXPECT_EQ(live, s.get(s.get(tile->toValue(), "transform"), "matrix3D"));
        EXPECT_EQ(s.textOf(s.get(live, "rawData")), "1,0,0,0,0,1,0,0,0,0,1,0,10,20,0,1");
        s.assign(live, "rawData", s.numbers({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 30, 40, 50, 1}));
        EXPECT_EQ(s.numberOf(tile->toValue(), "x"), 30);
        EXPECT_EQ(s.numberOf(tile->toValue(), "z"), 50);
        // A singular rawData is refused and the old matrix stays.
        EXPECT_EQ(s.assignRaises(live, "rawData", s.numbers({0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1})).id,
                  2188);
        EXPECT_EQ(s.numberOf(tile->toValue(), "x"), 30);
        // Moving the object moves its Matrix3D.
        s.assign(tile->toValue(), "y", s.number(-5));
        EXPECT_EQ(s.textOf(s.get(live, "position")), "Vector3D(30, -5, 50)");

        // One Matrix3D cannot serve two objects.
        DisplayObject* other = spriteIn3DScene(scene, 0, 0);
        const Nerith::TaggedValue otherTransform = s.get(other->toValue(), "transform");
        EXPECT_EQ(s.assignRaises(otherTransform, "matrix3D", live).id, 2189);
        EXPECT_EQ(other->node()->transform3D(), nullptr);
        s.assign(transform, "matrix3D", live);  // its own again: nothing happens

        // A 2D matrix brings the object back and detaches its Matrix3D,
        // which keeps the last 3D matrix.
        s.assign(transform, "matrix", scene.construct(Display3DAbc::Matrix::kClassId, {})->toValue());
        EXPECT_EQ(tile->node()->transform3D(), nullptr);
        EXPECT_TRUE(Nerith::isNull(s.get(transform, "matrix3D")));
        EXPECT_EQ(s.textOf(s.get(live, "position")), "Vector3D(30, -5, 50)");
        s.assign(otherTransform, "matrix3D", live);
        EXPECT_EQ(s.numberOf(other->toValue(), "z"), 50);
        s.assign(otherTransform, "matrix3D", Nerith::kNullObjectValue);
        EXPECT_EQ(other->node()->transform3D(), nullptr);
    });
}

TEST_F(DisplayObject3DTest, CamerasAreCopiedNotShared) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        Space3DScript s{scene};
        DisplayObject* tile = spriteIn3DScene(scene, 0, 0);
        const Nerith::TaggedValue transform = s.get(tile->toValue(), "transform");
        EXPECT_TRUE(Nerith::isNull(s.get(transform, "perspectiveProjection")));
        const Nerith::TaggedValue camera = s.make(Display3DAbc::PerspectiveProjection::kClassId);
        s.assign(camera, "fieldOfView", s.number(90));
        s.assign(transform, "perspectiveProjection", camera);
        s.assign(camera, "fieldOfView", s.number(30));
        const Nerith::TaggedValue own = s.get(transform, "perspectiveProjection");
        EXPECT_EQ(s.numberOf(own, "fieldOfView"), 90);
        // The node's camera changes through the object the Transform gave.
        s.assign(own, "fieldOfView", s.number(60));
        EXPECT_NEAR(s.numberOf(s.get(transform, "perspectiveProjection"), "fieldOfView"), 60, 1e-9);
        s.assign(transform, "perspectiveProjection", Nerith::kNullObjectValue);
        EXPECT_TRUE(Nerith::isNull(s.get(transform, "perspectiveProjection")));
        EXPECT_NEAR(s.numberOf(own, "fieldOfView"), 60, 1e-9);  // it keeps the last values
    });
}

TEST_F(DisplayObject3DTest, StagePointsMeetA3DObjectsPlane) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        Space3DScript s{scene};
        DisplayObject* board = spriteIn3DScene(scene, 10, 20);
        const Nerith::TaggedValue point = scene.construct(Display3DAbc::Point::kClassId, {s.number(30), s.number(25)})->toValue();
        const Raised flat = scene.raisedBy(Display3DGlobals::invoke1, {board->toValue(), scene.string("globalToLocal3D"), point});
        EXPECT_EQ(flat.id, 2004);
        // At z = 0 and unturned, the plane point is the 2D local point.
        s.assign(board->toValue(), "z", s.number(0));
        const Nerith::TaggedValue local =
            scene.block.call(Display3DGlobals::invoke1, {board->toValue(), scene.string("globalToLocal3D"), point});
        EXPECT_NEAR(s.numberOf(local, "x"), 20, 1e-3);
        EXPECT_NEAR(s.numberOf(local, "y"), 5, 1e-3);
        EXPECT_NEAR(s.numberOf(local, "z"), 0, 1e-3);
    });
}

TEST_F(DisplayObject3DTest, SizesReadAndWriteThroughThe3DMatrix) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        Space3DScript s{scene};
        DisplayObject* board = spriteIn3DScene(scene, 10, 20);
        s.assign(board->toValue(), "z", s.number(0));
        struct Case {
            const char* name;
            double written;
            const char* checked;
            double reads;
        };
        // The 100 × 50 shape; a size is seen straight on.
        const Case cases[] = {
            {"width", 200, "scaleX", 2},
            {"height", 25, "scaleY", 0.5},
            {"rotationY", 60, "width", 100},
            {"width", 50, "scaleX", 1},
            {"height", 0, "scaleY", 1.175494351e-36},
        };
        for (const Case& c : cases) {
            s.assign(board->toValue(), c.name, s.number(c.written));
            EXPECT_NEAR(s.numberOf(board->toValue(), c.checked), c.reads, 1e-4) << c.name << " " << c.written;
        }
        EXPECT_NEAR(s.numberOf(board->toValue(), "rotationY"), 60, 1e-4);
        EXPECT_EQ(s.numberOf(board->toValue(), "x"), 10);
    });
}

TEST_F(DisplayObject3DTest, PointsAndMatricesToTheStage) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        Space3DScript s{scene};
        DisplayObject* board = spriteIn3DScene(scene, 10, 20);
        const auto toGlobal = [&](double x, double y, double z) {
            const Nerith::TaggedValue position =
                scene.construct(Display3DAbc::Vector3D::kClassId, {s.number(x), s.number(y), s.number(z)})->toValue();
            return scene.block.call(Display3DGlobals::invoke1,
                                    {board->toValue(), scene.string("local3DToGlobal"), position});
        };
        const auto relativeTo = [&](Nerith::TaggedValue target) {
            return scene.block.call(Display3DGlobals::invoke1, {s.get(board->toValue(), "transform"),
                                                                 scene.string("getRelativeMatrix3D"), target});
        };
        // A 2D object: (0, 0) and no 3D matrix.
        EXPECT_EQ(s.textOf(toGlobal(5, 6, 0)), "(x=0, y=0)");
        EXPECT_TRUE(Nerith::isNull(relativeTo(scene.stage()->toValue())));
        EXPECT_EQ(scene.raisedBy(Display3DGlobals::invoke1, {board->toValue(), scene.string("local3DToGlobal"),
                                                              Nerith::kNullObjectValue})
                      .id,
                  2007);

        // At z = 0 and unturned a point lands where its 2D self would;
        // deeper, it moves toward the projection centre.
        s.assign(board->toValue(), "z", s.number(0));
        const Nerith::TaggedValue near = toGlobal(5, 6, 0);
        EXPECT_NEAR(s.numberOf(near, "x"), 15, 1e-3);
        EXPECT_NEAR(s.numberOf(near, "y"), 26, 1e-3);
        const Nerith::TaggedValue deep = toGlobal(5, 6, 500);
        const PerspectiveProjectionRecord& camera = board->node()->findPerspectiveProjection();
        EXPECT_GT(s.numberOf(deep, "x"), 15);
        EXPECT_LT(s.numberOf(deep, "x"), camera.centerX);
        EXPECT_GT(s.numberOf(deep, "y"), 26);
        EXPECT_LT(s.numberOf(deep, "y"), camera.centerY);

        // The 3D transform up to the stage, and relative to itself.
        s.assign(board->toValue(), "z", s.number(30));
        EXPECT_EQ(s.textOf(s.get(relativeTo(scene.stage()->toValue()), "rawData")),
                  "1,0,0,0,0,1,0,0,0,0,1,0,10,20,30,1");
        EXPECT_EQ(s.textOf(s.get(relativeTo(board->toValue()), "rawData")), "1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1");
        EXPECT_EQ(scene.raisedBy(Display3DGlobals::invoke1, {s.get(board->toValue(), "transform"),
                                                              scene.string("getRelativeMatrix3D"),
                                                              Nerith::kNullObjectValue})
                      .id,
                  2007);
    });
}

TEST_F(DisplayObject3DTest, BoundsFollowTheProjection) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        Space3DScript s{scene};
        DisplayObject* board = spriteIn3DScene(scene, 10, 20);
        const Nerith::TaggedValue stage = scene.stage()->toValue();
        scene.block.call(Display3DGlobals::invoke1, {stage, scene.string("addChild"), board->toValue()});
        const auto bounds = [&](Nerith::TaggedValue target) {
            const Nerith::TaggedValue r =
                scene.block.call(Display3DGlobals::invoke1, {board->toValue(), scene.string("getBounds"), target});
            return std::vector<double>{s.numberOf(r, "x"), s.numberOf(r, "y"), s.numberOf(r, "width"),
                                       s.numberOf(r, "height")};
        };
        const auto pixels = [&] {
            const Nerith::TaggedValue r = s.get(s.get(board->toValue(), "transform"), "pixelBounds");
            return std::vector<double>{s.numberOf(r, "x"), s.numberOf(r, "y"), s.numberOf(r, "width"),
                                       s.numberOf(r, "height")};
        };
        const auto corner = [&](double x, double y) {
            const Nerith::TaggedValue position =
                scene.construct(Display3DAbc::Vector3D::kClassId, {s.number(x), s.number(y), s.number(0)})->toValue();
            const Nerith::TaggedValue p = scene.block.call(
                Display3DGlobals::invoke1, {board->toValue(), scene.string("local3DToGlobal"), position});
            return std::vector<double>{s.numberOf(p, "x"), s.numberOf(p, "y")};
        };
        const auto expectNear = [](const std::vector<double>& got, const std::vector<double>& want,
                                   double tolerance, const char* what) {
            for (size_t i = 0; i < want.size(); i++)
                EXPECT_NEAR(got[i], want[i], tolerance) << what << " [" << i << "]";
        };
        // Unturned at z = 0 it covers what its 2D self covers. Projections
        // land on the stage's sub-pixels: whole pixels in this scene.
        s.assign(board->toValue(), "z", s.number(0));
        expectNear(bounds(stage), {10, 20, 100, 50}, 1, "z 0");
        // Whole pixels of the display surface, however large its pixel.
        const std::vector<double> flatPixels = pixels();
        const double unit = flatPixels[2] / 100;
        ASSERT_GT(unit, 0);
        expectNear(flatPixels, {10 * unit, 20 * unit, 100 * unit, 50 * unit}, unit + 1, "z 0 pixels");

        // Pushed back, it shrinks toward the projection centre, as its
        // corners do; in its own space it keeps its size.
        s.assign(board->toValue(), "z", s.number(500));
        const std::vector<double> topLeft = corner(0, 0), bottomRight = corner(100, 50);
        const std::vector<double> far = bounds(stage);
        expectNear(far, {topLeft[0], topLeft[1], bottomRight[0] - topLeft[0], bottomRight[1] - topLeft[1]}, 1,
                   "z 500");
        EXPECT_LT(far[2], 60);
        EXPECT_GT(far[0], 10);
        expectNear(pixels(), {far[0] * unit, far[1] * unit, far[2] * unit, far[3] * unit}, unit + 1, "z 500 pixels");
        expectNear(bounds(board->toValue()), {0, 0, 100, 50}, 1e-9, "own space");

        // Turned about y its near edge grows taller than its far one; the
        // bounds hold both. In its own space the turn is left out.
        s.assign(board->toValue(), "z", s.number(0));
        s.assign(board->toValue(), "rotationY", s.number(60));
        const std::vector<double> turned = bounds(stage);
        const std::vector<double> nearTop = corner(0, 0), farBottom = corner(100, 50);
        EXPECT_NEAR(turned[0], std::min(nearTop[0], farBottom[0]), 1);
        EXPECT_LT(turned[2], 60);
        EXPECT_GT(turned[2], 40);
        expectNear(bounds(board->toValue()), {0, 0, 100, 50}, 1e-9, "own space turned");

        // A 2D parent measures its 3D child where the child shows.
        const Nerith::TaggedValue cls = scene.toplevel->playerClass(Display3DAbc::Sprite::kClassId)->toValue();
        auto* holder = static_cast<DisplayObject*>(
            Nerith::scriptObjectOf(scene.block.call(Display3DGlobals::newDisplayObject, {cls})));
        scene.keep(holder);
        scene.block.call(Display3DGlobals::invoke1, {stage, scene.string("addChild"), holder->toValue()});
        scene.block.call(Display3DGlobals::invoke1, {holder->toValue(), scene.string("addChild"), board->toValue()});
        const Nerith::TaggedValue outer =
            scene.block.call(Display3DGlobals::invoke1, {holder->toValue(), scene.string("getBounds"), stage});
        EXPECT_NEAR(s.numberOf(outer, "width"), bounds(stage)[2], 1e-9);
        EXPECT_NEAR(s.numberOf(outer, "x"), bounds(stage)[0], 1e-9);
    });
}

}  // namespace
}  // namespace player_script_testing
