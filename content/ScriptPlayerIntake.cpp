// The intake of a content's bytes: every chunk the stream delivers is
// sniffed; SWF bytes go to the header road at once, other bytes wait in the
// intake buffer until the stream's data is in, when an image is wrapped as
// a SWF. Completion then reports the load's end to the Loader.
#include <strings.h>

#include <cstring>

#include "content/ContentSniffing.h"
#include "content/LoaderInfoObject.h"
#include "content/ScriptPlayer.h"
#include "display/LoaderObject.h"
#include "net/SecurityContext.h"
#include "net/SecurityContextTable.h"
#include "net/url/UrlResolution.h"
#include "player/CorePlayer.h"

namespace {

using namespace contentsniffing;

// "<?" opens text that the SWF road is given (and refuses).
bool startsLikeMarkup(const uint8_t* bytes, size_t length) {
    return length > 2 && startsWithNoCase(bytes, length, "<?");
}

constexpr int32_t kErrorLoadNeverCompleted = 2036;
constexpr int32_t kErrorAttachment = 2190;

}  // namespace

void ScriptPlayer::setLoaderObject(PlayerScript::LoaderObject* loader) {
    m_loaderObject = loader;
}

bool ScriptPlayer::isAttachment() const {
    std::string lowered = m_contentDisposition;
    for (char& c : lowered)
        c = char(c >= 'A' && c <= 'Z' ? c + 32 : c);
    return lowered.find("attachment") != std::string::npos;
}

bool ScriptPlayer::appendToBuffer(const uint8_t* bytes, int32_t length) {
    if (length <= 0)
        return true;
    const bool exactFirst = m_expectedTotal == -1 || (m_loadFlags & kLoadStreamedSound) != 0;
    return m_intakeBuffer.append(bytes, size_t(length), m_expectedTotal, exactFirst);
}

bool ScriptPlayer::refuseCodeImport() {
    PlayerScript::LoaderObject* loader = loaderObject();
    if (loader == nullptr || loader->allowsCodeImport())
        return false;
    loader->refuseCodeImport(this);
    return true;
}

void ScriptPlayer::reportProgress(int32_t length) {
    if (PlayerScript::LoaderObject* loader = loaderObject()) {
        loader->onBytesReceived(uint32_t(length));
        return;
    }
    // The root content's own LoaderInfo tells its listeners how far the
    // file has come.
    auto* info = static_cast<PlayerScript::LoaderInfoObject*>(loaderInfo());
    if (info != nullptr && player()->avmCore() != nullptr && isStageChild(rootNode()))
        info->dispatchProgress(uint32_t(m_totalReceived), uint32_t(m_expectedTotal > 0 ? m_expectedTotal : 0));
}

void ScriptPlayer::holdDeferredChunk(const uint8_t* bytes, int32_t length) {
    m_deferredBytes.insert(m_deferredBytes.end(), bytes, bytes + length);
}

void ScriptPlayer::failBuffering() {
    m_bufferingFailed = true;
    m_intakeBuffer.release();
    if (PlayerScript::LoaderObject* loader = loaderObject())
        loader->failWithIOError(kErrorLoadNeverCompleted);
}

void ScriptPlayer::sniffContentKind(const uint8_t* bytes, int32_t length, bool firstChunk) {
    if (length < 1 || bytes == nullptr || m_bufferingFailed)
        return;
    if (firstChunk)
        player()->preloadSwfs();
    m_totalReceived += length;
    if (legacyTarget().isObject()) {
        // Variables or a document for a legacy object: whatever the bytes
        // look like ("<?xml", even "FWS"), they are its text.
        if (!appendToBuffer(bytes, length))
            failBuffering();
        return;
    }
    if (m_contentKind == kKindUnknown && !m_intakeBuffer.exists() &&
        (passesSwfSignature(bytes, size_t(length)) || startsLikeMarkup(bytes, size_t(length))))
        m_contentKind = kKindSwf;
    if (passesSwfSignature(bytes, size_t(length)) && isAttachment()) {
        if (PlayerScript::LoaderObject* loader = loaderObject())
            loader->failWithSecurityError(kErrorAttachment, url());
        setStatus(kErrorRefused);
        m_refused = true;
        return;
    }
    if (m_contentKind == kKindSwf) {
        if (refuseCodeImport())
            return;
        if (m_deferMode == kDeferHoldSwf) {
            holdDeferredChunk(bytes, length);
            return;
        }
        if ((m_loadFlags & (kLoadSound | kLoadStreamedSound)) == 0) {
            uint8_t stop = 0;
            parseSwfHeader(bytes, length, &stop, true);
            if (stop != 0)
                return;
            checkLoadedFrames();
        }
        reportProgress(length);
        return;
    }
    takeNonSwfChunk(bytes, length);
}

void ScriptPlayer::takeNonSwfChunk(const uint8_t* bytes, int32_t length) {
    if (!appendToBuffer(bytes, length)) {
        failBuffering();
        return;
    }
    if (m_contentKind == kKindUnknown) {
        m_contentVersion = m_swfVersion != 0 ? m_swfVersion : getSwfVersion();
        const uint8_t* data = m_intakeBuffer.data();
        const size_t held = m_intakeBuffer.length();
        if (passesSwfSignature(data, held) || (held >= 3 && startsWithNoCase(data, held, "<?"))) {
            m_contentKind = kKindSwf;
            if ((m_loadFlags & (kLoadSound | kLoadStreamedSound)) != 0 || refuseCodeImport())
                return;
            parseSwfHeader(data, int32_t(held), nullptr, true);
            checkLoadedFrames();
            m_intakeBuffer.release();
            reportProgress(length);
            return;
        }
        m_contentKind = sniffBufferedKind(data, held, m_contentVersion, m_loadFlags);
    }
    if (m_contentKind == kKindStreamedMp3) {
        // A streamed MP3 plays as it arrives: what is buffered goes on as
        // frames at once.
        wrapMpegStream(m_intakeBuffer.data(), m_intakeBuffer.length());
        m_intakeBuffer.release();
        checkLoadedFrames();
    }
    reportProgress(length);
}

void ScriptPlayer::streamStateChanged() {
    if (m_bufferingFailed)
        return;
    const int32_t imageType = wrappedImageType(m_contentKind);
    if (imageType >= 0) {
        wrapAsSwf(m_intakeBuffer.data(), m_intakeBuffer.length(), imageType);
        checkLoadedFrames();
        m_intakeBuffer.release();
        return;
    }
    if (m_contentKind == kKindUnknown && (m_loadFlags & (kLoadSound | kLoadStreamedSound)) == 0 &&
        !legacyTarget().isObject() && m_intakeBuffer.exists() && passesSwfSignature(m_intakeBuffer.data(), m_intakeBuffer.length()))
        parseSwfHeader(m_intakeBuffer.data(), int32_t(m_intakeBuffer.length()), nullptr, true);
    checkLoadedFrames();
    // A legacy load's completion reads the bytes as its text.
    if (legacyTarget().isUndefined())
        m_intakeBuffer.release();
}
