#include "platform/ios/app/DescriptorNamespaces.h"

const DescriptorNamespaceVersion namespaceVersionTable[21] = {
    {"1.0", 1},  {"1.1", 1},  {"1.5", 3},  {"1.5.1", 4}, {"1.5.2", 6}, {"1.5.3", 6}, {"2.0", 8},
    {"2.5", 9},  {"2.6", 11}, {"2.7", 13}, {"3.0", 15},  {"3.1", 17},  {"3.2", 19},  {"3.3", 21},
    {"3.4", 23}, {"3.5", 25}, {"3.6", 27}, {"3.7", 29},  {"3.8", 31},  {"3.9", 33},  {"4.0", 35},
};

std::string descriptorNamespaceURI(std::string_view version) {
    return std::string(kDescriptorNamespaceBase) + "/qor/application/" + std::string(version);
}

int32_t descriptorNamespaceVersion(std::string_view uri) {
    for (const DescriptorNamespaceVersion& known : namespaceVersionTable) {
        if (uri == descriptorNamespaceURI(known.version))
            return known.code;
    }
    return 1;
}
