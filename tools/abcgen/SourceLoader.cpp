#include "tools/abcgen/SourceLoader.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "tools/abcgen/Parser.h"

namespace AbcGen {

std::optional<std::string> DiskSourceProvider::read(const std::string& path) {
    std::ifstream stream(path, std::ios::binary);
    if (!stream) {
        return std::nullopt;
    }
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
}

std::optional<std::string> MemorySourceProvider::read(const std::string& path) {
    auto found = files_.find(path);
    if (found == files_.end()) {
        return std::nullopt;
    }
    return found->second;
}

namespace {

class Loader {
public:
    Loader(SourceProvider& provider, Diagnostics& diagnostics)
        : provider_(provider), diagnostics_(diagnostics) {}

    std::optional<DeclarationSet> run(const std::string& path) {
        std::string manifestPath = std::filesystem::path(path).lexically_normal().generic_string();
        std::optional<LoadedBlock> root = loadBlock(manifestPath, SourceLocation{manifestPath, 0, 0});
        if (!root) {
            return std::nullopt;
        }
        DeclarationSet set;
        set.block = std::move(*root);
        std::vector<ManifestEntry> pending = set.block.manifest.references;
        // Breadth-first over the references; each manifest is loaded once, and
        // the block itself is never loaded again as a reference.
        for (size_t i = 0; i < pending.size(); ++i) {
            ManifestEntry entry = pending[i];
            if (!loadedManifests_.insert(entry.path).second) {
                continue;
            }
            std::optional<LoadedBlock> reference = loadBlock(entry.path, entry.location);
            if (!reference) {
                continue;
            }
            for (const ManifestEntry& next : reference->manifest.references) {
                pending.push_back(next);
            }
            set.references.push_back(std::move(*reference));
        }
        set.inputPaths = std::move(inputPaths_);
        return set;
    }

private:
    std::optional<LoadedBlock> loadBlock(const std::string& manifestPath,
                                         const SourceLocation& referencedAt) {
        loadedManifests_.insert(manifestPath);
        std::optional<std::string> text = readInput(manifestPath);
        if (!text) {
            diagnostics_.error(referencedAt, "cannot read manifest '" + manifestPath + "'");
            return std::nullopt;
        }
        LoadedBlock block;
        try {
            std::string folder = std::filesystem::path(manifestPath).parent_path().generic_string();
            block.manifest = parseManifest(*text, manifestPath, folder);
        } catch (const DeclarationError& error) {
            diagnostics_.error(error.location(), error.what());
            return std::nullopt;
        }
        std::set<std::string> seenFiles;
        for (const ManifestEntry& entry : block.manifest.files) {
            if (!seenFiles.insert(entry.path).second) {
                diagnostics_.error(entry.location, "file '" + entry.path + "' is listed twice");
                continue;
            }
            std::optional<SourceFile> file = loadFile(entry);
            if (file) {
                block.files.push_back(std::move(*file));
            }
        }
        return block;
    }

    std::optional<SourceFile> loadFile(const ManifestEntry& entry) {
        std::optional<std::string> text = readInput(entry.path);
        if (!text) {
            diagnostics_.error(entry.location, "cannot read declaration file '" + entry.path + "'");
            return std::nullopt;
        }
        try {
            return parseDeclarations(*text, entry.path);
        } catch (const DeclarationError& error) {
            diagnostics_.error(error.location(), error.what());
            return std::nullopt;
        }
    }

    std::optional<std::string> readInput(const std::string& path) {
        inputPaths_.push_back(path);
        return provider_.read(path);
    }

    SourceProvider& provider_;
    Diagnostics& diagnostics_;
    std::set<std::string> loadedManifests_;
    std::vector<std::string> inputPaths_;
};

}  // namespace

std::optional<DeclarationSet> loadDeclarations(const std::string& manifestPath, SourceProvider& provider,
                                               Diagnostics& diagnostics) {
    return Loader(provider, diagnostics).run(manifestPath);
}

}  // namespace AbcGen
