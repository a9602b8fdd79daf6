#include "tools/abcgen/Manifest.h"

#include <charconv>
#include <filesystem>

#include "tools/abcgen/Diagnostics.h"

namespace AbcGen {

namespace {

struct ManifestLine {
    std::vector<std::string> words;
    SourceLocation location;
};

// Splits a line into words; a word in double quotes may hold spaces.
std::vector<std::string> splitWords(std::string_view line, const SourceLocation& location) {
    std::vector<std::string> words;
    size_t at = 0;
    while (at < line.size()) {
        if (line[at] == ' ' || line[at] == '\t' || line[at] == '\r') {
            ++at;
            continue;
        }
        if (line[at] == '#') {
            break;
        }
        std::string word;
        if (line[at] == '"') {
            size_t close = line.find('"', at + 1);
            if (close == std::string_view::npos) {
                throw DeclarationError(location, "unterminated quoted text");
            }
            word = std::string(line.substr(at + 1, close - at - 1));
            at = close + 1;
        } else {
            while (at < line.size() && line[at] != ' ' && line[at] != '\t' && line[at] != '\r') {
                word += line[at++];
            }
        }
        words.push_back(std::move(word));
    }
    return words;
}

bool isCppIdentifier(std::string_view text) {
    if (text.empty() || (text[0] >= '0' && text[0] <= '9')) {
        return false;
    }
    for (char c : text) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok) {
            return false;
        }
    }
    return true;
}

bool isCppNamespace(std::string_view text) {
    size_t at = 0;
    for (;;) {
        size_t sep = text.find("::", at);
        if (!isCppIdentifier(
                text.substr(at, sep == std::string_view::npos ? std::string_view::npos : sep - at))) {
            return false;
        }
        if (sep == std::string_view::npos) {
            return true;
        }
        at = sep + 2;
    }
}

class ManifestReader {
public:
    ManifestReader(const std::string& path, const std::string& baseFolder) : baseFolder_(baseFolder) {
        manifest_.path = path;
        manifest_.location = SourceLocation{path, 0, 0};
    }

    Manifest run(std::string_view text) {
        uint32_t lineNumber = 0;
        size_t at = 0;
        while (at <= text.size()) {
            size_t end = text.find('\n', at);
            std::string_view line =
                text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
            ++lineNumber;
            SourceLocation location{manifest_.path, lineNumber, 1};
            std::vector<std::string> words = splitWords(line, location);
            if (!words.empty()) {
                apply(ManifestLine{std::move(words), location});
            }
            if (end == std::string_view::npos) {
                break;
            }
            at = end + 1;
        }
        finish();
        return std::move(manifest_);
    }

private:
    void apply(const ManifestLine& line) {
        const std::string& directive = line.words[0];
        if (directive == "library") {
            expectArguments(line, 0);
            manifest_.isLibrary = true;
            return;
        }
        if (directive == "pending-bodies") {
            addPendingBodies(line);
            return;
        }
        expectArguments(line, 1);
        const std::string& argument = line.words[1];
        if (directive == "block") {
            setOnce(line, seenBlock_);
            if (!isCppIdentifier(argument)) {
                throw DeclarationError(line.location,
                                       "the block name must be a C++ identifier: '" + argument + "'");
            }
            manifest_.blockName = argument;
        } else if (directive == "cpp-namespace") {
            setOnce(line, seenNamespace_);
            if (!isCppNamespace(argument)) {
                throw DeclarationError(line.location, "not a C++ namespace name: '" + argument + "'");
            }
            manifest_.cppNamespace = argument;
        } else if (directive == "identifier") {
            setOnce(line, seenIdentifier_);
            setIdentifier(line, argument);
        } else if (directive == "default-api") {
            setOnce(line, seenDefaultApi_);
            manifest_.defaultApi = parseApiLevel(line, argument);
        } else if (directive == "file") {
            manifest_.files.push_back(ManifestEntry{resolve(argument), line.location});
        } else if (directive == "reference") {
            manifest_.references.push_back(ManifestEntry{resolve(argument), line.location});
        } else if (directive == "class") {
            manifest_.classOrder.push_back(FixedClass{argument, line.location});
        } else if (directive == "native-namespace") {
            setOnce(line, seenNativeNamespace_);
            if (!isCppNamespace(argument)) {
                throw DeclarationError(line.location, "not a C++ namespace name: '" + argument + "'");
            }
            manifest_.nativeNamespace = argument;
        } else if (directive == "native-include") {
            manifest_.nativeIncludes.push_back(argument);
        } else {
            throw DeclarationError(line.location, "unknown manifest directive '" + directive + "'");
        }
    }

    // Names ending in ".as" are scripts (their file, as a `file` line gives
    // it); any other name is a class's dotted name.
    void addPendingBodies(const ManifestLine& line) {
        if (line.words.size() < 2) {
            throw DeclarationError(line.location, "'pending-bodies' takes one or more class or script names");
        }
        for (size_t i = 1; i < line.words.size(); ++i) {
            const std::string& name = line.words[i];
            bool isScript = name.size() > 3 && name.ends_with(".as");
            manifest_.pendingBodies.push_back(
                PendingBodies{isScript ? resolve(name) : name, isScript, line.location});
        }
    }

    void expectArguments(const ManifestLine& line, size_t count) {
        if (line.words.size() != count + 1) {
            throw DeclarationError(line.location, "'" + line.words[0] + "' takes " + std::to_string(count) +
                                                      (count == 1 ? " argument" : " arguments"));
        }
    }

    void setOnce(const ManifestLine& line, bool& seen) {
        if (seen) {
            throw DeclarationError(line.location, "'" + line.words[0] + "' given twice");
        }
        seen = true;
    }

    // A block identifier is a name of up to 20 bytes, padded with zero bytes.
    void setIdentifier(const ManifestLine& line, const std::string& text) {
        if (text.empty() || text.size() > kBlockIdentifierSize) {
            throw DeclarationError(line.location, "the block identifier must have 1 to 20 bytes, not " +
                                                      std::to_string(text.size()));
        }
        for (size_t i = 0; i < text.size(); ++i) {
            manifest_.identifier[i] = static_cast<uint8_t>(text[i]);
        }
    }

    static uint16_t parseApiLevel(const ManifestLine& line, const std::string& text) {
        unsigned value = 0;
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error != std::errc() || end != text.data() + text.size() || value < kFirstApiLevel ||
            value > kLastApiLevel) {
            throw DeclarationError(line.location, "API level must be a number from " +
                                                      std::to_string(kFirstApiLevel) + " to " +
                                                      std::to_string(kLastApiLevel) + ": '" + text + "'");
        }
        return static_cast<uint16_t>(value);
    }

    std::string resolve(const std::string& path) const {
        std::filesystem::path resolved = std::filesystem::path(baseFolder_) / path;
        return resolved.lexically_normal().generic_string();
    }

    void finish() {
        if (!seenBlock_) {
            throw DeclarationError(manifest_.location, "the manifest names no block ('block <Name>')");
        }
        if (!seenIdentifier_) {
            throw DeclarationError(manifest_.location,
                                   "the manifest gives no block identifier ('identifier \"...\"')");
        }
        if (manifest_.defaultApi && !manifest_.isLibrary) {
            throw DeclarationError(manifest_.location, "'default-api' is only for library blocks");
        }
        if (!seenNamespace_) {
            manifest_.cppNamespace = manifest_.blockName + "Abc";
        }
        if ((seenNativeNamespace_ || !manifest_.nativeIncludes.empty()) && !manifest_.isLibrary) {
            throw DeclarationError(manifest_.location,
                                   "'native-namespace' and 'native-include' are only for library blocks");
        }
        if (!seenNativeNamespace_) {
            manifest_.nativeNamespace = "Nerith";
        }
    }

    std::string baseFolder_;
    Manifest manifest_;
    bool seenBlock_ = false;
    bool seenNamespace_ = false;
    bool seenIdentifier_ = false;
    bool seenDefaultApi_ = false;
    bool seenNativeNamespace_ = false;
};

}  // namespace

Manifest parseManifest(std::string_view text, const std::string& manifestPath,
                       const std::string& baseFolder) {
    return ManifestReader(manifestPath, baseFolder).run(text);
}

}  // namespace AbcGen
