#include "net/FileReferenceManager.h"

#include "net/url/UrlResolution.h"
#include "platform/ioskit/FileDialogs.h"
#include "player/ComponentFactory.h"
#include "player/CorePlayer.h"
#include "player/ThreadList.h"
#include "player/util/FileNames.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerStrings.h"
#include "player/script/events/EngineEventDispatch.h"
#include "storage/files/FileObject.h"
#include "storage/files/FileReferenceListObject.h"
#include "storage/files/FileReferenceObject.h"

FileReferenceManager::FileReferenceManager(CorePlayer* player) : TXgc::GCRoot(player->gc()), m_player(player) {}

FileReferenceManager* CorePlayer::fileReferenceManager() {
    if (m_fileReferenceManager == nullptr)
        m_fileReferenceManager = componentFactory().createFileReferenceManager(this);
    return m_fileReferenceManager;
}

// The loads' workers stop before their references may go.
FileReferenceManager::~FileReferenceManager() {
    stopBrowseWait();
    dropLegacyRecords();
    while (m_activeHead != nullptr) {
        PlayerScript::FileReferenceObject* reference = m_activeHead;
        m_activeHead = reference->nextActive();
        reference->stopTransfer();
    }
}

bool FileReferenceManager::startBrowse(BrowseKind kind, PlayerScript::EventDispatcherObject* target) {
    if (isBrowsing())
        return false;
    m_browseKind = kind;
    m_browseTarget = target;
    beginBrowse();
    return true;
}

void FileReferenceManager::beginBrowse() {
    stopBrowseWait();
    m_answered.store(false);
    if (ioskit::dialogsRunAsync()) {
        const bool started = startSafeThread(&m_browseWait, browseWaitMain, this, kBrowseWaitThreadKind, "BrowseInfo");
        m_waitRegistered = started && m_player->threadList().add(&m_browseWait);
        if (!started)
            m_answered.store(true);
    } else {
        // The phone's dialogs answer at once, on the calling thread.
        m_answered.store(true);
    }
}

void FileReferenceManager::browseWaitMain(void* manager) {
    auto* self = static_cast<FileReferenceManager*>(manager);
    self->m_browseWait.waitWhileSuspended();
    // The stand-in dialogs hold their answer already: waiting ends at once.
    self->m_answered.store(true);
}

void FileReferenceManager::stopBrowseWait() {
    m_browseWait.stop(TSafeThread::kDestructorStopMilliseconds);
    if (m_waitRegistered)
        m_player->threadList().remove(&m_browseWait);
    m_waitRegistered = false;
}

int32_t FileReferenceManager::download(PlayerScript::FileReferenceObject* reference, const UrlResolution& url,
                                      bool resolved, const std::string& defaultName) {
    const int32_t answer = checkDownload(url, resolved, defaultName);
    if (answer != 1)
        return answer;
    startBrowse(kDownloadSave, reference);
    return 1;
}

int32_t FileReferenceManager::checkDownload(const UrlResolution& url, bool resolved,
                                           const std::string& defaultName) const {
    if (isBrowsing())
        return -1;
    if (!resolved)
        return -2;
    std::string name = defaultName;
    if (name.empty()) {
        // The URL's last part, without its query.
        const std::string text = url.url.c_str() != nullptr ? url.url.c_str() : "";
        const std::string path = text.substr(0, text.find('?'));
        const size_t cut = path.find_last_of("/:");
        name = cut == std::string::npos ? path : path.substr(cut + 1);
        if (name.empty())
            return -3;
        if (!isValidFileName(name))
            return -4;
    }
    return 1;
}

void FileReferenceManager::activate(PlayerScript::FileReferenceObject* reference) {
    if (reference->isActive())
        return;
    reference->setNextActive(m_activeHead, true);
    m_activeHead = reference;
}

void FileReferenceManager::deactivate(PlayerScript::FileReferenceObject* reference) {
    if (!reference->isActive())
        return;
    PlayerScript::FileReferenceObject* previous = nullptr;
    for (PlayerScript::FileReferenceObject* walk = m_activeHead; walk != nullptr; walk = walk->nextActive()) {
        if (walk != reference) {
            previous = walk;
            continue;
        }
        if (previous == nullptr)
            m_activeHead = walk->nextActive();
        else
            previous->setNextActive(walk->nextActive(), true);
        break;
    }
    reference->setNextActive(nullptr, false);
}

// No dialog shows here: what it chose is what the platform's dialog
// stand-in answers (nothing by default).
void FileReferenceManager::endBrowse() {
    PlayerScript::EventDispatcherObject* target = m_browseTarget;
    const BrowseKind kind = m_browseKind;
    // Listeners may open the next dialog at once.
    m_browseTarget = nullptr;
    if (kind == kDownloadSave || kind == kSaveFile) {
        const std::string chosen = ioskit::saveDialogTarget();
        auto* reference = static_cast<PlayerScript::FileReferenceObject*>(target);
        if (!chosen.empty() && kind == kDownloadSave) {
            reference->downloadTargetChosen(chosen);
            return;
        }
        if (!chosen.empty()) {
            reference->saveTargetChosen(chosen);
            return;
        }
    }
    if (kind == kFileOpen || kind == kFileOpenMultiple || kind == kFileSave || kind == kFileDirectory) {
        std::vector<std::string> paths;
        if (kind == kFileSave)
            paths = {ioskit::saveDialogTarget()};
        else if (kind == kFileDirectory)
            paths = {ioskit::folderDialogChoice()};
        else
            paths = ioskit::openDialogPaths();
        if (!paths.empty() && paths.front().empty())
            paths.clear();
        if (kind == kFileOpen && paths.size() > 1)
            paths.resize(1);
        static_cast<PlayerScript::FileObject*>(target)->dialogAnswered(paths, kind == kFileOpenMultiple);
        return;
    }
    const std::vector<std::string> chosen = ioskit::openDialogPaths();
    if (kind == kFileList && !chosen.empty()) {
        static_cast<PlayerScript::FileReferenceListObject*>(target)->filesChosen(chosen);
        return;
    }
    if (kind == kOpenFile && !chosen.empty()) {
        static_cast<PlayerScript::FileReferenceObject*>(target)->fileChosen(chosen.front());
        return;
    }
    if (kind == kFileList) {
        auto* core = static_cast<PlayerScript::PlayerAvmCore*>(target->core());
        PlayerScript::dispatchSimpleEvent(target, core->playerString(PlayerScript::kPlayerStringCancel),
                                          false, false);
        return;
    }
    static_cast<PlayerScript::FileReferenceObject*>(target)->browseCancelled();
}

void FileReferenceManager::pump() {
    if (isBrowsing() && m_answered.load()) {
        stopBrowseWait();
        if (m_legacyBrowse != kNoLegacyBrowse)
            endLegacyBrowse();
        else
            endBrowse();
    }
    pumpLegacy();
    // A listener may activate others (seen at the next pass) or deactivate
    // any, the next one too: a reference no longer active polls nothing.
    PlayerScript::FileReferenceObject* reference = m_activeHead;
    while (reference != nullptr) {
        PlayerScript::FileReferenceObject* next = reference->nextActive();
        reference->pollTransfer();
        reference = next;
    }
}
