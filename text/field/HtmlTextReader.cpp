#include "text/field/HtmlTextReader.h"

#include <cmath>
#include <cstring>

#include "content/ScriptPlayer.h"
#include "display/geometry/FixedPoint.h"
#include "legacy/TextFormatData.h"
#include "legacy/xml/XMLTokenizer.h"
#include "net/SecurityContext.h"
#include "player/CorePlayer.h"
#include "player/util/PlayerCString.h"
#include "text/field/ELine.h"
#include "text/field/ImageTag.h"
#include "text/field/RichEdit.h"
#include "text/field/EChar.h"

namespace {

constexpr int32_t kMinHeight = 20;
constexpr int32_t kMaxHeight = 2540;

bool isHtmlBlank(char c) {
    return c == 9 || c == 10 || c == 13 || c == ' ';
}

// A leading decimal integer with an optional sign (after blanks), held at
// the bounds of 32 bits; false without a digit.
bool readSaturatedInt(const char* text, int64_t* result) {
    while (isHtmlBlank(*text))
        text++;
    const bool negative = *text == '-';
    if (*text == '-' || *text == '+')
        text++;
    if (*text < '0' || *text > '9')
        return false;
    int64_t value = 0;
    for (; *text >= '0' && *text <= '9'; text++)
        value = std::min<int64_t>(value * 10 + (*text - '0'), int64_t(INT32_MAX) + 1);
    *result = negative ? -value : std::min<int64_t>(value, INT32_MAX);
    return true;
}

// The leading hexadecimal digits, held at 0xFFFFFF.
uint32_t readHexColor(const char* text) {
    uint32_t value = 0;
    for (;; text++) {
        const char c = *text;
        uint32_t digit;
        if (c >= '0' && c <= '9')
            digit = uint32_t(c - '0');
        else if (c >= 'a' && c <= 'f')
            digit = uint32_t(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            digit = uint32_t(c - 'A' + 10);
        else
            return value;
        value = std::min<uint32_t>(value * 16 + digit, 0xFFFFFF);
    }
}

int32_t alignmentOf(const char* value) {
    if (playerStrEqualNoCase(value, "right"))
        return EParaFormat::kRight;
    if (playerStrEqualNoCase(value, "center"))
        return EParaFormat::kCenter;
    if (playerStrEqualNoCase(value, "justify"))
        return EParaFormat::kJustify;
    return EParaFormat::kLeft;
}

}  // namespace

HtmlTextReader::HtmlTextReader(RichEdit& field) : m_field(field), m_swfVersion(field.swfVersion()) {}

void HtmlTextReader::push(const char* name) {
    m_stack.push_back({name != nullptr ? name : "", m_field.m_charFormat, m_field.m_paraFormat,
                       TextFormatData::kBlock});
}

void HtmlTextReader::pop() {
    if (m_stack.empty())
        return;
    m_field.m_charFormat = m_stack.back().charFormat;
    m_field.m_paraFormat = m_stack.back().paraFormat;
    m_stack.pop_back();
}

bool HtmlTextReader::topIs(const char* name) const {
    return !m_stack.empty() && !m_stack.back().name.empty() && m_stack.back().name == name;
}

bool HtmlTextReader::hidden() const {
    return !m_stack.empty() && m_stack.back().display == TextFormatData::kNone;
}

void HtmlTextReader::popIf(const char* name) {
    if (topIs(name))
        pop();
}

void HtmlTextReader::read(const char* text) {
    XMLTokenizer tokenizer;
    tokenizer.setInput(const_cast<char*>(text), m_swfVersion, false, true,
                       m_swfVersion == 6 || m_swfVersion == 7);
    tokenizer.setCondenseWhite(m_field.m_condenseWhite);
    if (m_swfVersion >= 8)
        m_field.m_bulkUpdate = true;
    else
        m_field.initFormatsFromDefinition();
    push(nullptr);
    m_paragraphEnd = m_field.m_charFormat;

    XMLToken token;
    while (tokenizer.nextToken(token, XMLTokenizer::kPlayerEntities) == XMLTokenizer::kNoError) {
        if (token.kind() == XMLToken::kText)
            insertText(token.text());
        else if (token.kind() == XMLToken::kElement)
            handleTag(token);
    }
    if (m_swfVersion >= 8) {
        m_field.m_bulkUpdate = false;
        m_field.rewrapFrom(0, 0);
    }
    if (m_field.firstImageTag() != nullptr)
        m_field.placeImages();
}

void HtmlTextReader::insertText(const char* text) {
    m_imageAtStart = false;
    if (hidden())
        return;
    if (m_swfVersion >= 8 && m_field.m_condenseWhite) {
        // Blanks that would follow blanks (or start the text) are dropped.
        const int32_t lines = m_field.lineCount();
        const ELine* last = lines > 0 ? &m_field.line(lines - 1) : nullptr;
        const bool afterBlank =
            last == nullptr || last->isEmpty() ||
            (last->at(last->length() - 1).code < 128 && isHtmlBlank(char(last->at(last->length() - 1).code)));
        while (afterBlank && isHtmlBlank(*text))
            text++;
    }
    m_field.insertText8(text, int32_t(std::strlen(text)));
}

void HtmlTextReader::insertUnit(uint16_t unit) {
    m_field.insertChars(&unit, 1, false, false);
}

void HtmlTextReader::insertParagraphBreak() {
    if (!hidden() && (m_swfVersion < 7 || m_field.isMultiline()))
        insertUnit(kLineFeed);
}

void HtmlTextReader::endParagraph() {
    if (m_styledParagraph)
        m_paragraphEnd = m_field.m_charFormat;
    // The break is made in an entry of its own, which is never hidden.
    if (m_paragraphOpen) {
        m_field.m_charFormat = m_paragraphEnd;
        push(nullptr);
        insertParagraphBreak();
        pop();
    }
}

void HtmlTextReader::closeParagraph() {
    endParagraph();
    popIf("p");
    m_paragraphOpen = false;
    m_styledParagraph = false;
}

void HtmlTextReader::handleTag(const XMLToken& token) {
    const char* name = token.text();
    ECharFormat& format = m_field.m_charFormat;
    if (playerStrEqualNoCase(name, "p")) {
        push("p");
        if (const char* align = token.getAttribute("align"))
            m_field.m_paraFormat.alignment = alignmentOf(align);
        m_styledParagraph = m_field.applyNamedStyle("p", true) || m_field.applyNamedStyle("body", true);
        if (const char* styleClass = token.getAttribute("class"))
            m_styledParagraph = m_field.applyNamedStyle(styleClass, false) || m_styledParagraph;
        m_paragraphOpen = true;
    } else if (playerStrEqualNoCase(name, "/p")) {
        closeParagraph();
    } else if (playerStrEqualNoCase(name, "br")) {
        insertParagraphBreak();
    } else if (playerStrEqualNoCase(name, "sbr")) {
        if (!hidden())
            insertUnit(kCarriageReturn);
    } else if (playerStrEqualNoCase(name, "a")) {
        push("a");
        if (const char* href = token.getAttribute("href"))
            format.setUrl(href, m_swfVersion >= 8);
        if (const char* target = token.getAttribute("target"))
            format.setTarget(target);
        m_field.applyNamedStyle("a", true);
        if (const char* styleClass = token.getAttribute("class"))
            m_field.applyNamedStyle(styleClass, false);
        else
            m_field.applyNamedStyle("a:link", true);
    } else if (playerStrEqualNoCase(name, "font")) {
        push("font");
        readFont(token);
    } else if (playerStrEqualNoCase(name, "b") || playerStrEqualNoCase(name, "i") ||
               playerStrEqualNoCase(name, "u")) {
        const char style = char(name[0] | 0x20);
        push(style == 'b' ? "b" : style == 'i' ? "i" : "u");
        format.flags |= style == 'b'   ? ECharFormat::kBold
                        : style == 'i' ? ECharFormat::kItalic
                                       : ECharFormat::kUnderline;
    } else if (playerStrEqualNoCase(name, "/b")) {
        popIf("b");
    } else if (playerStrEqualNoCase(name, "/i")) {
        popIf("i");
    } else if (playerStrEqualNoCase(name, "/u")) {
        popIf("u");
    } else if (playerStrEqualNoCase(name, "/a")) {
        popIf("a");
    } else if (playerStrEqualNoCase(name, "/textformat")) {
        popIf("textformat");
    } else if (playerStrEqualNoCase(name, "/font") || playerStrEqualNoCase(name, "/span")) {
        m_paragraphEnd = format;
        popIf(name[1] == 'f' || name[1] == 'F' ? "font" : "span");
    } else if (playerStrEqualNoCase(name, "li")) {
        EChar last;
        if (m_field.charAt(m_field.textLength() - 1, &last) && !isLineBreak(last.code))
            insertParagraphBreak();
        push("li");
        m_field.m_paraFormat.bullet = true;
        m_field.applyNamedStyle("li", true);
        applyClassStyle(token);
    } else if (playerStrEqualNoCase(name, "/li")) {
        if (topIs("li")) {
            insertParagraphBreak();
            pop();
        }
    } else if (playerStrEqualNoCase(name, "textformat")) {
        push("textformat");
        readTextFormat(token);
    } else if (playerStrEqualNoCase(name, "tab")) {
        if (!hidden())
            insertUnit(kTab);
    } else if (playerStrEqualNoCase(name, "img")) {
        // Content in the application or runtime sandbox shows no inline
        // images; the others come with embedded images.
        // The sandbox of the field's content, else of the running code.
        CorePlayer* player = m_field.player();
        ScriptPlayer* content = m_field.owningContent();
        SecurityContext* context = content != nullptr && content->securityContext() != nullptr
                                       ? content->securityContext()
                                   : player->currentSecurityContext() != nullptr ? player->currentSecurityContext()
                                                                                 : player->globalSecurityContext();
        const bool applicationSandbox = context == nullptr ||
                                        context->getSandboxType() == SecurityContext::kApplication ||
                                        context->getSandboxType() == SecurityContext::kRuntime;
        if (m_swfVersion >= 7 && !applicationSandbox)
            readImage(token);
    } else if (playerStrEqualNoCase(name, "span")) {
        push("span");
        applyClassStyle(token);
    } else if (m_field.hasStyleSheet()) {
        applyTagStyle(name);
    }
}

void HtmlTextReader::applyClassStyle(const XMLToken& token) {
    if (const char* styleClass = token.getAttribute("class"))
        m_field.applyNamedStyle(styleClass, false);
}

void HtmlTextReader::applyTagStyle(const char* name) {
    // Tags of no meaning of their own: a sheet's style applies until their
    // end tag. A block element ends its paragraph there; an inline one
    // only hands its format to the paragraph's end.
    if (name[0] == '/') {
        // An end tag that closes nothing open is ignored.
        if (!topIs(name + 1))
            return;
        switch (m_stack.back().display) {
        case TextFormatData::kOther:
            break;
        case TextFormatData::kInline:
            m_paragraphEnd = m_field.m_charFormat;
            break;
        default:
            endParagraph();
            m_paragraphOpen = false;
            m_styledParagraph = false;
        }
        pop();
        return;
    }
    push(name);
    if (m_field.applyNamedStyle(name, true, &m_stack.back().display)) {
        m_paragraphOpen = true;
        m_styledParagraph = true;
    } else {
        m_stack.back().display = TextFormatData::kOther;
        pop();
    }
}

void HtmlTextReader::readFont(const XMLToken& token) {
    ECharFormat& format = m_field.m_charFormat;
    if (const char* face = token.getAttribute("face"))
        format.setFaceName(face, m_swfVersion);
    if (const char* color = token.getAttribute("color"); color != nullptr && color[0] == '#')
        format.color = 0xFF000000 | readHexColor(color + 1);
    int64_t size;
    if (const char* value = token.getAttribute("size"); value != nullptr && readSaturatedInt(value, &size)) {
        int64_t twips = size * 20;
        const char* sign = value;
        while (isHtmlBlank(*sign))
            sign++;
        if (*sign == '+' || *sign == '-')
            twips += std::abs(int64_t(format.height));
        // Without a script core, content above SWF 11 lifts the 127-point
        // limit.
        if (m_swfVersion <= 11)
            twips = std::min<int64_t>(twips, kMaxHeight);
        twips = std::clamp<int64_t>(twips, kMinHeight, INT32_MAX);
        format.height = -int32_t(twips);
        format.invalidateMetrics();
    }
    if (m_swfVersion < 8)
        return;
    double spacing;
    if (token.getAttributeNumber("letterspacing", &spacing) && !std::isnan(spacing))
        format.letterSpacing = roundToInt32(spacing * 20);
    if (const char* kerning = token.getAttribute("kerning")) {
        int32_t value;
        if (playerStrEqualNoCase(kerning, "true") || (token.getAttributeInt("kerning", &value) && value != 0))
            format.flags |= ECharFormat::kKerning;
        else if (token.getAttributeInt("kerning", &value))
            format.flags &= ~ECharFormat::kKerning;
    }
}

void HtmlTextReader::readTextFormat(const XMLToken& token) {
    EParaFormat& para = m_field.m_paraFormat;
    const struct {
        const char* name;
        int32_t* field;
    } attributes[] = {{"leftmargin", &para.leftMargin},
                      {"rightmargin", &para.rightMargin},
                      {"indent", &para.indent},
                      {"blockindent", &para.blockIndent},
                      {"leading", &para.leading}};
    for (const auto& attribute : attributes) {
        int64_t pixels;
        if (const char* value = token.getAttribute(attribute.name);
            value != nullptr && readSaturatedInt(value, &pixels))
            *attribute.field = int32_t(std::clamp<int64_t>(pixels * 20, INT32_MIN, INT32_MAX));
    }
    if (const char* stops = token.getAttribute("tabstops"))
        para.parseTabStops(stops);
}

void HtmlTextReader::readImage(const XMLToken& token) {
    ImageTag* image = ImageTag::create(m_field.player()->gc());
    image->position = m_field.selectionEnd();
    image->atStart = m_imageAtStart;
    m_imageAtStart = false;
    const char* src = token.getAttribute("src");
    image->src.assign(src != nullptr ? src : "");
    image->isImageFile = ImageTag::namesImageFile(src);
    // The tag as the HTML writer gives it back.
    ZarvoString markup;
    markup.assign("<IMG SRC=\"");
    markup.append(image->src.text());
    const auto number = [&](const char* attribute, const char* label, int32_t* out) {
        int32_t value;
        if (!token.getAttributeInt(attribute, &value))
            return;
        *out = value;
        markup.append(label);
        markup.appendInt(value, 10);
    };
    number("width", "\" WIDTH=\"", &image->width);
    number("height", "\" HEIGHT=\"", &image->height);
    if (const char* alt = token.getAttribute("alt")) {
        image->alt.assign(alt);
        markup.append("\" ALT=\"");
        markup.append(alt);
    }
    if (const char* id = token.getAttribute("id")) {
        image->id = id;
        markup.append("\" ID=\"");
        markup.append(id);
    }
    if (const char* align = token.getAttribute("align")) {
        image->alignRight = std::strcmp(align, "right") == 0;
        markup.append(image->alignRight ? "\" ALIGN=\"right" : "\" ALIGN=\"left");
    }
    number("vspace", "\" VSPACE=\"", &image->vspace);
    number("hspace", "\" HSPACE=\"", &image->hspace);
    if (const char* check = token.getAttribute("checkpolicyfile")) {
        image->checkPolicyFile = playerStrEqualNoCase(check, "true");
        if (image->checkPolicyFile)
            markup.append("\" CHECKPOLICYFILE=\"true");
    }
    markup.append("\">");
    const ECharFormat& format = m_field.m_charFormat;
    if (format.url().length() > 0)
        image->url.assign(format.url().c_str());
    if (format.target()[0] != '\0')
        image->target.assign(format.target());
    // The placeholder: one small space in the image's own format.
    const bool shown = !hidden();
    push("img");
    m_field.m_charFormat.setImageMarkup(markup.text());
    m_field.m_charFormat.height = -40;
    m_field.m_charFormat.invalidateMetrics();
    if (shown)
        insertUnit(kSpace);
    pop();
    m_field.appendImageTag(image);
}
