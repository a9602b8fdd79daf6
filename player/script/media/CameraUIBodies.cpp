// The compiled bodies of MediaType and CameraUI: CameraUI's constructor
// makes the platform object before the sandbox check, and launch takes
// only the two media types.
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "player/script/ClassBodies.h"
#include "player/script/EnumerationClasses.h"
#include "player/script/PlayerToplevel.h"
#include "player/script/media/CameraUIObject.h"
#include "vm/errors/ErrorIds.h"
#include "vm/exec/CompiledBody.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/strings/VmString.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

// ---- MediaType ----

ENUMERATION_CLASS_BODIES(MediaType, StringConstant, {Offset::IMAGE, "image"}, {Offset::VIDEO, "video"})

// ---- CameraUI ----

// super(); then the platform object and the sandbox check.
Nerith::TaggedValue CameraUI::constructor(Nerith::ScriptInstance* self, Nerith::MethodEnv* env) {
    Nerith::CompiledFrame frame(env);
    frame.constructSuper(self);
    static_cast<CameraUIObject*>(self)->createPlatform();
    return Nerith::kUndefinedValue;
}

// if (requestedMediaType != "image" && requestedMediaType != "video")
//     throw new ArgumentError(2004);
// internalLaunch(requestedMediaType);
Nerith::TaggedValue CameraUI::launch(Nerith::ScriptInstance* self, Nerith::String* requestedMediaType,
                                     Nerith::MethodEnv* env) {
    Nerith::CompiledFrame frame(env);
    if (requestedMediaType == nullptr ||
        (!requestedMediaType->equalsLatin1("image") && !requestedMediaType->equalsLatin1("video")))
        static_cast<PlayerToplevel*>(frame.toplevel())
            ->throwPlayerErrorOfClass(Nerith::kBuiltinClassArgumentError, Nerith::kErrorInvalidParameter);
    static_cast<CameraUIObject*>(self)->internalLaunch(requestedMediaType);
    return Nerith::kUndefinedValue;
}

Nerith::TaggedValue CameraUI::classInitializer(Nerith::ScriptInstance*, Nerith::MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

Nerith::TaggedValue Script_CameraUI::scriptInitializer(Nerith::ScriptInstance* global, Nerith::MethodEnv* env) {
    namespace UiAbc = PlayerScript::PlayerLibraryAbc;
    return classbodies::defineOneClass(global, UiAbc::CameraUI::kClassId, UiAbc::Script_CameraUI::Global::Name::CameraUI,
                                       {UiAbc::Referenced::Object, UiAbc::EventDispatcher::kName}, env);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
