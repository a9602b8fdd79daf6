// MovieClipLoader (class 112): loadClip, getProgress and unloadClip. A
// load is a request for the player's queue whose load reference names the
// loader object, through which the load reports to the listeners; with
// "checkPolicyFile" true the URL passes the stream security check first.
#include <string>

#include "content/ContentSniffing.h"
#include "content/ScriptPlayer.h"
#include "content/ScriptThread.h"
#include "legacy/NativeCallInfo.h"
#include "legacy/ScriptObject.h"
#include "legacy/natives/LegacyRequestSupport.h"
#include "legacy/natives/NativeConventions.h"
#include "legacy/natives/NativeDispatchers.h"
#include "net/SecurityContext.h"
#include "player/CorePlayer.h"
#include "player/url/LevelNames.h"
#include "player/url/LoadRequestRef.h"
#include "player/url/URLRequest.h"

namespace {

enum MovieClipLoaderMethod : intptr_t {
    kLoaderConstructor = 0,
    kLoadClip = 100,
    kGetProgress = 101,
    kUnloadClip = 102,
};

constexpr uint8_t kMovieClipLoaderKind = 22;
// "checkPolicyFile" exists for loaders of content of this version and later.
constexpr int kPolicyFileMemberVersion = 9;

// Image content counts the bytes of its image stream.
constexpr int32_t kImageContentKinds = contentsniffing::kKindJpeg | contentsniffing::kKindPng |
                                       contentsniffing::kKindGif | contentsniffing::kKindJpegXr |
                                       contentsniffing::kKindKxt;

// Levels beyond the ordinary range take privileged code; a negative
// number is no level.
bool mayLoadIntoLevel(CorePlayer* player, int32_t level) {
    if (level < 0)
        return false;
    return level <= CorePlayer::kMaxLevelNumber ||
           player->isPrivilegedContext(player->currentSecurityContext());
}

std::string levelTargetName(int32_t level) {
    return "_level" + std::to_string(level);
}

std::string pathOf(CorePlayer* player, ScriptThread* timeline, char separator) {
    ZarvoString path;
    player->getTargetPath(&path, timeline, separator, 0);
    return path.c_str() != nullptr ? path.c_str() : "";
}

void constructLoader(NativeCallInfo* call) {
    ScriptObject* self = thisObject(call);
    if (!call->construct || self == nullptr)
        return;
    CorePlayer* player = call->player;
    self->setKind(kMovieClipLoaderKind);
    ScriptAtom listeners;
    listeners.setNewArray(player);
    ScriptAtom selfValue;
    selfValue.setObject(self);
    listeners.objectValue()->pushElement(selfValue, 0);
    self->setMemberByName("_listeners", listeners, 0);
    // The version of the content the object belongs to; a context that
    // knows none leaves it to the running content's.
    const SecurityContext* context = self->securityContext();
    const int version =
        context != nullptr && context->swfVersion() > 0 ? context->swfVersion() : contentVersion(call);
    if (version >= kPolicyFileMemberVersion)
        self->setBoolMember("checkPolicyFile", false);
}

// The request target of loadClip's target argument; false when the target
// is refused.
bool loadClipTarget(NativeCallInfo* call, ScriptAtom value, std::string* target) {
    CorePlayer* player = call->player;
    if (value.isMovieClip()) {
        ScriptThread* clip = value.getScriptThread();
        if (clip == nullptr)
            return false;
        *target = pathOf(player, clip, '.');
        const int32_t level = levelNumberOfCString(target->c_str(), player);
        return level < 0 || mayLoadIntoLevel(player, level);
    }
    if (value.isString()) {
        *target = eightBitText(player, value);
        uint32_t flags = URLRequest::kClipTarget;
        if (!player->resolveLoadTarget(*target, call->timeline, flags))
            return false;
        const int32_t level = levelNumberOfCString(target->c_str(), player);
        return level < 0 || mayLoadIntoLevel(player, level);
    }
    if (value.isNumber()) {
        const int32_t level = player->atomToInt(value);
        *target = levelTargetName(level);
        return mayLoadIntoLevel(player, level);
    }
    return false;
}

void loadClip(NativeCallInfo* call, ScriptObject* self) {
    CorePlayer* player = call->player;
    call->result.setBool(false);
    if (!hasArguments(call, 2) || !call->argv[0].isString())
        return;
    const std::string url = eightBitText(player, call->argv[0]);
    std::string target;
    if (isAsFunctionUrl(url.c_str()) || !loadClipTarget(call, call->argv[1], &target))
        return;
    auto* request = new URLRequest(player);
    request->flags = URLRequest::kClipTarget;
    request->setUrl(url.c_str());
    request->setTarget(target.c_str());
    request->context = player->currentSecurityContext();
    request->loadRef = new LoadRequestRef(player, request->context, LoadRequestRef::kContent);
    request->loadRef->setListener(self);
    ScriptAtom checkPolicy;
    if (player->getMemberByName(self, "checkPolicyFile", &checkPolicy, 0, nullptr) == 1 &&
        player->atomToBool(checkPolicy))
        URLRequestCheck::start(player, request, queueRequestWhenAllowed, {});
    else
        player->addURLRequest(request);
    call->result.setBool(true);
}

// The timeline getProgress reports on, or null.
ScriptThread* progressTimeline(NativeCallInfo* call, ScriptAtom value) {
    CorePlayer* player = call->player;
    if (value.isMovieClip())
        return value.getScriptThread();
    std::string path;
    if (value.isString())
        path = eightBitText(player, value);
    else if (value.isNumber())
        path = levelTargetName(player->atomToInt(value));
    else
        return nullptr;
    return player->findClipForTarget(nullptr, path.c_str(), player->currentSecurityContext());
}

void getProgress(NativeCallInfo* call) {
    if (!hasArguments(call, 1))
        return;
    CorePlayer* player = call->player;
    call->result.setNewObject(player);
    ScriptThread* timeline = progressTimeline(call, call->argv[0]);
    ScriptPlayer* content = timeline != nullptr ? timeline->scriptPlayer() : nullptr;
    if (content == nullptr)
        return;
    int64_t loaded;
    int64_t total;
    if ((content->contentKind() & kImageContentKinds) != 0) {
        loaded = content->totalReceived();
        total = content->expectedTotal();
    } else if (timeline == content) {
        loaded = content->loadedLength();
        total = content->declaredLength();
    } else {
        loaded = timeline->streamLength();
        total = timeline->streamLength();
    }
    ScriptObject* progress = call->result.objectValue();
    progress->setNumberMember("bytesLoaded", double(loaded < 0 ? 0 : loaded));
    progress->setNumberMember("bytesTotal", double(total < 0 ? 0 : total));
}

void unloadClip(NativeCallInfo* call) {
    CorePlayer* player = call->player;
    call->result.setBool(false);
    if (!hasArguments(call, 1))
        return;
    const ScriptAtom value = call->argv[0];
    std::string target;
    if (value.isMovieClip()) {
        if (value.getScriptThread() == nullptr)
            return;
        target = pathOf(player, value.getScriptThread(), '/');
    } else if (value.isString()) {
        target = eightBitText(player, value);
        uint32_t flags = URLRequest::kClipTarget;
        if (!player->resolveLoadTarget(target, call->timeline, flags))
            return;
    } else if (value.isNumber()) {
        target = levelTargetName(player->atomToInt(value));
    } else {
        return;
    }
    auto* request = new URLRequest(player);
    request->flags = URLRequest::kClipTarget;
    request->setUrl("");
    request->setTarget(target.c_str());
    request->context = player->currentSecurityContext();
    player->addURLRequest(request);
    call->result.setBool(true);
}

}  // namespace

namespace MovieClipLoaderNatives {

void dispatch(NativeCallInfo* call) {
    if (call->methodIndex == kLoaderConstructor) {
        constructLoader(call);
        return;
    }
    ScriptObject* self = nativeThis(call, kMovieClipLoaderKind);
    if (self == nullptr)
        return;
    switch (call->methodIndex) {
        case kLoadClip:
            loadClip(call, self);
            break;
        case kGetProgress:
            getProgress(call);
            break;
        case kUnloadClip:
            unloadClip(call);
            break;
        default:
            break;
    }
}

}  // namespace MovieClipLoaderNatives
