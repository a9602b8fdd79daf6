// zarvo.filesystem.FileStream and File's size as script code sees them: a
// file read whole into a ByteArray, the errors of missing files, closed
// streams, short files and unknown modes, and writing in each mode.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "CoreLibraryConstants.h"
#include "PlayerLibraryConstants.h"
#include "tests/storage/files/FileScriptTestSupport.h"
#include "vm/objects/ClassClosure.h"

namespace file_script_testing {
namespace {

class FileStreamClassTest : public FileScriptTest {
protected:
    void SetUp() override {
        FileScriptTest::SetUp();
        char pattern[] = "/tmp/filestream-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_folder = pattern;
        std::ofstream(m_folder + "/five.txt") << "hello";
    }
    void TearDown() override {
        std::filesystem::remove_all(m_folder);
        FileScriptTest::TearDown();
    }

    std::string path(const char* name) const { return m_folder + "/" + name; }

    static Nerith::ScriptInstance* make(Nerith::ClassClosure* cls,
                                        std::initializer_list<Nerith::TaggedValue> args) {
        Nerith::TaggedValue argv[3] = {cls->toValue()};
        uint32_t argc = 0;
        for (Nerith::TaggedValue arg : args)
            argv[++argc] = arg;
        return Nerith::scriptObjectOf(cls->construct(argc, argv));
    }
    static Nerith::TaggedValue call(PlayerToplevel* toplevel, Nerith::ScriptInstance* object,
                                    const char* name, std::initializer_list<Nerith::TaggedValue> args) {
        const Nerith::TaggedValue method =
            toplevel->getPublicProperty(object->toValue(), toplevel->core()->internCString(name));
        Nerith::TaggedValue argv[4] = {object->toValue()};
        uint32_t argc = 0;
        for (Nerith::TaggedValue arg : args)
            argv[++argc] = arg;
        return toplevel->callValue(method, argc, argv);
    }
    static Nerith::TaggedValue scriptText(PlayerToplevel* toplevel, const std::string& value) {
        return Nerith::stringValue(toplevel->core()->internCString(value.c_str()));
    }
    Nerith::ScriptInstance* newFile(PlayerToplevel* toplevel, const char* name) const {
        return make(toplevel->playerClass(Abc::File::kClassId), {scriptText(toplevel, path(name))});
    }

private:
    std::string m_folder;
};

TEST_F(FileStreamClassTest, AFileIsReadWholeIntoAByteArray) {
    withFiles(kApplication, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        Nerith::ScriptInstance* file = newFile(toplevel, "five.txt");
        EXPECT_EQ(
            core.valueToNumber(toplevel->getPublicProperty(file->toValue(), core.internCString("size"))), 5);
        Nerith::ScriptInstance* stream = make(toplevel->playerClass(Abc::FileStream::kClassId), {});
        Nerith::ScriptInstance* bytes =
            make(toplevel->builtinClass(Nerith::CoreLibraryAbc::ByteArray::kClassId), {});
        call(toplevel, stream, "open", {file->toValue(), Nerith::kNullObjectValue});
        call(toplevel, stream, "readBytes", {bytes->toValue(), core.intToValue(2), core.intToValue(3)});
        call(toplevel, stream, "readBytes", {bytes->toValue(), core.intToValue(0), core.intToValue(0)});
        call(toplevel, stream, "close", {});
        call(toplevel, stream, "close", {});
        // "hel" at 2, then the rest ("lo") at 0 over the zeros before it.
        EXPECT_EQ(text(core.valueToString(bytes->toValue())), std::string("lo", 2) + "hel");
    });
}

TEST_F(FileStreamClassTest, MissingFilesClosedStreamsShortFilesAndWritingRaise) {
    withFiles(kApplication, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        Nerith::ClassClosure* streams = toplevel->playerClass(Abc::FileStream::kClassId);
        Nerith::ScriptInstance* bytes =
            make(toplevel->builtinClass(Nerith::CoreLibraryAbc::ByteArray::kClassId), {});
        const struct {
            const char* what;
            std::function<void()> action;
            const char* name;
            int32_t id;
        } cases[] = {
            {"size of a missing file",
             [&] {
                 toplevel->getPublicProperty(newFile(toplevel, "none")->toValue(),
                                             core.internCString("size"));
             },
             "Error", 3003},
            {"open a missing file",
             [&] {
                 call(toplevel, make(streams, {}), "open",
                      {newFile(toplevel, "none")->toValue(), Nerith::kNullObjectValue});
             },
             "Error", 3003},
            {"read before open",
             [&] {
                 call(toplevel, make(streams, {}), "readBytes",
                      {bytes->toValue(), core.intToValue(0), core.intToValue(1)});
             },
             "Error", 2029},
            {"read past the end",
             [&] {
                 Nerith::ScriptInstance* stream = make(streams, {});
                 call(toplevel, stream, "open",
                      {newFile(toplevel, "five.txt")->toValue(), scriptText(toplevel, "read")});
                 call(toplevel, stream, "readBytes",
                      {bytes->toValue(), core.intToValue(0), core.intToValue(6)});
             },
             "Error", 2030},
            {"open in a mode of another case",
             [&] {
                 call(toplevel, make(streams, {}), "open",
                      {newFile(toplevel, "five.txt")->toValue(), scriptText(toplevel, "Write")});
             },
             "ArgumentError", 2004},
            {"write to a stream opened for reading",
             [&] {
                 Nerith::ScriptInstance* stream = make(streams, {});
                 call(toplevel, stream, "open",
                      {newFile(toplevel, "five.txt")->toValue(), Nerith::kNullObjectValue});
                 call(toplevel, stream, "writeByte", {core.intToValue(1)});
             },
             "Error", 2029},
            {"a null array to a stream not open: the stream is checked first",
             [&] {
                 call(toplevel, make(streams, {}), "readBytes",
                      {Nerith::kNullObjectValue, core.intToValue(0), core.intToValue(0)});
             },
             "Error", 2029},
            {"a zero length from past the array's end counts as too many bytes",
             [&] {
                 Nerith::ScriptInstance* stream = make(streams, {});
                 call(toplevel, stream, "open",
                      {newFile(toplevel, "past.bin")->toValue(), scriptText(toplevel, "write")});
                 Nerith::ScriptInstance* empty =
                     make(toplevel->builtinClass(Nerith::CoreLibraryAbc::ByteArray::kClassId), {});
                 call(toplevel, stream, "writeBytes",
                      {empty->toValue(), core.intToValue(1), core.intToValue(0)});
             },
             "RangeError", 2006},
            {"open asynchronously in a mode of another case",
             [&] {
                 call(toplevel, make(streams, {}), "openAsync",
                      {newFile(toplevel, "five.txt")->toValue(), scriptText(toplevel, "Read")});
             },
             "ArgumentError", 2004},
        };
        // IOError and EOFError are named through Error's prototype: the ids
        // tell them apart.
        for (const auto& c : cases) {
            const Raised error = raised(core, c.action);
            EXPECT_EQ(error.name, c.name) << c.what;
            EXPECT_EQ(error.id, c.id) << c.what;
        }
    });
}

// Each mode's reads and writes: "write" starts the file anew, "update"
// writes where reading stopped, "append" always at the end (and keeps its
// position); a short read leaves the position where it was.
TEST_F(FileStreamClassTest, EachModeWritesWhereItShould) {
    withFiles(kApplication, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        std::ofstream(path("digits.txt")) << "0123456789abcdefghij";
        Nerith::ClassClosure* streams = toplevel->playerClass(Abc::FileStream::kClassId);
        Nerith::ScriptInstance* bytes =
            make(toplevel->builtinClass(Nerith::CoreLibraryAbc::ByteArray::kClassId), {});
        auto contents = [&](const char* name) {
            std::ifstream in(path(name));
            return std::string(std::istreambuf_iterator<char>(in), {});
        };
        auto position = [&](Nerith::ScriptInstance* stream) {
            return core.valueToNumber(
                toplevel->getPublicProperty(stream->toValue(), core.internCString("position")));
        };

        Nerith::ScriptInstance* update = make(streams, {});
        call(toplevel, update, "open",
             {newFile(toplevel, "digits.txt")->toValue(), scriptText(toplevel, "update")});
        call(toplevel, update, "readBytes", {bytes->toValue(), core.intToValue(0), core.intToValue(10)});
        call(toplevel, update, "writeUTFBytes", {scriptText(toplevel, "WXYZ!")});
        EXPECT_EQ(position(update), 15);
        // 4 bytes with 5 left read; with 1 left they do not, and nothing moves.
        EXPECT_EQ(core.valueToNumber(call(toplevel, update, "readUnsignedInt", {})), double(0x66676869));
        EXPECT_EQ(raised(core, [&] { call(toplevel, update, "readInt", {}); }).id, 2030);
        EXPECT_EQ(position(update), 19);
        call(toplevel, update, "close", {});
        EXPECT_EQ(contents("digits.txt"), "0123456789WXYZ!fghij");
        EXPECT_EQ(raised(core, [&] { call(toplevel, update, "readByte", {}); }).id, 2029);

        Nerith::ScriptInstance* append = make(streams, {});
        call(toplevel, append, "open",
             {newFile(toplevel, "digits.txt")->toValue(), scriptText(toplevel, "append")});
        EXPECT_EQ(position(append), 20);
        const Raised moved = raised(core, [&] {
            toplevel->setPublicProperty(append->toValue(), core.internCString("position"),
                                        core.intToValue(0));
        });
        EXPECT_EQ(moved.id, 2037);
        call(toplevel, append, "writeUTFBytes", {scriptText(toplevel, "++")});
        call(toplevel, append, "close", {});
        EXPECT_EQ(contents("digits.txt"), "0123456789WXYZ!fghij++");

        Nerith::ScriptInstance* write = make(streams, {});
        call(toplevel, write, "open",
             {newFile(toplevel, "new/deep.bin")->toValue(), scriptText(toplevel, "write")});
        const Raised endian = raised(core, [&] {
            toplevel->setPublicProperty(write->toValue(), core.internCString("endian"),
                                        scriptText(toplevel, "LittleEndian"));
        });
        EXPECT_EQ(endian.id, 2008);
        EXPECT_NE(endian.message.find("type"), std::string::npos) << endian.message;
        toplevel->setPublicProperty(write->toValue(), core.internCString("endian"),
                                    scriptText(toplevel, "littleEndian"));
        call(toplevel, write, "writeInt", {core.intToValue(0x41424344)});
        call(toplevel, write, "close", {});
        EXPECT_EQ(contents("new/deep.bin"), "DCBA");
        call(toplevel, write, "open",
             {newFile(toplevel, "new/deep.bin")->toValue(), scriptText(toplevel, "write")});
        call(toplevel, write, "close", {});
        EXPECT_EQ(contents("new/deep.bin"), "");
    });
}

// Making a FileStream asks for the "file" privilege first: application code
// holds it; remote code is refused before any stream exists.
TEST_F(FileStreamClassTest, MakingAStreamAsksForTheFilePrivilege) {
    withFiles(kApplication, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        const Raised made = raised(core, [&] { make(toplevel->playerClass(Abc::FileStream::kClassId), {}); });
        EXPECT_EQ(made.name, "") << made.message;
        EXPECT_EQ(asked, std::vector<std::string>{"file"});
    });
    asked.clear();
    withFiles(kRemote, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        const Raised refused =
            raised(core, [&] { make(toplevel->playerClass(Abc::FileStream::kClassId), {}); });
        EXPECT_EQ(refused.name, "SecurityError");
        EXPECT_EQ(refused.message, "file");
        EXPECT_EQ(asked, std::vector<std::string>{"file"});
    });
}

}  // namespace
}  // namespace file_script_testing
