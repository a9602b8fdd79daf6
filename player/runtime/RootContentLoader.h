// RootContentLoader: the application's root SWF loaded at start-up through
// the URL stream loaders. The root content joins the application's security
// context; once the load completes with a readable SWF the start-up events
// follow. The request is synchronous: the file is read in chunks during the
// start, so the root's first frame and the start-up events come before the
// run loop turns, whatever the file's size (a headless run on the virtual
// clock frames the same content every time).
#pragma once

#include <string>

#include "net/url/provider/URLStreamLoader.h"

class CTAppDescriptor;
class QORRuntime;

class RootContentLoader final : public URLStreamLoader {
public:
    // Starts the load of the "app:/" URL into the player's root content;
    // false (with a message) when it failed already.
    static bool startRootContent(QORRuntime& runtime, CTAppDescriptor& descriptor,
                                 const std::string& rootUrl);

    void onComplete() override;
    void onError() override;

private:
    ~RootContentLoader() override = default;
    RootContentLoader(QORRuntime& runtime, CTAppDescriptor& descriptor, std::string rootUrl);

    // The start-up ends here, reported with the reason: no events follow.
    void fail(const std::string& reason);
    // The root SWF's native path: the bundle's folder and the descriptor's
    // content path.
    std::string rootFile() const;
    // Why the file cannot give bytes (missing, a folder...), or empty for
    // a file that can.
    std::string readFailure() const;

    QORRuntime& m_runtime;
    CTAppDescriptor& m_descriptor;
    const std::string m_rootUrl;
    bool m_failed = false;
};
