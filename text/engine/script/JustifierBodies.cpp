// The compiled bodies of TextJustifier, SpaceJustifier and
// EastAsianJustifier: constructors through the checking setters, the
// clones, the choice of a justifier for a locale, and the initializers.
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "player/script/ClassBodies.h"
#include "player/script/PlayerToplevel.h"
#include "text/engine/script/TextJustifierObject.h"
#include "vm/core/AvmCore.h"
#include "vm/strings/VmString.h"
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
using PlayerScript::EastAsianJustifierObject;
using PlayerScript::SpaceJustifierObject;
using PlayerScript::TextJustifierObject;

PlayerScript::PlayerToplevel* justifierToplevel(MethodEnv* env) {
    return static_cast<PlayerScript::PlayerToplevel*>(env->toplevel());
}

ScriptInstance* newJustifier(MethodEnv* env, uint32_t classId, std::initializer_list<TaggedValue> values) {
    Nerith::ClassClosure* cls = justifierToplevel(env)->playerClass(classId);
    TaggedValue argv[4] = {cls->toValue()};
    uint32_t argc = 0;
    for (TaggedValue value : values)
        argv[++argc] = value;
    return Nerith::scriptObjectOf(cls->construct(argc, argv));
}

TaggedValue internedText(MethodEnv* env, const char* value) {
    return env->core()->internCString(value)->toValue();
}

bool localeStartsWith(String* locale, const char* prefix) {
    return locale->charAt(0) == char16_t(prefix[0]) && locale->charAt(1) == char16_t(prefix[1]);
}

}  // namespace

TaggedValue TextJustifier::constructor(ScriptInstance* self, String* locale, String* lineJustification,
                                       MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    if (self->traits() == justifierToplevel(env)->playerClass(Abc::TextJustifier::kClassId)->instanceTraits())
        env->toplevel()->throwArgumentErrorName(Nerith::kErrorClassCannotBeInstantiated, "TextJustifier");
    auto* justifier = static_cast<TextJustifierObject*>(self);
    justifier->setLocale(locale);
    justifier->set_lineJustification(lineJustification);
    return kUndefinedValue;
}

ScriptInstance* TextJustifier::clone(ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    return nullptr;
}

ScriptInstance* TextJustifier::static_getJustifierForLocale(ScriptInstance*, String* locale, MethodEnv* env) {
    CompiledFrame frame(env);
    if (locale == nullptr || locale->length() < 2)
        env->toplevel()->throwArgumentError(Nerith::kErrorInvalidParameter);
    if (localeStartsWith(locale, "zh") || localeStartsWith(locale, "ja") || localeStartsWith(locale, "ko"))
        return newJustifier(env, Abc::EastAsianJustifier::kClassId,
                         {locale->toValue(), internedText(env, "allButLast"), internedText(env, "pushInKinsoku")});
    return newJustifier(env, Abc::SpaceJustifier::kClassId,
                     {locale->toValue(), internedText(env, "unjustified"), Nerith::kFalseValue});
}

TaggedValue TextJustifier::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

TaggedValue Script_TextJustifier::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::TextJustifier::kClassId,
                                       Abc::Script_TextJustifier::Global::Name::TextJustifier,
                                       {Abc::Referenced::Object}, env);
}

TaggedValue SpaceJustifier::constructor(ScriptInstance* self, String* locale, String* lineJustification,
                                        bool letterSpacing, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self, locale, lineJustification);
    static_cast<SpaceJustifierObject*>(self)->set_letterSpacing(letterSpacing);
    return kUndefinedValue;
}

ScriptInstance* SpaceJustifier::clone(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    auto* justifier = static_cast<SpaceJustifierObject*>(self);
    auto* copy = static_cast<SpaceJustifierObject*>(
        newJustifier(env, Abc::SpaceJustifier::kClassId,
                  {justifier->get_locale()->toValue(), justifier->get_lineJustification()->toValue(),
                   justifier->get_letterSpacing() ? Nerith::kTrueValue : Nerith::kFalseValue}));
    copy->cloneSpacing(justifier->get_minimumSpacing(), justifier->get_optimumSpacing(),
                       justifier->get_maximumSpacing());
    return copy;
}

TaggedValue SpaceJustifier::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

TaggedValue Script_SpaceJustifier::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClassByNames(global, Abc::SpaceJustifier::kClassId,
                                              Abc::Script_SpaceJustifier::Global::Name::SpaceJustifier,
                                              {"zarvo.text.engine.TextJustifier"}, env);
}

TaggedValue EastAsianJustifier::constructor(ScriptInstance* self, String* locale, String* lineJustification,
                                            String* justificationStyle, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self, locale, lineJustification);
    static_cast<EastAsianJustifierObject*>(self)->set_justificationStyle(justificationStyle);
    return kUndefinedValue;
}

ScriptInstance* EastAsianJustifier::clone(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    auto* justifier = static_cast<EastAsianJustifierObject*>(self);
    auto* copy = static_cast<EastAsianJustifierObject*>(
        newJustifier(env, Abc::EastAsianJustifier::kClassId,
                  {justifier->get_locale()->toValue(), justifier->get_lineJustification()->toValue(),
                   justifier->get_justificationStyle()->toValue()}));
    copy->set_composeTrailingIdeographicSpaces(justifier->get_composeTrailingIdeographicSpaces());
    return copy;
}

TaggedValue EastAsianJustifier::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

TaggedValue Script_EastAsianJustifier::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClassByNames(global, Abc::EastAsianJustifier::kClassId,
                                              Abc::Script_EastAsianJustifier::Global::Name::EastAsianJustifier,
                                              {"zarvo.text.engine.TextJustifier"}, env);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
