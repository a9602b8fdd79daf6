// The CoreGraphics font calls of device text: a font by name, its table
// tags, and a table by tag as a retained block of bytes. A name is looked up
// in the device font list first (family or PostScript name); outside it only
// fontconfig's exact family or PostScript-name match counts, never a
// substitute. Tables come from our own reading of the sfnt directory of the
// mapped file. Tests may put fixture fonts in front of both.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ioskit {

class MappedFontFile;

class CGFont {
public:
    CGFont(std::shared_ptr<const MappedFontFile> file, uint32_t directory);
    const std::shared_ptr<const MappedFontFile>& file() const { return m_file; }
    uint32_t directory() const { return m_directory; }

private:
    std::shared_ptr<const MappedFontFile> m_file;
    uint32_t m_directory;  // offset of the font's table directory
};

// A table's bytes, valid while the block is held (it keeps the file mapped).
struct CGTableData {
    std::shared_ptr<const MappedFontFile> file;
    const uint8_t* bytes = nullptr;
    size_t length = 0;
};

// Null when no font has the name (CGFontCreateWithFontName).
std::shared_ptr<CGFont> cgFontCreateWithFontName(const std::string& name);
// The tags of the font's tables (CGFontCopyTableTags).
std::vector<uint32_t> cgFontCopyTableTags(const CGFont& font);
// Null for a table the font lacks or one that does not fit its file
// (CGFontCopyTableForTag).
std::shared_ptr<const CGTableData> cgFontCopyTableForTag(const CGFont& font, uint32_t tag);

// How many fonts have been created by name: tests check what a cache spares.
uint64_t cgFontCreateCount();

// Fixture fonts for tests, found by their name before anything else.
void addFixtureFont(const std::string& name, std::vector<uint8_t> bytes);
void clearFixtureFonts();

}  // namespace ioskit
