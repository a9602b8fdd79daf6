// The compiled bodies of TextRenderer (an empty constructor) and of the
// value class CSMSettings, whose constructor stores its arguments.
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "player/script/ClassBodies.h"
#include "text/field/script/TextRendererClass.h"
#include "vm/exec/CompiledBody.h"
#include "vm/exec/CompiledBodySlots.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;
using Nerith::CompiledFrame;
using Nerith::kUndefinedValue;
using Nerith::MethodEnv;
using Nerith::ScriptInstance;
using Nerith::TaggedValue;

namespace SettingsSlots = Abc::CSMSettings::Instance;
constexpr auto kSettingsFontSize =
    Nerith::slotField<double>(SettingsSlots::kAnchor, SettingsSlots::Offset::fontSize);
constexpr auto kSettingsInside =
    Nerith::slotField<double>(SettingsSlots::kAnchor, SettingsSlots::Offset::insideCutoff);
constexpr auto kSettingsOutside =
    Nerith::slotField<double>(SettingsSlots::kAnchor, SettingsSlots::Offset::outsideCutoff);

}  // namespace

TaggedValue TextRenderer::constructor(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    return kUndefinedValue;
}

TaggedValue TextRenderer::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

TaggedValue Script_TextRenderer::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::TextRenderer::kClassId,
                                       Abc::Script_TextRenderer::Global::Name::TextRenderer,
                                       {Abc::Referenced::Object}, env);
}

TaggedValue CSMSettings::constructor(ScriptInstance* self, double fontSize, double insideCutoff,
                                     double outsideCutoff, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    kSettingsFontSize.set(self, fontSize);
    kSettingsInside.set(self, insideCutoff);
    kSettingsOutside.set(self, outsideCutoff);
    return kUndefinedValue;
}

TaggedValue CSMSettings::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

TaggedValue Script_CSMSettings::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::CSMSettings::kClassId,
                                       Abc::Script_CSMSettings::Global::Name::CSMSettings,
                                       {Abc::Referenced::Object}, env);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
