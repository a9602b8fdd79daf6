#include "content/ContentFonts.h"

#include <cstring>

#include "content/FontCharacter.h"
#include "memory/GCBase.h"
#include "memory/GCObject.h"
#include "memory/SystemMalloc.h"
#include "player/util/PlayerCString.h"

// One entry of the export table: a collected record, so that the character
// it names stays alive with the movie.
class ExportedCharacter : public TXgc::GCObject {
public:
    ExportedCharacter(const char* name, SCharacter* character, ExportedCharacter* next)
        : m_name(playerStrDup(name)), m_character(character), m_next(next) {}
    ~ExportedCharacter() override { TXgc::systemFree(m_name); }

    const char* name() const { return m_name; }
    SCharacter* character() const { return m_character; }
    void setCharacter(SCharacter* character) { m_character = character; }
    ExportedCharacter* next() const { return m_next; }

private:
    char* m_name;
    TXgc::GCMember<SCharacter> m_character;
    TXgc::GCMember<ExportedCharacter> m_next;
};

void ContentFonts::add(FontCharacter* font) {
    if (m_last != nullptr)
        m_last->setNextFont(font);
    else
        m_first = font;
    m_last = font;
}

FontCharacter* ContentFonts::findByName(const char* name, uint8_t style, bool fontEngineTable) const {
    for (FontCharacter* font = m_first; font != nullptr; font = font->nextFont()) {
        if ((font->tagCode() == FontCharacter::kDefineFont4) == fontEngineTable && font->isNamed(name, style))
            return font;
    }
    return nullptr;
}

FontCharacter* ContentFonts::findById(uint16_t id) const {
    for (FontCharacter* font = m_first; font != nullptr; font = font->nextFont()) {
        if (font->id() == id)
            return font;
    }
    return nullptr;
}

void ContentFonts::addExport(const char* name, SCharacter* character) {
    if (findExport(name) != nullptr)
        return;
    TXgc::GC* gc = TXgc::GCBase::gcOf(character);
    m_exports = new (gc, TXgc::gcFlagHasPointers | TXgc::gcFlagFinalize)
        ExportedCharacter(name, character, m_exports);
}

void ContentFonts::setExport(const char* name, SCharacter* character) {
    for (ExportedCharacter* entry = m_exports; entry != nullptr; entry = entry->next()) {
        if (std::strcmp(entry->name(), name) == 0) {
            entry->setCharacter(character);
            return;
        }
    }
    addExport(name, character);
}

SCharacter* ContentFonts::findExport(const char* name) const {
    for (ExportedCharacter* entry = m_exports; entry != nullptr; entry = entry->next()) {
        if (std::strcmp(entry->name(), name) == 0)
            return entry->character();
    }
    return nullptr;
}
