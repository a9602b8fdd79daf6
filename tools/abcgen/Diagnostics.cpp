#include "tools/abcgen/Diagnostics.h"

namespace AbcGen {

std::string SourceLocation::describe() const {
    if (line == 0) {
        return file;
    }
    return file + ":" + std::to_string(line) + ":" + std::to_string(column);
}

std::string Diagnostic::format() const {
    return location.describe() + ": error: " + message;
}

void Diagnostics::error(const SourceLocation& location, std::string message) {
    errors_.push_back(Diagnostic{location, std::move(message)});
}

std::string Diagnostics::report() const {
    std::string text;
    for (const Diagnostic& diagnostic : errors_) {
        text += diagnostic.format();
        text += '\n';
    }
    return text;
}

}  // namespace AbcGen
