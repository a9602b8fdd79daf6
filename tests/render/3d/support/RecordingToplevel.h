// A Context3DToplevel that records every raised error with the player's
// English text, its arguments filled in, instead of throwing.
#pragma once

#include <string>
#include <vector>

#include "render/3d/core/Context3DToplevel.h"

struct RaisedError {
    Context3DErrorClass errorClass;
    int32_t id;
    std::vector<std::string> args;
    std::string text;
};

class RecordingToplevel final : public Context3DToplevel {
public:
    void raise(Context3DErrorClass errorClass, int32_t id, const std::vector<std::string>& args) override;
    // The last raised id, 0 when none.
    int32_t lastId() const { return errors.empty() ? 0 : errors.back().id; }
    const std::string& lastText() const { return errors.back().text; }
    void clear() { errors.clear(); }

    std::vector<RaisedError> errors;
};
