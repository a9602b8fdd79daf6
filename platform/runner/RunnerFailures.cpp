#include "platform/runner/RunnerFailures.h"

#include <cstdio>
#include <filesystem>

#include "content/parsing/ContentWarnings.h"
#include "platform/ios/shell/ApplicationDescriptorFile.h"
#include "player/CorePlayer.h"

namespace {

namespace fs = std::filesystem;

int hexValue(char digit) {
    if (digit >= '0' && digit <= '9')
        return digit - '0';
    if (digit >= 'a' && digit <= 'f')
        return digit - 'a' + 10;
    if (digit >= 'A' && digit <= 'F')
        return digit - 'A' + 10;
    return -1;
}

// The URL's path with its percent escapes undone.
std::string unescapedPath(const std::string& text) {
    std::string path;
    for (size_t i = 0; i < text.size(); i++) {
        const int high = text[i] == '%' && i + 2 < text.size() ? hexValue(text[i + 1]) : -1;
        const int low = high >= 0 ? hexValue(text[i + 2]) : -1;
        if (low < 0) {
            path += text[i];
            continue;
        }
        path += char(high << 4 | low);
        i += 2;
    }
    return path;
}

// The content's file in the bundle (its "app:/" URL's), else the URL,
// else the root content's.
std::string contentFile(const std::string& url, const std::string& bundlePath,
                        const std::string& rootContentPath) {
    constexpr const char* kAppScheme = "app:/";
    if (url.rfind(kAppScheme, 0) == 0)
        return bundlePath + "/" + unescapedPath(url.substr(std::string(kAppScheme).size()));
    return url.empty() ? bundlePath + "/" + rootContentPath : url;
}

}  // namespace

std::optional<StartupFailure> checkBundleFolder(const std::string& path) {
    std::error_code error;
    const fs::file_status folder = fs::status(path, error);
    if (folder.type() == fs::file_type::not_found)
        return StartupFailure{path, "no such bundle folder"};
    if (error)
        return StartupFailure{path, "the bundle folder cannot be read: " + error.message()};
    if (folder.type() != fs::file_type::directory)
        return StartupFailure{path, "not a bundle: a bundle is a folder"};
    const std::string descriptor = path + "/" + appdescriptorfile::kDescriptorPath;
    const fs::file_status file = fs::status(descriptor, error);
    if (file.type() == fs::file_type::not_found)
        return StartupFailure{descriptor, "the bundle has no application descriptor"};
    if (file.type() != fs::file_type::regular)
        return StartupFailure{descriptor, "the application descriptor is not a file"};
    return std::nullopt;
}

bool makeStorageFolder(const std::string& path, std::string& error) {
    std::error_code failure;
    fs::create_directories(path, failure);
    if (!failure && fs::is_directory(path, failure))
        return true;
    error = path + ": the storage folder cannot be made";
    if (failure)
        error += ": " + failure.message();
    return false;
}

StartupFailure contentStopped(const CorePlayer& player, const std::string& bundlePath,
                              const std::string& rootContentPath) {
    const std::string reason =
        player.contentErrorReason().empty() ? "its data is invalid" : player.contentErrorReason();
    return {contentFile(player.contentErrorUrl(), bundlePath, rootContentPath),
            reason + "; the player stopped the content"};
}

void printContentWarnings(CorePlayer& player, const std::string& bundlePath,
                          const std::string& rootContentPath) {
    for (const ContentWarnings::Warning& warning : player.contentWarnings().take())
        printFailure({contentFile(warning.url, bundlePath, rootContentPath), "warning: " + warning.text});
}

void printFailure(const StartupFailure& failure) {
    std::fprintf(stderr, "tilerunner: %s: %s\n", failure.file.c_str(), failure.reason.c_str());
}
