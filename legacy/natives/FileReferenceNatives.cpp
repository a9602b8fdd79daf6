// The legacy FileReference (class 2204) and FileReferenceList (class 2205):
// legacy script chooses files, uploads them and asks for downloads through
// the player's file reference manager; outcomes reach listener methods on
// the objects themselves (net/file/LegacyFileReference.h). A FileReference
// object is of kind kNativeKindFileReference and keeps its record as native
// data; its file's name, type, size, dates and the upload's post data are
// native properties of the object.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "legacy/AuxiliaryData.h"
#include "legacy/DateObject.h"
#include "legacy/ScriptObject.h"
#include "legacy/natives/LegacyFileFilters.h"
#include "legacy/natives/LegacyFileReferenceObjects.h"
#include "legacy/natives/NativeConventions.h"
#include "legacy/natives/NativeDispatchers.h"
#include "legacy/natives/NativeTextSupport.h"
#include "net/FileReferenceManager.h"
#include "net/SecurityContext.h"
#include "net/file/LegacyFileReference.h"
#include "net/url/UrlResolution.h"
#include "player/CorePlayer.h"
#include "platform/ios/player/CTGlobals.h"
#include "player/util/FileNames.h"

namespace {

enum FileReferenceMethod : intptr_t {
    kFileBrowse = 0,
    kFileUpload = 1,
    kFileDownload = 2,
    kFileCancel = 3,
    kFileConstruct = 200,
    kFileGetName = 300,
    kFileGetType = 301,
    kFileGetSize = 303,
    kFileGetModificationDate = 304,
    kFileGetCreationDate = 305,
    kFileGetCreator = 307,
    kFileGetPostData = 309,
    kFileSetPostData = 310,
    // A setter that does nothing: the property reads only.
    kFileReadOnly = 1000,
};

struct LegacyFileProperty {
    const char* name;
    int getter;
    int setter;
};

constexpr LegacyFileProperty kLegacyFileProperties[] = {
    {"name", kFileGetName, kFileReadOnly},
    {"type", kFileGetType, kFileReadOnly},
    {"size", kFileGetSize, kFileReadOnly},
    {"modificationDate", kFileGetModificationDate, kFileReadOnly},
    {"creationDate", kFileGetCreationDate, kFileReadOnly},
    {"creator", kFileGetCreator, kFileReadOnly},
    {"postData", kFileGetPostData, kFileSetPostData},
};

// What the administrator's settings bar for the running code.
struct LegacyTransferBars {
    bool read = false;
    bool upload = false;
    bool download = false;
};

bool domainListed(const std::vector<std::string>& domains, const std::string& host) {
    return std::find(domains.begin(), domains.end(), host) != domains.end();
}

// The settings bind code outside the application and trusted sandboxes;
// the enabled-domain lists name the host of the object's own context.
LegacyTransferBars legacyTransferBars(CorePlayer* player, ScriptObject* object) {
    LegacyTransferBars bars;
    SecurityContext* running = player->currentSecurityContext();
    if (running == nullptr || running->getSandboxType() == SecurityContext::kApplication ||
        running->getSandboxType() == SecurityContext::kLocalTrusted)
        return bars;
    const AdministratorSettings& admin = player->globals()->admin;
    SecurityContext* own = object->securityContext();
    const char* host = own != nullptr ? own->getUrlResolution().getHostForDomain().c_str() : nullptr;
    const std::string ownHost = host != nullptr ? host : "";
    bars.read = admin.localFileReadDisable;
    bars.upload = admin.fileUploadDisable && !domainListed(admin.fileUploadEnabledDomains, ownHost);
    bars.download = admin.fileDownloadDisable && !domainListed(admin.fileDownloadEnabledDomains, ownHost);
    return bars;
}

// Whether the running code may open a dialog at all.
bool mayOpenFileDialog(CorePlayer* player, const LegacyTransferBars& bars) {
    return player->getAllowNetworking() != 2 && !bars.upload &&
           player->isPrivilegedContext(player->currentSecurityContext());
}

// The dialog's filter texts from the optional argument `at`: none without
// it, nothing for a value that is no object or no valid list.
std::optional<std::vector<std::string>> fileFilterArgument(NativeCallInfo* call, int32_t at) {
    if (!hasArguments(call, at + 1))
        return std::vector<std::string>{};
    ScriptObject* list = call->argv[at].isObject() ? call->argv[at].objectValue() : nullptr;
    if (list == nullptr)
        return std::nullopt;
    return parseLegacyFileFilters(call->player, list);
}

LegacyFileReference* fileReferenceRecordOf(ScriptObject* object) {
    if (object->kind() != kNativeKindFileReference || object->auxiliaryData() == nullptr)
        return nullptr;
    return static_cast<LegacyFileReference*>(object->auxiliaryData()->nativeData());
}

// What the constructor does: the properties, the kind and the record.
LegacyFileReference* makeLegacyFileReference(CorePlayer* player, ScriptObject* object) {
    for (const LegacyFileProperty& property : kLegacyFileProperties)
        object->addPropertyNamed(property.name, &FileReferenceNatives::dispatch, property.getter, property.setter,
                                 0);
    LegacyFileReference* record = player->fileReferenceManager()->createLegacyRecord(object);
    object->setKind(kNativeKindFileReference);
    object->setNativeData(record);
    return record;
}

void setFileDate(NativeCallInfo* call, LegacyFileReference* record, bool creation) {
    double created = 0;
    double modified = 0;
    if (record->path().empty() || !record->dates(&created, &modified))
        return;
    ScriptObject* date = newDateObject(call->player, creation ? created : modified);
    if (date == nullptr)
        return;
    call->player->setClassByName(date, "Date", false);
    call->result = ScriptAtom::ofObject(date);
}

// The URL resolved against the running code's own.
bool resolveAgainstRunningCode(CorePlayer* player, const std::string& text, UrlResolution& url) {
    SecurityContext* running = player->currentSecurityContext();
    return url.set(text.c_str(), running != nullptr ? &running->getUrlResolution() : nullptr) &&
           url.url.c_str() != nullptr;
}

void legacyUpload(NativeCallInfo* call, LegacyFileReference* record, const LegacyTransferBars& bars) {
    CorePlayer* player = call->player;
    call->result.setBool(false);
    if (bars.upload || (record->fileFlags() & LegacyFileReference::kMayUpload) == 0 || !hasArguments(call, 1))
        return;
    std::string fieldName = "Filedata";
    if (hasArguments(call, 2)) {
        fieldName = eightBitText(call, call->argv[1]);
        if (fieldName.empty() || fieldName == "null")
            return;
    }
    record->captureCaller();
    const std::string text = eightBitText(call, call->argv[0]);
    UrlResolution url;
    if (text.empty() || !resolveAgainstRunningCode(player, text, url)) {
        record->notify(LegacyFileReference::kUploadFailed, LegacyFileReference::kIOFailure);
        return;
    }
    if (player->checkUrlScheme(url.url.c_str(), player->currentSecurityContext(), CorePlayer::kRequestData, true) !=
        CorePlayer::kUrlCheckAllowed) {
        record->notify(LegacyFileReference::kUploadFailed, LegacyFileReference::kSecurityFailure);
        return;
    }
    record->startUpload(url.url.c_str(), fieldName);
    player->fileReferenceManager()->activateLegacy(record);
    call->result.setBool(true);
}

void legacyDownload(NativeCallInfo* call, LegacyFileReference* record, const LegacyTransferBars& bars) {
    CorePlayer* player = call->player;
    call->result.setBool(false);
    if (bars.download || !player->isPrivilegedContext(player->currentSecurityContext()) || !hasArguments(call, 1))
        return;
    const std::string text = eightBitText(call, call->argv[0]);
    if (text.empty())
        return;
    std::string defaultName;
    if (hasArguments(call, 2)) {
        defaultName = eightBitText(call, call->argv[1]);
        if (!isValidFileName(defaultName))
            return;
    }
    record->captureCaller();
    UrlResolution url;
    const bool resolved = resolveAgainstRunningCode(player, text, url);
    if (player->checkUrlScheme(resolved ? url.url.c_str() : text.c_str(), player->currentSecurityContext(),
                               CorePlayer::kRequestData, false) != CorePlayer::kUrlCheckAllowed) {
        record->notify(LegacyFileReference::kFailed, LegacyFileReference::kSecurityFailure);
        return;
    }
    call->result.setBool(player->fileReferenceManager()->downloadLegacy(record, url, resolved, defaultName) == 1);
}

void readFileProperty(NativeCallInfo* call, LegacyFileReference* record) {
    CorePlayer* player = call->player;
    const int version = contentVersion(call);
    const bool hasPath = !record->path().empty();
    switch (call->methodIndex) {
        case kFileGetName:
            if (!record->name().empty())
                call->result.setCString(player, record->name().c_str(), version);
            return;
        case kFileGetType:
            if (hasPath) {
                if (std::optional<std::string> type = record->type())
                    call->result.setCString(player, type->c_str(), version);
            }
            return;
        case kFileGetSize:
            if (hasPath) {
                uint32_t size = 0;
                record->fileSize(&size);
                call->result.setDouble(player, double(size));
            }
            return;
        case kFileGetModificationDate:
        case kFileGetCreationDate:
            setFileDate(call, record, call->methodIndex == kFileGetCreationDate);
            return;
        // Files here carry no creator code: the property stays undefined.
        case kFileGetCreator:
            return;
        case kFileGetPostData:
            if (record->hasPostData())
                call->result.setCString(player, record->postData().c_str(), version);
            return;
        case kFileSetPostData:
            if (hasArguments(call, 1)) {
                std::string text = eightBitText(call, call->argv[0]);
                if (!text.empty() && text != "null")
                    record->setPostData(std::move(text));
            }
            return;
        default:
            return;
    }
}

}  // namespace

namespace FileReferenceNatives {

void dispatch(NativeCallInfo* call) {
    CorePlayer* player = call->player;
    ScriptObject* target = call->thisAtom.isObject() ? call->thisAtom.objectValue() : nullptr;
    if (call->methodIndex == kFileConstruct && hasArguments(call, 1) && call->argv[0].isObject())
        target = call->argv[0].objectValue();
    if (target == nullptr)
        return;
    LegacyFileReference* record = fileReferenceRecordOf(target);
    // Only an object without native data of its own becomes a FileReference.
    const bool bare = target->auxiliaryData() == nullptr || target->auxiliaryData()->nativeData() == nullptr;
    if (record == nullptr && (!bare || target->kind() == kNativeKindFileReference || call->methodIndex != kFileConstruct))
        return;
    const LegacyTransferBars bars = legacyTransferBars(player, target);
    if (bars.read || (bars.upload && bars.download)) {
        call->result.setBool(false);
        return;
    }
    switch (call->methodIndex) {
        case kFileBrowse: {
            call->result.setBool(false);
            if (!mayOpenFileDialog(player, bars))
                return;
            std::optional<std::vector<std::string>> filters = fileFilterArgument(call, 0);
            if (filters.has_value())
                call->result.setBool(player->fileReferenceManager()->browseLegacyOpen(record, std::move(*filters)));
            return;
        }
        case kFileUpload:
            legacyUpload(call, record, bars);
            return;
        case kFileDownload:
            legacyDownload(call, record, bars);
            return;
        case kFileCancel:
            record->cancel();
            return;
        case kFileConstruct:
            if (record == nullptr)
                makeLegacyFileReference(player, target);
            return;
        default:
            readFileProperty(call, record);
            return;
    }
}

}  // namespace FileReferenceNatives

namespace FileReferenceListNatives {

void dispatch(NativeCallInfo* call) {
    CorePlayer* player = call->player;
    FileReferenceManager* files = player->fileReferenceManager();
    ScriptObject* list = call->thisAtom.isObject() ? call->thisAtom.objectValue() : nullptr;
    if (list == nullptr)
        return;
    const LegacyTransferBars bars = legacyTransferBars(player, list);
    if (bars.read || bars.upload) {
        call->result.setBool(false);
        return;
    }
    if (call->methodIndex != kFileBrowse)
        return;
    call->result.setBool(false);
    if (!mayOpenFileDialog(player, bars))
        return;
    std::optional<std::vector<std::string>> filters = fileFilterArgument(call, 0);
    if (!filters.has_value())
        return;
    ScriptAtom fileList;
    fileList.setNewArray(player);
    list->setMemberByName("fileList", fileList, 0);
    call->result.setBool(files->browseLegacyFileList(list, std::move(*filters)));
}

}  // namespace FileReferenceListNatives

ScriptObject* newChosenLegacyFileReference(CorePlayer* player, const std::string& path) {
    // No legacy class library runs here to construct "zarvo.net.FileReference":
    // the object is a plain one of the global class when there is one.
    ScriptObject* object = player->newScriptObject(0);
    if (object == nullptr)
        return nullptr;
    player->setClassByName(object, "FileReference", false);
    LegacyFileReference* record = makeLegacyFileReference(player, object);
    record->setChosenFile(path, LegacyFileReference::kChosenForOpen);
    return object;
}

void forgetLegacyRecord(LegacyFileReference* record) {
    ScriptObject* object = record->object();
    if (object != nullptr && fileReferenceRecordOf(object) == record)
        object->setNativeData(nullptr);
}
