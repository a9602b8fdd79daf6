// The font tags of a movie and the lookups of its fonts by name, style and
// export name.
#include "content/FontCharacter.h"
#include "content/ScriptPlayer.h"
#include "content/parsing/SwfStreamParser.h"
#include "player/CorePlayer.h"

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

FontCharacter* ScriptPlayer::findFontCharacter(const char* name, uint8_t style, bool fallback) const {
    // Bold and italic in the order a missing style falls back to: the
    // requested one, then the nearest.
    static constexpr uint8_t kStyleOrder[4][4] = {{0, 1, 2, 3}, {1, 0, 3, 2}, {2, 0, 3, 1}, {3, 0, 1, 2}};
    const int tries = fallback && getSwfVersion() >= 9 ? 4 : 1;
    const uint8_t third = style & FontCharacter::kShiftJis;
    for (int i = 0; i < tries; i++) {
        const uint8_t key = kStyleOrder[style & 3][i] | third;
        if (FontCharacter* font = m_fonts.findByName(name, key))
            return font;
    }
    return nullptr;
}
