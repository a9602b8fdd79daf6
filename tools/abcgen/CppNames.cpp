#include "tools/abcgen/CppNames.h"

#include <algorithm>
#include <iterator>
#include <string_view>

namespace AbcGen {

namespace {

constexpr std::string_view kCppKeywords[] = {
    "alignas",     "alignof",   "and",        "and_eq",    "asm",      "auto",         "bitand",
    "bitor",       "bool",      "break",      "case",      "catch",    "char",         "char8_t",
    "char16_t",    "char32_t",  "class",      "compl",     "concept",  "const",        "consteval",
    "constexpr",   "constinit", "const_cast", "continue",  "co_await", "co_return",    "co_yield",
    "decltype",    "default",   "delete",     "do",        "double",   "dynamic_cast", "else",
    "enum",        "explicit",  "export",     "extern",    "false",    "float",        "for",
    "friend",      "goto",      "if",         "inline",    "int",      "long",         "mutable",
    "namespace",   "new",       "noexcept",   "not",       "not_eq",   "nullptr",      "operator",
    "or",          "or_eq",     "private",    "protected", "public",   "register",     "reinterpret_cast",
    "requires",    "return",    "short",      "signed",    "sizeof",   "static",       "static_assert",
    "static_cast", "struct",    "switch",     "template",  "this",     "thread_local", "throw",
    "true",        "try",       "typedef",    "typeid",    "typename", "union",        "unsigned",
    "using",       "virtual",   "void",       "volatile",  "wchar_t",  "while",        "xor",
    "xor_eq",
};

// Names the C library's headers define as macros: a name that spells one
// would be replaced before the compiler sees it.
constexpr std::string_view kLibraryMacros[] = {
    "BIG_ENDIAN", "LITTLE_ENDIAN", "PDP_ENDIAN", "BYTE_ORDER", "EOF", "NULL",
};

bool needsEscape(const std::string& name) {
    return std::find(std::begin(kCppKeywords), std::end(kCppKeywords), name) != std::end(kCppKeywords) ||
           std::find(std::begin(kLibraryMacros), std::end(kLibraryMacros), name) != std::end(kLibraryMacros);
}

}  // namespace

std::string cppIdentifier(const std::string& name) {
    std::string out;
    for (char c : name) {
        bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        out += keep ? c : '_';
    }
    if (out.empty() || (out[0] >= '0' && out[0] <= '9')) {
        out.insert(out.begin(), '_');
    }
    if (needsEscape(out)) {
        out += '_';
    }
    return out;
}

std::string cppIdentifier(const std::string& prefix, const std::string& name) {
    std::string out = prefix + cppIdentifier(name);
    if (needsEscape(out)) {
        out += '_';
    }
    return out;
}

bool CppScope::declare(const std::string& name, const SourceLocation& location, Diagnostics& diagnostics) {
    auto [entry, added] = names_.emplace(name, location);
    if (!added) {
        diagnostics.error(location, "the generated C++ name '" + name +
                                        "' is also used by the declaration at " + entry->second.describe());
    }
    return added;
}

}  // namespace AbcGen
