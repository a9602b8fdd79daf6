// Where the property-list readers report their errors.
#pragma once

#include <string>
#include <string_view>

namespace ioskit {

// "line N: message", N the 1-based line of the byte at `offset`.
inline std::string messageAtLine(std::string_view text, size_t offset, std::string_view message) {
    int line = 1;
    for (size_t i = 0; i < offset && i < text.size(); i++)
        line += text[i] == '\n';
    return "line " + std::to_string(line) + ": " + std::string(message);
}

}  // namespace ioskit
