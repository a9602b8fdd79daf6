#include "extensions/ExtensionLoader.h"

#include <sys/stat.h>

#include <map>

#include "extensions/CTExtensionDescriptor.h"
#include "platform/ios/app/ExtensionInfo.h"
#include "platform/ioskit/FileContents.h"
#include "player/script/PlayerToplevel.h"
#include "vm/errors/ErrorIds.h"

namespace {

bool isFolder(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool isFile(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string descriptorPath(const std::string& folder) {
    return folder + "/META-INF/QNE/extension.xml";
}

}  // namespace

std::string extensionsFolder(const std::string& bundlePath) {
    return bundlePath + "/META-INF/QOR/extensions";
}

void loadDescriptorExtensions(PlayerScript::PlayerToplevel* toplevel, const std::string& bundlePath,
                              const std::vector<std::string>& ids) {
    const std::string extensions = extensionsFolder(bundlePath);
    std::map<std::string, CTExtensionDescriptor> descriptors;
    for (const std::string& id : ids) {
        if (!isExtensionIdSafe(id))
            continue;
        const std::string folder = extensions + "/" + id;
        if (!isFolder(folder) || !isFile(descriptorPath(folder)))
            continue;
        if (std::optional<CTExtensionDescriptor> descriptor =
                CTExtensionDescriptor::initWithContentsOfFile(descriptorPath(folder)))
            descriptors.insert_or_assign(id, std::move(*descriptor));
    }
    for (const std::string& id : ids) {
        const auto descriptor = descriptors.find(id);
        if (descriptor == descriptors.end())
            continue;
        const std::optional<ExtensionInfo> info =
            chooseExtensionPlatform(id, descriptor->second.platformInfoArray());
        const std::string folder = extensions + "/" + id;
        if (info && isFolder(folder))
            loadExtensionLibrary(toplevel, *info, folder);
    }
}

void loadExtensionLibrary(PlayerScript::PlayerToplevel* toplevel, const ExtensionInfo& info,
                          const std::string& directoryPath) {
    const std::string library = directoryPath + "/META-INF/QNE/" + info.platformName + "/library.swf";
    std::string bytes;
    if (!ioskit::readFileContents(library, bytes))
        return;
    toplevel->throwError(Nerith::kErrorNotImplemented,
                         toplevel->errorArg("loading an extension's script library"));
}
