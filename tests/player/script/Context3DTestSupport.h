// What the Context3D tests share: a context on an empty device of the
// baseline profile, made as its Stage3D makes one.
#pragma once

#include <memory>

#include "PlayerLibraryConstants.h"
#include "player/script/PlayerToplevel.h"
#include "render/3d/core/Context3DEmptyDevice.h"
#include "render/3d/script/Context3DObject.h"

namespace player_script_testing {

inline PlayerScript::Context3DObject* newEmptyContext(PlayerScript::PlayerToplevel* toplevel) {
    auto* cls = static_cast<PlayerScript::Context3DClass*>(
        toplevel->playerClass(PlayerScript::PlayerLibraryAbc::Context3D::kClassId));
    PlayerScript::Context3DObject* context = cls->makeInstance();
    context->attachDevice(std::make_unique<Context3DEmptyDevice>(false, kBaseline), nullptr);
    return context;
}

}  // namespace player_script_testing
