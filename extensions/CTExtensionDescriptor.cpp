#include "extensions/CTExtensionDescriptor.h"

#include <expat.h>

#include <limits>
#include <memory>

#include "platform/ioskit/FileContents.h"

namespace {

// Expat hands names with namespace processing on as "uri\x01local\x01prefix".
constexpr char kNameSeparator = '\x01';

std::string_view localName(const XML_Char* name) {
    const std::string_view full(name);
    const size_t first = full.find(kNameSeparator);
    if (first == std::string_view::npos)
        return full;
    const std::string_view rest = full.substr(first + 1);
    return rest.substr(0, rest.find(kNameSeparator));
}

std::string_view namespaceOf(const XML_Char* name) {
    const std::string_view full(name);
    const size_t first = full.find(kNameSeparator);
    return first == std::string_view::npos ? std::string_view() : full.substr(0, first);
}

}  // namespace

class ExtensionDescriptorParser {
public:
    explicit ExtensionDescriptorParser(CTExtensionDescriptor& descriptor) : m_descriptor(descriptor) {}

    bool parse(std::string_view document) {
        std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> parser(
            XML_ParserCreateNS(nullptr, kNameSeparator), XML_ParserFree);
        if (!parser)
            return false;
        XML_SetReturnNSTriplet(parser.get(), 1);
        XML_SetUserData(parser.get(), this);
        XML_SetElementHandler(parser.get(), &ExtensionDescriptorParser::onStart,
                              &ExtensionDescriptorParser::onEnd);
        XML_SetCharacterDataHandler(parser.get(), &ExtensionDescriptorParser::onText);
        // Expat reads no external entity unless a handler loads it; none is set.
        if (document.size() > size_t(std::numeric_limits<int>::max()))
            return false;
        return XML_Parse(parser.get(), document.data(), int(document.size()), 1) == XML_STATUS_OK;
    }

private:
    static void onStart(void* self, const XML_Char* name, const XML_Char** attributes) {
        static_cast<ExtensionDescriptorParser*>(self)->start(name, attributes);
    }
    static void onEnd(void* self, const XML_Char* name) {
        static_cast<ExtensionDescriptorParser*>(self)->end(name);
    }
    static void onText(void* self, const XML_Char* text, int length) {
        auto* parser = static_cast<ExtensionDescriptorParser*>(self);
        if (parser->m_collecting)
            parser->m_text.append(text, size_t(length));
    }

    void start(const XML_Char* name, const XML_Char** attributes) {
        const std::string_view local = localName(name);
        m_collecting = true;
        m_text.clear();
        if (local == "extension") {
            m_descriptor.m_namespaceURI = std::string(namespaceOf(name));
        } else if (local == "platforms") {
            m_descriptor.m_platforms.clear();
        } else if (local == "platform") {
            m_platform.emplace();
            for (const XML_Char** attribute = attributes; attribute[0] != nullptr; attribute += 2) {
                if (namespaceOf(attribute[0]).empty() && localName(attribute[0]) == "name")
                    m_platform->platformName = attribute[1];
            }
        } else if (local == "applicationDeployment" && m_platform) {
            m_platform->extIsAppDeployed = true;
        } else if (local == "deviceDeployment" && m_platform) {
            m_platform->extIsAppDeployed = false;
        }
    }

    void end(const XML_Char* name) {
        const std::string_view local = localName(name);
        if (m_collecting)
            takeText(local);
        m_collecting = false;
        if (local == "platform" && m_platform) {
            m_descriptor.m_platforms.push_back(std::move(*m_platform));
            m_platform.reset();
        }
    }

    // The text of the innermost element, just ended.
    void takeText(std::string_view element) {
        if (element == "id") {
            m_descriptor.m_extensionId = m_text;
        } else if (element == "versionNumber") {
            m_descriptor.m_versionNumber = m_text;
        } else if (m_platform) {
            if (element == "nativeLibrary")
                m_platform->nativeLibrary = m_text;
            else if (element == "initializer")
                m_platform->initializerName = m_text;
            else if (element == "finalizer")
                m_platform->finalizerName = m_text;
        }
    }

    CTExtensionDescriptor& m_descriptor;
    std::optional<ExtensionPlatformEntry> m_platform;
    std::string m_text;
    bool m_collecting = false;
};

std::optional<CTExtensionDescriptor> CTExtensionDescriptor::initWithData(std::string_view document) {
    CTExtensionDescriptor descriptor;
    ExtensionDescriptorParser parser(descriptor);
    if (!parser.parse(document))
        return std::nullopt;
    return descriptor;
}

std::optional<CTExtensionDescriptor> CTExtensionDescriptor::initWithContentsOfFile(const std::string& path) {
    std::string document;
    if (!ioskit::readFileContents(path, document))
        return std::nullopt;
    return initWithData(document);
}
