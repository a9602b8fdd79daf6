// ScriptPlayer: a movie, root or loaded, and the main timeline it plays. The
// player chains its movies by level behind the root movie ("_level0"). A
// movie knows its URL and SWF version (23 until its header is read) and its
// fonts; the header, frames, other characters and loading come with content
// loading.
#pragma once

#include <cstdint>

#include "content/ContentFonts.h"
#include "content/ScriptThread.h"

class FontCharacter;
class SCharacter;

class ScriptPlayer : public ScriptThread {
public:
    // The version of a movie whose header has not been read.
    static constexpr int kUnknownSwfVersion = 23;

    // A new empty movie of the player.
    static ScriptPlayer* create(CorePlayer* player);
    // Frees the URL.
    ~ScriptPlayer() override;

    // The player's own root movie: it is bound to the player and marked as
    // the player's, so unloading it makes a fresh empty root.
    void attachToPlayer();
    // Drops what the movie holds: its URL, its legacy object and its stage.
    void releaseContent();

    const char* url() const { return m_url; }
    // Copies the text (null clears the URL).
    void setUrl(const char* url);
    // The version read from the header, else 23.
    int getSwfVersion() const { return m_swfVersion != 0 ? m_swfVersion : kUnknownSwfVersion; }
    // The version read from the header; 0 while unknown.
    int cachedSwfVersion() const { return m_swfVersion; }
    void setSwfVersion(int version) { m_swfVersion = version; }
    // Member names compare case-sensitively from SWF 7 on.
    bool isCaseSensitive() const { return getSwfVersion() >= 7; }

    // ---- Fonts ----
    ContentFonts& fonts() { return m_fonts; }
    // The font of that name and style bits (FontCharacter::kStyleBits). With
    // `fallback`, content of SWF 9 and later also tries the other styles of
    // bold and italic, the nearest first.
    FontCharacter* findFontCharacter(const char* name, uint8_t style, bool fallback) const;
    // The character the movie exports under the name, or null.
    SCharacter* findExportedCharacter(const char* name) const;

    // ---- The level chain ----
    ScriptPlayer* nextLevel() const { return m_nextLevel; }
    void setNextLevel(ScriptPlayer* next) { m_nextLevel = next; }
    int32_t levelNumber() const { return m_levelNumber; }
    void setLevelNumber(int32_t level) { m_levelNumber = level; }
    bool isPlayersOwn() const { return m_playersOwn; }
    // Deleting the movie releases its content first.
    bool releasesContentOnDelete() const { return m_releaseContentOnDelete; }
    void setReleasesContentOnDelete(bool release) { m_releaseContentOnDelete = release; }

private:
    explicit ScriptPlayer(CorePlayer* player) : ScriptThread(player, this) {}

    ContentFonts m_fonts;
    char* m_url = nullptr;
    int m_swfVersion = 0;
    TXgc::GCMember<ScriptPlayer> m_nextLevel;
    int32_t m_levelNumber = 0;
    bool m_playersOwn = false;
    bool m_releaseContentOnDelete = false;
};
