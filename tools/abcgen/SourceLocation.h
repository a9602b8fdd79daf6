// A position in a declaration file or manifest, for error messages.
#pragma once

#include <cstdint>
#include <string>

namespace AbcGen {

struct SourceLocation {
    std::string file;
    uint32_t line = 0;
    uint32_t column = 0;

    // "file:line:column", or "file" alone when no line is known.
    std::string describe() const;
};

}  // namespace AbcGen
