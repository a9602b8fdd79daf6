// ClipLoadListener: the listener record of a movie-clip loader's load: the
// load's reference (which keeps the listener object and the requester's
// context alive while the load runs), the level or clip path the events
// name, and how far the load got.
#pragma once

#include <memory>
#include <string>

#include "player/url/LoadRequestRef.h"

struct ClipLoadListener {
    std::unique_ptr<LoadRequestRef> ref;
    // "_levelN" or the clip's path, as the request named it.
    std::string target;
    // "onLoadStart" was sent.
    bool started = false;
    // "onLoadComplete" was sent.
    bool completed = false;
};
