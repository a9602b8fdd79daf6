// Test bundles of the shell: a folder with Info.plist, META-INF/QOR/
// application.xml and a root SWF of 24 frames a second whose first frame
// places a red square on a white stage.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vm/abc/AotAbcStub.h"

namespace shell_testing {

// The stage of the shape SWF, in pixels, and its frame count.
constexpr int32_t kShapeStageWidth = 40;
constexpr int32_t kShapeStageHeight = 30;
constexpr uint16_t kShapeFrameCount = 48;
// The square: its corner and side in pixels.
constexpr int32_t kSquareLeft = 10;
constexpr int32_t kSquareTop = 5;
constexpr int32_t kSquareSide = 20;

// A document class from a compiled-in block: the block's identifier and the
// class's name.
struct ShellDocumentClass {
    const Nerith::AotAbcIdentifier* blockIdentifier = nullptr;
    const char* className = nullptr;
};

// The SWF file's bytes; with a document class, its block's stub and the
// class bound to the root.
std::vector<uint8_t> shapeRootSwf(const ShellDocumentClass& documentClass = {});

struct ShellBundleOptions {
    bool withDescriptorFile = true;
    // The namespace version of application.xml and Info.plist.
    const char* namespaceVersion = "3.4";
    ShellDocumentClass documentClass{};
    // More keys of the Info.plist, as XML.
    std::string extraInfoEntries{};
};

// Writes the bundle into the folder (made when missing): Info.plist naming
// Shape.swf, application.xml, Shape.swf.
void writeShellBundle(const std::string& folder, const ShellBundleOptions& options = {});

// The application.xml text of the namespace version.
std::string descriptorXmlText(const char* namespaceVersion);

}  // namespace shell_testing
