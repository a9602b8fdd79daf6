// libFuzzer target: font tags from outside (DefineFont, DefineFont2,
// DefineFont3, DefineFont4, with a second tag after the first: font
// information for a DefineFont, or another font) read into a content that
// becomes the toplevel's root content, then seen through zarvo.text.Font:
// every font the content holds made into a Font (`initFromCharacter`) and
// asked `hasGlyphs` for texts of the input and of a table, and
// `enumerateFonts` asked for the content's fonts. What is listed must have a
// name and an embedded type, the DefineFont4 fonts after the others, and
// say yes for the empty text. Anything else (a crash, a sanitizer report, an
// abort) is a finding.
//
// Layout: a setup byte (bits 0..1 the first tag: DefineFont, DefineFont2,
// DefineFont3, DefineFont4; bits 2..4 the SWF version 5..12; bit 7 a second
// tag, bits 5..6 its kind: DefineFontInfo, DefineFontInfo2, DefineFont2,
// DefineFont4), the first body's length (u16; without a second tag the
// first body is the rest), the first body (its id first) and the second
// body (the rest).
//
// One headless player with its script core serves every input
// (HeapLeakRoots.h).
//
// Some 130 inputs a second: every input's fonts keep their glyph tables outside
// the collected heap until a collection of both class libraries finalizes them,
// some ten milliseconds in each second run (HeapLeakRoots.h), four fifths
// of the run.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "PlayerLibraryConstants.h"
#include "SharedScriptPlayer.h"
#include "content/FontCharacter.h"
#include "content/ScriptPlayer.h"
#include "content/parsing/SwfStreamParser.h"
#include "memory/SystemMalloc.h"
#include "platform/ios/player/CTPlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerToplevel.h"
#include "text/field/script/FontObject.h"
#include "vm/exec/TryFrame.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/objects/ClassClosure.h"
#include "vm/strings/StringText.h"
#include "vm/strings/VmString.h"

namespace {

const char16_t kFontLoneSurrogate[] = {char16_t(0xD800), 0};

namespace Abc = PlayerScript::PlayerLibraryAbc;
using PlayerScript::FontClass;
using PlayerScript::FontObject;

constexpr size_t kFontScriptHeaderBytes = 3;
const uint16_t kFontScriptFirstTags[] = {FontCharacter::kDefineFont, FontCharacter::kDefineFont2, FontCharacter::kDefineFont3,
                               FontCharacter::kDefineFont4};
const uint16_t kFontScriptSecondTags[] = {FontCharacter::kDefineFontInfo, FontCharacter::kDefineFontInfo2,
                                FontCharacter::kDefineFont2, FontCharacter::kDefineFont4};
const char16_t* const kFontScriptTexts[] = {u"", u"A", u"AB", u"abc xyz", u"\u4E00", u"\U0001F600", kFontLoneSurrogate, u"\u00E9\u0301"};

scriptfuzz::SharedScriptPlayer* g_fontScriptShared = nullptr;

// A tag with a long header around the body, read into the content.
void readFontScriptTag(ScriptPlayer* movie, uint16_t code, const uint8_t* body, size_t size) {
    auto* tag = static_cast<uint8_t*>(TXgc::systemMalloc(size + 6));
    const uint16_t header = uint16_t(code << 6 | 0x3F);
    tag[0] = uint8_t(header);
    tag[1] = uint8_t(header >> 8);
    for (int i = 0; i < 4; i++)
        tag[2 + i] = uint8_t(size >> (8 * i));
    if (size > 0)
        std::memcpy(tag + 6, body, size);
    SwfStreamParser parser;
    parser.attach(tag, 0, int32_t(size + 6));
    parser.buffer()->owned = 1;
    if (parser.readTagHeader(int32_t(size + 6)) < 0)
        return;
    switch (code) {
        case FontCharacter::kDefineFont:
            movie->defineFont(parser);
            return;
        case FontCharacter::kDefineFontInfo:
        case FontCharacter::kDefineFontInfo2:
            movie->defineFontInfo(parser);
            return;
        case FontCharacter::kDefineFont4:
            movie->defineFont4(parser);
            return;
        default:
            movie->defineFont2(parser);
            return;
    }
}

std::string fontScriptUtf8(Nerith::String* text) {
    return text != nullptr ? std::string(Nerith::UTF8Text(text).c_str()) : std::string();
}

void askFontForGlyphs(PlayerScript::PlayerAvmCore* core, FontObject* font, const uint8_t* body, size_t size) {
    for (const char16_t* text : kFontScriptTexts)
        font->hasGlyphs(core->newStringUTF16(text, int32_t(std::char_traits<char16_t>::length(text))));
    char16_t units[4];
    const size_t count = std::min<size_t>(size / 2, 4);
    for (size_t i = 0; i < count; i++)
        units[i] = char16_t(body[2 * i] | body[2 * i + 1] << 8);
    font->hasGlyphs(core->newStringUTF16(units, int32_t(count)));
    font->get_fontName();
    font->get_fontStyle();
    font->get_fontType();
}

void checkListedFonts(PlayerScript::PlayerAvmCore* core, Nerith::ScriptInstance* listed, ScriptPlayer* movie) {
    auto* fonts = static_cast<Nerith::ArrayObject*>(listed);
    uint32_t held = 0;
    for (FontCharacter* font = movie->fonts().first(); font != nullptr; font = font->nextFont())
        held++;
    if (fonts == nullptr || fonts->getLength() > held)
        std::abort();
    bool cffSeen = false;
    Nerith::String* empty = core->newStringUTF16(u"", 0);
    for (uint32_t i = 0; i < fonts->getLength(); i++) {
        auto* font = static_cast<FontObject*>(Nerith::scriptObjectOf(fonts->getIndexedProperty(i)));
        if (font == nullptr || font->get_fontName() == nullptr || !font->hasGlyphs(empty))
            std::abort();
        const std::string type = fontScriptUtf8(font->get_fontType());
        if (type != "embedded" && type != "embeddedCFF")
            std::abort();
        if (type == "embedded" && cffSeen)
            std::abort();
        cffSeen = cffSeen || type == "embeddedCFF";
    }
}

void runFontScriptInput(scriptfuzz::SharedScriptPlayer& shared, const uint8_t* data, size_t size) {
    const uint8_t setup = data[0];
    const size_t firstSize =
        setup & 0x80 ? std::min<size_t>(size_t(data[1] | data[2] << 8), size - kFontScriptHeaderBytes) : size - kFontScriptHeaderBytes;
    const uint8_t* first = data + kFontScriptHeaderBytes;
    const uint8_t* second = first + firstSize;
    const size_t secondSize = size - kFontScriptHeaderBytes - firstSize;
    PlayerScript::PlayerAvmCore* core = shared.core;
    PlayerScript::PlayerToplevel* toplevel = shared.toplevel;
    ScriptPlayer* movie = ScriptPlayer::create(shared.player);
    movie->setSwfVersion(5 + ((setup >> 2) & 7));
    readFontScriptTag(movie, kFontScriptFirstTags[setup & 3], first, firstSize);
    if (setup & 0x80)
        readFontScriptTag(movie, kFontScriptSecondTags[(setup >> 5) & 3], second, secondSize);
    // The fonts Font finds are the running content's, else the root's.
    toplevel->setRootContent(movie);
    auto* fontClass = static_cast<FontClass*>(toplevel->playerClass(Abc::Font::kClassId));
    Nerith::tryCatch(
        core, Nerith::TryFrame::kCatchAll,
        [&] {
            for (FontCharacter* font = movie->fonts().first(); font != nullptr; font = font->nextFont()) {
                Nerith::TaggedValue argv[] = {fontClass->toValue()};
                auto* object = static_cast<FontObject*>(Nerith::scriptObjectOf(fontClass->construct(0, argv)));
                object->initFromCharacter(font);
                askFontForGlyphs(core, object, first, firstSize);
            }
            Nerith::ScriptInstance* listed = fontClass->enumerateFonts(false);
            checkListedFonts(core, listed, movie);
            auto* fonts = static_cast<Nerith::ArrayObject*>(listed);
            for (uint32_t i = 0; i < fonts->getLength(); i++)
                askFontForGlyphs(core, static_cast<FontObject*>(Nerith::scriptObjectOf(fonts->getIndexedProperty(i))),
                             second, secondSize);
        },
        [&](Nerith::Exception*) {});
    toplevel->setRootContent(nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_fontScriptShared = &scriptfuzz::openSharedScriptPlayer();
    // Each input's fonts own their glyph tables and names outside the
    // collected heap, until their finalizers run.
    g_fontScriptShared->collectRepeatedRuns = true;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < kFontScriptHeaderBytes || size > (1u << 17) || g_fontScriptShared->toplevel == nullptr)
        return 0;
    scriptfuzz::runOnSharedScriptPlayer(*g_fontScriptShared, [&](scriptfuzz::SharedScriptPlayer& shared) {
        runFontScriptInput(shared, data, size);
    });
    return 0;
}
