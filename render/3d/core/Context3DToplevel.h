// Context3DToplevel: the script side's toplevel as the 3D core sees it.
// The core sits below the player, so it raises script errors through this
// interface by id and class with their text arguments; the script side's
// version formats the player's message and throws (it does not return).
// Operations given no toplevel fail silently.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class Context3DErrorClass : uint8_t { kError, kRangeError, kArgumentError };

class Context3DToplevel {
public:
    virtual ~Context3DToplevel() = default;
    virtual void raise(Context3DErrorClass errorClass, int32_t id, const std::vector<std::string>& args) = 0;
};
