// BundleUITextReader: the runtime's reader of its interface texts, which
// finds "ContentUIText.xml" among the runtime bundle's resources
// (QOR_QORBundle: under its own name, then in the folders of the preferred
// languages) and reads it through the file system layer.
#pragma once

#include "player/runtime/UITextReader.h"
#include "storage/files/ios/PosixFileManager.h"

class BundleUITextReader final : public UITextReader {
public:
    explicit BundleUITextReader(CorePlayer* player) : UITextReader(player), m_files("") {}

protected:
    int locate(ZarvoFileString& path) override;
    int fileSize(const ZarvoFileString& path, int32_t* size) override;
    int readFile(const ZarvoFileString& path, uint8_t* buffer, int32_t length) override;

private:
    PosixFileManager m_files;
};
