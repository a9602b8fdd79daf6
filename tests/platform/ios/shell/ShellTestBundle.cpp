#include "tests/platform/ios/shell/ShellTestBundle.h"

#include <filesystem>
#include <fstream>

#include "content/ScriptPlayer.h"
#include "content/SwfTagCodes.h"
#include "platform/ios/app/DescriptorNamespaces.h"
#include "tools/swfgen/SwfFileWriter.h"
#include "tools/swfgen/SwfShapeWriter.h"
#include "tools/swfgen/SwfTimelineWriter.h"

namespace shell_testing {

namespace {

constexpr int32_t kTwips = 20;
constexpr uint16_t kSquareId = 1;

void defineSquare(SwfGen::SwfTimelineWriter& timeline) {
    using namespace SwfGen;
    SwfBuffer body;
    body.ui16(kSquareId);
    const int32_t left = kSquareLeft * kTwips;
    const int32_t top = kSquareTop * kTwips;
    const int32_t side = kSquareSide * kTwips;
    body.rect(SRECT{left, left + side, top, top + side});
    writeFillStyles(body, {FillStyle::solid(0xFFFF0000)}, true);
    writeLineStyles(body, {}, LineStyleRecord::LineStyle, true);
    ShapeRecordWriter shape(body, 1, 0);
    shape.styleChange({.moveTo = SPOINT{left, top}, .fill1 = 1});
    shape.line(side, 0);
    shape.line(0, side);
    shape.line(-side, 0);
    shape.line(0, -side);
    shape.end();
    timeline.tag(SwfTag::kDefineShape3, body);
}

void placeSquare(SwfGen::SwfTimelineWriter& timeline) {
    SwfGen::SwfBuffer body;
    body.ui8(0x02);  // has a character
    body.ui16(1);    // depth
    body.ui16(kSquareId);
    timeline.tag(SwfTag::kPlaceObject2, body);
}

}  // namespace

std::vector<uint8_t> shapeRootSwf(const ShellDocumentClass& documentClass) {
    SwfGen::SwfTimelineWriter timeline;
    const bool scripted = documentClass.blockIdentifier != nullptr;
    timeline.fileAttributes(scripted ? ScriptPlayer::kAttributeScript3 : 0);
    if (scripted) {
        const auto stub = Nerith::AotAbcStub{0, *documentClass.blockIdentifier}.toBytes();
        timeline.doAbc(std::vector<uint8_t>(stub.begin(), stub.end()));
        timeline.symbolClass({{0, documentClass.className}});
    }
    // SetBackgroundColor: white.
    SwfGen::SwfBuffer background;
    background.ui8(0xFF);
    background.ui8(0xFF);
    background.ui8(0xFF);
    timeline.tag(SwfTag::kSetBackgroundColor, background);
    defineSquare(timeline);
    placeSquare(timeline);
    for (uint16_t frame = 0; frame < kShapeFrameCount; frame++)
        timeline.showFrame();
    timeline.end();
    SwfGen::SwfHeader header;
    header.version = 23;
    header.frameSize = SRECT{0, kShapeStageWidth * kTwips, 0, kShapeStageHeight * kTwips};
    header.frameRate = 24 << 8;
    header.frameCount = kShapeFrameCount;
    return SwfGen::writeSwfFile(header, timeline.tags(), SwfGen::SwfCompression::None);
}

std::string descriptorXmlText(const char* namespaceVersion) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<application xmlns=\"" +
           descriptorNamespaceURI(namespaceVersion) +
           "\">\n  <id>com.example.shape</id>\n  <versionNumber>1.0</versionNumber>\n"
           "  <initialWindow><content>Shape.swf</content></initialWindow>\n</application>\n";
}

void writeShellBundle(const std::string& folder, const ShellBundleOptions& options) {
    std::filesystem::create_directories(folder + "/META-INF/QOR");
    std::ofstream(folder + "/Info.plist")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
        << "<key>CTInitialWindowContent</key><string>Shape.swf</string>\n"
        << "<key>CTNamespaceURI</key><string>" << descriptorNamespaceURI(options.namespaceVersion)
        << "</string>\n"
        << options.extraInfoEntries
        << "</dict>\n</plist>\n";
    const std::vector<uint8_t> swf = shapeRootSwf(options.documentClass);
    std::ofstream(folder + "/Shape.swf", std::ios::binary)
        .write(reinterpret_cast<const char*>(swf.data()), std::streamsize(swf.size()));
    const std::string descriptor = folder + "/META-INF/QOR/application.xml";
    if (options.withDescriptorFile)
        std::ofstream(descriptor) << descriptorXmlText(options.namespaceVersion);
    else
        std::filesystem::remove(descriptor);
}

}  // namespace shell_testing
