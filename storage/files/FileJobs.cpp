#include "storage/files/FileJobs.h"

#include <utility>

#include "PlayerLibraryConstants.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerStrings.h"
#include "player/script/events/EngineEventDispatch.h"
#include "player/util/CTFileManager.h"
#include "player/util/ZarvoFileString.h"
#include "storage/files/FileObject.h"
#include "storage/files/ios/PosixFileManager.h"

FileJob::FileJob(TXgc::GC* gc, Kind kind, PlayerScript::FileObject* file, std::string path,
                 std::string destination, bool option)
    : TXgc::GCRoot(gc),
      m_kind(kind),
      m_path(std::move(path)),
      m_destination(std::move(destination)),
      m_option(option),
      m_file(file) {}

void FileJob::run(CTFileManager& files) {
    // A job detached before the worker took it is not worth doing.
    if (isDetached())
        return;
    const ZarvoFileString path(m_path.c_str());
    const ZarvoFileString destination(m_destination.c_str());
    files.setLastError(kFileErrorNone);
    int done = 1;
    switch (m_kind) {
        case kDeleteFile:
            done = files.deleteFile(path);
            break;
        case kDeleteDirectory:
            done = m_option ? files.deleteTree(path) : files.removeDirectoryOrLink(path);
            break;
        case kCopy:
        case kMove:
            if (PlayerScript::FileObject::destinationContainsSource(files, m_destination, m_path)) {
                m_error = PlayerScript::kFileErrorContainsSource;
                return;
            }
            done = m_kind == kCopy ? files.copyItem(path, destination, m_option)
                                   : files.moveItem(path, destination, m_option);
            break;
        case kTrash:
            done = files.moveToTrash(path);
            break;
        case kListing:
            if (files.exists(path) == 0) {
                m_error = kFileErrorMissing;
                return;
            }
            m_names = PlayerScript::FileObject::listNames(files, path);
            break;
    }
    if (done == 0)
        m_error = files.getLastError() != kFileErrorNone ? files.getLastError() : kFileErrorIO;
}

void FileJob::detach() {
    m_detached.store(true, std::memory_order_release);
    if (m_file != nullptr)
        m_file->jobDetached(this);
    m_file = nullptr;
}

void FileJob::complete() {
    PlayerScript::FileObject* file = m_file;
    if (file == nullptr)
        return;
    detach();
    auto* core = static_cast<PlayerScript::PlayerAvmCore*>(file->core());
    if (m_error != 0) {
        PlayerScript::dispatchFileIOErrorEvent(file, core->playerString(PlayerScript::kPlayerStringIoError),
                                               false, false, m_error, core->newStringUTF8(m_path.c_str()));
        return;
    }
    if (m_kind == kListing) {
        Nerith::ScriptInstance* files = file->newListing(m_path, m_names);
        PlayerScript::dispatchEventOfClass(file, PlayerScript::PlayerLibraryAbc::FileListEvent::kClassId,
                                           core->internCString("directoryListing"), false, false,
                                           {files->toValue()});
        return;
    }
    PlayerScript::dispatchSimpleEvent(file, core->playerString(PlayerScript::kPlayerStringComplete), false,
                                      false);
}

FileJobWorker* CorePlayer::fileJobWorker() {
    if (m_fileJobWorker == nullptr)
        m_fileJobWorker = new FileJobWorker();
    return m_fileJobWorker;
}

FileJobWorker::~FileJobWorker() {
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_stopping = true;
    }
    m_wake.notify_all();
    // A job in progress is never freed under the worker: every job ends.
    while (m_thread.stop(TSafeThread::kDestructorStopMilliseconds) == 0) {
    }
    for (FileJob* job : m_queued)
        delete job;
    for (FileJob* job : m_finished)
        delete job;
}

void FileJobWorker::post(FileJob* job) {
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_queued.push_back(job);
    }
    m_wake.notify_one();
    if (!m_thread.isRunning())
        startSafeThread(&m_thread, threadMain, this, kThreadKind, "FileJobWorker");
}

void FileJobWorker::threadMain(void* worker) {
    static_cast<FileJobWorker*>(worker)->run();
}

void FileJobWorker::run() {
    // The worker's own file manager: its last error is nobody else's.
    PosixFileManager files("");
    std::unique_lock<std::mutex> hold(m_lock);
    for (;;) {
        m_wake.wait(hold, [&] { return m_stopping || !m_queued.empty(); });
        if (m_stopping)
            return;
        FileJob* job = m_queued.front();
        hold.unlock();
        job->run(files);
        hold.lock();
        // Handed over only once done: the main thread reads what run wrote.
        m_queued.pop_front();
        m_finished.push_back(job);
    }
}

void FileJobWorker::poll() {
    std::deque<FileJob*> finished;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        finished.swap(m_finished);
    }
    for (FileJob* job : finished) {
        job->complete();
        delete job;
    }
}
