#include "player/runtime/BundleUITextReader.h"

#include <cstdint>
#include <optional>
#include <string>

#include "platform/ios/app/QOR_QORBundle.h"
#include "player/util/ZarvoFileString.h"
#include "storage/PlatformFile.h"

int BundleUITextReader::locate(ZarvoFileString& path) {
    const std::optional<std::string> found = QOR_QORBundle::qorbundle().pathForResource("ContentUIText", "xml");
    if (!found.has_value())
        return 0;
    path.setUTF8(found->c_str());
    return 1;
}

int BundleUITextReader::fileSize(const ZarvoFileString& path, int32_t* size) {
    PlatformFile* file = m_files.openForRead(path);
    if (file == nullptr)
        return 0;
    int64_t bytes = 0;
    const int ok = file->size(&bytes);
    file->close();
    if (ok != 1 || bytes < 0 || bytes > INT32_MAX - 2)
        return 0;
    *size = int32_t(bytes);
    return 1;
}

int BundleUITextReader::readFile(const ZarvoFileString& path, uint8_t* buffer, int32_t length) {
    int32_t size = 0;
    if (fileSize(path, &size) != 1 || size > length)
        return 0;
    return m_files.readFileExact(path, buffer, size) == 1 ? 1 : 0;
}
