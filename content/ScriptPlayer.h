// ScriptPlayer: a movie, root or loaded, and the main timeline it plays. The
// player chains its movies by level behind the root movie ("_level0"). A
// movie knows its URL and SWF version (23 until its header is read); the
// header, frames, characters and loading come with content loading.
#pragma once

#include <cstdint>

#include "content/ScriptThread.h"

class SecurityContext;

namespace Nerith {
class DomainEnv;
}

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

    // ---- Frames and stage size ----
    // Content loading reads them from the header; until it exists the
    // embedder (and tests) set them.
    double frameRate() const { return m_frameRate; }
    // The frame period in milliseconds: 1000 / frameRate (0 while the rate
    // is unknown).
    double framePeriodMs() const { return m_framePeriodMs; }
    void setFrameRate(double framesPerSecond);
    // Width and height in pixels; false, leaving the outputs alone, while
    // the size is unknown.
    bool getMovieSize(int32_t* width, int32_t* height) const;
    void setMovieSize(int32_t width, int32_t height);
    // Content of the third script version.
    bool isScriptVersion3() const { return m_scriptVersion3; }
    void setScriptVersion3(bool on) { m_scriptVersion3 = on; }
    // The movie became playable: for the player's root movie the player's
    // content is ready and its frame timing starts.
    void becomePlayable();

    // ---- Script ----
    // The security context the movie's code runs in; setting it also
    // makes the movie the context's content.
    SecurityContext* securityContext() const { return m_securityContext; }
    void setSecurityContext(SecurityContext* context);
    // The domain environment of the movie's code, once the player's script
    // core has given the movie its domain's toplevel.
    Nerith::DomainEnv* domainEnv() const { return m_domainEnv; }
    void setDomainEnv(Nerith::DomainEnv* env) { m_domainEnv = env; }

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

    char* m_url = nullptr;
    int m_swfVersion = 0;
    TXgc::GCMember<SecurityContext> m_securityContext;
    TXgc::GCMember<Nerith::DomainEnv> m_domainEnv;
    TXgc::GCMember<ScriptPlayer> m_nextLevel;
    int32_t m_levelNumber = 0;
    bool m_playersOwn = false;
    bool m_releaseContentOnDelete = false;
    double m_frameRate = 0;
    double m_framePeriodMs = 0;
    int32_t m_width = 0;
    int32_t m_height = 0;
    bool m_sizeKnown = false;
    bool m_scriptVersion3 = false;
};
