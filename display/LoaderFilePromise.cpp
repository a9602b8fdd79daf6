// A Loader's file-promise load, its engine side: the compiled
// loadFilePromise reads the promise's stream and hands the natives here
// each chunk, its end or its failure. The chunks feed the content as a
// URL stream's data would; the end completes it with the length read.
#include "content/LoaderInfoObject.h"
#include "content/ScriptPlayer.h"
#include "display/LoaderObject.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerToplevel.h"
#include "player/script/events/EngineEventDispatch.h"
#include "player/script/system/ApplicationDomainObject.h"
#include "vm/errors/ErrorIds.h"
#include "vm/library/data/ByteArrayClass.h"

namespace PlayerScript {

void LoaderObject::_loadFilePromiseStart(bool checkPolicyFile, Nerith::ScriptInstance* applicationDomain,
                                         Nerith::ScriptInstance* securityDomain,
                                         Nerith::ScriptInstance* requestedContentParent,
                                         Nerith::TaggedValue parameters, double deblockingFilter,
                                         bool allowCodeImport) {
    m_contentLoaderInfo->reset();
    m_contentLoaderInfo->setParameters(Nerith::isObjectValue(parameters) ? Nerith::scriptObjectOf(parameters)
                                                                         : nullptr);
    m_bytesLoaded = 0;
    m_bytesTotal = 0;
    removeContent(false, false);
    detachOldContent();
    prepareBytesLoad(checkPolicyFile, static_cast<ApplicationDomainObject*>(applicationDomain), securityDomain,
                     allowCodeImport, deblockingFilter);
    m_accessStatus = 1;
    m_promiseLoading = true;
    m_promiseFirstChunk = true;
    m_loadingSecurityContext = playerToplevel()->getCurrentSecurityContext();
    m_requestedContentParent =
        runningContentVersion() >= kContentParentVersion ? requestedContentParent : nullptr;
    ScriptPlayer* content = m_contentPlayer;
    content->setSecurityContext(m_loadingSecurityContext);
    content->setStreamOpened();
    dispatchOpen();
}

void LoaderObject::_promiseLoadProgress(Nerith::ScriptInstance* bytesObject) {
    PlayerToplevel* caller = playerToplevel();
    auto* bytes = static_cast<Nerith::ByteArrayObject*>(caller->checkNullParameter(bytesObject, "bytes"));
    const uint32_t length = bytes->store().length();
    ScriptPlayer* content = m_contentPlayer;
    if (!m_promiseLoading || length == 0 || content == nullptr)
        return;
    m_loadingSecurityContext = caller->getCurrentSecurityContext();
    const bool first = m_promiseFirstChunk;
    m_promiseFirstChunk = false;
    content->sniffContentKind(bytes->store().bytes(), int32_t(length), first);
    bytes->clear();
}

void LoaderObject::_promiseLoadCompleted() {
    if (!m_promiseLoading)
        return;
    m_promiseLoading = false;
    ScriptPlayer* content = m_contentPlayer;
    if (content == nullptr)
        return;
    // The length is what was read: the stream never told it.
    content->setExpectedTotal(m_bytesLoaded);
    onBytesTotal(m_bytesLoaded);
    content->streamStateChanged();
    content->streamComplete(true, playerCore()->player()->getContentVersion());
}

void LoaderObject::_dispatchIOErrorEvent(int32_t id) {
    m_promiseLoading = false;
    dispatchIOErrorEvent(m_contentLoaderInfo.value(), core()->internCString("ioError"), false, false, id,
                         m_url.value());
}

}  // namespace PlayerScript
