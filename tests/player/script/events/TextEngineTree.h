// Content elements and text blocks built and driven as content code does,
// for the text engine's script class tests.
#pragma once

#include <string>

#include "PlayerLibraryConstants.h"
#include "tests/player/script/events/EventTestSupport.h"
#include "vm/core/AvmCore.h"
#include "vm/library/collections/VectorClass.h"
#include "vm/library/collections/VectorObject.h"
#include "vm/strings/StringText.h"
#include "vm/strings/VmString.h"

namespace player_script_testing {

struct Tree {
    using ScriptInstance = Nerith::ScriptInstance;
    using TaggedValue = Nerith::TaggedValue;

    EventScene& scene;

    TaggedValue text(const char* value) const { return scene.string(value); }
    TaggedValue number(double value) const { return scene.core.doubleToValue(value); }
    ScriptInstance* make(uint32_t classId, std::initializer_list<TaggedValue> args = {}) {
        ScriptInstance* object = scene.construct(classId, args);
        scene.keep(object);
        return object;
    }
    Raised making(uint32_t classId, std::initializer_list<TaggedValue> args = {}) {
        return raised(scene.core, [&] { scene.construct(classId, args); });
    }
    ScriptInstance* format() { return make(PlayerScript::PlayerLibraryAbc::ElementFormat::kClassId); }
    ScriptInstance* textElement(const char* value) {
        return make(PlayerScript::PlayerLibraryAbc::TextElement::kClassId, {text(value), format()->toValue()});
    }
    ScriptInstance* textElement16(const std::u16string& value) {
        return make(PlayerScript::PlayerLibraryAbc::TextElement::kClassId,
                    {Nerith::stringValue(scene.core.newStringUTF16(value.data(), int32_t(value.size()))),
                     format()->toValue()});
    }
    ScriptInstance* graphic() {
        return make(PlayerScript::PlayerLibraryAbc::GraphicElement::kClassId,
                    {Nerith::kNullObjectValue, number(15), number(15), format()->toValue()});
    }
    // A new Vector.<ContentElement> of the entries (null entries kept).
    ScriptInstance* vector(std::initializer_list<ScriptInstance*> entries) {
        auto* made = static_cast<Nerith::ObjectVectorObject*>(Nerith::VectorClass::newVector(
            scene.toplevel, scene.toplevel->playerClass(PlayerScript::PlayerLibraryAbc::ContentElement::kClassId), uint32_t(entries.size())));
        uint32_t i = 0;
        for (ScriptInstance* entry : entries)
            made->storeElement(i++, entry != nullptr ? entry->toValue() : Nerith::kNullObjectValue);
        scene.keep(made);
        return made;
    }
    ScriptInstance* group(std::initializer_list<ScriptInstance*> children) {
        return make(PlayerScript::PlayerLibraryAbc::GroupElement::kClassId, {vector(children)->toValue()});
    }
    TaggedValue get(ScriptInstance* object, const char* name) { return scene.property(object, name); }
    std::string getText(ScriptInstance* object, const char* name) {
        const TaggedValue value = get(object, name);
        return Nerith::isNull(value) ? "(null)" : Nerith::UTF8Text(scene.core.valueToString(value)).c_str();
    }
    int32_t getInt(ScriptInstance* object, const char* name) {
        return int32_t(scene.core.valueToNumber(get(object, name)));
    }
    Raised setting(ScriptInstance* object, const char* name, TaggedValue value) {
        return raised(scene.core,
                      [&] { scene.block.call(EventsBlock::Script_DisplayPropertiesTest::Global::Name::assign, {object->toValue(), scene.string(name), value}); });
    }
    TaggedValue call(ScriptInstance* target, const char* name, std::initializer_list<TaggedValue> args = {}) {
        return scene.callMethod(target, name, args);
    }
    Raised calling(ScriptInstance* target, const char* name, std::initializer_list<TaggedValue> args = {}) {
        return raised(scene.core, [&] { call(target, name, args); });
    }
    ScriptInstance* childAt(ScriptInstance* group, int32_t index) {
        return Nerith::scriptObjectOf(call(group, "getElementAt", {scene.core.intToValue(index)}));
    }
    // The raw texts of the group's children, joined by "|".
    std::string children(ScriptInstance* group) {
        std::string all;
        for (int32_t i = 0; i < getInt(group, "elementCount"); i++)
            all += (i > 0 ? "|" : "") + getText(childAt(group, i), "rawText");
        return all;
    }
    TaggedValue index(int32_t value) const { return scene.core.intToValue(value); }
};

}  // namespace player_script_testing
