#include "display/shader/ShaderDataKind.h"

#include "PlayerLibraryConstants.h"
#include "player/script/PlayerToplevel.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/objects/ClassClosure.h"
#include "vm/objects/ScriptInstance.h"

namespace PlayerScript {

ShaderDataKind shaderDataKind(Nerith::TaggedValue value) {
    if (!Nerith::isObjectValue(value) || Nerith::isNull(value))
        return ShaderDataKind::None;
    PlayerToplevel* toplevel = PlayerToplevel::of(Nerith::scriptObjectOf(value));
    if (toplevel->playerClass(PlayerLibraryAbc::BitmapData::kClassId)->isInstance(value))
        return ShaderDataKind::BitmapData;
    if (toplevel->builtinClass(Nerith::CoreLibraryAbc::ByteArray::kClassId)->isInstance(value))
        return ShaderDataKind::ByteArray;
    if (toplevel->builtinClass(Nerith::kBuiltinClassVectorDouble)->isInstance(value))
        return ShaderDataKind::NumberVector;
    return ShaderDataKind::None;
}

}  // namespace PlayerScript
