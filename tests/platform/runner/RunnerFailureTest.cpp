// The tilerunner program on what cannot run: a bundle argument naming no
// bundle, a root SWF or descriptor it cannot start, content the player stops
// on malformed data, and arguments naming unusable files. Each ends with a
// failing exit code and one line naming the file and the reason; argument
// errors print no summary line.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "content/SwfTagCodes.h"
#include "platform/runner/BundleRunner.h"
#include "tests/platform/ios/shell/ShellTestBundle.h"
#include "tests/platform/runner/support/RunnerProcess.h"
#include "tests/platform/runner/support/TileRunnerPath.h"
#include "tools/swfgen/SwfFileWriter.h"
#include "tools/swfgen/SwfShapeWriter.h"
#include "tools/swfgen/SwfTimelineWriter.h"

namespace {

constexpr int kRunnerDeadlineSeconds = 60;
constexpr const char* kSummary = "refreshes,";

struct RunResult {
    int status = -1;
    std::vector<std::string> lines;
};

void writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A root SWF of ten frames whose first places shape 1, a 400-twip square in
// the fill; `cut` bytes are taken off the end of the shape's records, and
// `define` adds the tags before the shape.
std::vector<uint8_t> squareShapeSwf(const SwfGen::FillStyle& fill, size_t cut = 0,
                                    const std::function<void(SwfGen::SwfTimelineWriter&)>& define = {}) {
    using namespace SwfGen;
    SwfTimelineWriter timeline;
    timeline.fileAttributes(0);
    if (define)
        define(timeline);
    SwfBuffer shape;
    shape.ui16(1);
    shape.rect(SRECT{0, 400, 0, 400});
    writeFillStyles(shape, {fill}, true);
    writeLineStyles(shape, {}, LineStyleRecord::LineStyle, true);
    ShapeRecordWriter records(shape, 1, 0);
    records.styleChange({.moveTo = SPOINT{0, 0}, .fill1 = 1});
    records.line(400, 0);
    records.line(0, 400);
    records.line(-400, 0);
    records.line(0, -400);
    records.end();
    std::vector<uint8_t> body = shape.bytes();
    body.resize(body.size() - cut);
    SwfBuffer kept;
    kept.append(body);
    timeline.tag(SwfTag::kDefineShape3, kept);
    SwfBuffer place;
    place.ui8(0x02);
    place.ui16(1);
    place.ui16(1);
    timeline.tag(SwfTag::kPlaceObject2, place);
    for (int frame = 0; frame < 10; frame++)
        timeline.showFrame();
    timeline.end();
    SwfHeader header;
    header.frameSize = SRECT{0, 800, 0, 600};
    header.frameCount = 10;
    return writeSwfFile(header, timeline.tags(), SwfCompression::None);
}

// A root SWF whose one shape's records stop inside an edge: drawing it
// reads past the shape's data.
std::vector<uint8_t> malformedShapeSwf() {
    return squareShapeSwf(SwfGen::FillStyle::solid(0xFF0000FF), 3);
}

// A root SWF whose one shape is filled with bitmap 2; with `defined`, a
// DefineBitsLossless of 4 x 4 pixels whose compressed data is damaged.
std::vector<uint8_t> bitmapFillSwf(bool defined) {
    using namespace SwfGen;
    return squareShapeSwf(FillStyle::bitmap(2, identityMatrix()), 0, [defined](SwfTimelineWriter& timeline) {
        if (!defined)
            return;
        SwfBuffer bits;
        bits.ui8(5);  // 32-bit pixels
        bits.ui16(4);
        bits.ui16(4);
        bits.append(std::vector<uint8_t>{0x78, 0x9C, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x13, 0x37});
        timeline.defineBits(2, bits.bytes());
    });
}

// Where the first tag of the code starts in a whole uncompressed SWF.
size_t tagOffset(const std::vector<uint8_t>& swf, int code) {
    const size_t rectBits = 5 + 4 * size_t(swf[8] >> 3);
    size_t at = 8 + (rectBits + 7) / 8 + 4;
    while (at + 2 <= swf.size()) {
        const uint32_t header = uint32_t(swf[at]) | uint32_t(swf[at + 1]) << 8;
        if (int(header >> 6) == code)
            return at;
        size_t length = header & 0x3F;
        size_t bodyAt = at + 2;
        if (length == 0x3F) {
            length = size_t(swf[at + 2]) | size_t(swf[at + 3]) << 8 | size_t(swf[at + 4]) << 16 |
                     size_t(swf[at + 5]) << 24;
            bodyAt += 4;
        }
        at = bodyAt + length;
    }
    ADD_FAILURE() << "no tag " << code;
    return 0;
}

// The declared length of a SWF rewritten.
void declareLength(std::vector<uint8_t>& swf, uint32_t length) {
    for (int i = 0; i < 4; i++)
        swf[size_t(4 + i)] = uint8_t(length >> (8 * i));
}

class RunnerFailureTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/runner-failure-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        bundle = root + "/Shape.app";
        shell_testing::writeShellBundle(bundle);
    }
    void TearDown() override { std::filesystem::remove_all(root); }

    // tilerunner ARGUMENTS... --headless --frames 30, its standard error
    // kept by lines. The child runs without the collector's stress mode:
    // it is a program under test, not this process's heap.
    RunResult run(std::vector<std::string> arguments) const {
        std::vector<std::string> argv{runner_testing::tileRunnerPath()};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        argv.insert(argv.end(), {"--headless", "--frames", "30"});
        runner_testing::RunnerProcess run(argv, {"TXGC_*"}, {}, root + "/stderr.txt",
                                          runner_testing::RunnerProcess::Keep::ErrorOnly);
        RunResult result;
        if (!run.started()) {
            ADD_FAILURE() << "cannot run " << argv[0];
            return result;
        }
        if (!run.waitForEnd(kRunnerDeadlineSeconds))
            ADD_FAILURE() << "tilerunner did not end within " << kRunnerDeadlineSeconds << " s";
        result.status = run.exitStatus();
        std::istringstream output(run.output());
        for (std::string line; std::getline(output, line);)
            result.lines.push_back(line);
        return result;
    }

    std::string root;
    std::string bundle;
};

struct FailureCase {
    const char* name;
    // Prepares the files; answers the runner's arguments.
    std::function<std::vector<std::string>(const std::string& root, const std::string& bundle)> prepare;
    int status;
    // The file the line names, relative to the temporary folder.
    std::string file;
    std::string reason;
    bool summary = false;
};

TEST_F(RunnerFailureTest, EachFailureEndsTheRunWithOneLineNamingTheFileAndTheReason) {
    using Args = std::vector<std::string>;
    const std::vector<uint8_t> whole = shell_testing::shapeRootSwf();
    const FailureCase cases[] = {
        {"missing bundle", [](auto& r, auto&) { return Args{r + "/Missing.app"}; }, kExitContentFailed,
         "/Missing.app", "no such bundle folder"},
        {"file as bundle",
         [](auto& r, auto&) {
             std::ofstream(r + "/passwd") << "root:x:0:0:root:/root:/bin/sh\n";
             return Args{r + "/passwd"};
         },
         kExitContentFailed, "/passwd", "not a bundle"},
        {"no descriptor",
         [](auto&, auto& b) {
             std::filesystem::remove(b + "/META-INF/QOR/application.xml");
             return Args{b};
         },
         kExitContentFailed, "/Shape.app/META-INF/QOR/application.xml", "no application descriptor"},
        {"bad descriptor",
         [](auto&, auto& b) {
             std::ofstream(b + "/META-INF/QOR/application.xml") << "<application><id>x</application>\n";
             return Args{b};
         },
         kExitContentFailed, "/Shape.app/META-INF/QOR/application.xml", "Error #1085"},
        {"missing root SWF",
         [](auto&, auto& b) {
             std::filesystem::remove(b + "/Shape.swf");
             return Args{b};
         },
         kExitContentFailed, "/Shape.app/Shape.swf", "no such file"},
        {"empty root SWF",
         [](auto&, auto& b) {
             writeFile(b + "/Shape.swf", {});
             return Args{b};
         },
         kExitContentFailed, "/Shape.app/Shape.swf", "the file is empty"},
        {"root SWF cut inside its header",
         [&whole](auto&, auto& b) {
             writeFile(b + "/Shape.swf", {whole.begin(), whole.begin() + 5});
             return Args{b};
         },
         kExitContentFailed, "/Shape.app/Shape.swf", "ends inside its 8-byte SWF header"},
        {"truncated root SWF",
         [&whole](auto&, auto& b) {
             writeFile(b + "/Shape.swf", {whole.begin(), whole.begin() + long(whole.size() / 2)});
             return Args{b};
         },
         kExitContentFailed, "/Shape.app/Shape.swf",
         "cut short: " + std::to_string(whole.size() / 2) + " of the " + std::to_string(whole.size())},
        {"random bytes as root SWF",
         [](auto&, auto& b) {
             std::vector<uint8_t> noise(4096);
             uint32_t state = 12345;
             for (uint8_t& byte : noise)
                 byte = uint8_t((state = state * 1103515245u + 12345u) >> 24);
             writeFile(b + "/Shape.swf", noise);
             return Args{b};
         },
         kExitContentFailed, "/Shape.app/Shape.swf", "not a SWF file"},
        {"header length smaller than its tags",
         [&whole](auto&, auto& b) {
             std::vector<uint8_t> swf = whole;
             declareLength(swf, uint32_t(tagOffset(swf, SwfTag::kDefineShape3) + 10));
             writeFile(b + "/Shape.swf", swf);
             return Args{b};
         },
         kExitContentFailed, "/Shape.app/Shape.swf",
         "the tag at byte " + std::to_string(tagOffset(whole, SwfTag::kDefineShape3)) +
             " runs past the end of the file"},
        {"tag running past the file",
         [&whole](auto&, auto& b) {
             // The shape's header, made long, claims 1000 bytes the file lacks.
             const size_t shape = tagOffset(whole, SwfTag::kDefineShape3);
             const size_t headerSize = (whole[shape] & 0x3F) == 0x3F ? 6 : 2;
             std::vector<uint8_t> swf(whole.begin(), whole.begin() + long(shape));
             const uint32_t header = uint32_t(SwfTag::kDefineShape3) << 6 | 0x3F;
             swf.insert(swf.end(), {uint8_t(header), uint8_t(header >> 8), 0xE8, 0x03, 0, 0});
             swf.insert(swf.end(), whole.begin() + long(shape + headerSize), whole.end());
             declareLength(swf, uint32_t(swf.size()));
             writeFile(b + "/Shape.swf", swf);
             return Args{b};
         },
         kExitContentFailed, "/Shape.app/Shape.swf",
         "the tag at byte " + std::to_string(tagOffset(whole, SwfTag::kDefineShape3)) +
             " runs past the end of the file"},
        {"root SWF too short for its own header",
         [&whole](auto&, auto& b) {
             std::vector<uint8_t> swf(whole.begin(), whole.begin() + 16);
             declareLength(swf, 16);
             writeFile(b + "/Shape.swf", swf);
             return Args{b};
         },
         kExitContentFailed, "/Shape.app/Shape.swf", "too short to hold its SWF header"},
        {"malformed shape records",
         [](auto&, auto& b) {
             writeFile(b + "/Shape.swf", malformedShapeSwf());
             return Args{b};
         },
         kExitContentFailed, "/Shape.app/Shape.swf", "the shape of character 1 has malformed records"},
        {"input script is a folder",
         [](auto& r, auto& b) {
             return Args{b, "--input", r};
         },
         kExitRefused, "", "a folder, not an input script file"},
        {"storage cannot be made",
         [](auto& r, auto& b) {
             std::ofstream(r + "/plain") << "x";
             return Args{b, "--storage", r + "/plain/storage"};
         },
         kExitRefused, "/plain/storage", "the storage folder cannot be made"},
        {"screenshot cannot be written",
         [](auto& r, auto& b) {
             return Args{b, "--png", "5:" + r + "/no/such/folder/shot.png"};
         },
         kExitScreenshotNotWritten, "/no/such/folder/shot.png",
         "the screenshot of refresh 5 cannot be written", true},
    };
    for (const FailureCase& failure : cases) {
        SCOPED_TRACE(failure.name);
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        shell_testing::writeShellBundle(bundle);
        const RunResult result = run(failure.prepare(root, bundle));
        EXPECT_EQ(result.status, failure.status);
        const std::string expected = "tilerunner: " + root + failure.file + ": ";
        int failureLines = 0;
        int summaries = 0;
        for (const std::string& line : result.lines) {
            if (line.find(kSummary) != std::string::npos) {
                summaries++;
                continue;
            }
            failureLines++;
            EXPECT_EQ(line.rfind(expected, 0), 0u) << line;
            EXPECT_NE(line.find(failure.reason), std::string::npos) << line;
        }
        EXPECT_EQ(failureLines, 1);
        EXPECT_EQ(summaries, failure.summary ? 1 : 0);
    }
}

// Content that plays on past a broken bitmap runs to its end; the user is
// told once, in one line naming the character, however many frames draw it.
TEST_F(RunnerFailureTest, ABrokenBitmapIsOneWarningAndTheContentPlaysOn) {
    const struct {
        const char* name;
        bool defined;
        std::string warning;
    } cases[] = {
        {"fill naming no bitmap", false,
         "warning: the fill of character 1 names bitmap 2, which the file does not define: it fills red"},
        {"bitmap data that does not decode", true, "warning: the image of character 2 does not decode"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(bundle + "/Shape.swf", bitmapFillSwf(c.defined));
        const RunResult result = run({bundle});
        EXPECT_EQ(result.status, 0);
        int warnings = 0;
        for (const std::string& line : result.lines) {
            if (line.find(kSummary) != std::string::npos)
                continue;
            warnings++;
            EXPECT_EQ(line.rfind("tilerunner: " + bundle + "/Shape.swf: " + c.warning, 0), 0u) << line;
        }
        EXPECT_EQ(warnings, 1);
    }
}

}  // namespace
