#include "tests/render/3d/support/RecordingToplevel.h"

#include "player/script/PlayerErrorMessages.h"

void RecordingToplevel::raise(Context3DErrorClass errorClass, int32_t id,
                              const std::vector<std::string>& args) {
    const char* pattern = PlayerScript::playerMessageText(0, id);
    std::string text = pattern ? pattern : "Error #" + std::to_string(id);
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string key = "%" + std::to_string(i + 1);
        for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + args[i].size()))
            text.replace(at, key.size(), args[i]);
    }
    errors.push_back({errorClass, id, args, text});
}
