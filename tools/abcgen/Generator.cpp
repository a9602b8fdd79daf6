#include "tools/abcgen/Generator.h"

#include <filesystem>
#include <fstream>

#include "tools/abcgen/AbcBuilder.h"
#include "tools/abcgen/AbcOutputError.h"
#include "tools/abcgen/BlockAnalyzer.h"
#include "tools/abcgen/ConstantsHeader.h"
#include "tools/abcgen/GlueWriter.h"

namespace AbcGen {

std::optional<GeneratedBlock> generateBlock(const std::string& manifestPath, SourceProvider& provider,
                                            Diagnostics& diagnostics, std::string* blockName) {
    std::optional<DeclarationSet> declarations = loadDeclarations(manifestPath, provider, diagnostics);
    if (declarations && blockName != nullptr) {
        *blockName = declarations->block.manifest.blockName;
    }
    if (!declarations || diagnostics.hasErrors()) {
        return std::nullopt;
    }
    BlockModel model;
    BlockAnalyzer(*declarations, model, diagnostics).run();
    if (diagnostics.hasErrors()) {
        return std::nullopt;
    }
    GeneratedBlock block;
    block.blockName = declarations->block.manifest.blockName;
    AbcNameIndexes names;
    try {
        block.abc = serializeAbc(buildAbc(model, names));
    } catch (const AbcOutputError& error) {
        diagnostics.error(declarations->block.manifest.location, error.what());
        return std::nullopt;
    }
    block.stub = makeBlockStub(declarations->block.manifest.identifier);
    block.constantsHeader = writeConstantsHeader(model, names, diagnostics);
    GlueFiles glue = writeGlue(model, block.abc, outputNamesFor(block.blockName).glueHeader, diagnostics);
    block.glueHeader = std::move(glue.header);
    block.glueSource = std::move(glue.source);
    block.inputs = declarations->inputPaths;
    if (diagnostics.hasErrors()) {
        return std::nullopt;
    }
    return block;
}

OutputNames outputNamesFor(const std::string& blockName) {
    return OutputNames{blockName + ".abc", blockName + ".stub", blockName + "Constants.h",
                       blockName + "Glue.h", blockName + "Glue.cpp"};
}

namespace {

bool writeFile(const std::filesystem::path& path, const std::string& content, std::string& error) {
    std::ofstream stream(path, std::ios::binary | std::ios::trunc);
    stream.write(content.data(), static_cast<std::streamsize>(content.size()));
    if (!stream) {
        error = "cannot write '" + path.string() + "'";
        return false;
    }
    return true;
}

// Make's syntax: spaces in paths are escaped.
std::string escapeForMake(const std::string& path) {
    std::string out;
    for (char c : path) {
        if (c == ' ' || c == '#') {
            out += '\\';
        }
        out += c;
    }
    return out;
}

}  // namespace

bool writeOutputs(const GeneratedBlock& block, const std::string& outputFolder, const std::string& depfile,
                  std::string& error) {
    std::filesystem::path folder(outputFolder);
    std::error_code created;
    std::filesystem::create_directories(folder, created);
    OutputNames names = outputNamesFor(block.blockName);
    std::string abc(block.abc.begin(), block.abc.end());
    std::string stub(block.stub.begin(), block.stub.end());
    if (!writeFile(folder / names.abc, abc, error) || !writeFile(folder / names.stub, stub, error) ||
        !writeFile(folder / names.constantsHeader, block.constantsHeader, error) ||
        !writeFile(folder / names.glueHeader, block.glueHeader, error) ||
        !writeFile(folder / names.glueSource, block.glueSource, error)) {
        return false;
    }
    if (depfile.empty()) {
        return true;
    }
    std::string text = escapeForMake((folder / names.abc).generic_string()) + ":";
    for (const std::string& input : block.inputs) {
        text +=
            " \\\n  " + escapeForMake(std::filesystem::absolute(input).lexically_normal().generic_string());
    }
    text += "\n";
    return writeFile(depfile, text, error);
}

void removeOutputs(const std::string& blockName, const std::string& outputFolder) {
    OutputNames names = outputNamesFor(blockName);
    std::filesystem::path folder(outputFolder);
    std::error_code ignored;
    std::filesystem::remove(folder / names.abc, ignored);
    std::filesystem::remove(folder / names.stub, ignored);
    std::filesystem::remove(folder / names.constantsHeader, ignored);
    std::filesystem::remove(folder / names.glueHeader, ignored);
    std::filesystem::remove(folder / names.glueSource, ignored);
}

}  // namespace AbcGen
