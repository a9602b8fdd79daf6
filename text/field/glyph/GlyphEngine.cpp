#include "text/field/glyph/GlyphEngine.h"

#include "content/ScriptPlayer.h"
#include "display/DisplayList.h"
#include "display/SObject.h"
#include "player/CorePlayer.h"
#include "text/field/RichEdit.h"
#include "text/field/glyph/GlyphCache.h"
#include "text/field/glyph/GlyphRunImages.h"

GlyphEngine::GlyphEngine(CorePlayer* player, int32_t rootSwfVersion)
    : m_player(player), m_rootSwfVersion(rootSwfVersion) {
    m_builtinTables.loadBuiltin();
}

GlyphEngine::~GlyphEngine() = default;

GlyphEngine* GlyphEngine::get(CorePlayer* player) {
    CriticalSectionHolder hold(&player->mainLock());
    if (player->glyphEngine() == nullptr) {
        ScriptPlayer* root = player->rootPlayer();
        player->setGlyphEngine(new GlyphEngine(player, root ? root->getSwfVersion() : 0));
    }
    // The player holds no other kind of glyph engine.
    return static_cast<GlyphEngine*>(player->glyphEngine());
}

bool GlyphEngine::hasEngine(const CorePlayer* player) {
    return player->glyphEngine() != nullptr;
}

void GlyphEngine::destroy(CorePlayer* player) {
    CriticalSectionHolder hold(&player->mainLock());
    player->setGlyphEngine(nullptr);
}

void GlyphEngine::renderGlyphRun(GlyphRun& run, const GlyphAaKey& key) {
    buildGlyphImage(*this, run, key);
}

GlyphCache* GlyphEngine::outlineCache() {
    if (!m_outlineCache)
        m_outlineCache.reset(
            GlyphCache::create(kOutlineBudget, kMaxEntries, 0, kLog2Buckets, kOutlineKeyWords));
    return m_outlineCache.get();
}

GlyphCache* GlyphEngine::imageCache() {
    if (!m_imageCache)
        m_imageCache.reset(GlyphCache::create(kImageBudget, kMaxEntries, 1, kLog2Buckets, kImageKeyWords));
    return m_imageCache.get();
}

void GlyphEngine::purge(uint32_t stamp) {
    CriticalSectionHolder hold(&m_player->mainLock());
    if (m_outlineCache)
        m_outlineCache->purgeUpTo(stamp);
    if (m_imageCache)
        m_imageCache->purgeUpTo(stamp);
}

void GlyphEngine::frameAdvanced(uint32_t frameMs) {
    m_clock = frameMs;
    purge(m_clock < kUnusedLifetimeMs ? 0 : m_clock - kUnusedLifetimeMs);
    RichEdit::blinkFocusedCaret(m_player, int32_t(frameMs));
}

int32_t GlyphEngine::maxLevel() const {
    const ScriptPlayer* root = m_player->rootPlayer();
    return root != nullptr ? root->textMaxLevel() : 4;
}

void GlyphEngine::setMaxLevel(int32_t level) {
    ScriptPlayer* root = m_player->rootPlayer();
    if (root == nullptr || (level != 3 && level != 4 && level != 7) || level == root->textMaxLevel())
        return;
    root->setTextMaxLevel(level);
    if (DisplayList* list = m_player->displayList(); list != nullptr && list->root() != nullptr)
        list->root()->setDirty(1);
}
