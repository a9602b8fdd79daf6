// The compiled bodies of the content element classes: constructors that
// assign through the checking setters, in order, the child search of
// GroupElement, and the initializers.
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "player/script/ClassBodies.h"
#include "player/script/EnumerationClasses.h"
#include "player/script/PlayerToplevel.h"
#include "text/engine/script/GroupElementObject.h"
#include "text/engine/script/TextElementObject.h"
#include "vm/core/AvmCore.h"
#include "vm/errors/ErrorIds.h"
#include "vm/exec/CompiledBody.h"
#include "vm/exec/MethodEnv.h"
#include "vm/types/Traits.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;
using Nerith::CompiledFrame;
using Nerith::kUndefinedValue;
using Nerith::MethodEnv;
using Nerith::ScriptInstance;
using Nerith::String;
using Nerith::TaggedValue;
using PlayerScript::ContentElementObject;
using PlayerScript::GraphicElementObject;
using PlayerScript::GroupElementObject;
using PlayerScript::TextElementObject;

constexpr std::initializer_list<const char*> kElementChain = {"zarvo.text.engine.ContentElement"};

}  // namespace

TaggedValue ContentElement::constructor(ScriptInstance* self, ScriptInstance* elementFormat,
                                        ScriptInstance* eventMirror, String* textRotation, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    auto* top = static_cast<PlayerScript::PlayerToplevel*>(env->toplevel());
    if (self->traits() == top->playerClass(Abc::ContentElement::kClassId)->instanceTraits())
        top->throwArgumentErrorName(Nerith::kErrorClassCannotBeInstantiated, "ContentElement");
    auto* element = static_cast<ContentElementObject*>(self);
    element->set_userData(kUndefinedValue);
    element->set_elementFormat(elementFormat);
    element->set_eventMirror(eventMirror);
    element->set_textRotation(textRotation);
    return kUndefinedValue;
}

TaggedValue ContentElement::classInitializer(ScriptInstance* self, MethodEnv* env) {
    namespace Offset = Abc::ContentElement::Static::Offset;
    return PlayerScript::enumerations::storeConstants(
        self, env, {PlayerScript::enumerations::NumberConstant{Offset::GRAPHIC_ELEMENT, 65007}});
}

TaggedValue Script_ContentElement::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::ContentElement::kClassId,
                                       Abc::Script_ContentElement::Global::Name::ContentElement,
                                       {Abc::Referenced::Object}, env);
}

TaggedValue TextElement::constructor(ScriptInstance* self, String* text, ScriptInstance* elementFormat,
                                     ScriptInstance* eventMirror, String* textRotation, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self, elementFormat, eventMirror, textRotation);
    static_cast<TextElementObject*>(self)->set_text(text);
    return kUndefinedValue;
}

TaggedValue TextElement::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

TaggedValue Script_TextElement::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClassByNames(global, Abc::TextElement::kClassId,
                                              Abc::Script_TextElement::Global::Name::TextElement, kElementChain, env);
}

TaggedValue GraphicElement::constructor(ScriptInstance* self, ScriptInstance* graphic, double elementWidth,
                                        double elementHeight, ScriptInstance* elementFormat,
                                        ScriptInstance* eventMirror, String* textRotation, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self, elementFormat, eventMirror, textRotation);
    auto* element = static_cast<GraphicElementObject*>(self);
    element->set_elementWidth(elementWidth);
    element->set_elementHeight(elementHeight);
    element->set_graphic(graphic);
    return kUndefinedValue;
}

TaggedValue GraphicElement::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

TaggedValue Script_GraphicElement::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClassByNames(global, Abc::GraphicElement::kClassId,
                                              Abc::Script_GraphicElement::Global::Name::GraphicElement,
                                              kElementChain, env);
}

TaggedValue GroupElement::constructor(ScriptInstance* self, ScriptInstance* elements, ScriptInstance* elementFormat,
                                      ScriptInstance* eventMirror, String* textRotation, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self, elementFormat, eventMirror, textRotation);
    static_cast<GroupElementObject*>(self)->setElements(elements);
    return kUndefinedValue;
}

int32_t GroupElement::getElementIndex(ScriptInstance* self, ScriptInstance* element, MethodEnv* env) {
    CompiledFrame frame(env);
    auto* group = static_cast<GroupElementObject*>(self);
    for (int32_t i = 0; i < group->childCount(); i++) {
        if (group->childAt(i) == element)
            return i;
    }
    return -1;
}

TaggedValue GroupElement::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

TaggedValue Script_GroupElement::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClassByNames(global, Abc::GroupElement::kClassId,
                                              Abc::Script_GroupElement::Global::Name::GroupElement, kElementChain,
                                              env);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
