// PlayerContext3DToplevel: the player's toplevel as the 3D core sees it.
// The core raises its script errors by class and id through this adapter,
// which throws them with the player's message and the given arguments.
#pragma once

#include "render/3d/core/Context3DToplevel.h"

namespace PlayerScript {

class PlayerToplevel;

class PlayerContext3DToplevel final : public Context3DToplevel {
public:
    explicit PlayerContext3DToplevel(PlayerToplevel* toplevel) : m_toplevel(toplevel) {}
    // Throws; never returns.
    void raise(Context3DErrorClass errorClass, int32_t id, const std::vector<std::string>& args) override;

private:
    PlayerToplevel* m_toplevel;
};

}  // namespace PlayerScript
