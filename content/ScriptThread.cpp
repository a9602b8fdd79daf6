#include "content/ScriptThread.h"

#include <algorithm>
#include <string>

#include "content/SCharacter.h"
#include "content/ScriptPlayer.h"
#include "content/StreamSound.h"
#include "content/SwfTagCodes.h"
#include "display/DisplayList.h"
#include "display/SObject.h"
#include "media/video/VideoCodec.h"
#include "memory/SystemMalloc.h"
#include "player/CorePlayer.h"
#include "player/legacy/ClipActionList.h"
#include "player/legacy/ClipScriptObject.h"

namespace {

// Labels compare ignoring ASCII case unless asked to be exact.
bool sameLabel(const char* a, const char* b, bool caseSensitive) {
    for (;; a++, b++) {
        uint8_t x = uint8_t(*a);
        uint8_t y = uint8_t(*b);
        if (!caseSensitive) {
            x = x >= 'A' && x <= 'Z' ? uint8_t(x + 32) : x;
            y = y >= 'A' && y <= 'Z' ? uint8_t(y + 32) : y;
        }
        if (x != y)
            return false;
        if (x == 0)
            return true;
    }
}

}  // namespace

ScriptThread::ScriptThread(CorePlayer* player, ScriptPlayer* scriptPlayer)
    : m_player(player), m_scriptPlayer(scriptPlayer) {
    reset();
}

ScriptThread* ScriptThread::create(CorePlayer* player, ScriptPlayer* content) {
    return new (player->gc(), kAllocFlags) ScriptThread(player, content);
}

ScriptThread::~ScriptThread() {
    releaseLegacyObjectLink();
    // No channel plays the stream now: a listed one keeps its timeline.
    delete m_streamSound;
    attachStreamAudio(nullptr);
    TXgc::systemFree(m_scriptTagsRun);
}

void ScriptThread::attachDisplayList(DisplayList* displayList, bool makeLegacyObject) {
    m_displayList = displayList;
    if (displayList != nullptr && makeLegacyObject && m_legacyObject.value() == nullptr)
        setLegacyObject(new (m_player->gc(), ScriptObject::kAllocFlags) ClipScriptObject(this, m_player));
}

void ScriptThread::setContent(ScriptPlayer* content, bool makeLegacyObject) {
    m_scriptPlayer = content;
    if (makeLegacyObject && m_legacyObject.value() == nullptr)
        setLegacyObject(new (m_player->gc(), ScriptObject::kAllocFlags) ClipScriptObject(this, m_player));
}

void ScriptThread::setLegacyObject(ScriptObject* object) {
    releaseLegacyObjectLink();
    m_legacyObject = object;
}

void ScriptThread::releaseLegacyObjectLink() {
    ScriptObject* old = m_legacyObject.value();
    if (old != nullptr && old->getScriptThread() == this)
        static_cast<ClipScriptObject*>(old)->forgetTimeline();
}

void ScriptThread::forgetLegacyObject(ScriptObject* object) {
    if (m_legacyObject.value() == object)
        TXgc::GCBase::clearRCField(&m_legacyObject);
}

// ---- The tag stream ------------------------------------------------------------

void ScriptThread::setStream(int32_t start, int32_t length, int32_t offset) {
    m_streamStart = start;
    m_streamLength = length;
    m_streamOffset = offset;
    m_parser.position = start;
    m_parser.end = length;
    m_parser.initBits();
}

void ScriptThread::reset() {
    stopStreamSound();
    m_currentFrame = -1;
    m_currentLabel = nullptr;
    m_flags &= uint16_t(~(kAtEnd | kSkipNextAdvance | kSeeking));
    m_streamLength = 0;
    m_clipActions = nullptr;
    m_parser.adopt(nullptr);
    m_frameCount = 0;
    m_status = 0;
    m_flags |= kLoop | kPlaying | kPlayingToo;
}

// ---- Stepping ------------------------------------------------------------------

int ScriptThread::processTag() {
    if (m_flags & kAtEnd)
        return kStepEnd;
    const int32_t tagStart = m_parser.position;
    const int code = m_parser.readTagHeader(m_streamLength);
    if (code == SwfStreamParser::kTagMalformed) {
        m_player->setContentError();
        return -1;
    }
    if (code == SwfStreamParser::kTagIncomplete) {
        m_parser.position = tagStart;
        // A content's own stream waits for bytes still to come; once the
        // whole file is in, a tag begun but reaching past it never
        // completes (a file ending between tags just shows its last frame).
        ScriptPlayer* content = m_scriptPlayer;
        if (content == this && tagStart < m_streamLength && content->declaredLength() > 0 &&
            content->loadedLength() >= content->declaredLength()) {
            m_player->setContentError(content->url(), "the tag at byte " + std::to_string(tagStart) +
                                                          " runs past the end of the file");
            return -1;
        }
        if (!isPlaying())
            m_flags |= kWaitingStopped;
        return kStepWaiting;
    }
    const int32_t tagEnd = m_parser.end;
    ScriptPlayer* content = m_scriptPlayer;
    if (isDefinitionTag(code)) {
        runDefinitionTag(code);
    } else if (!content->isLevelContent() || content != this) {
        runControlTag(code);
    } else if (code == 72 || code == 76 || code == 82) {
        // A level content's own root runs no control tags, but its script
        // tags still count for the frame.
        notePendingScriptTag();
        if (code == 76)
            processFrameAbcTags();
    }
    resumeParserAt(tagEnd, m_streamLength);
    if (m_player->isQuitRequested()) {
        m_status = kStatusContentError;
        return kStatusContentError;
    }
    return m_status;
}

void ScriptThread::resumeParserAt(int32_t position, int32_t end) {
    m_parser.position = position;
    m_parser.end = end;
    m_parser.initBits();
    // A tag that read past its end spoils the content.
    if (m_parser.overrun) {
        m_parser.overrun = 0;
        m_player->setContentError();
    }
}

int ScriptThread::runToFrame(int32_t target) {
    if (m_currentFrame >= target)
        return kStepDone;
    int result = kStepDone;
    while (m_currentFrame < target && (result = processTag()) == kStepDone) {
    }
    if (result == kStepWaiting && (m_flags & kWaitingStopped))
        m_pendingTargetFrame = target;
    return result;
}

int ScriptThread::seekFrame(int32_t target, bool rewind) {
    if (m_status != 0)
        return m_status;
    ScriptPlayer* content = m_scriptPlayer;
    if (content == nullptr || m_player == nullptr)
        return -3;
    if (!content->isHeaderTailRead())
        return kStepWaiting;
    if ((content->isLevelContent() && content == this) || (m_flags & kFrozen))
        return kStepDone;
    // A sound file loaded whole only defines its sound (at completion); a
    // streamed one plays without being shown.
    const bool soundFile = content->isSoundLevel() && content == this;
    if (soundFile && !content->isStreamedSoundFile())
        return kStepDone;
    // Only a content's root makes its node; a sprite's went with its node.
    if (m_rootNode == nullptr && !soundFile && (content != this || !placeRootDisplayObject()))
        return -2;
    int result;
    if (rewind && target < m_currentFrame) {
        m_parser.position = m_streamStart;
        m_parser.initBits();
        m_currentFrame = -1;
        m_currentLabel = nullptr;
        m_flags &= uint16_t(~kAtEnd);
        // The replay places into an empty child list; the merge then keeps
        // the old nodes the replay placed again alike.
        DisplayList* list = m_displayList;
        SObject* node = m_rootNode;
        SObject* held = list != nullptr ? list->beginRewind(node) : nullptr;
        m_flags |= kSeeking | kSoundResync;
        result = runToFrame(target - 1);
        m_flags &= uint16_t(~kSeeking);
        if (result == kStepDone)
            result = runToFrame(target);
        if (list != nullptr)
            list->endRewind(node, held);
    } else if (rewind) {
        m_flags |= kSeeking | kSoundResync;
        result = runToFrame(target - 1);
        m_flags &= uint16_t(~kSeeking);
        if (result == kStepDone)
            result = runToFrame(target);
    } else {
        result = runToFrame(target);
    }
    return result;
}

bool ScriptThread::placeRootDisplayObject() {
    DisplayList* list = m_displayList;
    ScriptPlayer* content = m_scriptPlayer;
    if (list == nullptr)
        return false;
    SCharacter* character = content->rootMovieCharacter();
    char name[24] = {};
    const bool script = content->isScriptVersion3();
    if (script)
        std::snprintf(name, sizeof name, "root%d", int(m_player->nextRootNumber()));
    SObject* node = list->placeObject(list->root(), character, m_depth, script ? name : nullptr);
    if (node == nullptr)
        return false;
    node->setThread(this);
    m_rootNode = node;
    m_flags |= kOwnsDisplayObject;
    return true;
}

int ScriptThread::advanceFrame(int32_t count, bool restart) {
    refreshStreamLoading();
    if (m_flags & kSkipNextAdvance) {
        m_flags &= uint16_t(~kSkipNextAdvance);
        return kStepDone;
    }
    if (m_flags & kFrozen)
        return kStepDone;
    deliverEnterFrameClipEvent();
    if (!isPlaying() && !restart)
        return kStepDone;
    ScriptPlayer* content = m_scriptPlayer;
    int32_t target = m_currentFrame + count;
    if (content == this)
        target = std::min(target, content->framesLoaded());
    int result;
    if (restart) {
        const int32_t replayed = m_currentFrame;
        m_currentFrame++;
        result = seekFrame(replayed, true);
    } else {
        result = seekFrame(target, false);
    }
    if (result == kStepEnd) {
        stopStreamSound();
        if ((m_flags & kLoop) && m_currentFrame != 0)
            return seekFrame(0, true);
        setPlaying(false);
    } else if (result < 0) {
        stopStreamSound();
        setPlaying(false);
    }
    return result;
}

void ScriptThread::setPlaying(bool on) {
    if (on)
        m_flags |= kPlaying | kPlayingToo;
    else
        m_flags &= uint16_t(~(kPlaying | kPlayingToo));
    // A sprite's timeline is in the player's table while it plays: a
    // stopped one gives the frame step nothing to do, and the table would
    // keep a clip that script let go of alive.
    ScriptPlayer* content = m_scriptPlayer;
    if (content == this || m_player == nullptr)
        return;
    TimelineTable& table = m_player->timelineTable();
    if (!on)
        table.remove(this);
    else if (m_timelineIndex == 0 && m_rootNode != nullptr)
        table.add(this);
}

void ScriptThread::play(bool restartAtEnd) {
    m_flags |= kSoundResync;
    if (restartAtEnd && !(m_flags & kLoop) && m_currentFrame >= m_frameCount - 1)
        gotoFrame(0);
    setPlaying(true);
    noteVideosPlaying(true);
}

void ScriptThread::stop() {
    setPlaying(false);
    stopStreamSound();
    noteVideosPlaying(false);
}

// The timeline's embedded videos pause with it and play on with it.
void ScriptThread::noteVideosPlaying(bool playing) {
    SObject* root = m_rootNode;
    for (SObject* child = root != nullptr ? root->firstChild() : nullptr; child != nullptr;
         child = child->nextSibling()) {
        if (VideoCodec* codec = child->videoCodec()) {
            if (playing)
                codec->activity().timelinePlayed();
            else
                codec->activity().timelineStopped();
        }
    }
}

void ScriptThread::gotoFrame(int32_t frame) {
    stop();
    seekFrame(std::max(frame, 0), true);
    ScriptPlayer* content = m_scriptPlayer;
    if (content != nullptr && content->isScriptVersion3() && content->getSwfVersion() <= 9 && m_rootNode)
        for (SObject* child = m_rootNode->firstChild(); child != nullptr; child = child->nextSibling())
            skipNextAdvance(child);
}

void ScriptThread::skipNextAdvance(SObject* node) {
    if (node == nullptr)
        return;
    if (ScriptThread* thread = node->thread())
        thread->m_flags |= kSkipNextAdvance;
    for (SObject* child = node->firstChild(); child != nullptr; child = child->nextSibling())
        skipNextAdvance(child);
}

// ---- Labels ----------------------------------------------------------------------

int32_t ScriptThread::findFrameLabel(const char* label, int32_t firstFrame, bool caseSensitive) {
    struct Search {
        const char* label;
        int32_t firstFrame;
        bool caseSensitive;
        int32_t found;
    } search{label, firstFrame, caseSensitive, -1};
    visitFrameLabels(
        [](void* context, int32_t frame, const char* text) {
            auto* s = static_cast<Search*>(context);
            if (frame < s->firstFrame || !sameLabel(text, s->label, s->caseSensitive))
                return true;
            s->found = frame;
            return false;
        },
        &search);
    return search.found;
}

const char* ScriptThread::labelOfFrame(int32_t target) {
    SwfStreamParser scan;
    scan.attachShared(m_parser, m_streamStart, m_streamLength);
    int32_t frame = 0;
    for (;;) {
        const int code = scan.readTagHeader(m_streamLength);
        if (code < 0 || code == SwfTag::kEnd || (code == SwfTag::kShowFrame && ++frame > target))
            return nullptr;
        if (code == SwfTag::kFrameLabel && frame == target)
            return scan.getStringPtr();
        scan.position = scan.end;
    }
}

void ScriptThread::visitFrameLabels(bool (*visit)(void*, int32_t, const char*), void* context) {
    SwfStreamParser scan;
    scan.attachShared(m_parser, m_streamStart, m_streamLength);
    int32_t frame = 0;
    for (;;) {
        const int code = scan.readTagHeader(m_streamLength);
        if (code == SwfStreamParser::kTagMalformed) {
            m_player->setContentError();
            return;
        }
        if (code == SwfStreamParser::kTagIncomplete || code == SwfTag::kEnd)
            return;
        if (code == SwfTag::kShowFrame) {
            frame++;
        } else if (code == SwfTag::kFrameLabel) {
            const char* text = scan.getStringPtr();
            if (text != nullptr && !visit(context, frame, text))
                return;
        }
        scan.position = scan.end;
    }
}

int32_t ScriptThread::endOfTagStream(CorePlayer* player, const uint8_t* data, int32_t length) {
    SwfStreamParser scan;
    scan.attach(data, 0, length);
    for (;;) {
        const int code = scan.readTagHeader(length);
        if (code == SwfStreamParser::kTagMalformed) {
            player->setContentError();
            return 0;
        }
        if (code == SwfStreamParser::kTagIncomplete)
            return length;
        if (code == SwfTag::kEnd)
            return scan.tagStart();
        scan.position = scan.end;
    }
}

// ---- The run set of script tags -------------------------------------------------

bool ScriptThread::hasRunScriptTag(int32_t position) const {
    return std::binary_search(m_scriptTagsRun, m_scriptTagsRun + m_scriptTagsRunCount, position);
}

void ScriptThread::markScriptTagRun(int32_t position) {
    int32_t* at = std::lower_bound(m_scriptTagsRun, m_scriptTagsRun + m_scriptTagsRunCount, position);
    if (at != m_scriptTagsRun + m_scriptTagsRunCount && *at == position)
        return;
    const int32_t index = int32_t(at - m_scriptTagsRun);
    if (m_scriptTagsRunCount == m_scriptTagsRunCapacity) {
        const int32_t capacity = std::max(8, m_scriptTagsRunCapacity * 2);
        auto* grown = static_cast<int32_t*>(TXgc::systemMalloc(size_t(capacity) * sizeof(int32_t)));
        std::copy(m_scriptTagsRun, m_scriptTagsRun + m_scriptTagsRunCount, grown);
        TXgc::systemFree(m_scriptTagsRun);
        m_scriptTagsRun = grown;
        m_scriptTagsRunCapacity = capacity;
    }
    std::copy_backward(m_scriptTagsRun + index, m_scriptTagsRun + m_scriptTagsRunCount,
                       m_scriptTagsRun + m_scriptTagsRunCount + 1);
    m_scriptTagsRun[index] = position;
    m_scriptTagsRunCount++;
}
