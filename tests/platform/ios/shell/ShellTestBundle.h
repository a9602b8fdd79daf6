// Test bundles of the shell: a folder with Info.plist, META-INF/QOR/
// application.xml and a root SWF of 24 frames a second whose first frame
// places a red square on a white stage.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace shell_testing {

// The stage of the shape SWF, in pixels, and its frame count.
constexpr int32_t kShapeStageWidth = 40;
constexpr int32_t kShapeStageHeight = 30;
constexpr uint16_t kShapeFrameCount = 48;
// The square: its corner and side in pixels.
constexpr int32_t kSquareLeft = 10;
constexpr int32_t kSquareTop = 5;
constexpr int32_t kSquareSide = 20;

// The SWF file's bytes.
std::vector<uint8_t> shapeRootSwf();

struct ShellBundleOptions {
    bool withDescriptorFile = true;
    // The namespace version of application.xml and Info.plist.
    const char* namespaceVersion = "3.4";
};

// Writes the bundle into the folder (made when missing): Info.plist naming
// Shape.swf, application.xml, Shape.swf.
void writeShellBundle(const std::string& folder, const ShellBundleOptions& options = {});

// The application.xml text of the namespace version.
std::string descriptorXmlText(const char* namespaceVersion);

}  // namespace shell_testing
