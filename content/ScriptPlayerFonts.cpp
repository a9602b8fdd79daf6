// The font tags of a movie and the lookups of its fonts by name, style and
// export name.
#include "content/FontCharacter.h"
#include "content/ScriptPlayer.h"
#include "content/parsing/SwfStreamParser.h"
#include "player/CorePlayer.h"
#include "text/field/script/FontObject.h"

void ScriptThread::defineFont2(SwfStreamParser& parser) {
    ScriptPlayer* movie = scriptPlayer();
    const uint16_t id = parser.getUI16();
    FontCharacter* font = FontCharacter::create(movie, id, parser.tagCode());
    font->readDefinition(parser, movie->getSwfVersion());
    if (font->damaged())
        player()->setContentError();
    if (font->hasName())
        movie->fonts().add(font);
}

void ScriptThread::defineFont4(SwfStreamParser& parser) {
    ScriptPlayer* movie = scriptPlayer();
    const uint16_t id = parser.getUI16();
    FontCharacter* font = FontCharacter::create(movie, id, parser.tagCode());
    if (!font->readFontEngineDefinition(parser)) {
        player()->setContentError();
        return;
    }
    movie->fonts().add(font);
}

void ScriptThread::defineFont(SwfStreamParser& parser) {
    ScriptPlayer* movie = scriptPlayer();
    const uint16_t id = parser.getUI16();
    FontCharacter* font = FontCharacter::create(movie, id, parser.tagCode());
    font->readGlyphTable(parser);
    if (font->damaged())
        player()->setContentError();
    // Listed now so that text finds it by id; its name comes with the
    // font information.
    movie->fonts().add(font);
}

void ScriptThread::defineFontInfo(SwfStreamParser& parser) {
    ScriptPlayer* movie = scriptPlayer();
    FontCharacter* font = movie->fonts().findById(parser.getUI16());
    if (font == nullptr)
        return;
    if (!font->readInformation(parser, parser.tagCode()))
        player()->setContentError();
}

FontCharacter* ScriptPlayer::findFontCharacter(const char* name, uint8_t style, bool fallback,
                                               bool fontEngineTable) const {
    // Bold and italic in the order a missing style falls back to: the
    // requested one, then the nearest.
    static constexpr uint8_t kStyleOrder[4][4] = {{0, 1, 2, 3}, {1, 0, 3, 2}, {2, 0, 3, 1}, {3, 0, 1, 2}};
    const int tries = fallback && getSwfVersion() >= 9 ? 4 : 1;
    const uint8_t third = style & FontCharacter::kShiftJis;
    for (int i = 0; i < tries; i++) {
        const uint8_t key = kStyleOrder[style & 3][i] | third;
        if (FontCharacter* font = m_fonts.findByName(name, key, fontEngineTable))
            return font;
    }
    // Script content last asks for the fonts its code registered by class,
    // under "name style" in the same order of styles.
    if (m_domainEnv == nullptr)
        return nullptr;
    static const char* const kStyleNames[] = {"regular", "bold", "italic", "boldItalic"};
    PlayerScript::PlayerToplevel* toplevel = const_cast<ScriptPlayer*>(this)->getToplevel();
    for (int i = 0; i < (fallback ? 4 : 1); i++) {
        const std::string key = std::string(name) + " " + kStyleNames[kStyleOrder[style & 3][i]];
        if (FontCharacter* font = PlayerScript::FontClass::registeredCharacter(toplevel, key, fontEngineTable))
            return font;
    }
    return nullptr;
}
