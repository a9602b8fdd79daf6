// The tags that connect a content to the script VM and to the player: the
// frame's DoABC, DoABC2 and SymbolClass tags (run when the frame ends),
// ShowFrame, DefineSceneAndFrameLabelData, ExportAssets and ScriptLimits.
// The content carries no byte code: a DoABC tag holds the stub of a
// compiled-in block, and real byte code is refused.

#include "content/SCharacter.h"
#include "content/SceneData.h"
#include "content/ScriptPlayer.h"
#include "content/SwfTagCodes.h"
#include "display/SObject.h"
#include "player/CorePlayer.h"
#include "player/script/ContentScripts.h"
#include "player/script/PlayerAvmCore.h"

namespace {

// DoABC2's flag: the block's initializer waits until a class of it is used.
constexpr uint32_t kDoAbcLazyInitialize = 1;
constexpr int32_t kMaxScriptTimeoutMs = 60000;
constexpr int32_t kDefaultScriptTimeoutMs = 15000;

// Content that carries byte code cannot run here; the user is told once.
PlayerScript::PlayerAvmCore* coreOf(CorePlayer* player, bool create) {
    auto* core = static_cast<PlayerScript::PlayerAvmCore*>(player->avmCore());
    if (core == nullptr && create)
        core = PlayerScript::PlayerAvmCore::create(player, false);
    return core;
}

// Clears the frame's pending script tag however the frame's script work
// ends, a script exception included.
class PendingScriptTagReset {
public:
    explicit PendingScriptTagReset(int32_t& pending) : m_pending(pending) {}
    ~PendingScriptTagReset() { m_pending = -1; }
    PendingScriptTagReset(const PendingScriptTagReset&) = delete;
    PendingScriptTagReset& operator=(const PendingScriptTagReset&) = delete;

private:
    int32_t& m_pending;
};

}  // namespace

void ScriptThread::notePendingScriptTag() {
    if (m_pendingScriptTag < 0 && !ignoresScriptTags())
        m_pendingScriptTag = m_parser.tagStart();
}

bool ScriptThread::ignoresScriptTags() const {
    ScriptPlayer* content = m_scriptPlayer;
    if (content == nullptr)
        return true;
    if (content == m_player->rootPlayer())
        return false;
    // Contents loaded into legacy levels run no script tags.
    return content->levelNumber() != 0 || content->isLevelContent();
}

void ScriptThread::processFrameAbcTags() {
    ScriptPlayer* content = m_scriptPlayer;
    if (m_pendingScriptTag < 0 || content == nullptr || !content->isScriptVersion3())
        return;
    PendingScriptTagReset reset(m_pendingScriptTag);
    PlayerScript::PlayerAvmCore* core = coreOf(m_player, true);

    SwfStreamParser pass;
    pass.attachShared(m_parser, m_pendingScriptTag, m_streamLength);
    for (int code; (code = pass.readTagHeader(m_streamLength)) > 1; pass.position = pass.end) {
        if ((code != SwfTag::kDoAbc && code != SwfTag::kDoAbc2) || hasRunScriptTag(pass.tagStart()))
            continue;
        markScriptTagRun(pass.tagStart());
        bool runNow = true;
        if (code == SwfTag::kDoAbc2) {
            if (pass.end - pass.position >= 4)
                runNow = (pass.getUI32() & kDoAbcLazyInitialize) == 0;
            pass.skipStringChecked();
        }
        const int32_t remaining = pass.end - pass.position;
        if (pass.overrun || remaining < 0) {
            pass.overrun = 0;
            m_player->setContentError();
            continue;
        }
        const uint8_t* body = pass.data() + pass.position;
        if (remaining >= 4 && (body[0] | body[1] | body[2] | body[3]) != 0) {
            m_player->showUncompiledScriptAlert();
            continue;
        }
        PlayerScript::handleDoABC(core, body, remaining, content, runNow);
    }

    bool bound = true;
    pass.attachShared(m_parser, m_pendingScriptTag, m_streamLength);
    for (int code; (code = pass.readTagHeader(m_streamLength)) > 1; pass.position = pass.end) {
        if (code != SwfTag::kSymbolClass || hasRunScriptTag(pass.tagStart()))
            continue;
        markScriptTagRun(pass.tagStart());
        const uint16_t count = pass.getUI16();
        for (uint16_t i = 0; i < count; i++) {
            const uint16_t id = pass.getUI16();
            const char* className = pass.getStringPtr();
            if (pass.overrun || pass.position > pass.end || className == nullptr) {
                m_player->setContentError();
                bound = false;
                break;
            }
            SCharacter* character = id != 0 ? content->findCharacter(id) : nullptr;
            bound = PlayerScript::bindSymbolClass(core, content, character, className) && bound;
        }
        pass.overrun = 0;
    }
    if (bound)
        PlayerScript::runPendingInitializers(core);
}

void ScriptThread::showFrame() {
    processFrameAbcTags();
    m_currentFrame++;
    if (isSeeking() || m_rootNode == nullptr)
        return;
    ScriptPlayer* content = m_scriptPlayer;
    PlayerScript::PlayerAvmCore* core = coreOf(m_player, false);
    if (content == nullptr || !content->isScriptVersion3() || core == nullptr)
        return;
    SObject* node = m_rootNode;
    if (content == this && node->scriptObject() == nullptr) {
        PlayerScript::queueForConstruction(core, node);
        PlayerScript::queueFrameScripts(core, this);
    } else if (node->scriptObject() != nullptr && PlayerScript::wantsFrameScripts(core, node)) {
        PlayerScript::queueFrameScripts(core, this);
    }
}

void ScriptThread::readScriptLimits() {
    m_player->setMaxRecursionDepth(m_parser.getUI16());
    int32_t timeout = kDefaultScriptTimeoutMs;
    if (m_parser.end - m_parser.position < 2) {
        m_parser.overrun = 1;
    } else if (const uint16_t seconds = m_parser.getUI16(); seconds != 0) {
        timeout = std::min(int32_t(seconds) * 1000, kMaxScriptTimeoutMs);
    }
    m_player->setContentScriptTimeoutMs(timeout);
}

void ScriptThread::readSceneData() {
    if (ignoresScriptTags())
        return;
    SwfStreamParser& in = m_parser;
    const int32_t bufferLength = in.bufferLength();
    SceneData* scenes = SceneData::create(m_scriptPlayer);
    // A count larger than the bytes left cannot be real; each entry is a
    // frame and a name, and the position stays inside the buffer.
    auto readEntries = [&](bool scenesFirst) {
        const uint32_t count = in.getEncodedU32();
        if (count > uint32_t(std::max(bufferLength - in.position, 0)) ||
            !scenes->reserve(scenesFirst ? int32_t(count) : 0, scenesFirst ? 0 : int32_t(count)))
            return false;
        for (uint32_t i = 0; i < count; i++) {
            const uint32_t frame = in.getEncodedU32();
            const char* name = in.getStringPtr();
            if (name == nullptr || in.overrun || in.position > bufferLength)
                return false;
            if (scenesFirst)
                scenes->addScene(int32_t(frame), name);
            else
                scenes->addLabel(int32_t(frame), name);
        }
        return true;
    };
    const bool ok = readEntries(true) && readEntries(false);
    if (!ok)
        m_player->setContentError();
    scenes->finishScenes(m_frameCount);
    m_sceneData = scenes->sceneCount() > 0 ? scenes : nullptr;
}

void ScriptThread::exportAssets() {
    ScriptPlayer* content = m_scriptPlayer;
    if (content->isScriptVersion3())
        return;
    SwfStreamParser& in = m_parser;
    const uint16_t count = in.getUI16();
    for (uint16_t i = 0; i < count && !in.overrun; i++) {
        const uint16_t id = in.getUI16();
        const char* name = in.getStringPtr();
        if (name == nullptr)
            break;
        if (SCharacter* character = content->findCharacter(id)) {
            if (SCharacter* previous = content->findExportedCharacter(name);
                previous != nullptr && previous != character)
                previous->setExportName(nullptr);
            character->setExportName(name);
            content->fonts().setExport(name, character);
        }
    }
}
