#include "platform/ios/shell/LaunchPaths.h"

namespace launchpaths {

namespace {

constexpr const char* kUrlContentPath = "QOR.app/TestApps/URL/application.xml";
constexpr const char* kSystemEventsArgument = "-RegisterForSystemEvents";

}  // namespace

std::string contentDirectory(const std::string& applicationDirectory,
                             const std::string& initialWindowContent) {
    const std::string relative =
        initialWindowContent.rfind("http", 0) == 0 ? std::string(kUrlContentPath) : initialWindowContent;
    std::string path = applicationDirectory;
    if (!path.empty() && path.back() != '/' && !relative.empty())
        path += '/';
    path += relative;
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::vector<std::string> applicationArguments(const std::vector<std::string>& processArguments,
                                              const std::vector<std::string>& openQueue) {
    std::vector<std::string> arguments;
    if (!openQueue.empty()) {
        if (!processArguments.empty())
            arguments.push_back(processArguments.front());
        arguments.insert(arguments.end(), openQueue.begin(), openQueue.end());
    } else {
        arguments = processArguments;
    }
    if (arguments.size() > 1 && arguments[1] == kSystemEventsArgument)
        arguments.erase(arguments.begin() + 1);
    return arguments;
}

}  // namespace launchpaths
