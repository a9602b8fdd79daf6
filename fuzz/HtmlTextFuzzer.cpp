// libFuzzer target: a DefineEditText record from outside, the field it
// makes on a stage node, and its HTML text: read into the field, laid out,
// queried, written back, and read again. The first byte sets the movie up
// (bits 0..2 the SWF version 5..12, bit 5 condense white, bit 6 a narrow
// view, bit 7 the platform's fonts); the rest is the record after the
// character id and bounds (flags, font, colour, limits, layout, variable
// name, initial text), whose font id 1 names the box font; the record asks
// for embedded fonts unless bit 7 says device fonts. The rounds after the
// first keep the record's multiline and word-wrap flags. From SWF 8, without
// condensing, the text between the tags is stable after one round of
// reading and writing (the first round may add a break after the last
// paragraph of a multiline field), and the whole HTML after two: reading
// and writing it again gives it back. A paragraph's closing break takes
// the format inside the last FONT element closed, not the one it is
// written in, so its format may move twice: the first reading gives it the
// last font closed in the paragraph's source, the second the paragraph's
// outer font, which the writer closes last (the HTML written from the first
// reading can hold the break's own run as empty FONT, B, I, U or A
// elements).
// Inline images are laid out (placement, the flow of the lines around them)
// and then each takes a late size from the input, as loaded content reports
// it, and the text before the last one is cut; a text with images is not
// stable (each image's placeholder space is written back as text).
//
// Each input's own player and collector (PlayerFuzzEnvironment.h) and
// libFuzzer's bookkeeping of the edges they pass cost about a millisecond of
// it; laying out, writing and reading the text again costs some three more.
#include <cstdlib>
#include <cstring>
#include <string>

#include "PlayerFuzzEnvironment.h"
#include "TextFuzzFont.h"
#include "content/SCharacter.h"
#include "content/ScriptPlayer.h"
#include "display/DisplayList.h"
#include "display/SObject.h"
#include "memory/SystemMalloc.h"
#include "net/SecurityContext.h"
#include "net/SecurityContextTable.h"
#include "player/CorePlayer.h"
#include "text/field/ImageTag.h"
#include "text/field/RichEdit.h"

namespace {

RichEdit* makeFuzzField(CorePlayer& player, uint8_t setup, uint32_t recordFlags) {
    SObject* node = SObject::create(player.gc());
    node->setThread(player.rootPlayer());
    ECharFormat format;
    format.set(playerfuzz::kFuzzFontFace, -240, 0, 0xFF000000, player.rootPlayer()->getSwfVersion());
    RichEdit* field = RichEdit::create(&player, node, format);
    uint32_t flags = RichEdit::kHtml | (setup & 0x80 ? 0 : RichEdit::kUseOutlines);
    flags |= recordFlags & (RichEdit::kMultiline | RichEdit::kWordWrap);
    field->setFlags(flags);
    field->setCondenseWhite(setup & 0x20);
    field->setBounds(SRECT{0, setup & 0x40 ? 400 : 4000, 0, 2000});
    return field;
}

void exerciseLayout(RichEdit* field) {
    field->maxScrollV();
    field->maxScrollH();
    field->textWidth();
    field->textHeight();
    field->setSelection(field->textLength(), field->textLength(), false, false, true, false);
    SRECT box;
    for (int32_t index = 0; index <= field->textLength() && index < 64; index += 7)
        field->getCharBoundaries(index, &box, index == field->textLength());
    field->getCharIndexAtPoint(10, 10);
    field->getLineIndexAtPoint(50, 30);
    field->getCharIndexNearestPoint(5, 100);
    const ZarvoString text = field->getTextRange(0, field->textLength(), nullptr);
    char16_t* units = field->getTextRange16(0, field->textLength(), 0);
    TXgc::systemFree(units);
}

// Each image's content arrives with a size from the setup byte (0 included),
// then the text up to the last image goes.
void exerciseImages(CorePlayer& player, RichEdit* field, uint8_t setup) {
    int32_t last = -1;
    int32_t count = 0;
    for (ImageTag* image = field->firstImageTag(); image != nullptr && count < 8; image = image->next, count++) {
        SObject* content = SObject::create(player.gc());
        content->setName(std::string(image->id).c_str());
        field->onImageLoaded(content, double((setup * (count + 1)) % 97), double((setup >> 2) % 61));
        exerciseLayout(field);
        last = image->position;
    }
    if (last > 0) {
        field->deleteRange(0, last);
        exerciseLayout(field);
    }
}

ZarvoString readAndWrite(CorePlayer& player, uint8_t setup, uint32_t recordFlags, const char* html) {
    RichEdit* field = makeFuzzField(player, setup, recordFlags);
    field->setText(html, true);
    exerciseLayout(field);
    const ZarvoString written = field->getHtmlText();
    exerciseImages(player, field, setup);
    return written;
}

// The written HTML without its tags (the writer escapes every < and > of
// text and attribute values, an image's tag aside).
std::string textBetweenTags(const char* html) {
    std::string text;
    bool inTag = false;
    for (const char* p = html; *p != 0; p++) {
        if (*p == '<' || *p == '>')
            inTag = *p == '<';
        else if (!inTag)
            text += *p;
    }
    return text;
}

// The field the record makes on a node of the main stage.
RichEdit* fieldOfRecord(CorePlayer& player, uint8_t setup, const uint8_t* record, int32_t size) {
    constexpr uint16_t kFieldId = 2;
    if (size < 2)
        return nullptr;
    ScriptPlayer* movie = player.rootPlayer();
    // The movie owns a copy whose flags ask for the fonts of the setup.
    auto* bytes = static_cast<uint8_t*>(TXgc::systemMalloc(size_t(size)));
    std::memcpy(bytes, record, size_t(size));
    if (setup & 0x80)
        bytes[1] &= uint8_t(~(RichEdit::kUseOutlines >> 8));
    else
        bytes[1] |= uint8_t(RichEdit::kUseOutlines >> 8);
    movie->parser().attach(bytes, 0, size);
    movie->parser().buffer()->owned = 1;
    SCharacter* character = movie->createCharacter(kFieldId);
    character->setKind(SCharacter::kEditText);
    character->setData(0, size, 0);
    character->bounds = SRECT{0, setup & 0x40 ? 400 : 4000, 0, 2000};
    DisplayList& list = *player.displayList();
    SObject* node = list.placeObject(list.root(), character, 1, nullptr);
    if (node == nullptr)
        return nullptr;
    node->setThread(movie);
    return RichEdit::forNode(node);
}

void fuzzHtml(CorePlayer& player, const uint8_t* data, int32_t size) {
    playerfuzz::defineTextFuzzFont(player.rootPlayer());
    // Remote content: its fields read img elements (privileged content's
    // ignore them).
    if (ScriptPlayer* movie = player.rootPlayer(); movie->securityContext() == nullptr) {
        SandboxDomain* remote =
            player.securityContexts().newSandboxDomain(player.gc(), SecurityContext::kRemote, nullptr);
        movie->setSecurityContext(SecurityContext::create(player.gc(), remote));
    }
    const uint8_t setup = data[0];
    const int version = 5 + (setup & 7);
    player.rootPlayer()->setSwfVersion(version);
    RichEdit* field = fieldOfRecord(player, setup, data + 1, size - 1);
    if (field == nullptr)
        return;
    field->setCondenseWhite(setup & 0x20);
    exerciseLayout(field);
    const uint32_t flags = field->flags();
    const ZarvoString first = field->getHtmlText();
    exerciseImages(player, field, setup);
    const ZarvoString second = readAndWrite(player, setup, flags, first.c_str());
    const ZarvoString third = readAndWrite(player, setup, flags, second.c_str());
    const bool images = std::strstr(second.text(), "<IMG ") != nullptr;
    if (version < 8 || (setup & 0x20) || images || second.equals(third))
        return;
    if (textBetweenTags(second.text()) != textBetweenTags(third.text()))
        std::abort();
    const ZarvoString fourth = readAndWrite(player, setup, flags, third.c_str());
    if (!third.equals(fourth))
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    playerfuzz::initPlayerEnvironment();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 4096)
        return 0;
    playerfuzz::runOnPlayer(data, size, fuzzHtml);
    return 0;
}
