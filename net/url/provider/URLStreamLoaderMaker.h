// URLStreamLoaderMaker: what a queued URL request carries when its bytes go
// to a consumer of its own rather than into content (a stream's download):
// the player's load then starts the loader it makes instead of a content
// loader. Shared by the request and whoever waits on its bytes.
#pragma once

class CorePlayer;
class URLStreamLoader;

class URLStreamLoaderMaker {
public:
    virtual ~URLStreamLoaderMaker() = default;
    // A new loader (allocated with new) that takes the request's bytes.
    virtual URLStreamLoader* makeLoader(CorePlayer* player) = 0;
};
