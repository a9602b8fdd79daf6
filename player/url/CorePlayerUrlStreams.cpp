// The URL loads that script started, begun at the frame step after the
// call that asked for them.
#include <vector>

#include "net/url/provider/URLStreamLoader.h"
#include "player/CorePlayer.h"

void CorePlayer::queueUrlStreamStart(URLStreamLoader* loader) {
    m_queuedUrlStreams.push_back(loader);
}

void CorePlayer::startQueuedUrlStreams() {
    // A start may queue another load (an event listener's): it waits for the
    // next step.
    std::vector<URLStreamLoader*> starting;
    starting.swap(m_queuedUrlStreams);
    for (URLStreamLoader* loader : starting) {
        if (!loader->isEndpointClosed())
            loader->start();
    }
}
