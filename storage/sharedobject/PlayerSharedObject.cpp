#include "storage/sharedobject/PlayerSharedObject.h"

#include <cstring>

#include "legacy/AuxiliaryData.h"
#include "legacy/ScriptMember.h"
#include "legacy/ScriptObject.h"
#include "memory/GCHeap.h"
#include "player/CorePlayer.h"
#include "player/legacy/InternedNames.h"
#include "storage/amf/Amf0Serializer.h"
#include "storage/sharedobject/LegacyDataTracking.h"
#include "storage/sharedobject/SharedObjectFile.h"
#include "storage/sharedobject/SharedObjectList.h"

namespace {

// The "data" member: not enumerable, not deletable, read-only.
constexpr uint32_t kDataMemberFlags = 70;

// The player's storage limit for an object: there is none in this system.
int32_t getSharedObjectSizeLimit() {
    return PlayerSharedObject::kNoLimit;
}

}  // namespace

PlayerSharedObject::PlayerSharedObject(CorePlayer* player, ScriptObject* legacyObject)
    : TXgc::GCRoot(player->gc()), m_player(player) {
    m_legacyObject = legacyObject;
    syncInterval = player->framePeriodMs();
}

PlayerSharedObject::~PlayerSharedObject() {
    if (listed)
        list().remove(this);
}

SharedObjectList& PlayerSharedObject::list() const {
    return *m_player->sharedObjects();
}

ScriptObject* PlayerSharedObject::dataObject() const {
    ScriptObject* legacy = m_legacyObject;
    ScriptMember* data = legacy != nullptr ? legacy->findMemberByName("data") : nullptr;
    return data != nullptr ? data->value.atom().objectValue() : nullptr;
}

void PlayerSharedObject::dispose() {
    if (!isLocalOnly())
        release();
    const bool aborting = TXgc::GCHeap::isAborting();
    if (isPersistentOnDevice() && !aborting && !m_player->isQuitRequested())
        flush(0, false);
    if (ScriptObject* data = dataObject(); data != nullptr && !aborting) {
        data->setKind(0);
        unlinkOwners(data);
        data->freeOwnerLinks();
    }
    if (ScriptObject* legacy = m_legacyObject) {
        legacy->setNativeData(nullptr);
        legacy->setNativeDataDestructor(nullptr);
    }
    m_legacyObject = nullptr;
    if (listed)
        list().remove(this);
}

void* PlayerSharedObject::getScriptObject() const {
    return nullptr;
}

void PlayerSharedObject::resetData(bool) {
    ScriptObject* legacy = m_legacyObject;
    if (legacy == nullptr)
        return;
    if (ScriptObject* old = dataObject()) {
        old->setKind(0);
        unlinkOwners(old);
        old->freeOwnerLinks();
    }
    ScriptObject* data = m_player->newScriptObject(0);
    m_player->initAsInstanceOf(data, "Object");
    data->setKind(kObjectKindSharedObjectData);
    legacy->setMember(m_player->cStringToStringAtom("data", m_player->getContentVersion()),
                      ScriptAtom::ofObject(data), kDataMemberFlags);
    linkOwner(legacy, data);
}

bool PlayerSharedObject::callHandler(const char* handlerName, ScriptAtom* arguments, int count) {
    ScriptObject* legacy = m_legacyObject;
    if (legacy == nullptr)
        return false;
    const ScriptAtom methodName = m_player->cStringToStringAtom(handlerName, m_player->getContentVersion());
    ScriptMember* method = legacy->findMember(methodName, m_player->isCaseSensitive());
    ScriptObject* function = method != nullptr ? method->value.atom().objectValue() : nullptr;
    if (function == nullptr || !function->isFunction())
        return false;
    ActionScriptStack& stack = m_player->legacyStack(0);
    for (int i = count - 1; i >= 0; i--)
        stack.push(arguments[i]);
    m_player->callFunction(legacy, nullptr, methodName, count, false, function, 0, false);
    stack.pop();
    return true;
}

bool PlayerSharedObject::writeData(Amf0Serializer& serializer, bool clearAfter) {
    serializer.buffer().writeU32(version);
    ScriptObject* data = dataObject();
    const bool wrote = data != nullptr && serializer.writeSharedObjectData(data, !isLocalOnly());
    if (clearAfter)
        serializer.clearReferences();
    return wrote;
}

void PlayerSharedObject::readData(Amf0Serializer& serializer, int32_t end, bool clearAfter) {
    const uint32_t encoding = serializer.buffer().readU32();
    if (serializer.inputError())
        return;
    version = encoding;
    ScriptObject* data = dataObject();
    if (data == nullptr)
        return;
    bool toSend = false;
    {
        // What the file holds is the object's starting point, no change;
        // the tree is linked as it is read.
        LegacyDataChangesSuspended reading(m_player);
        serializer.readSharedObjectData(data, end, !isLocalOnly(), &toSend);
    }
    if (toSend)
        changesToSend = 1;
    if (clearAfter)
        serializer.clearReferences();
}

void PlayerSharedObject::afterRead() {
    // The data tree was linked while it was read.
}

bool PlayerSharedObject::dispatchStatus(const char* code, const char* level, const char* description,
                                        const char* details) {
    const uint8_t outer = inHandler;
    inHandler = 1;
    ScriptObject* info = m_player->newScriptObject(0);
    ScriptAtom infoAtom = ScriptAtom::ofObject(info);
    info->setStringMember("code", code);
    info->setStringMember("level", level);
    if (description != nullptr)
        info->setStringMember("description", description);
    if (details != nullptr)
        info->setStringMember("details", details);
    const bool handled = callHandler("onStatus", &infoAtom, 1);
    inHandler = outer;
    return handled;
}

bool PlayerSharedObject::flush(double minimumDiskSpace, bool skipLimit) {
    if (!isPersistentOnDevice() || !list().hasFileManagers())
        return false;
    if (minimumDiskSpace < 0)
        minimumDiskSpace = 0;
    takeSnapshot();
    if (modified == 0 && minimumDiskSpace == 0)
        return true;
    const int32_t limit = skipLimit ? kNoLimit : getSharedObjectSizeLimit();
    if (modified == 0 && (limit == kNoLimit || limit > minimumDiskSpace))
        return true;
    Amf0Serializer serializer(m_player, false);
    bool empty = false;
    const int32_t length = writeSharedObjectFile(*this, serializer, &empty);
    // An image that could not be written whole is never stored.
    if (filePath.length() == 0 || serializer.outputError())
        return false;
    if (limit != kNoLimit) {
        const int64_t used = list().getFolderUsage(domainFolder.c_str(), existingFile.c_str(), true);
        const double needed = minimumDiskSpace > length ? minimumDiskSpace : double(length);
        if (double(limit == kNothingAllowed ? 0 : limit) - double(used) < needed)
            return false;
    }
    if (!storeSharedObjectFile(*this, serializer.buffer().data(), length, empty))
        return false;
    modified = 0;
    return true;
}

int32_t PlayerSharedObject::getSize() {
    Amf0Serializer serializer(m_player, false);
    bool empty = false;
    const int32_t length = writeSharedObjectFile(*this, serializer, &empty);
    return empty ? 0 : length;
}

void PlayerSharedObject::clear() {
    if (!isLocalOnly())
        callHandler("close", nullptr, 0);
    resetData(true);
    version = 0;
    modified = 1;
    flush(0, true);
}

void PlayerSharedObject::close() {
    if (inHandler != 0) {
        closeRequested = 1;
        return;
    }
    dispose();
    delete this;
}

void PlayerSharedObject::takeSnapshot() {
    if (getScriptObject() == nullptr)
        return;
    Amf0Serializer serializer(m_player, false);
    bool empty = false;
    const int32_t length = writeSharedObjectFile(*this, serializer, &empty);
    const uint8_t* bytes = serializer.buffer().data();
    if (serializer.outputError())
        return;
    if (m_snapshot.size() == size_t(length) &&
        (length == 0 || memcmp(m_snapshot.data(), bytes, size_t(length)) == 0))
        return;
    m_snapshot.assign(bytes, bytes + length);
    modified = 1;
}

void PlayerSharedObject::markChanged(ScriptObject* object, ScriptMember* member) {
    if (object == nullptr || object == m_legacyObject.value()) {
        noteChange();
        return;
    }
    markChangedFromOwners(object, member);
}

void PlayerSharedObject::noteChange() {
    if (isPersistentOnDevice())
        modified = 1;
    if (!isLocalOnly())
        changesToSend = 1;
}
