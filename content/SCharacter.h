// SCharacter: the record of a character that a movie defines (a shape, a
// sprite, a button, ...) and that display nodes are made of. The player
// makes the stage's own character; fonts are read from their tags
// (FontCharacter). The other definitions come with content loading.
#pragma once

#include <cstdint>

#include "display/geometry/Rect.h"
#include "memory/GCMember.h"
#include "memory/GCObject.h"

class ScriptPlayer;

class SCharacter : public TXgc::GCObject {
public:
    // The stage's character: its id and kind.
    static constexpr uint16_t kStageId = 0xFFF5;
    static constexpr uint8_t kStageKind = 98;

    // A character of the movie, in the movie's collector.
    static SCharacter* create(ScriptPlayer* movie, uint16_t id, uint8_t kind, uint16_t tagCode);

    ScriptPlayer* movie() const { return m_movie; }
    uint16_t id() const { return m_id; }
    uint8_t kind() const { return m_kind; }
    uint16_t tagCode() const { return m_tagCode; }
    // The character's bounds in its own coordinates (twips); empty until
    // its definition gives them.
    const SRECT& bounds() const { return m_bounds; }
    void setBounds(const SRECT& bounds) { m_bounds = bounds; }

protected:
    SCharacter(ScriptPlayer* movie, uint16_t id, uint8_t kind, uint16_t tagCode)
        : m_movie(movie), m_id(id), m_kind(kind), m_tagCode(tagCode) {}

private:
    TXgc::GCMember<ScriptPlayer> m_movie;
    uint16_t m_id;
    uint8_t m_kind;
    uint16_t m_tagCode;
    SRECT m_bounds = SRECT::empty();
};
