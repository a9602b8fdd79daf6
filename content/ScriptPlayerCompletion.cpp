// The end of a content's load: a script Loader's content reports complete
// or its IOErrorEvent, the root content's own LoaderInfo hears complete or
// 2036, a variables load hands its text to the object's "onData", and a
// load into a timeline sets the loaded variables there. A check that
// defers the load (a redirect's) holds the SWF chunks and the completion
// until it decides.
#include <cstring>

#include "content/ContentSniffing.h"
#include "content/LoaderInfoObject.h"
#include "content/MpegStreamWrapper.h"
#include "content/ScriptPlayer.h"
#include "display/DisplayList.h"
#include "display/LoaderObject.h"
#include "display/SObject.h"
#include "legacy/CurrentSecurityContextScope.h"
#include "legacy/ScriptObject.h"
#include "memory/SystemMalloc.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/url/QueryVariables.h"
#include "player/util/TextEncoding.h"
#include "player/util/ZarvoString.h"
#include "vm/core/NotBuiltYet.h"

namespace {

using namespace contentsniffing;

// IOErrorEvent ids of a failed load.
constexpr int32_t kErrorUrlNotFound = 2035;
constexpr int32_t kErrorNeverCompleted = 2036;
constexpr int32_t kErrorUnknownType = 2124;
// The clip event of loaded data: its bit, and the handler it names
// ("onData").
constexpr int kClipEventDataBit = 8;
constexpr uint32_t kClipEventData = 1u << kClipEventDataBit;
// Legacy content before this version keeps its text as 8-bit bytes.
constexpr int kFirstUnicodeVersion = 6;

char* copyText(const uint8_t* bytes, size_t length) {
    char* text = static_cast<char*>(TXgc::systemMalloc(length + 1, 0));
    if (length > 0)
        std::memcpy(text, bytes, length);
    text[length] = 0;
    return text;
}

// UTF-16 after its mark, the units closed by a zero unit (an odd byte
// count gets one more zero byte to fill its last unit).
char* decodeUtf16(const uint8_t* bytes, size_t length, int kind) {
    const size_t padding = (length & 1) != 0 ? 3 : 2;
    char* units = static_cast<char*>(TXgc::systemMalloc(length + padding, 0));
    std::memcpy(units, bytes, length);
    std::memset(units + length, 0, padding);
    char* text = convertStringEncoding(units + 2, kind, false);
    TXgc::systemFree(units);
    return text;
}

// URL-encoded pairs of system code-page text: the escapes are undone
// (those of the pairs' separators stay, so the text still reads as pairs),
// then the whole text leaves the code page.
char* decodeCodePageVariables(const char* text, int swfVersion) {
    ZarvoString out(int32_t(std::strlen(text)) + 1);
    for (const char* p = text; *p != 0;)
        p = urlDecodeChar(p, out, swfVersion, true, true, true, false);
    return convertStringEncoding(out.c_str(), kEncodingSystemCodePage, false);
}

}  // namespace

// ---- Decoding the loaded bytes ---------------------------------------------------

char* ScriptPlayer::decodeLoadedText(bool asVariables) const {
    const uint8_t* bytes = m_intakeBuffer.data();
    const size_t length = m_intakeBuffer.length();
    if (bytes == nullptr || length == 0)
        return nullptr;
    if (length >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF)
        return decodeUtf16(bytes, length, kEncodingUTF16BigEndian);
    if (length >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE)
        return decodeUtf16(bytes, length, kEncodingUTF16LittleEndian);
    if (length >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF)
        return copyText(bytes + 3, length - 3);
    char* plain = copyText(bytes, length);
    if (!player()->useCodePage())
        return plain;
    char* text = asVariables ? decodeCodePageVariables(plain, getSwfVersion())
                             : convertStringEncoding(plain, kEncodingSystemCodePage, false);
    TXgc::systemFree(plain);
    return text;
}

void ScriptPlayer::setLegacyBytesTotal(int64_t count) {
    const ScriptAtom target = legacyTarget();
    if (ScriptObject* object = target.isObject() ? target.objectValue() : nullptr)
        object->setNumberMember("_bytesTotal", double(count < 0 ? 0 : count));
}

bool ScriptPlayer::isStageChild(SObject* node) const {
    if (node == nullptr || node->scriptObject() == nullptr || loaderInfo() == nullptr)
        return false;
    SObject* parent = node->parent();
    DisplayList* stage = displayList();
    return parent != nullptr && stage != nullptr && parent->scriptObject() != nullptr &&
           parent->scriptObject() == stage->stageObject();
}

// ---- Deferral ----------------------------------------------------------------------

void ScriptPlayer::beginDeferral(int32_t mode) {
    m_deferMode = mode;
    std::vector<uint8_t>().swap(m_deferredBytes);
    m_completionPending = false;
}

void ScriptPlayer::endDeferral(bool approved) {
    m_deferMode = 0;
    if (m_streamEnded)
        return;
    CorePlayer* owner = player();
    const int contentVersion = owner != nullptr ? owner->getContentVersion() : getSwfVersion();
    if (!approved) {
        std::vector<uint8_t>().swap(m_deferredBytes);
        streamComplete(false, contentVersion);
        return;
    }
    std::vector<uint8_t> held;
    held.swap(m_deferredBytes);
    if (!held.empty())
        sniffContentKind(held.data(), int32_t(held.size()), true);
    if (!m_completionPending)
        return;
    m_completionPending = false;
    if (m_contentKind == kKindUnknown)
        streamStateChanged();
    streamComplete(true, contentVersion);
}

// ---- Completion ---------------------------------------------------------------------

void ScriptPlayer::streamComplete(bool success, int contentVersion) {
    if (m_deferMode != 0 && success && !player()->isClosing()) {
        m_completionPending = true;
        return;
    }
    m_streamEnded = true;
    if (m_contentKind == kKindStreamedMp3 && m_mpegStream != nullptr && m_mpegStream->headerWritten() &&
        status() == 0) {
        // The stream ends with its End tag; the length is known now.
        const std::vector<uint8_t> end = MpegStreamWrapper::endTag();
        parseSwfHeader(end.data(), int32_t(end.size()), nullptr, false);
        m_declaredLength = loadedLength();
        countLoadedFrames();
    }
    freeDecompressor();
    const ScriptAtom target = legacyTarget();
    if (target.isUndefined() && m_soundLevel) {
        completeSoundLevel(success);
        return;
    }
    if (target.isUndefined()) {
        completeScriptLoad(success);
        return;
    }
    if (target.isObject()) {
        completeVariablesLoad(target.objectValue(), success, contentVersion);
    } else if (success && (target.isString() || target.isNumber())) {
        completeTimelineLoad(target, contentVersion);
    }
    m_legacyTarget.clear();
    m_intakeBuffer.release();
}

void ScriptPlayer::completeScriptLoad(bool success) {
    CorePlayer* owner = player();
    if (success && !m_loadCompleted)
        m_loadCompleted = true;
    if (owner->isClosing() || m_bufferingFailed || m_refused)
        return;
    if (PlayerScript::LoaderObject* loader = loaderObject()) {
        if (!success) {
            loader->failWithIOError(m_streamOpened ? kErrorNeverCompleted : kErrorUrlNotFound);
            return;
        }
        loader->onStreamComplete();
        const bool unknown = m_contentKind == kKindUnknown;
        const bool cutShort = !unknown && owner->rootPlayer()->getSwfVersion() > 12 && m_declaredLength == -1;
        if ((unknown || cutShort) && loaderObject() == loader)
            loader->failWithIOError(kErrorUnknownType);
        return;
    }
    // Script content that no Loader loads (the root content): its own
    // LoaderInfo hears how the load ended.
    auto* info = static_cast<PlayerScript::LoaderInfoObject*>(loaderInfo());
    if (!m_scriptVersion3 || info == nullptr || owner->avmCore() == nullptr)
        return;
    if (!success) {
        info->dispatchIOError(kErrorNeverCompleted);
        return;
    }
    if (!isStageChild(rootNode()))
        return;
    info->dispatchComplete();
    static_cast<PlayerScript::PlayerAvmCore*>(owner->avmCore())->dispatchAllComplete(info);
}

void ScriptPlayer::completeVariablesLoad(ScriptObject* target, bool success, int contentVersion) {
    CorePlayer* owner = player();
    ScriptAtom data = ScriptAtom::undefined();
    const bool hasBytes = m_intakeBuffer.length() > 0;
    if (success && hasBytes) {
        char* text = contentVersion < kFirstUnicodeVersion
                         ? copyText(m_intakeBuffer.data(), m_intakeBuffer.length())
                         : decodeLoadedText(false);
        data = owner->newStringAtom(text);
        TXgc::systemFree(text);
    }
    m_intakeBuffer.release();
    if (owner->isClosing())
        return;
    // The target field keeps the object alive while its handler runs.
    owner->legacyStack(0).push(data);
    owner->callFunction(target, this, owner->clipEventName(kClipEventDataBit), 1, false, nullptr, 0, false);
    owner->legacyStack(0).pop();
    owner->processActionQueues(0);
}

void ScriptPlayer::completeTimelineLoad(ScriptAtom target, int contentVersion) {
    CorePlayer* owner = player();
    SObject* start = owner->rootPlayer() != nullptr ? owner->rootPlayer()->rootNode() : nullptr;
    ZarvoString path;
    if (target.isNumber()) {
        path.format("_level%d", target.integerValue());
    } else {
        char* text = owner->atomToCString(target);
        path.append(text);
        TXgc::systemFree(text);
    }
    ScriptThread* timeline = owner->findClipForTarget(start, path.c_str(), securityContext());
    if (timeline == nullptr || timeline->rootNode() == nullptr)
        Nerith::notBuiltYet("loading variables into a level that has no movie yet");
    ScriptObject* object = timeline->legacyObject();
    if (object == nullptr)
        return;
    if (object->ownSecurityContext() == nullptr)
        object->setSecurityContext(securityContext());
    char* text = contentVersion < kFirstUnicodeVersion ? copyText(m_intakeBuffer.data(), m_intakeBuffer.length())
                                                       : decodeLoadedText(true);
    {
        CurrentSecurityContextScope scope(owner, object->securityContext());
        decodeQueryVariables(object, text, owner->useCodePage(), contentVersion, false, false, nullptr, false);
    }
    TXgc::systemFree(text);
    if (DisplayList* stage = timeline->displayList())
        stage->queueClipEventActions(timeline->rootNode(), kClipEventData);
}
