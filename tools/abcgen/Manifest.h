// The manifest of a block: which declaration files make the block and in what
// order (so the class, method and script indices), the block's identity, and
// the other blocks whose declarations it may name. The format is described in
// README.md.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/abcgen/SourceLocation.h"

namespace AbcGen {

inline constexpr size_t kBlockIdentifierSize = 20;

struct ManifestEntry {
    std::string path;  // as resolved against the manifest's folder
    SourceLocation location;
};

// A class whose position in the class list the manifest fixes.
struct FixedClass {
    std::string qualifiedName;  // dotted: "__AS3__.vec.Vector", or "Object"
    SourceLocation location;
};

// A class or script whose compiled bodies are not written yet: the glue
// defines them to raise Error 1001 (see README.md, "Pending bodies").
struct PendingBodies {
    std::string name;  // a class's dotted name, or a script's file as resolved
    bool isScript = false;
    SourceLocation location;
};

struct Manifest {
    std::string path;
    std::string blockName;     // C++ identifier; names the output files
    std::string cppNamespace;  // of the generated constants; "A::B" allowed
    std::array<uint8_t, kBlockIdentifierSize> identifier{};
    bool isLibrary = false;              // may hold native methods and classes, and API versions
    std::optional<uint16_t> defaultApi;  // API level given to unmarked public names
    std::vector<ManifestEntry> files;
    std::vector<ManifestEntry> references;  // manifests of other blocks
    std::vector<FixedClass> classOrder;
    // Library blocks: where the glue finds the engine classes that the native
    // methods and classes name ("Nerith" unless given), and the headers that
    // declare them, as #include spellings.
    std::string nativeNamespace;
    std::vector<std::string> nativeIncludes;
    std::vector<PendingBodies> pendingBodies;
    SourceLocation location;  // the manifest itself
};

// Lowest and highest API level that a version mark can carry.
inline constexpr uint16_t kFirstApiLevel = 660;
inline constexpr uint16_t kLastApiLevel = 696;

// Reads a manifest's text; relative paths are resolved against `baseFolder`.
// Throws DeclarationError for the first malformed line.
Manifest parseManifest(std::string_view text, const std::string& manifestPath, const std::string& baseFolder);

}  // namespace AbcGen
