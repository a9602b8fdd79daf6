// Movies that other content imports characters from: each loads at once
// into a fresh hidden level of its own, and is found again by its URL so
// that every importer of one file shares one copy.
#include <string>

#include "content/ScriptPlayer.h"
#include "net/url/UrlResolution.h"
#include "player/CorePlayer.h"
#include "player/url/LoadRequestRef.h"
#include "player/url/URLRequest.h"
#include "player/util/PlayerCString.h"

int32_t CorePlayer::loadIntoNewLevel(const char* url, const char* contentUrl, SecurityContext* context,
                                     const ScriptPlayer* importingMovie) {
    const int32_t level = m_levelCount++;
    const std::string target = "_level" + std::to_string(level);
    auto* loadRef = new LoadRequestRef(this, context, LoadRequestRef::kContent);
    auto* request = new URLRequest(this);
    request->setUrl(url);
    request->setTarget(target.c_str());
    request->context = context;
    request->contentUrl = contentUrl;
    LoaderOptions options;
    if (importingMovie != nullptr)
        options.atStart = importingMovie->loaderOption();
    dispatchURLRequest(request, URLRequest::kNewLevel, &loadRef, false, options);
    // A started loader took the reference; a refused load leaves it here.
    delete loadRef;
    delete request;
    return level;
}

ScriptPlayer* CorePlayer::findLoadedMovieByUrl(const char* url, SecurityContext* context) {
    const UrlResolution resolved = resolveURL(url, context);
    const char* text = resolved.url.c_str();
    if (text == nullptr || text[0] == 0)
        return nullptr;
    auto matches = [text](const ScriptPlayer* movie) {
        return movie->url() != nullptr && playerStrEqualNoCase(movie->url(), text);
    };
    for (ScriptPlayer* movie = m_rootPlayer; movie != nullptr; movie = movie->nextLevel()) {
        if (matches(movie))
            return movie;
    }
    // Movies loaded into clips and hidden levels; a content that only
    // carries a variables or data load's text is no movie.
    for (ScriptPlayer* movie = m_retiredPlayers; movie != nullptr; movie = movie->nextLevel()) {
        if (movie->legacyTarget().isUndefined() && matches(movie))
            return movie;
    }
    return nullptr;
}
