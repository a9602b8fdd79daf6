#include "platform/ioskit/Bundle.h"

#include <sys/stat.h>

namespace ioskit {

std::string Bundle::pathForResource(const char* name, const char* type) const {
    if (m_folder.empty())
        return "";
    std::string path = m_folder + "/" + name + "." + type;
    struct stat info;
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return "";
    return path;
}

Bundle& runtimeBundle() {
    static Bundle bundle;
    return bundle;
}

}  // namespace ioskit
