// The file reference manager's side of legacy FileReference and
// FileReferenceList objects: their records, their dialogs and their
// uploads on the idle passes.
#include <utility>

#include "legacy/CurrentSecurityContextScope.h"
#include "legacy/ScriptObject.h"
#include "legacy/natives/LegacyFileReferenceObjects.h"
#include "legacy/natives/NativeConventions.h"
#include "net/FileReferenceManager.h"
#include "net/file/LegacyFileReference.h"
#include "platform/ioskit/FileDialogs.h"
#include "player/CorePlayer.h"

LegacyFileReference* FileReferenceManager::createLegacyRecord(ScriptObject* object) {
    auto* record = new LegacyFileReference(m_player, object);
    record->setManager(this);
    record->next = m_legacyRecords;
    m_legacyRecords = record;
    return record;
}

void FileReferenceManager::activateLegacy(LegacyFileReference* record) {
    record->active = true;
}

bool FileReferenceManager::browseLegacyOpen(LegacyFileReference* record, std::vector<std::string> filters) {
    if (isBrowsing())
        return false;
    record->pin();
    record->captureCaller();
    m_legacyBrowse = kLegacyOpenFile;
    m_legacyBrowseRecord = record;
    ioskit::showOpenDialog(std::move(filters));
    beginBrowse();
    return true;
}

bool FileReferenceManager::browseLegacyFileList(ScriptObject* list, std::vector<std::string> filters) {
    if (isBrowsing())
        return false;
    m_legacyBrowse = kLegacyFileList;
    m_legacyBrowseList = list;
    ioskit::showOpenDialog(std::move(filters));
    beginBrowse();
    return true;
}

int32_t FileReferenceManager::downloadLegacy(LegacyFileReference* record, const UrlResolution& url, bool resolved,
                                             const std::string& defaultName) {
    const int32_t answer = checkDownload(url, resolved, defaultName);
    if (answer != 1)
        return answer;
    record->prepareDownload(url);
    m_legacyBrowse = kLegacyDownloadSave;
    m_legacyBrowseRecord = record;
    beginBrowse();
    return 1;
}

void FileReferenceManager::endLegacyBrowse() {
    const LegacyBrowse kind = m_legacyBrowse;
    LegacyFileReference* record = m_legacyBrowseRecord;
    ScriptObject* list = m_legacyBrowseList;
    // Listeners may open the next dialog at once.
    m_legacyBrowse = kNoLegacyBrowse;
    m_legacyBrowseRecord = nullptr;
    if (kind == kLegacyDownloadSave) {
        if (record == nullptr)
            return;
        const std::string target = ioskit::saveDialogTarget();
        if (target.empty()) {
            record->downloadRefused();
            return;
        }
        activateLegacy(record);
        record->downloadTargetChosen(target);
        return;
    }
    const std::vector<std::string> chosen = ioskit::openDialogPaths();
    if (kind == kLegacyOpenFile) {
        if (record == nullptr)
            return;
        if (!chosen.empty()) {
            record->clearFileInfo();
            record->setChosenFile(chosen.front(), LegacyFileReference::kChosenForOpen);
        }
        record->notify(chosen.empty() ? LegacyFileReference::kCancelled : LegacyFileReference::kChosen, 0);
        record->releaseIfIdle();
        return;
    }
    if (list == nullptr)
        return;
    CurrentSecurityContextScope scope(m_player, list->securityContext());
    if (!chosen.empty()) {
        ScriptAtom files = ScriptAtom::undefined();
        if (const ScriptMember* member = list->findMemberByName("fileList"))
            files = member->value.atom();
        for (const std::string& path : chosen) {
            ScriptObject* reference = newChosenLegacyFileReference(m_player, path);
            if (reference != nullptr && files.isObject())
                files.objectValue()->pushElement(ScriptAtom::ofObject(reference), 0);
        }
    }
    const ScriptAtom argument = ScriptAtom::ofObject(list);
    const ScriptAtom listener =
        m_player->cStringToStringAtom(chosen.empty() ? "onCancel" : "onSelect", m_player->getContentVersion());
    // Held until here: the listener may open the next list's dialog.
    m_legacyBrowseList = nullptr;
    callScript(m_player, list, nullptr, listener, &argument, 1);
}

void FileReferenceManager::pumpLegacy() {
    LegacyFileReference** link = &m_legacyRecords;
    while (LegacyFileReference* record = *link) {
        if (record->object() == nullptr) {
            *link = record->next;
            if (m_legacyBrowseRecord == record)
                m_legacyBrowseRecord = nullptr;
            delete record;
            continue;
        }
        link = &record->next;
    }
    // A listener may start uploads (seen at the next pass): the walk keeps
    // to the records that were there.
    for (LegacyFileReference* record = m_legacyRecords; record != nullptr; record = record->next) {
        if (record->active)
            record->active = record->poll();
    }
}

void FileReferenceManager::dropLegacyRecords() {
    m_legacyBrowseRecord = nullptr;
    m_legacyBrowseList = nullptr;
    while (LegacyFileReference* record = m_legacyRecords) {
        m_legacyRecords = record->next;
        forgetLegacyRecord(record);
        delete record;
    }
}
