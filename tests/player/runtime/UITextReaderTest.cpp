#include "player/runtime/UITextReader.h"

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/ios/player/CTPlayer.h"
#include "platform/ioskit/Bundle.h"
#include "player/PlayerEntryGuard.h"
#include "player/script/PlayerAvmCore.h"
#include "tests/player/runtime/RuntimeTestSupport.h"

namespace {

const char kUiTextDocument[] =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<asf>\n"
    "  <str name=\"cut\"><val>Cut</val></str>\n"
    "  <str name=\"copy\"><val>Copy</val><val>Kopieren</val></str>\n"
    "  <str name=\"paste\"><val><!-- first text -->Paste<b>bold</b>after</val></str>\n"
    "  <str name=\"cut\"><val>Cut again</val></str>\n"
    "  <str><val>nameless</val></str>\n"
    "  <str name=\"empty\"><val/></str>\n"
    "  <str name=\"gr\xC3\xBC\xC3\x9F\x65\"><val>Gr\xC3\xBC\xC3\x9F\x65 &amp; more</val></str>\n"
    "</asf>\n";

// UTF-16 of UTF-8 text, little- or big-endian, after its mark.
std::string utf16WithMark(const std::string& utf8, bool bigEndian) {
    std::string out = bigEndian ? std::string("\xFE\xFF") : std::string("\xFF\xFE");
    for (size_t i = 0; i < utf8.size();) {
        uint32_t c = uint8_t(utf8[i]);
        int extra = c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        c &= extra == 2 ? 0x0F : extra == 1 ? 0x1F : 0x7F;
        for (int k = 1; k <= extra; k++)
            c = (c << 6) | (uint8_t(utf8[i + k]) & 0x3F);
        i += size_t(extra) + 1;
        const char high = char(c >> 8), low = char(c & 0xFF);
        out += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return out;
}

class UITextReaderTest : public runtime_testing::RuntimeTest {
protected:
    // A fresh application folder made the main bundle, with the runtime's
    // framework bundle inside it.
    void SetUp() override {
        RuntimeTest::SetUp();
        char pattern[] = "/tmp/uitextsXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_folder = pattern;
        const std::filesystem::path framework = m_folder + "/Frameworks/QOR.framework";
        std::filesystem::create_directories(framework / "Versions/1.0/Resources");
        std::ofstream(framework / "Info.plist")
            << "<plist><dict><key>CFBundleIdentifier</key><string>com.korva.QOR</string></dict></plist>";
        m_previousMainBundle = ioskit::Bundle::main().path();
        ioskit::Bundle::setMainBundlePath(m_folder);
    }
    void TearDown() override {
        RuntimeTest::TearDown();
        ioskit::Bundle::setMainBundlePath(m_previousMainBundle);
        std::filesystem::remove_all(m_folder);
    }

    std::string filePath() const {
        return m_folder + "/Frameworks/QOR.framework/Versions/1.0/Resources/ContentUIText.xml";
    }
    void writeFile(const std::string& bytes) const {
        std::ofstream file(filePath(), std::ios::binary | std::ios::trunc);
        file << bytes;
    }

    // body(reader, lookup) inside the player's entry; lookup(key) answers
    // the text of a key.
    template <class Body>
    void withReader(Body&& body) {
        CTPlayer* player = startRuntime()->player();
        PlayerScript::PlayerAvmCore* core = static_cast<PlayerScript::PlayerAvmCore*>(player->avmCore());
        PlayerEntryGuard guard(player);
        ASSERT_TRUE(guard.run([&] {
            UITextReader* reader = UITextReader::instance(player);
            body(*reader,
                 [&](const char* key) { return std::string(reader->lookup(core->newStringUTF8(key))); });
        }));
    }

private:
    std::string m_folder;
    std::string m_previousMainBundle;
};

TEST_F(UITextReaderTest, EveryEncodingGivesTheSameTexts) {
    const std::string files[] = {
        kUiTextDocument,
        std::string("\xEF\xBB\xBF") + kUiTextDocument,
        utf16WithMark(kUiTextDocument, false),
        utf16WithMark(kUiTextDocument, true),
    };
    for (const std::string& bytes : files) {
        writeFile(bytes);
        withReader([&](UITextReader& reader, auto lookup) {
            EXPECT_EQ(lookup("cut"), "Cut again");
            EXPECT_TRUE(reader.isLoaded());
            EXPECT_EQ(lookup("copy"), "Kopieren");
            EXPECT_EQ(lookup("paste"), "Paste");
            EXPECT_EQ(lookup("empty"), "");
            EXPECT_EQ(lookup("gr\xC3\xBC\xC3\x9F\x65"), "Gr\xC3\xBC\xC3\x9F\x65 & more");
            EXPECT_EQ(lookup("absent"), "");
        });
        QORRuntime::runExitCallback();
    }
}

TEST_F(UITextReaderTest, AMissingOrBrokenFileReadsEmptyAndIsTriedAgain) {
    withReader([&](UITextReader& reader, auto lookup) {
        EXPECT_EQ(lookup("cut"), "");
        EXPECT_FALSE(reader.isLoaded());
        writeFile("<asf><str name=\"cut\"><val>Cut</val></asf>");
        EXPECT_EQ(lookup("cut"), "");
        EXPECT_FALSE(reader.isLoaded());
        writeFile(kUiTextDocument);
        EXPECT_EQ(lookup("cut"), "Cut again");
        EXPECT_TRUE(reader.isLoaded());
    });
}

}  // namespace
