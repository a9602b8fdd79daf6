// FileRoots: the folders that the "app:/" and "app-storage:/" URLs of files
// name, for the whole process. The runtime host sets them from its bundle
// and its storage root; tests set folders of their own. Until one is set a
// URL of its scheme names no file.
#pragma once

#include <string>

class FileRoots {
public:
    // Absolute paths; a trailing "/" is dropped.
    static void setApplicationDirectory(const std::string& path);
    static void setApplicationStorageDirectory(const std::string& path);
    // Empty while not set.
    static const std::string& applicationDirectory();
    static const std::string& applicationStorageDirectory();
};
