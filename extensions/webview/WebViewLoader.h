// The loader the player installs into the phone's web view model: http and
// https pages over libcurl (net/url's WebPageFetch), data: URLs decoded,
// file: URLs read only under the allowed roots (the bundle and the storage
// root; elsewhere -1100), about:blank empty. It runs on the web views'
// worker threads.
#pragma once

#include <string>
#include <vector>

#include "platform/ioskit/WebView.h"

namespace webviewloader {

// Installs the loader (once per process) with the folders file URLs may
// read below; later calls replace the roots.
void install(std::vector<std::string> fileRoots);
ioskit::WebLoadResult load(const ioskit::WebLoadRequest& request);

}  // namespace webviewloader
