// CTExtensionDescriptor: an extension's descriptor file (extension.xml) as
// the platform shell reads it: the extension's id, version and namespace,
// and its platform entries in document order.
//
// Elements are matched by their local name in any namespace, wherever they
// stand; the rest, and every attribute but a platform's `name`, is ignored.
// Texts are kept exactly as they stand (no trimming), and only text that
// belongs to the innermost open element counts. External entities are never
// resolved.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ios/app/ExtensionInfo.h"

class CTExtensionDescriptor {
public:
    // The descriptor read from the file, or none when the file cannot be read
    // or is not well-formed XML.
    static std::optional<CTExtensionDescriptor> initWithContentsOfFile(const std::string& path);
    // The same from the file's bytes.
    static std::optional<CTExtensionDescriptor> initWithData(std::string_view document);

    const std::string& namespaceURI() const { return m_namespaceURI; }
    const std::string& extensionId() const { return m_extensionId; }
    const std::string& versionNumber() const { return m_versionNumber; }
    const std::vector<ExtensionPlatformEntry>& platformInfoArray() const { return m_platforms; }

private:
    friend class ExtensionDescriptorParser;

    std::string m_namespaceURI;
    std::string m_extensionId;
    std::string m_versionNumber;
    std::vector<ExtensionPlatformEntry> m_platforms;
};
