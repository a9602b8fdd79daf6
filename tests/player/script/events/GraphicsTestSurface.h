// A script-made Shape and its Graphics, called as script calls them, for
// the drawing API's tests.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "PlayerLibraryConstants.h"
#include "display/DisplayObject.h"
#include "display/SObject.h"
#include "display/edges/DrawingCommandBuffer.h"
#include "tests/player/script/events/EventTestSupport.h"
#include "vm/library/collections/VectorClass.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/objects/ClassClosure.h"

namespace player_script_testing {

// A drawing surface: a display object made by script and its Graphics.
struct DrawingSurface {
    EventScene& scene;
    PlayerScript::DisplayObject* shape;
    Nerith::ScriptInstance* graphics;

    // A Shape, or another display class with graphics (a Sprite).
    explicit DrawingSurface(EventScene& s, uint32_t classId = PlayerScript::PlayerLibraryAbc::Shape::kClassId)
        : scene(s),
          shape(s.newDisplayObject(classId)),
          graphics(Nerith::scriptObjectOf(s.property(shape, "graphics"))) {}

    Nerith::TaggedValue number(double v) { return scene.core.doubleToValue(v); }
    Nerith::TaggedValue string(const char* text) { return scene.string(text); }
    // graphics.name(args...) with up to eight arguments.
    Nerith::TaggedValue call(const char* name, std::initializer_list<Nerith::TaggedValue> args = {}) {
        const Nerith::TaggedValue method = scene.property(graphics, name);
        Nerith::TaggedValue argv[9] = {graphics->toValue()};
        uint32_t count = 0;
        for (Nerith::TaggedValue arg : args)
            argv[++count] = arg;
        return Nerith::scriptObjectOf(method)->call(count, argv);
    }
    Nerith::TaggedValue numbers(const char* name, std::initializer_list<double> args) {
        Nerith::TaggedValue argv[8];
        uint32_t count = 0;
        for (double arg : args)
            argv[count++] = number(arg);
        switch (count) {
            case 2:
                return call(name, {argv[0], argv[1]});
            case 3:
                return call(name, {argv[0], argv[1], argv[2]});
            case 4:
                return call(name, {argv[0], argv[1], argv[2], argv[3]});
            case 6:
                return call(name, {argv[0], argv[1], argv[2], argv[3], argv[4], argv[5]});
            default:
                return call(name, {argv[0], argv[1], argv[2], argv[3], argv[4], argv[5], argv[6], argv[7]});
        }
    }
    Raised raisedBy(const char* name, std::initializer_list<Nerith::TaggedValue> args) {
        return raised(scene.core, [&] { call(name, args); });
    }
    // An Array or a Vector of `element` with the values.
    Nerith::TaggedValue array(std::initializer_list<double> values) {
        Nerith::ScriptInstance* made =
            Nerith::scriptObjectOf(scene.toplevel->builtinClass(Nerith::kBuiltinClassArray)
                                       ->construct(0, argvOfClass(Nerith::kBuiltinClassArray)));
        fill(made, values);
        return made->toValue();
    }
    Nerith::TaggedValue vector(uint32_t element, std::initializer_list<double> values) {
        Nerith::ScriptInstance* made = Nerith::VectorClass::newVector(
            scene.toplevel, scene.toplevel->builtinClass(element), uint32_t(values.size()));
        fill(made, values);
        return made->toValue();
    }

    DrawingCommandBuffer* drawing() const { return shape->node()->graphics(); }
    std::vector<const DrawingRecordHeader*> records() const {
        std::vector<const DrawingRecordHeader*> all;
        if (drawing() != nullptr)
            for (const DrawingRecordHeader* r = drawing()->first(); r != nullptr; r = drawing()->next(r))
                all.push_back(r);
        return all;
    }
    const DrawingRecordHeader* last() const { return records().empty() ? nullptr : records().back(); }
    template <class Record>
    const Record& lastAs() const {
        return *reinterpret_cast<const Record*>(last());
    }

private:
    Nerith::TaggedValue* argvOfClass(uint32_t id) {
        m_classArg[0] = scene.toplevel->builtinClass(id)->toValue();
        return m_classArg;
    }
    void fill(Nerith::ScriptInstance* target, std::initializer_list<double> values) {
        uint32_t i = 0;
        for (double v : values)
            target->setIndexedProperty(i++, number(v));
    }
    Nerith::TaggedValue m_classArg[1];
};

}  // namespace player_script_testing
