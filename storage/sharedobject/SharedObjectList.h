// SharedObjectList: the player's live shared objects, newest first. It finds
// objects by key, keeps the two default store roots, and flushes and
// destroys every object when the player is torn down.
//
// Its file layer is the player's: the application's file manager for the
// runtime and application sandboxes, the player's own for everything else.
// Until the player is given its file managers no object has a file.
#pragma once

#include <cstdint>

#include "player/util/ZarvoString.h"

class CorePlayer;
class CTFileManager;
class PlayerSharedObject;
class ScriptObject;
class SecurityContext;

class SharedObjectList {
public:
    enum RootKind {
        kOldRoot = 0,
        kNewRoot = 1,
    };
    // processSharedObjects modes.
    static constexpr int kFlushAll = 1;
    static constexpr int kFrameAdvance = 2;

    explicit SharedObjectList(CorePlayer* player);
    // Destroys what is still listed (without flushing).
    ~SharedObjectList();
    SharedObjectList(const SharedObjectList&) = delete;
    SharedObjectList& operator=(const SharedObjectList&) = delete;

    CorePlayer* player() const { return m_player; }
    PlayerSharedObject* head() const { return m_head; }

    // ---- Environment ----
    // The file managers (not owned): the player's own and the application's.
    void setFileManagers(CTFileManager* files, CTFileManager* appFiles);
    CTFileManager& fileManagerFor(bool application) const;
    bool hasFileManagers() const { return m_files != nullptr && m_appFiles != nullptr; }
    // The application's id, in the keys of its objects.
    void setApplicationId(const char* id) { m_applicationId.assign(id != nullptr ? id : ""); }
    const char* applicationId() const { return m_applicationId.c_str(); }
    // The maker's web host (a setting; its default lies under ".invalid"):
    // its settings pages keep no objects, and its publisher folder is never
    // deleted.
    void setMakerHost(const char* host) { m_makerHost.assign(host); }
    const char* settingsPageHost() const { return m_makerHost.c_str(); }
    const char* settingsPagePath() const { return "/zarvoplayer/"; }
    // The application storage folder ("Local Store" in application support).
    bool getApplicationStorageDirectory(ZarvoString& out) const;
    // The documents folder (old), or its "#SharedObjects" folder with the
    // device's 8-letter folder (new), made once; empty when unavailable.
    void getStoreRoot(RootKind kind, ZarvoString& out);

    // ---- Objects ----
    // Makes the engine object of a script SharedObject instance: `legacy`
    // stands for the shared object, `scriptWrapper` wraps the instance. The
    // script class installs it; without it such an instance cannot bind.
    using RecordFactory = PlayerSharedObject* (*)(CorePlayer* player, ScriptObject* legacy,
                                                  ScriptObject* scriptWrapper);
    void setRecordFactory(RecordFactory factory) { m_recordFactory = factory; }
    RecordFactory recordFactory() const { return m_recordFactory; }
    void insert(PlayerSharedObject* object);
    void remove(PlayerSharedObject* object);
    int32_t nextSequence() { return m_sequence++; }
    // The engine itself changes a data tree (LegacyDataChangesSuspended).
    void suspendDataChanges(bool on) { m_dataChangesSuspended += on ? 1 : -1; }
    bool dataChangesSuspended() const { return m_dataChangesSuspended != 0; }
    // The first object of that key (ASCII case ignored) that is local-only
    // and has the secure flag asked for.
    PlayerSharedObject* findSharedObject(const char* key, bool secure) const;
    // Mode 2 (every frame advance): closes asked for inside handlers, and
    // the changes of remote objects sent at their pace; mode 1: flushes
    // every object persistent on the device.
    void processSharedObjects(int mode);
    // At player teardown, unless the heap is aborting.
    void flushAllSharedObjects();
    void destroyAllSharedObjects();

    // ---- Domains ----
    // Deletes the shared-object folder of the URL's domain (links are
    // removed, never followed); objects of that folder count as modified.
    void deleteAllSharedObjects(const char* url, bool applicationContext);
    // The bytes the domain's files use (each at least 1024), as an int.
    int32_t getSharedObjectDiskUsage(const char* url, bool applicationContext);

private:
    bool domainFolderOf(const char* url, bool applicationContext, ZarvoString& folder);
    bool isProtectedFolder(const char* folder);
    void deleteFolderTree(const char* folder, bool recursive);
    int64_t getFolderUsage(const char* folder, const char* excluded, bool recursive);

    PlayerSharedObject* m_head = nullptr;
    int32_t m_sequence = 0;
    int32_t m_dataChangesSuspended = 0;
    CorePlayer* m_player;
    ZarvoString m_oldRoot;
    ZarvoString m_newRoot;
    CTFileManager* m_files = nullptr;
    CTFileManager* m_appFiles = nullptr;
    ZarvoString m_applicationId;
    ZarvoString m_makerHost;
    RecordFactory m_recordFactory = nullptr;

    friend class PlayerSharedObject;
};
