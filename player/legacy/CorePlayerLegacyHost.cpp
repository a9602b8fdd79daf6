// CorePlayer as the legacy object model's host: each answer is the
// player's own operation of the same meaning.
#include <optional>

#include "content/ScriptPlayer.h"
#include "content/ScriptThread.h"
#include "legacy/natives/XMLNatives.h"
#include "player/ActionContext.h"
#include "player/CorePlayer.h"
#include "player/legacy/ClipScriptObject.h"
#include "player/legacy/InternedNames.h"
#include "player/util/PlayerCString.h"
#include "player/util/ZarvoString.h"
#include "storage/sharedobject/LegacyDataTracking.h"

static_assert(LegacyHost::kClipEventBits == kClipEventNameCount);

namespace {

// canAccess's mode for reading and writing members.
constexpr int kMemberAccessMode = 1;

}  // namespace

CorePlayer* CorePlayer::ofObject(const ScriptObject* object) {
    // Every host of legacy objects is a player.
    return static_cast<CorePlayer*>(object->host());
}

TXgc::GC* CorePlayer::collector() const {
    return gc();
}

StringRep16Host& CorePlayer::stringRecords() {
    return recordHost();
}

AuxiliaryData* CorePlayer::sharedAuxiliaryData() const {
    return legacyAuxData();
}

ScriptObject* CorePlayer::newPlainObject(uint32_t capacity) {
    return newScriptObject(capacity);
}

ScriptObject* CorePlayer::newArrayObject(int32_t length) {
    return newArray(length);
}

bool CorePlayer::quitRequested() const {
    return isQuitRequested() || m_contentErrorFlag;
}

bool CorePlayer::beingTornDown() const {
    return isTearingDown();
}

bool CorePlayer::namesAreCaseSensitive() const {
    return isCaseSensitive();
}

int CorePlayer::contentVersion() {
    return getContentVersion();
}

std::optional<int> CorePlayer::runningCodeVersion() const {
    const ActionContext* context = actionContext();
    return context != nullptr ? std::optional<int>(context->swfVersion) : std::nullopt;
}

ScriptAtom CorePlayer::internedNameOf(const char* text, int swfVersion) {
    return cStringToStringAtom(text, swfVersion);
}

ScriptAtom CorePlayer::internedNameOf(int32_t value) {
    return intToStringAtom(value);
}

ScriptAtom CorePlayer::modelName(ModelName name) const {
    switch (name) {
        case ModelName::kProto:
            return internedName(kNameProto);
        case ModelName::kResolve:
            return internedName(kNameResolve);
        case ModelName::kLength:
            return internedName(kNameLength);
    }
    return ScriptAtom::undefined();
}

ScriptAtom CorePlayer::clipEventHandlerName(int bit) const {
    return clipEventName(bit);
}

int32_t CorePlayer::toInteger(ScriptAtom value) {
    return atomToInt(value);
}

SecurityContext* CorePlayer::runningSecurityContext() const {
    return currentSecurityContext();
}

void CorePlayer::setRunningSecurityContext(SecurityContext* context) {
    setCurrentSecurityContext(context);
}

bool CorePlayer::mayAccessMembers(ScriptObject* object) {
    return canAccess(object, kMemberAccessMode) != 0;
}

ActionScriptStack& CorePlayer::callStack() {
    return legacyStack(0);
}

bool CorePlayer::callWithThis(ScriptObject* target, int argc, ScriptObject* function) {
    return callFunction(target, nullptr, ScriptAtom::undefined(), argc, false, function, 0, false) != 0;
}

void CorePlayer::runQueuedActions() {
    processActionQueues(0);
}

void CorePlayer::stopScripts() {
    setAbortScripts(true);
}

void CorePlayer::reportContentError() {
    setContentError();
}

bool CorePlayer::inheritedHandlersSeen() const {
    return hasInheritedHandlers();
}

void CorePlayer::noteInheritedHandlers() {
    setInheritedHandlers(true);
}

ScriptObject* CorePlayer::clipObjectOf(ScriptThread* timeline) {
    return ClipScriptObject::forTimeline(timeline);
}

ScriptThread* CorePlayer::timelineAtPath(const char* path) {
    return findClipForTarget(nullptr, path, nullptr);
}

char* CorePlayer::targetPathCopy(ScriptThread* timeline) {
    ZarvoString path;
    getTargetPath(&path, timeline, '.', 0);
    return path.c_str() != nullptr ? playerStrDup(path.c_str()) : nullptr;
}

bool CorePlayer::isGlobalContent(ScriptThread* timeline) const {
    return timeline->scriptPlayer()->levelNumber() == kGlobalLayer;
}

bool CorePlayer::usesSystemCodePage() const {
    return useCodePage();
}

StringRep16* CorePlayer::stringRecordOf(ScriptAtom value) {
    return atomToStringRep(value);
}

bool CorePlayer::booleanOf(ScriptAtom value) {
    return atomToBool(value);
}

void CorePlayer::bindXMLFace(ScriptObject* face, bool document) {
    setClassByName(face, document ? "XML" : "XMLNode", false);
    XMLNatives::registerAccessors(face, document);
}

void CorePlayer::onMemberSet(ScriptObject* object, ScriptMember* member) {
    ::onMemberSet(this, object, member);
}

LegacyHost::MemberDeletion CorePlayer::onMemberDelete(ScriptObject* object, ScriptMember* member) {
    return ::onMemberDelete(this, object, member);
}

void CorePlayer::onContentChange(ScriptObject* object) {
    ::onContentChange(this, object);
}
