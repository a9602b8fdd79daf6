// The movies the configuration names under "PreloadSwf": each local-trusted
// file is read whole and started as the root movie of a display list of its
// own, before the real root movie loads, so that its code runs first. The
// list is taken once per player.
#include <string>

#include "content/ScriptPlayer.h"
#include "display/DisplayList.h"
#include "display/SObject.h"
#include "memory/SystemMalloc.h"
#include "net/SecurityContextTable.h"
#include "net/url/UrlResolution.h"
#include "platform/ios/player/CTGlobals.h"
#include "player/CorePlayer.h"
#include "player/util/CTFileManager.h"

void CorePlayer::preloadSwfs() {
    if (m_preloadingSwfs || m_preloadSwfsTaken)
        return;
    m_preloadSwfsTaken = true;
    m_preloadingSwfs = true;
    for (const std::string& path : m_globals->config.preloadSwf)
        preloadSwf(path.c_str());
    m_preloadingSwfs = false;
}

void CorePlayer::preloadSwf(const char* path) {
    UrlResolution url;
    if (!url.set(path) || url.kind != kUrlLocalFile || !m_securityContexts.isTrustedLocalPath(url)) {
        traceLine(("PreloadSwf paths must be local trusted: " + std::string(path) + "\n").c_str(), 0);
        return;
    }
    CTFileManager* files = getFileManager();
    ZarvoFileString file;
    std::string filePath = path;
    if (files != nullptr && files->fileUrlToPath(path, file) != 0 && file.getUTF8() != nullptr)
        filePath = file.getUTF8();
    filePath = filePath.substr(0, filePath.find('?'));
    int32_t length = 0;
    uint8_t* bytes = files != nullptr ? readStreamWhole(*files, ZarvoFileString(filePath.c_str()), &length) : nullptr;
    if (bytes == nullptr) {
        traceLine(("PreloadSwf paths did not exist: " + filePath + "\n").c_str(), 0);
        return;
    }
    DisplayList* list = DisplayList::create(this);
    ScriptPlayer* movie = ScriptPlayer::create(this);
    movie->attachDisplayList(list, true);
    list->initRootPlayer(movie);
    movie->setUrl(path);
    // While it loads the movie is the root movie: its first frame starts
    // on its own once it is whole.
    ScriptPlayer* previousRoot = m_rootPlayer;
    m_rootPlayer = movie;
    movie->parseSwfHeader(bytes, length, nullptr, false);
    movie->checkLoadedFrames();
    m_rootPlayer = previousRoot;
    TXgc::systemFree(bytes);
    // The real root movie starts its own first frame later.
    setContentReady(false);
    // Detached, the movie shows nothing and plays no further frames.
    if (SObject* node = movie->rootNode()) {
        list->removeObject(node, false);
        movie->setRootNode(nullptr);
    }
    // The player keeps the movie (its code stays defined) until its content
    // is reset.
    movie->setNextLevel(m_retiredPlayers);
    m_retiredPlayers = movie;
}
