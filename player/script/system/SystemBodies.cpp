// The compiled bodies of System, IME, FSCommand with the global fscommand,
// and the constant classes IMEConversionMode, TouchscreenType and Endian.
// System, IME and FSCommand refuse construction from script, so their
// constructors only run their base's.
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "player/script/ClassBodies.h"
#include "player/script/EnumerationClasses.h"
#include "player/script/system/SystemClass.h"
#include "vm/exec/CompiledBody.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;
using Nerith::CompiledFrame;
using Nerith::kUndefinedValue;
using Nerith::MethodEnv;
using Nerith::ScriptInstance;
using Nerith::TaggedValue;

constexpr auto kSystemTheIME =
    Nerith::slotField<ScriptInstance*, SystemClass>(Abc::System::Static::kAnchor, Abc::System::Static::Offset::theIME);

}  // namespace

// ---- System ----

TaggedValue System::constructor(ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    return kUndefinedValue;
}

// theIME = null;
TaggedValue System::classInitializer(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    kSystemTheIME.set(self, nullptr);
    return kUndefinedValue;
}

// return totalMemoryNumber as uint;
uint32_t System::static_get_totalMemory(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return SystemClass::totalMemoryOf(static_cast<SystemClass*>(self)->get_totalMemoryNumber());
}

TaggedValue Script_System::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::System::kClassId, Abc::Script_System::Global::Name::System,
                                       {Abc::Referenced::Object}, env);
}

// ---- IME: off, and every change ignored ----

// super();
TaggedValue IME::constructor(ScriptInstance* self, MethodEnv* env) {
    return classbodies::constructBase(self, env);
}

TaggedValue IME::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

bool IME::static_get_enabled(ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    return false;
}

TaggedValue IME::static_set_enabled(ScriptInstance*, bool, MethodEnv* env) {
    CompiledFrame frame(env);
    return kUndefinedValue;
}

Nerith::String* IME::static_get_conversionMode(ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    return nullptr;
}

TaggedValue IME::static_set_conversionMode(ScriptInstance*, Nerith::String*, MethodEnv* env) {
    CompiledFrame frame(env);
    return kUndefinedValue;
}

bool IME::static_get_isSupported(ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    return false;
}

TaggedValue IME::static_setCompositionString(ScriptInstance*, Nerith::String*, MethodEnv* env) {
    CompiledFrame frame(env);
    return kUndefinedValue;
}

TaggedValue IME::static_doConversion(ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    return kUndefinedValue;
}

TaggedValue IME::static_compositionSelectionChanged(ScriptInstance*, int32_t, int32_t, MethodEnv* env) {
    CompiledFrame frame(env);
    return kUndefinedValue;
}

TaggedValue IME::static_compositionAbandoned(ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    return kUndefinedValue;
}

TaggedValue Script_IME::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::IME::kClassId, Abc::Script_IME::Global::Name::IME,
                                       {Abc::Referenced::Object, Abc::EventDispatcher::kName}, env);
}

// ---- FSCommand and fscommand ----

TaggedValue FSCommand::constructor(ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    return kUndefinedValue;
}

TaggedValue FSCommand::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

// FSCommand._fscommand(command, args);
TaggedValue Script_FSCommand::fscommand(ScriptInstance*, Nerith::String* command, Nerith::String* args,
                                        MethodEnv* env) {
    CompiledFrame frame(env);
    frame.callProperty(Abc::FSCommand::Static::Name::_fscommand, frame.getDefinition(Abc::FSCommand::kName),
                       command, args);
    return kUndefinedValue;
}

TaggedValue Script_FSCommand::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::FSCommand::kClassId,
                                       Abc::Script_FSCommand::Global::Name::FSCommand, {Abc::Referenced::Object},
                                       env);
}

// ---- The constant classes ----

ENUMERATION_CLASS_BODIES(IMEConversionMode, StringConstant,
                         {Offset::ALPHANUMERIC_FULL, "ALPHANUMERIC_FULL"},
                         {Offset::ALPHANUMERIC_HALF, "ALPHANUMERIC_HALF"}, {Offset::CHINESE, "CHINESE"},
                         {Offset::JAPANESE_HIRAGANA, "JAPANESE_HIRAGANA"},
                         {Offset::JAPANESE_KATAKANA_FULL, "JAPANESE_KATAKANA_FULL"},
                         {Offset::JAPANESE_KATAKANA_HALF, "JAPANESE_KATAKANA_HALF"}, {Offset::KOREAN, "KOREAN"},
                         {Offset::UNKNOWN, "UNKNOWN"})

ENUMERATION_CLASS_BODIES(TouchscreenType, StringConstant, {Offset::FINGER, "finger"},
                         {Offset::STYLUS, "stylus"}, {Offset::NONE, "none"})

ENUMERATION_CLASS_BODIES(Endian, StringConstant, {Offset::BIG_ENDIAN_, "bigEndian"},
                         {Offset::LITTLE_ENDIAN_, "littleEndian"})

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
