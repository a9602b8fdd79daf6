// zarvo.net.FileReference's metadata as script code sees it: the name, type,
// size and dates of a file, and the refusals without one; the engine record
// a transfer needs comes from the player.
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "CoreLibraryConstants.h"
#include "player/ComponentFactory.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "storage/files/FileReferenceObject.h"
#include "tests/storage/files/FileScriptTestSupport.h"

namespace file_script_testing {
namespace {

using PlayerScript::FileReferenceObject;

class FileReferenceClassTest : public FileScriptTest {};

TEST_F(FileReferenceClassTest, NamesTypesAndSizesOfFiles) {
    std::ofstream(root + "/notes.v2.txt") << "twelve bytes";
    std::ofstream(root + "/plain") << "";
    std::filesystem::create_directories(root + "/folder");
    withFiles(kApplication, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        const struct {
            std::string path;
            const char* name;
            const char* type;
            double size;
        } cases[] = {
            {root + "/notes.v2.txt", "notes.v2.txt", ".txt", 12},
            {root + "/plain", "plain", "null", 0},
            {"/", "", "null", -1},
        };
        for (const auto& c : cases) {
            Nerith::ScriptInstance* file = newFile(core, toplevel, c.path.c_str());
            EXPECT_EQ(read(core, toplevel, file, "name"), c.name) << c.path;
            EXPECT_EQ(read(core, toplevel, file, "type"), c.type) << c.path;
            if (c.size >= 0) {
                EXPECT_EQ(core.valueToNumber(get(toplevel, file->toValue(), "size")), c.size) << c.path;
            }
        }
        const Raised missing = raised(core, [&] {
            get(toplevel, newFile(core, toplevel, (root + "/none").c_str())->toValue(), "size");
        });
        EXPECT_EQ(missing.id, 3003);
    });
}

TEST_F(FileReferenceClassTest, TheExtensionFollowsTheLastDot) {
    withFiles(kApplication, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        const struct {
            const char* name;
            const char* extension;
        } cases[] = {{"photo.JPG", "JPG"}, {"photo.final.jpg", "jpg"}, {"a.", ""}, {"plain", "null"}};
        for (const auto& c : cases) {
            Nerith::ScriptInstance* file = newFile(core, toplevel, (root + "/" + c.name).c_str());
            EXPECT_EQ(read(core, toplevel, file, "extension"), c.extension) << c.name;
        }
    });
}

TEST_F(FileReferenceClassTest, AReferenceWithoutAFileRaises2037) {
    withFiles(kApplication, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        Nerith::ScriptInstance* reference = make(toplevel, Abc::FileReference::kClassId);
        for (const char* member : {"name", "size", "type", "creationDate", "modificationDate"}) {
            const Raised error = raised(core, [&] { get(toplevel, reference->toValue(), member); });
            EXPECT_EQ(error.id, 2037) << member;
        }
    });
}

// A Number holds sizes exactly up to 2^53 - 1; a larger file is an I/O
// error rather than a size rounded.
TEST_F(FileReferenceClassTest, SizesPastExactNumbersAreRefused) {
    const struct {
        uint64_t size;
        bool exact;
    } cases[] = {{0, true}, {(uint64_t(1) << 53) - 1, true}, {uint64_t(1) << 53, false}, {~uint64_t(0), false}};
    for (const auto& c : cases) {
        double number = -1;
        EXPECT_EQ(FileReferenceObject::sizeAsNumber(c.size, number), c.exact) << c.size;
        if (c.exact) {
            EXPECT_EQ(number, double(c.size));
        }
    }
}

// Each transfer's argument checks, in order; an upload that passes them
// starts (and is cancelled here), and the reference is free again after
// every refusal.
TEST_F(FileReferenceClassTest, TransfersCheckTheirArgumentsAndTakeTurns) {
    std::ofstream(root + "/sent") << "x";
    withFiles(kApplication, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        Nerith::ScriptInstance* file = newFile(core, toplevel, (root + "/sent").c_str());
        auto request = [&](const char* method, bool bytes) {
            Nerith::ScriptInstance* made =
                make(toplevel, Abc::URLRequest::kClassId, {textValue(core, "http://127.0.0.1:9/up")});
            set(toplevel, made->toValue(), "method", textValue(core, method));
            if (bytes) {
                Nerith::ClassClosure* byteArrays = toplevel->builtinClass(Nerith::CoreLibraryAbc::ByteArray::kClassId);
                Nerith::TaggedValue argv[] = {byteArrays->toValue()};
                set(toplevel, made->toValue(), "data", byteArrays->construct(0, argv));
            }
            return made->toValue();
        };
        const Nerith::TaggedValue none = Nerith::kNullObjectValue;
        const struct {
            const char* member;
            std::vector<Nerith::TaggedValue> args;
            const char* name;
            int32_t id;
        } cases[] = {
            {"upload", {none}, "TypeError", 2007},
            {"upload", {request("POST", false), textValue(core, "")}, "ArgumentError", 2085},
            {"upload", {request("POST", false), none}, "TypeError", 2007},
            {"upload", {request("PUT", false)}, "ArgumentError", 2004},
            {"upload", {request("POST", true)}, "ArgumentError", 2127},
            {"upload", {request("POST", false)}, "", -1},
            {"uploadUnencoded", {request("GET", false)}, "ArgumentError", 2004},
            {"uploadUnencoded", {request("PUT", false)}, "", -1},
            {"download", {none}, "TypeError", 2007},
            {"download", {request("GET", true)}, "ArgumentError", 2127},
            {"download", {request("GET", false), textValue(core, "a:b.txt")}, "Error", 2087},
        };
        for (const auto& c : cases) {
            const Raised error = raised(core, [&] {
                const Nerith::TaggedValue method = get(toplevel, file->toValue(), c.member);
                Nerith::TaggedValue argv[4] = {file->toValue()};
                for (size_t i = 0; i < c.args.size(); i++)
                    argv[i + 1] = c.args[i];
                toplevel->callValue(method, uint32_t(c.args.size()), argv);
            });
            EXPECT_EQ(error.name, c.name) << c.member << " " << c.id;
            EXPECT_EQ(error.id, c.id) << c.member << " " << c.id;
            if (c.id == -1) {
                EXPECT_EQ(reference(file)->operation(), PlatformFileReference::kUpload) << c.member;
                call(toplevel, file->toValue(), "cancel");
            }
            EXPECT_EQ(reference(file)->operation(), FileReferenceObject::kIdle) << c.member << " " << c.id;
        }
    });
}

// A factory that records the kinds it made file records for.
class RecordingFileFactory final : public ComponentFactory {
public:
    std::unique_ptr<PlatformFileReference> createFileReference(FileReferenceKind kind) override {
        kinds.push_back(kind);
        return ComponentFactory::createFileReference(kind);
    }
    std::vector<FileReferenceKind> kinds;
};

// A reference's first transfer takes its engine record from the player
// (its component factory), once, for the reference's kind.
TEST_F(FileReferenceClassTest, TheFirstTransferTakesTheRecordFromThePlayer) {
    std::ofstream(root + "/sent") << "x";
    withFiles(kApplication, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        auto* factory = new RecordingFileFactory();
        core.player()->setComponentFactory(factory);
        const Nerith::TaggedValue request =
            make(toplevel, Abc::URLRequest::kClassId, {textValue(core, "http://127.0.0.1:9/up")})->toValue();
        set(toplevel, request, "method", textValue(core, "POST"));
        Nerith::ScriptInstance* file = newFile(core, toplevel, (root + "/sent").c_str());
        for (int i = 0; i < 2; i++) {
            EXPECT_EQ(raised(core, [&] { call(toplevel, file->toValue(), "upload", {request}); }).name, "");
            call(toplevel, file->toValue(), "cancel");
        }
        Nerith::ScriptInstance* plain = make(toplevel, Abc::FileReference::kClassId);
        testing::internal::CaptureStderr();
        raised(core, [&] { call(toplevel, plain->toValue(), "download", {request, textValue(core, "f.txt")}); });
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(factory->kinds, (std::vector<FileReferenceKind>{FileReferenceKind::kFile,
                                                                   FileReferenceKind::kFileReference}));
    });
}

// This platform saves no downloads: the user is told, nothing follows, and
// the next download is accepted.
TEST_F(FileReferenceClassTest, ADownloadShowsTheDownloadErrorAlert) {
    withFiles(kApplication, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        Nerith::ScriptInstance* reference = make(toplevel, Abc::FileReference::kClassId);
        const Nerith::TaggedValue request =
            make(toplevel, Abc::URLRequest::kClassId, {textValue(core, "http://example.invalid/f")})->toValue();
        for (int i = 0; i < 2; i++) {
            testing::internal::CaptureStderr();
            const Raised error =
                raised(core, [&] { call(toplevel, reference->toValue(), "download", {request, textValue(core, "f.txt")}); });
            const std::string told = testing::internal::GetCapturedStderr();
            EXPECT_EQ(error.name, "") << error.id;
            EXPECT_NE(told.find("Download Error"), std::string::npos) << told;
            EXPECT_NE(told.find("File downloads not supported."), std::string::npos) << told;
        }
        // Nothing was loaded (data is there from SWF 10 on).
        toplevel->getCurrentSecurityContext()->setSwfVersion(10);
        EXPECT_TRUE(Nerith::isNullOrUndefined(get(toplevel, reference->toValue(), "data")));
    });
}

// A dialog's filters all carry a macType or none do, and each has a
// description and an extension; a dialog that opens ends in "cancel" at the
// next idle pass, which frees the reference and the player for the next.
TEST_F(FileReferenceClassTest, BrowseFiltersMustAgreeOnMacTypes) {
    withFiles(kApplication, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        const Nerith::TaggedValue none = Nerith::kNullObjectValue;
        auto filter = [&](const char* description, const char* extension, const char* macType) {
            auto textOrNull = [&](const char* text) { return text != nullptr ? textValue(core, text) : none; };
            return make(toplevel, Abc::FileFilter::kClassId,
                        {textOrNull(description), textOrNull(extension), textOrNull(macType)})
                ->toValue();
        };
        Nerith::ClassClosure* arrays = toplevel->builtinClass(Nerith::CoreLibraryAbc::Array::kClassId);
        auto array = [&](std::vector<Nerith::TaggedValue> elements) {
            Nerith::TaggedValue argv[4] = {arrays->toValue()};
            for (size_t i = 0; i < elements.size(); i++)
                argv[i + 1] = elements[i];
            return arrays->construct(uint32_t(elements.size()), argv);
        };
        const struct {
            const char* what;
            Nerith::TaggedValue filters;
            int32_t id;
        } cases[] = {
            {"macType then none",
             array({filter("Images", "*.png", "PNGf"), filter("Text", "*.txt", nullptr)}), 2097},
            {"none then macType",
             array({filter("Text", "*.txt", nullptr), filter("Images", "*.png", "PNGf")}), 2097},
            {"empty extension", array({filter("Text", "", nullptr)}), 2097},
            {"no description", array({filter(nullptr, "*.txt", nullptr)}), 2097},
            {"not a filter", array({textValue(core, "*.txt")}), 2097},
            {"all with macTypes", array({filter("Images", "*.png", "PNGf"), filter("Gifs", "*.gif", "GIFf")}),
             -1},
            {"an empty list", array({}), -1},
            {"no list", none, -1},
        };
        Nerith::ScriptInstance* browser = make(toplevel, Abc::FileReference::kClassId);
        for (const auto& c : cases) {
            Nerith::TaggedValue opened = Nerith::kFalseValue;
            const Raised error =
                raised(core, [&] { opened = call(toplevel, browser->toValue(), "browse", {c.filters}); });
            EXPECT_EQ(error.id, c.id) << c.what;
            EXPECT_EQ(opened == Nerith::kTrueValue, c.id == -1) << c.what;
            core.player()->idle(0);
            EXPECT_EQ(reference(browser)->operation(), FileReferenceObject::kIdle) << c.what;
        }
        const Nerith::TaggedValue made = filter("Images", "*.png", nullptr);
        EXPECT_EQ(textOf(core, get(toplevel, made, "description")), "Images");
        EXPECT_EQ(textOf(core, get(toplevel, made, "extension")), "*.png");
        EXPECT_TRUE(Nerith::isNullOrUndefined(get(toplevel, made, "macType")));
    });
}

TEST_F(FileReferenceClassTest, DatesAreTheFilesTimes) {
    std::ofstream(root + "/dated") << "x";
    const auto written = std::filesystem::last_write_time(root + "/dated");
    const double expected = double(std::chrono::duration_cast<std::chrono::milliseconds>(
                                       std::chrono::file_clock::to_sys(written).time_since_epoch())
                                       .count());
    withFiles(kApplication, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        Nerith::ScriptInstance* file = newFile(core, toplevel, (root + "/dated").c_str());
        const Nerith::TaggedValue modified = get(toplevel, file->toValue(), "modificationDate");
        EXPECT_EQ(core.valueToNumber(call(toplevel, modified, "getTime")), expected);
        const double created = core.valueToNumber(call(toplevel, get(toplevel, file->toValue(), "creationDate"), "getTime"));
        EXPECT_FALSE(std::isnan(created));
        EXPECT_LE(created, expected);
    });
}

}  // namespace
}  // namespace file_script_testing
