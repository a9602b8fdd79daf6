// The font tags of a movie and the lookups of its fonts by name, style and
// export name.
#include <string>

#include "content/ContentImports.h"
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

namespace {

// Bold and italic in the order a missing style falls back to: the
// requested one, then the nearest.
constexpr uint8_t kStyleOrder[4][4] = {{0, 1, 2, 3}, {1, 0, 3, 2}, {2, 0, 3, 1}, {3, 0, 1, 2}};
// From this version a missing style falls back to the nearest, and a
// content's own tables are followed by those of the contents it imports
// from.
constexpr int kWideSearchVersion = 9;
// Contents one search may visit: imports can form cycles, and a search
// never comes back to a content it has been through.
constexpr int kMaxSearchedContents = 64;

}  // namespace

FontCharacter* ScriptPlayer::findFontCharacter(const char* name, uint8_t style, bool fallback,
                                               bool fontEngineTable) const {
    const ScriptPlayer* visited[kMaxSearchedContents];
    int visitedCount = 0;
    // The content's own tables, then, depth first, each content it imports
    // from with the same arguments, then (script content) the fonts its code
    // registered by class. A lambda of this member reaches every content's
    // import list.
    auto search = [&](auto& self, const ScriptPlayer& content) -> FontCharacter* {
        for (int i = 0; i < visitedCount; i++) {
            if (visited[i] == &content)
                return nullptr;
        }
        if (visitedCount == kMaxSearchedContents)
            return nullptr;
        visited[visitedCount++] = &content;
        const bool fallsBack = fallback && content.getSwfVersion() >= kWideSearchVersion;
        const uint8_t third = style & FontCharacter::kShiftJis;
        for (int i = 0; i < (fallsBack ? 4 : 1); i++) {
            const uint8_t key = kStyleOrder[style & 3][i] | third;
            if (FontCharacter* font = content.m_fonts.findByName(name, key, fontEngineTable))
                return font;
        }
        if (content.getSwfVersion() >= kWideSearchVersion) {
            for (ImportedContent* link = content.m_importedFrom; link != nullptr; link = link->next()) {
                if (FontCharacter* font = self(self, *link->content()))
                    return font;
            }
        }
        // Script content last asks for the fonts its code registered by
        // class, under "name style" in the same order of styles.
        if (content.m_domainEnv == nullptr)
            return nullptr;
        static const char* const kStyleNames[] = {"regular", "bold", "italic", "boldItalic"};
        PlayerScript::PlayerToplevel* toplevel = const_cast<ScriptPlayer&>(content).getToplevel();
        for (int i = 0; i < (fallback ? 4 : 1); i++) {
            const std::string key = std::string(name) + " " + kStyleNames[kStyleOrder[style & 3][i]];
            if (FontCharacter* font = PlayerScript::FontClass::registeredCharacter(toplevel, key, fontEngineTable))
                return font;
        }
        return nullptr;
    };
    return search(search, *this);
}
