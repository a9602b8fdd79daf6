// The compiled bodies of NativeDragActions (its constants), NativeDragOptions
// (every action allowed, and its text form) and NativeDragManager (static
// members only: its constructor is Object's).
#include <string>

#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "player/script/ClassBodies.h"
#include "player/script/EnumerationClasses.h"
#include "player/script/NativeDragManagerClass.h"
#include "vm/core/AvmCore.h"
#include "vm/exec/CompiledBody.h"
#include "vm/strings/StringText.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;
using Nerith::MethodEnv;
using Nerith::ScriptInstance;
using Nerith::TaggedValue;

namespace OptionsOffset = Abc::NativeDragOptions::Instance::Offset;
constexpr auto kAllowCopy =
    Nerith::slotField<bool>(Abc::NativeDragOptions::Instance::kAnchor, OptionsOffset::allowCopy);
constexpr auto kAllowMove =
    Nerith::slotField<bool>(Abc::NativeDragOptions::Instance::kAnchor, OptionsOffset::allowMove);
constexpr auto kAllowLink =
    Nerith::slotField<bool>(Abc::NativeDragOptions::Instance::kAnchor, OptionsOffset::allowLink);

}  // namespace

// allowCopy = allowMove = allowLink = true; super();
TaggedValue NativeDragOptions::constructor(ScriptInstance* self, MethodEnv* env) {
    kAllowCopy.set(self, true);
    kAllowMove.set(self, true);
    kAllowLink.set(self, true);
    return classbodies::constructBase(self, env);
}

// "[NativeDragOptions allowCopy=" + allowCopy + ",allowMove=" + allowMove
//     + ",allowLink=" + allowLink + "]"
Nerith::String* NativeDragOptions::toString(ScriptInstance* self, MethodEnv*) {
    const auto text = [](bool value) { return value ? "true" : "false"; };
    const std::string out = std::string("[NativeDragOptions allowCopy=") + text(kAllowCopy.get(self)) +
                            ",allowMove=" + text(kAllowMove.get(self)) + ",allowLink=" + text(kAllowLink.get(self)) +
                            "]";
    return self->core()->newStringUTF8(out.c_str(), int32_t(out.size()));
}

ENUMERATION_CLASS_BODIES(NativeDragActions, StringConstant, {Offset::COPY, "copy"}, {Offset::MOVE, "move"},
                         {Offset::LINK, "link"}, {Offset::NONE, "none"})

TaggedValue NativeDragManager::constructor(ScriptInstance* self, MethodEnv* env) {
    return classbodies::constructBase(self, env);
}

TaggedValue NativeDragManager::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

TaggedValue Script_NativeDragManager::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::NativeDragManager::kClassId,
                                       Abc::Script_NativeDragManager::Global::Name::NativeDragManager,
                                       {Abc::Referenced::Object}, env);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
