#include "render/3d/script/PlayerContext3DToplevel.h"

#include "player/script/PlayerToplevel.h"
#include "vm/core/AvmCore.h"

namespace PlayerScript {

void PlayerContext3DToplevel::raise(Context3DErrorClass errorClass, int32_t id,
                                    const std::vector<std::string>& args) {
    Nerith::String* text[3] = {};
    for (size_t i = 0; i < args.size() && i < 3; i++)
        text[i] = m_toplevel->core()->newStringUTF8(args[i].c_str());
    switch (errorClass) {
        case Context3DErrorClass::kRangeError:
            m_toplevel->throwRangeError(id, text[0], text[1], text[2]);
        case Context3DErrorClass::kArgumentError:
            m_toplevel->throwArgumentError(id, text[0], text[1], text[2]);
        case Context3DErrorClass::kError:
            break;
    }
    m_toplevel->throwError(id, text[0], text[1], text[2]);
}

}  // namespace PlayerScript
