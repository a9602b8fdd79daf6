// CharacterShapeContent: what a shape reader asks of the content that
// owns a drawn character (its SWF version, its bitmaps, the player's
// content-error flag and its warnings), for the software and the GPU draw
// steps.
#pragma once

#include <cstdint>
#include <string>

#include "content/SCharacter.h"
#include "content/ScriptPlayer.h"
#include "content/parsing/ContentWarnings.h"
#include "content/parsing/ShapeContent.h"
#include "player/CorePlayer.h"

// DefineShape3, DefineShape4 carry RGBA colours; DefineShape4 and
// DefineMorphShape2 carry LINESTYLE2 records.
inline constexpr uint16_t kTagDefineShape3 = 32;
inline constexpr uint16_t kTagDefineShape4 = 83;
inline constexpr uint16_t kTagDefineMorphShape2 = 84;
// DefineShape4's fill-winding flag in the character's shape flags.
inline constexpr uint8_t kShapeFlagWinding = 0x04;

// What the shape reader asks of the content that owns a drawn character.
class CharacterShapeContent final : public ShapeContent {
public:
    CharacterShapeContent(ScriptPlayer& movie, uint16_t characterId)
        : m_movie(movie), m_characterId(characterId) {}
    int32_t swfVersion() const override { return m_movie.getSwfVersion(); }
    void setContentError() override {
        if (m_movie.player())
            m_movie.player()->setContentError(
                m_movie.url(),
                "the shape of character " + std::to_string(m_characterId) + " has malformed records");
    }
    SBitmapCore* bitmapCore(uint16_t id) const override {
        SCharacter* character = m_movie.findCharacter(id);
        if (character && character->kind() == SCharacter::kBitmap)
            return character->bitmapCore();
        // The fill plays on in red: the user hears why.
        if (m_movie.player())
            m_movie.player()->contentWarnings().add(
                m_movie.url(), "the fill of character " + std::to_string(m_characterId) + " names bitmap " +
                                   std::to_string(id) + ", which the file does not define: it fills red");
        return nullptr;
    }

private:
    ScriptPlayer& m_movie;
    const uint16_t m_characterId;
};
