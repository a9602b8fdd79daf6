#include "storage/sharedobject/SharedObjectList.h"

#include <cstring>
#include <string>
#include <vector>

#include "memory/GCHeap.h"
#include "platform/ios/system/PlatformRandom.h"
#include "player/CorePlayer.h"
#include "player/util/CTFileManager.h"
#include "player/util/PlayerCString.h"
#include "player/util/ZarvoFileString.h"
#include "storage/sharedobject/PlayerSharedObject.h"
#include "storage/sharedobject/SharedObjectPaths.h"

namespace {

// The device folder's letters: no I, O, 0 or 1.
constexpr char kFolderLetters[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
constexpr int kFolderNameLength = 8;
constexpr int64_t kSmallestFileUsage = 1024;
constexpr const char* kDefaultMakerHost = "www.zarvo.invalid";
// The maker's publisher folder under a default root, never deleted.
constexpr const char* kPublisherPath = "zarvoplayer/publisher";

// The first folder of exactly eight characters in the listing, or empty.
void findDeviceFolder(CTFileManager& files, const ZarvoString& folder, ZarvoString& out) {
    out.assign("");
    DirectoryEntry entry;
    DirectoryListing* listing = files.openDirectoryListing(ZarvoFileString(folder.c_str()), entry);
    for (int more = listing != nullptr ? 1 : 0; more != 0; more = files.nextDirectoryEntry(listing, entry)) {
        if (entry.isDirectory != 0 && strlen(entry.name.getUTF8()) == kFolderNameLength) {
            out.assign(entry.name.getUTF8());
            break;
        }
    }
    if (listing != nullptr)
        files.closeDirectoryListing(listing);
}

}  // namespace

SharedObjectList::SharedObjectList(CorePlayer* player) : m_player(player), m_makerHost(kDefaultMakerHost) {}

SharedObjectList::~SharedObjectList() {
    while (PlayerSharedObject* object = m_head)
        delete object;
}

void SharedObjectList::setFileManagers(CTFileManager* files, CTFileManager* appFiles) {
    m_files = files;
    m_appFiles = appFiles;
    m_oldRoot.clear();
    m_newRoot.clear();
}

CTFileManager& SharedObjectList::fileManagerFor(bool application) const {
    return application ? *m_appFiles : *m_files;
}

bool SharedObjectList::getApplicationStorageDirectory(ZarvoString& out) const {
    ZarvoFileString folder;
    if (m_appFiles == nullptr || m_appFiles->getApplicationSupportDirectory(folder) == 0)
        return false;
    folder.appendPathComponent("Local Store");
    out.assign(folder.getUTF8());
    return true;
}

void SharedObjectList::getStoreRoot(RootKind kind, ZarvoString& out) {
    out.assign("");
    if (m_files == nullptr)
        return;
    ZarvoString& cached = kind == kOldRoot ? m_oldRoot : m_newRoot;
    if (cached.length() > 0) {
        out = cached;
        return;
    }
    ZarvoFileString documents;
    if (m_files->getStorageRootDirectory(documents) == 0)
        return;
    ZarvoString root(documents.getUTF8());
    if (kind == kNewRoot) {
        appendSharedObjectPath(root, "#SharedObjects");
        if (m_files->createDirectory(ZarvoFileString(root.c_str())) == 0)
            return;
        ZarvoString device;
        findDeviceFolder(*m_files, root, device);
        if (device.length() == 0) {
            uint8_t bytes[kFolderNameLength];
            if (!fillRandomBytes(bytes, sizeof bytes))
                return;
            device.assign("");
            for (uint8_t byte : bytes)
                device.appendChar(kFolderLetters[byte & 31]);
            ZarvoString made(root);
            appendSharedObjectPath(made, device.c_str());
            if (m_files->createDirectory(ZarvoFileString(made.c_str())) == 0)
                return;
        }
        appendSharedObjectPath(root, device.c_str());
    }
    cached = root;
    out = root;
}

void SharedObjectList::insert(PlayerSharedObject* object) {
    object->next = m_head;
    object->listed = true;
    object->sequenceNumber = nextSequence();
    m_head = object;
}

void SharedObjectList::remove(PlayerSharedObject* object) {
    for (PlayerSharedObject** link = &m_head; *link != nullptr; link = &(*link)->next) {
        if (*link == object) {
            *link = object->next;
            break;
        }
    }
    object->next = nullptr;
    object->listed = false;
}

PlayerSharedObject* SharedObjectList::findSharedObject(const char* key, bool secure) const {
    for (PlayerSharedObject* object = m_head; object != nullptr; object = object->next) {
        if (object->isLocalOnly() && object->isSecure() == secure &&
            playerStrEqualNoCase(object->key.text(), key))
            return object;
    }
    return nullptr;
}

void SharedObjectList::processSharedObjects(int mode) {
    PlayerSharedObject* object = m_head;
    while (object != nullptr) {
        PlayerSharedObject* next = object->next;
        if (mode == kFlushAll) {
            if (object->isPersistentOnDevice())
                object->flush(0, false);
        } else if (mode == kFrameAdvance && object->closeRequested != 0 && object->inHandler == 0) {
            object->closeRequested = 0;
            object->close();
        } else if (mode == kFrameAdvance && !object->isLocalOnly()) {
            object->sendChanges(false);
        }
        object = next;
    }
}

void SharedObjectList::flushAllSharedObjects() {
    if (!TXgc::GCHeap::isAborting())
        processSharedObjects(kFlushAll);
}

void SharedObjectList::destroyAllSharedObjects() {
    while (PlayerSharedObject* object = m_head) {
        // Flushed already by flushAllSharedObjects.
        object->flags &= uint16_t(~PlayerSharedObject::kPersistentOnDevice);
        object->dispose();
        delete object;
    }
}

// ---- Domains ----

bool SharedObjectList::domainFolderOf(const char* url, bool applicationContext, ZarvoString& folder) {
    SharedObjectPathRequest request;
    request.explicitUrl = url;
    request.applicationContext = applicationContext;
    request.name = "dummy";
    request.needRoots = true;
    SharedObjectPaths paths;
    if (!buildSharedObjectPaths(*this, request, paths))
        return false;
    folder = paths.domainFolder;
    return true;
}

bool SharedObjectList::isProtectedFolder(const char* folder) {
    // The folder of the application's own objects.
    SharedObjectPathRequest request;
    request.contentUrl = "app:/dummy.swf";
    request.applicationContext = true;
    request.name = "dummy";
    request.needRoots = true;
    SharedObjectPaths paths;
    if (buildSharedObjectPaths(*this, request, paths)) {
        ZarvoString own(paths.filePath);
        for (int level = 0; level < 2; level++) {
            const char* slash = strrchr(own.text(), '/');
            own.truncate(slash != nullptr ? int32_t(slash - own.c_str()) : 0);
        }
        if (playerStrEqualNoCase(own.text(), folder))
            return true;
    }
    // The maker's publisher folder under either default root.
    for (RootKind kind : {kOldRoot, kNewRoot}) {
        ZarvoString publisher;
        getStoreRoot(kind, publisher);
        if (publisher.length() == 0)
            continue;
        appendSharedObjectPath(publisher, m_makerHost.text());
        appendSharedObjectPath(publisher, kPublisherPath);
        if (playerStrEqualNoCase(publisher.text(), folder))
            return true;
    }
    return false;
}

void SharedObjectList::deleteFolderTree(const char* folder, bool recursive) {
    if (m_files == nullptr || isProtectedFolder(folder))
        return;
    CTFileManager& files = *m_files;
    const ZarvoFileString folderPath(folder);
    // A link to a folder is removed as a link: its target is never entered.
    if (files.isSymbolicLink(folderPath) != 0) {
        files.removeDirectoryOrLink(folderPath);
        return;
    }
    DirectoryEntry entry;
    DirectoryListing* listing = files.openDirectoryListing(folderPath, entry);
    // Files are deleted once the listing is closed.
    std::vector<std::string> names;
    for (int more = listing != nullptr ? 1 : 0; more != 0; more = files.nextDirectoryEntry(listing, entry)) {
        ZarvoString child(folder);
        appendSharedObjectPath(child, entry.name.getUTF8());
        const bool link = files.isSymbolicLink(ZarvoFileString(child.c_str())) != 0;
        if (entry.isDirectory != 0 && !link) {
            if (recursive)
                deleteFolderTree(child.c_str(), true);
            continue;
        }
        names.emplace_back(child.c_str());
    }
    if (listing != nullptr)
        files.closeDirectoryListing(listing);
    for (const std::string& name : names)
        files.deleteFile(ZarvoFileString(name.c_str()));
    files.removeDirectoryOrLink(folderPath);
}

int64_t SharedObjectList::getFolderUsage(const char* folder, const char* excluded, bool recursive) {
    if (m_files == nullptr || isProtectedFolder(folder))
        return 0;
    CTFileManager& files = *m_files;
    int64_t total = 0;
    DirectoryEntry entry;
    DirectoryListing* listing = files.openDirectoryListing(ZarvoFileString(folder), entry);
    for (int more = listing != nullptr ? 1 : 0; more != 0; more = files.nextDirectoryEntry(listing, entry)) {
        ZarvoString child(folder);
        appendSharedObjectPath(child, entry.name.getUTF8());
        if (entry.isDirectory != 0) {
            if (recursive)
                total += getFolderUsage(child.c_str(), excluded, true);
            continue;
        }
        if (excluded != nullptr && playerStrEqualNoCase(child.c_str(), excluded))
            continue;
        uint64_t size = 0;
        files.getFileSize(ZarvoFileString(child.c_str()), &size);
        total += int64_t(size) > kSmallestFileUsage ? int64_t(size) : kSmallestFileUsage;
    }
    if (listing != nullptr)
        files.closeDirectoryListing(listing);
    return total;
}

void SharedObjectList::deleteAllSharedObjects(const char* url, bool applicationContext) {
    if (url != nullptr && strcmp(url, "file:///") == 0) {
        deleteAllSharedObjects("file:///local", applicationContext);
        deleteAllSharedObjects("file:///localWithNet", applicationContext);
        return;
    }
    ZarvoString folder;
    if (!domainFolderOf(url, applicationContext, folder))
        return;
    deleteFolderTree(folder.c_str(), true);
    for (PlayerSharedObject* object = m_head; object != nullptr; object = object->next) {
        if (playerStrEqualNoCase(object->domainFolder.text(), folder.c_str()))
            object->modified = 1;
    }
}

int32_t SharedObjectList::getSharedObjectDiskUsage(const char* url, bool applicationContext) {
    int64_t total = 0;
    if (url != nullptr && strcmp(url, "file:///") == 0) {
        total = int64_t(getSharedObjectDiskUsage("file:///local", applicationContext)) +
                getSharedObjectDiskUsage("file:///localWithNet", applicationContext);
    } else {
        ZarvoString folder;
        if (domainFolderOf(url, applicationContext, folder))
            total = getFolderUsage(folder.c_str(), nullptr, true);
    }
    if (total < 0)
        return 0;
    return total > INT32_MAX ? INT32_MAX : int32_t(total);
}
