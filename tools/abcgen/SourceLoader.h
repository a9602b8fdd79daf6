// Loads a block's manifest, the manifests it references (transitively) and
// every declaration file they list, parsed. File access goes through a
// SourceProvider so that tests can supply files from memory.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tools/abcgen/Ast.h"
#include "tools/abcgen/Diagnostics.h"
#include "tools/abcgen/Manifest.h"

namespace AbcGen {

class SourceProvider {
public:
    virtual ~SourceProvider() = default;
    // The file's text, or none when it cannot be read.
    virtual std::optional<std::string> read(const std::string& path) = 0;
};

class DiskSourceProvider final : public SourceProvider {
public:
    std::optional<std::string> read(const std::string& path) override;
};

// Files held in memory, by path.
class MemorySourceProvider final : public SourceProvider {
public:
    void add(const std::string& path, std::string text) { files_[path] = std::move(text); }
    std::optional<std::string> read(const std::string& path) override;

private:
    std::map<std::string, std::string> files_;
};

// One block's manifest and parsed files.
struct LoadedBlock {
    Manifest manifest;
    std::vector<SourceFile> files;
};

struct DeclarationSet {
    LoadedBlock block;                    // the block being generated
    std::vector<LoadedBlock> references;  // blocks whose declarations it may name
    std::vector<std::string> inputPaths;  // every file read, for build dependencies
};

// Errors (unreadable files, syntax errors) go to `diagnostics`; the result is
// none when the block's own manifest could not be read.
std::optional<DeclarationSet> loadDeclarations(const std::string& manifestPath, SourceProvider& provider,
                                               Diagnostics& diagnostics);

}  // namespace AbcGen
