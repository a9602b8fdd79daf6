// C++ spellings of script names for the generated constants, and the scopes
// that refuse a name given twice.
#pragma once

#include <map>
#include <string>

#include "tools/abcgen/Diagnostics.h"

namespace AbcGen {

// A script name as a C++ identifier: characters outside [A-Za-z0-9_] become
// '_' ("Vector$object" -> "Vector_object", "a.b" -> "a_b"), and a C++ keyword
// or a macro of the C library's headers gets a trailing '_' ("delete" ->
// "delete_", "BIG_ENDIAN" -> "BIG_ENDIAN_").
std::string cppIdentifier(const std::string& name);
// The same for a prefix of identifier characters and a script name: the
// whole may be a keyword where the name alone is none ("static_" and
// "assert" -> "static_assert_").
std::string cppIdentifier(const std::string& prefix, const std::string& name);

// The names declared in one C++ namespace of the header.
class CppScope {
public:
    // Declares `name`; a name given before is reported at `location`, and the
    // answer is false.
    bool declare(const std::string& name, const SourceLocation& location, Diagnostics& diagnostics);

private:
    std::map<std::string, SourceLocation> names_;
};

}  // namespace AbcGen
