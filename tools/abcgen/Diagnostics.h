// Collects the errors of one generator run. Every error names the file and
// line of the declaration at fault; a run with any error writes no output, so a
// block is never generated from declarations that were partly understood.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "tools/abcgen/SourceLocation.h"

namespace AbcGen {

struct Diagnostic {
    SourceLocation location;
    std::string message;

    // "file:line:column: error: message"
    std::string format() const;
};

class Diagnostics {
public:
    void error(const SourceLocation& location, std::string message);

    bool hasErrors() const { return !errors_.empty(); }
    const std::vector<Diagnostic>& errors() const { return errors_; }

    // All errors, one per line.
    std::string report() const;

private:
    std::vector<Diagnostic> errors_;
};

// Thrown where going on after an error makes no sense (a syntax error ends the
// parse of its file); the catcher records it in the Diagnostics.
class DeclarationError : public std::runtime_error {
public:
    DeclarationError(SourceLocation location, const std::string& message)
        : std::runtime_error(message), location_(std::move(location)) {}

    const SourceLocation& location() const { return location_; }

private:
    SourceLocation location_;
};

}  // namespace AbcGen
