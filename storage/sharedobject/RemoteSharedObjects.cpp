#include "storage/sharedobject/RemoteSharedObjects.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "legacy/AuxiliaryData.h"
#include "legacy/ScriptAtom.h"
#include "legacy/ScriptObject.h"
#include "memory/SystemMalloc.h"
#include "net/SecurityContext.h"
#include "net/stream/connection/NetConnectionCore.h"
#include "net/stream/rtmp/TagRecordWriter.h"
#include "net/url/UrlResolution.h"
#include "player/CorePlayer.h"
#include "player/util/PlayerCString.h"
#include "storage/amf/Amf0Serializer.h"
#include "storage/sharedobject/PlayerSharedObject.h"
#include "storage/sharedobject/SharedObjectFile.h"
#include "storage/sharedobject/SharedObjectList.h"
#include "storage/sharedobject/SharedObjectNativeSupport.h"
#include "storage/sharedobject/SharedObjectPaths.h"

namespace {

// Where an "rtmp", "rtmps" or "rtmpt" scheme and "://" start in `text`,
// or null.
const char* findRtmpStart(const char* text) {
    for (const char* p = text; *p != 0; p++) {
        const char* after = playerSkipPrefixNoCase(p, "rtmp");
        if (after == nullptr)
            continue;
        if (*after == 's' || *after == 'S' || *after == 't' || *after == 'T')
            after++;
        if (strncmp(after, "://", 3) == 0)
            return p;
    }
    return nullptr;
}

// What a persistence argument asks for.
struct Persistence {
    bool serverPersistent = false;
    bool deviceCopy = false;
    const char* localPath = nullptr;
};

Persistence persistenceOf(CorePlayer* player, int32_t argc, const ScriptAtom* argv, int32_t index,
                          const StringArgument& path) {
    Persistence out;
    if (index >= argc || argv[index].isUndefined() || argv[index].isNull())
        return out;
    if (path.get() != nullptr) {
        out.serverPersistent = true;
        out.deviceCopy = true;
        out.localPath = path.get();
        return out;
    }
    out.serverPersistent = player->atomToBool(argv[index]);
    return out;
}

// The listed remote object of that key and URI with that server
// persistence and secure flag.
PlayerSharedObject* findListedRemote(SharedObjectList& list, const char* key, const char* uri,
                                     bool serverPersistent, bool secure) {
    for (PlayerSharedObject* object = list.head(); object != nullptr; object = object->next) {
        if (object->isLocalOnly() || object->isSecure() != secure)
            continue;
        if (((object->flags & PlayerSharedObject::kPersistentOnServer) != 0) != serverPersistent)
            continue;
        if (playerStrEqualNoCase(object->key.text(), key) &&
            playerStrEqualNoCase(object->remoteUri.text(), uri))
            return object;
    }
    return nullptr;
}

// The path of a URI, for comparing a connection's with an object's.
void uriPath(const char* uri, ZarvoString& out) {
    UrlResolution url;
    url.set(uri);
    out = url.path;
}

}  // namespace

int32_t beginSharedObjectEvent(TagRecordWriter& message, uint8_t type) {
    message.writeU8(type);
    const int32_t lengthAt = message.position();
    message.writeU32(0);
    return lengthAt;
}

void endSharedObjectEvent(TagRecordWriter& message, int32_t lengthAt) {
    const int32_t end = message.position();
    message.setPosition(lengthAt);
    message.writeU32(uint32_t(end - lengthAt - 4));
    message.setPosition(end);
}

bool isReservedHandlerName(const char* name) {
    static constexpr const char* kReserved[] = {"connect", "send",      "flush",       "close",
                                                "getSize", "setFps",    "onSync",      "onStatus",
                                                "data",    "deleteAll", "getDiskUsage"};
    for (const char* reserved : kReserved) {
        if (strcmp(name, reserved) == 0)
            return true;
    }
    return false;
}

void extractRtmpUri(const char* text, ZarvoString& out) {
    const char* found = nullptr;
    for (const char* from = text; from != nullptr;) {
        const char* start = findRtmpStart(from);
        if (start == nullptr)
            break;
        found = start;
        const char* query = strchr(start, '?');
        from = query != nullptr ? query + 1 : nullptr;
    }
    if (found == nullptr) {
        out.assign(text);
        return;
    }
    const char* query = strchr(found, '?');
    out.assignBytes(found, query != nullptr ? int32_t(query - found) : int32_t(strlen(found)));
}

void findRemoteSharedObject(CorePlayer* player, int32_t argc, const ScriptAtom* argv, ScriptAtom* result) {
    result->setNull();
    if (player->getAllowNetworking() == kNoNetworking)
        return;
    SecurityContext* context = callerContext(player);
    StringArgument name(player, argc, argv, 0);
    StringArgument givenUri(player, argc, argv, 1);
    StringArgument path(player, argc, argv, 2);
    if (name.get() == nullptr || givenUri.get() == nullptr)
        return;
    const Persistence persistence = persistenceOf(player, argc, argv, 2, path);
    // A device copy only for content that may store locally.
    if (persistence.deviceCopy && !player->isLocalStorageAllowed(context))
        return;
    const bool secure = persistence.deviceCopy && argumentIsTrue(player, argc, argv, 3);
    if (!mayBeSecure(context, secure))
        return;
    ZarvoString uri;
    extractRtmpUri(givenUri.get(), uri);
    SharedObjectPathRequest request = requestFor(context, name.get(), persistence.localPath, secure, false);
    request.remoteUri = uri.c_str();
    SharedObjectPaths paths;
    if (!buildSharedObjectPaths(*player->sharedObjects(), request, paths))
        return;
    PlayerSharedObject* found = findLiveSharedObject(player, [&] {
        return findListedRemote(*player->sharedObjects(), paths.key.c_str(), uri.c_str(),
                                persistence.serverPersistent, secure);
    });
    if (found == nullptr)
        return;
    if (found->isPersistentOnDevice() != persistence.deviceCopy)
        found->reportStatus("SharedObject.BadPersistence", "error");
    *result = ScriptAtom::ofObject(found->legacyObject());
}

void createRemoteSharedObject(CorePlayer* player, ScriptObject* legacy, ScriptObject* scriptWrapper,
                              int32_t argc, const ScriptAtom* argv, ScriptAtom* result) {
    result->setBool(false);
    if (player->getAllowNetworking() == kNoNetworking) {
        reportCreateFailed(player);
        return;
    }
    SecurityContext* context = callerContext(player);
    StringArgument name(player, argc, argv, 1);
    StringArgument givenUri(player, argc, argv, 2);
    StringArgument path(player, argc, argv, 3);
    const Persistence persistence = persistenceOf(player, argc, argv, 3, path);
    const bool secure = argumentIsTrue(player, argc, argv, 4);
    SharedObjectList& list = *player->sharedObjects();
    ZarvoString uri;
    if (givenUri.get() != nullptr)
        extractRtmpUri(givenUri.get(), uri);
    SharedObjectPathRequest request = requestFor(context, name.get() != nullptr ? name.get() : "",
                                                 persistence.localPath, secure, persistence.deviceCopy);
    request.remoteUri = uri.c_str();
    SharedObjectPaths paths;
    if (legacy == nullptr || name.get() == nullptr || givenUri.get() == nullptr ||
        (persistence.deviceCopy && !player->isLocalStorageAllowed(context)) ||
        !mayBeSecure(context, secure) || !buildSharedObjectPaths(list, request, paths)) {
        reportCreateFailed(player);
        return;
    }
    PlayerSharedObject* object = scriptWrapper != nullptr
                                     ? list.recordFactory()(player, legacy, scriptWrapper)
                                     : new PlayerSharedObject(player, legacy);
    object->key = paths.key;
    object->name.assign(name.get()[0] == '/' ? name.get() + 1 : name.get());
    object->remoteUri = uri;
    object->flags = secure ? PlayerSharedObject::kSecure : 0;
    if (persistence.deviceCopy) {
        object->flags |= PlayerSharedObject::kPersistentOnDevice | PlayerSharedObject::kPersistentOnServer;
        object->fullPath = paths.fullPath;
        object->oldLocationFile = paths.oldLocationFile;
        object->filePath = paths.filePath;
        object->existingFile = paths.existingFile;
        object->oldDomainFolder = paths.oldDomainFolder;
        object->domainFolder = paths.domainFolder;
    } else if (persistence.serverPersistent) {
        object->flags |= PlayerSharedObject::kPersistentOnServer;
    }
    object->contentUrl.assign(context->getUrl());
    object->applicationContext = context->isApplicationContext();
    legacy->setNativeData(object);
    legacy->setKind(kObjectKindSharedObject);
    list.insert(object);
    object->resetData(false);
    if (persistence.deviceCopy)
        readSharedObjectFile(*object, paths.unescapedOldLocationFile.c_str());
    result->setBool(true);
}

void connectRemoteSharedObject(PlayerSharedObject& object, int32_t argc, const ScriptAtom* argv,
                               ScriptAtom* result) {
    object.release();
    ScriptObject* connectionObject = argc > 0 ? argv[0].objectValue() : nullptr;
    if (connectionObject == nullptr || connectionObject->kind() != kObjectKindNetConnection ||
        object.isLocalOnly())
        return;
    auto* connection = static_cast<NetConnectionCore*>(connectionObject->auxiliaryData()->nativeData());
    if (connection == nullptr || connection->isClosed())
        return;
    if (object.remoteUri.length() > 0) {
        ZarvoString connectionUri;
        extractRtmpUri(connection->uri(), connectionUri);
        ZarvoString ours;
        ZarvoString theirs;
        uriPath(object.remoteUri.text(), ours);
        uriPath(connectionUri.text(), theirs);
        if (!playerStrEqualNoCase(ours.text(), theirs.text())) {
            object.reportStatus("SharedObject.UriMismatch", "error", connection);
            return;
        }
    }
    object.connection = connection;
    connection->registerSharedObject(&object);
    ZarvoString suffix;
    CorePlayer* player = object.player();
    if (argc > 1 && !argv[1].isUndefined() && !argv[1].isNull()) {
        char* parameters = player->atomToCString(argv[1]);
        suffix.assign("?");
        suffix.append(parameters);
        TXgc::systemFree(parameters);
    }
    TagRecordWriter message;
    object.writeMessageHeader(message, suffix.c_str());
    endSharedObjectEvent(message, beginSharedObjectEvent(message, kSharedObjectEventUse));
    object.sendMessage(message);
    object.awaitingAck = 1;
    object.awaitingUse = 1;
    result->setBool(true);
}

void sendRemoteArguments(PlayerSharedObject& object, int32_t argc, const ScriptAtom* argv) {
    if (object.connection == nullptr)
        return;
    // One table for the payload: its values may refer to each other.
    Amf0Serializer values(object.player(), false);
    for (int32_t i = 0; i < argc; i++)
        values.writeValue(argv[i], false);
    if (values.outputError())
        return;
    TagRecordWriter message;
    object.writeMessageHeader(message, nullptr);
    const int32_t lengthAt = beginSharedObjectEvent(message, kSharedObjectEventSendMessage);
    message.writeBytes(values.buffer().data(), values.buffer().position());
    endSharedObjectEvent(message, lengthAt);
    object.sendMessage(message);
}

void setRemoteFrameRate(PlayerSharedObject& object, double framesPerSecond) {
    if (framesPerSecond < 0)
        object.syncInterval = object.player()->framePeriodMs();
    else if (framesPerSecond > 0)
        object.syncInterval = 1000.0 / framesPerSecond;
    else
        object.syncInterval = std::numeric_limits<double>::infinity();
    object.sendChanges(true);
}

void handleSharedObjectMessage(SharedObjectList& list, uint8_t type, const uint8_t* bytes, int32_t length,
                               NetConnectionCore* connection) {
    TagRecordWriter reader(bytes, length);
    if (type != kStreamingSharedObjectAmf0) {
        if (reader.readU8() != 0 || connection->objectEncoding() < 3)
            return;
    }
    uint32_t nameLength = 0;
    char* name = reader.readString(TagRecordWriter::kShortString, &nameLength);
    const uint32_t version = reader.readU32();
    const uint32_t persistence = reader.readU32();
    const uint32_t reserved = reader.readU32();
    if (reader.readError()) {
        TXgc::systemFree(name);
        return;
    }
    ZarvoString uri;
    extractRtmpUri(connection->uri(), uri);
    const bool serverPersistent = (persistence & PlayerSharedObject::kPersistentOnServer) != 0;
    const bool secure = (persistence & PlayerSharedObject::kSecure) != 0;
    PlayerSharedObject* target = nullptr;
    for (PlayerSharedObject* object = list.head(); object != nullptr && target == nullptr;
         object = object->next) {
        if (object->connection != connection || object->isSecure() != secure ||
            ((object->flags & PlayerSharedObject::kPersistentOnServer) != 0) != serverPersistent)
            continue;
        SharedObjectPathRequest request;
        request.contentUrl = object->contentUrl.text();
        request.applicationContext = object->applicationContext;
        request.name = name;
        request.remoteUri = uri.c_str();
        request.secure = secure;
        SharedObjectPaths paths;
        if (buildSharedObjectPaths(list, request, paths) &&
            playerStrEqualNoCase(paths.key.text(), object->key.text()))
            target = object;
    }
    TXgc::systemFree(name);
    if (target == nullptr)
        return;
    target->version = version;
    target->reservedWord = reserved;
    target->applySyncEvents(reader, length, type);
}

void clearSyncStateOfConnection(SharedObjectList& list, NetConnectionCore* connection) {
    for (PlayerSharedObject* object = list.head(); object != nullptr; object = object->next) {
        if (object->connection == connection)
            object->clearSyncState();
    }
}
