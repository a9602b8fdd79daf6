#include "extensions/ExtensionLoader.h"

#include <sys/stat.h>

#include <cstdio>
#include <map>

#include "content/ScriptPlayer.h"
#include "display/SObject.h"
#include "extensions/CTExtensionDescriptor.h"
#include "extensions/ExtensionTable.h"
#include "platform/ios/app/ExtensionInfo.h"
#include "platform/ioskit/FileContents.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerToplevel.h"
#include "player/util/CTFileManager.h"
#include "player/util/ZarvoFileString.h"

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

std::string fileUrlOf(CTFileManager& files, const std::string& path) {
    ZarvoFileString folder;
    folder.setUTF8(path.c_str());
    ZarvoFileString url;
    return files.pathToFileUrl(folder, url) == 1 ? std::string(url.getUTF8()) : std::string();
}

}  // namespace

std::string extensionsFolder(const std::string& bundlePath) {
    return bundlePath + "/META-INF/QOR/extensions";
}

void loadDescriptorExtensions(PlayerScript::PlayerToplevel* toplevel, CTFileManager& files,
                              const std::string& bundlePath, const std::vector<std::string>& ids) {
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
            loadExtensionLibrary(toplevel, *info, folder, fileUrlOf(files, folder));
    }
}

NativeExtension* loadExtensionLibrary(PlayerScript::PlayerToplevel* toplevel, const ExtensionInfo& info,
                                      const std::string& directoryPath, const std::string& directoryUrl) {
    const std::string library = directoryPath + "/META-INF/QNE/" + info.platformName + "/library.swf";
    std::string bytes;
    if (!ioskit::readFileContents(library, bytes))
        return nullptr;
    ScriptPlayer* starter = toplevel->getRootContent();
    CorePlayer* player = starter->player();
    ScriptPlayer* content = ScriptPlayer::create(player);
    content->attachDisplayList(player->displayList(), true);
    content->setUrl(("app:/" + info.extensionId).c_str());
    content->setSecurityContext(starter->securityContext());
    // Preset before the blocks arrive: they are defined in this domain.
    content->setDomainEnv(starter->domainEnv());
    content->parseSwfHeader(reinterpret_cast<const uint8_t*>(bytes.data()), int32_t(bytes.size()), nullptr,
                            false);
    if (content->status() != 0)
        std::fprintf(stderr, "start-up: the library of extension %s is no SWF\n", info.extensionId.c_str());
    content->seekFrame(0, false);
    if (SObject* node = content->rootNode()) {
        node->removeFromParent();
        content->setRootNode(nullptr);
    }

    NativeExtension::Description description;
    description.id = info.extensionId;
    description.appDeployed = info.isAppDeployed;
    description.directory = info.isAppDeployed ? directoryUrl : directoryPath;
    description.nativeLibrary = info.nativeLibName;
    description.initializerName = info.initializerName;
    description.finalizerName = info.finalizerName.value_or(std::string());
    return registerNativeExtension(*player->globals(), std::move(description));
}
