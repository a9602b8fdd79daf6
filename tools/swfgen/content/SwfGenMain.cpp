// swfgen: builds the game's root SWF from its description under assets/.
//
// Usage: swfgen <description> <output.swf> --stub <block.stub>...
//               [--font NAME=<fontgen tag file>]... [--mp3 KEY=<file.mp3>]...
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <string>

#include "tools/swfgen/SwfBuffer.h"
#include "tools/swfgen/content/ContentInputs.h"
#include "tools/swfgen/content/RootSwfBuilder.h"
#include "tools/swfgen/content/SymbolSource.h"

namespace {

using namespace SwfGen::content;

std::pair<std::string, std::string> splitPair(const std::string& text) {
    const size_t equals = text.find('=');
    if (equals == std::string::npos || equals == 0)
        throw SourceError("expected NAME=FILE, not '" + text + "'");
    return {text.substr(0, equals), text.substr(equals + 1)};
}

int run(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr,
                     "usage: swfgen <description> <output.swf> --stub <block.stub>... "
                     "[--font NAME=FILE]... [--mp3 KEY=FILE]...\n");
        return 2;
    }
    const std::string descriptionPath = argv[1];
    const std::string outputPath = argv[2];
    RootSwfInputs inputs;
    for (int i = 3; i < argc; i++) {
        const std::string option = argv[i];
        if (i + 1 == argc)
            throw SourceError("'" + option + "' needs a value");
        const std::string value = argv[++i];
        if (option == "--stub") {
            inputs.abcStubs.push_back(readWholeFile(value));
        } else if (option == "--font") {
            const auto [name, path] = splitPair(value);
            inputs.fonts[name] = readFontTagFile(path);
        } else if (option == "--mp3") {
            const auto [key, path] = splitPair(value);
            inputs.mp3[key] = readMp3Stream(path);
        } else {
            throw SourceError("unknown option '" + option + "'");
        }
    }
    if (inputs.abcStubs.empty())
        throw SourceError("no --stub was given");
    const std::vector<uint8_t> description = readWholeFile(descriptionPath);
    const ContentSource source =
        readContentSource(std::string(description.begin(), description.end()), descriptionPath);
    const std::vector<uint8_t> swf = buildRootSwf(source, inputs);
    std::ofstream out(outputPath, std::ios::binary);
    out.write(reinterpret_cast<const char*>(swf.data()), std::streamsize(swf.size()));
    if (!out)
        throw SourceError("cannot write " + outputPath);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "swfgen: %s\n", error.what());
        std::remove(argc > 2 ? argv[2] : "");
        return 1;
    }
}
