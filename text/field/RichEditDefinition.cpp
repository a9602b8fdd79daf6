// Fields placed from a DefineEditText record: their flags, first format,
// paragraph layout, bounds and initial text. Variables bound to legacy
// timelines are not read here: script (AVM2) content has none.
#include <algorithm>
#include <cstring>

#include "content/FontCharacter.h"
#include "content/SCharacter.h"
#include "content/ScriptPlayer.h"
#include "display/SObject.h"
#include "player/CorePlayer.h"
#include "text/field/EditTextRecord.h"
#include "text/field/RichEdit.h"
#include "text/field/glyph/NodeTextSettings.h"

namespace {

constexpr const char* kDefaultFace = "Times New Roman";
constexpr int32_t kDefaultHeight = -240;

}  // namespace

RichEdit* RichEdit::forNode(SObject* node) {
    if (node == nullptr)
        return nullptr;
    if (RichEdit* field = node->editText())
        return field;
    SCharacter* character = node->character();
    ScriptPlayer* movie = character ? character->movie() : nullptr;
    if (character == nullptr || character->kind() != SCharacter::kEditText || movie == nullptr ||
        movie->player() == nullptr)
        return nullptr;
    const SwfStreamParser& source = movie->parser();
    const int64_t end = std::min<int64_t>(int64_t(character->dataPosition()) + character->dataLength(),
                                          source.bufferLength());
    EditTextRecord record;
    if (source.data() != nullptr && end > character->dataPosition()) {
        readEditTextRecord(source.data(), character->dataPosition(), int32_t(end),
                           (movie->fileAttributes() & ScriptPlayer::kAttributeScript3) != 0, record);
    }
    RichEdit* field = create(movie->player(), node, formatOfRecord(record, *movie));
    node->setEditText(field);
    const SCharacter::DataRange settings = character->textSettings;
    const bool hasSettings = settings.length > 0 && source.data() != nullptr &&
                             int64_t(settings.position) + settings.length <= source.bufferLength();
    // The field reaches its node through its own link.
    field->m_textSettings = parseCsmTextSettings(hasSettings ? source.data() + settings.position : nullptr,
                                                 settings.length, nullptr, character->id());
    field->applyRecord(record, character->bounds);
    // A legacy field shows its variable from its first use on.
    if (record.variableName != nullptr && record.variableName[0] != 0 &&
        (movie->fileAttributes() & ScriptPlayer::kAttributeScript3) == 0)
        movie->player()->bindTextField(field, record.variableName, record.initialText);
    return field;
}

ECharFormat RichEdit::formatOfRecord(const EditTextRecord& record, ScriptPlayer& movie) {
    const int version = movie.getSwfVersion();
    const bool html = (record.flags & EditTextRecord::kHtml) != 0;
    ECharFormat format;
    const char* face = kDefaultFace;
    int32_t height = kDefaultHeight;
    uint32_t style = 0;
    if (record.flags & EditTextRecord::kHasFont) {
        height = -int32_t(record.fontHeight);
        if (FontCharacter* font = movie.fonts().findById(record.fontId)) {
            face = font->name();
            if (!html)
                style = font->fontFlags() & (FontCharacter::kBold | FontCharacter::kItalic);
        }
    } else if (record.fontClass != nullptr) {
        // Font classes resolve through script definitions; the class name
        // finds a font of that name.
        face = record.fontClass;
        height = -int32_t(record.fontHeight);
    }
    format.set(face, height, style, record.color, version);
    return format;
}

void RichEdit::applyRecord(const EditTextRecord& record, const SRECT& bounds) {
    uint32_t flags = record.flags;
    // A bordered field is filled as well.
    if (flags & kBorder)
        flags |= kBackground;
    setFlags(flags);
    if (record.flags & EditTextRecord::kHasMaxLength)
        setMaxChars(record.maxLength);
    if (record.flags & EditTextRecord::kHasLayout) {
        if (!(record.flags & EditTextRecord::kHtml))
            m_paraFormat.alignment = std::min<int32_t>(record.align, EParaFormat::kJustify);
        m_paraFormat.leftMargin = record.leftMargin;
        m_paraFormat.rightMargin = record.rightMargin;
        m_paraFormat.indent = record.indent;
        m_paraFormat.leading = record.leading;
    }
    m_defaultParaFormat = m_paraFormat;
    if (record.flags & EditTextRecord::kAutoSize)
        m_autoSize = kAutoSizeLeft;
    setBounds(bounds);
    if (record.initialText != nullptr)
        setText(record.initialText, (record.flags & EditTextRecord::kHtml) != 0);
}
