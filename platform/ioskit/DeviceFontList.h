// The device's one font list: the families a phone of the profile has, each
// face by its PostScript name, standing on an installed Debian face found
// through the process's fontconfig configuration. A family or style whose
// Debian face is not installed is missing from the list. The font engine,
// device text and font enumeration all read this list.
#pragma once

#include <string>
#include <vector>

namespace ioskit {

struct DeviceFace {
    std::string family;          // the phone's family name ("Helvetica")
    std::string postScriptName;  // the phone's face name ("Helvetica-BoldOblique")
    bool bold = false;
    bool italic = false;
    std::string file;  // the installed face standing in for it
    int index = 0;     // within a collection file
};

// The installed faces of the list, in family order.
const std::vector<DeviceFace>& deviceFontList();
// Null when no face of the list has the name, as family (its regular face,
// else its first) or PostScript name.
const DeviceFace* findDeviceFace(const std::string& name);
// The listed families, each once, in name order.
std::vector<std::string> deviceFontFamilies();

}  // namespace ioskit
