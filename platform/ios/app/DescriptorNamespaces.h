// The known namespaces of the application descriptor (application.xml), each
// with the player API version code that content under it gets. Every URI is
// the runtime maker's namespace host followed by "/qor/application/" and the
// version.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

constexpr const char* kDescriptorNamespaceBase = "http://ns.korva.com";

struct DescriptorNamespaceVersion {
    const char* version;
    int32_t code;
};

// The 21 known versions in search order.
extern const DescriptorNamespaceVersion namespaceVersionTable[21];

// The full URI of a version ("2.7").
std::string descriptorNamespaceURI(std::string_view version);
// The API version code of the first known namespace equal to the URI
// (letter case counts); 1, the lowest, when none is.
int32_t descriptorNamespaceVersion(std::string_view uri);
