// ContentFonts: the font tables of a movie. Fonts are kept in the order
// they were defined and found by name and style bits, the first font of a
// name and style winning; characters are also found by the names the movie
// exports them under. The movie embeds it; its links are collected
// references, so what it lists lives as long as the movie.
#pragma once

#include <cstdint>

#include "memory/GCMember.h"

class FontCharacter;
class SCharacter;
class ExportedCharacter;

class ContentFonts {
public:
    // Appends a font whose definition was read.
    void add(FontCharacter* font);
    // The first font of that name (byte for byte) whose style bits
    // (FontCharacter::kStyleBits) are `style`, or null. The fonts of the
    // font engine (DefineFont4) form a table of their own.
    FontCharacter* findByName(const char* name, uint8_t style, bool fontEngineTable = false) const;
    // The font the movie defined under the character id, or null.
    FontCharacter* findById(uint16_t id) const;
    // The first font defined; FontCharacter::nextFont walks the rest.
    FontCharacter* first() const { return m_first; }

    // Exports the character under the name (a copy); the first export of a
    // name wins.
    void addExport(const char* name, SCharacter* character);
    // Maps the name (a copy) to the character, replacing an earlier
    // export of the name (the ExportAssets and ImportAssets rule).
    void setExport(const char* name, SCharacter* character);
    // The character exported under the name, or null.
    SCharacter* findExport(const char* name) const;

    // The record through which the movie's text lines draw the font
    // engine's built-in font as glyph images; null until they first do.
    FontCharacter* builtInFontRecord() const { return m_builtInFontRecord; }
    void setBuiltInFontRecord(FontCharacter* record) { m_builtInFontRecord = record; }

private:
    TXgc::GCMember<FontCharacter> m_first;
    TXgc::GCMember<FontCharacter> m_last;
    TXgc::GCMember<ExportedCharacter> m_exports;
    TXgc::GCMember<FontCharacter> m_builtInFontRecord;
};
