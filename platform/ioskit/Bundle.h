// A bundle: a folder of resources found by name and type. The runtime's own
// resources (its interface texts among them) sit in the runtime bundle,
// whose folder the embedder (or a test) chooses.
#pragma once

#include <string>
#include <utility>

namespace ioskit {

class Bundle {
public:
    // The folder; "" leaves the bundle without resources.
    void setFolder(std::string folder) { m_folder = std::move(folder); }
    const std::string& folder() const { return m_folder; }
    // The path of "<name>.<type>" in the folder when that file exists, else
    // "".
    std::string pathForResource(const char* name, const char* type) const;

private:
    std::string m_folder;
};

// The runtime's resource bundle. On the main thread.
Bundle& runtimeBundle();

}  // namespace ioskit
