#include "net/FileReferenceManager.h"

#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerStrings.h"
#include "player/script/events/EngineEventDispatch.h"
#include "storage/files/FileReferenceObject.h"

FileReferenceManager::FileReferenceManager(CorePlayer* player) : TXgc::GCRoot(player->gc()) {}

FileReferenceManager* CorePlayer::fileReferenceManager() {
    if (m_fileReferenceManager == nullptr)
        m_fileReferenceManager = new FileReferenceManager(this);
    return m_fileReferenceManager;
}

// The loads' workers stop before their references may go.
FileReferenceManager::~FileReferenceManager() {
    while (m_activeHead != nullptr) {
        PlayerScript::FileReferenceObject* reference = m_activeHead;
        m_activeHead = reference->nextActive();
        reference->stopTransfer();
    }
}

bool FileReferenceManager::startBrowse(BrowseKind kind, PlayerScript::EventDispatcherObject* target) {
    if (m_browseTarget != nullptr)
        return false;
    m_browseKind = kind;
    m_browseTarget = target;
    return true;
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

// No dialog shows here, so the user chose nothing.
void FileReferenceManager::endBrowse() {
    PlayerScript::EventDispatcherObject* target = m_browseTarget;
    const BrowseKind kind = m_browseKind;
    // Listeners may open the next dialog at once.
    m_browseTarget = nullptr;
    if (kind == kFileList) {
        auto* core = static_cast<PlayerScript::PlayerAvmCore*>(target->core());
        PlayerScript::dispatchSimpleEvent(target, core->playerString(PlayerScript::kPlayerStringCancel),
                                          false, false);
        return;
    }
    static_cast<PlayerScript::FileReferenceObject*>(target)->browseCancelled();
}

void FileReferenceManager::pump() {
    if (m_browseTarget != nullptr)
        endBrowse();
    // A listener may activate others (seen at the next pass) or deactivate
    // any, the next one too: a reference no longer active polls nothing.
    PlayerScript::FileReferenceObject* reference = m_activeHead;
    while (reference != nullptr) {
        PlayerScript::FileReferenceObject* next = reference->nextActive();
        reference->pollTransfer();
        reference = next;
    }
}
