#include "player/util/ZarvoFileString.h"

#include <cstring>

#include "memory/SystemMalloc.h"
#include "platform/ios/system/SystemTextEncoding.h"
#include "player/util/PlayerCString.h"
#include "player/util/TextEncoding.h"
#include "player/util/Utf8Conversion.h"
#include "player/util/WideString.h"
#include "player/util/ZarvoString.h"

using TXgc::systemFree;

namespace {

// The shared "" of empty UTF-8 paths: never written, never freed.
char g_emptyPath[1] = {0};

void freeForm(char* form) {
    if (form != g_emptyPath)
        systemFree(form);
}

char* copyOrShared(const char* text) {
    return text == nullptr || text[0] == 0 ? g_emptyPath : playerStrDup(text);
}

}  // namespace

ZarvoFileString::ZarvoFileString() : m_utf8(g_emptyPath) {}

ZarvoFileString::ZarvoFileString(const char* utf8) {
    setUTF8(utf8);
}

ZarvoFileString::ZarvoFileString(const ZarvoFileString& other) {
    copyForms(other);
}

ZarvoFileString& ZarvoFileString::operator=(const ZarvoFileString& other) {
    if (&other != this) {
        clear();
        copyForms(other);
    }
    return *this;
}

ZarvoFileString::~ZarvoFileString() {
    clear();
}

void ZarvoFileString::clear() {
    freeForm(m_platform);
    freeForm(m_utf8);
    systemFree(m_utf16);
    m_platform = nullptr;
    m_utf8 = nullptr;
    m_utf16 = nullptr;
}

void ZarvoFileString::setUTF8(const char* text) {
    // The text may be one of this path's own forms.
    char* utf8 = copyOrShared(text);
    clear();
    m_utf8 = utf8;
    m_isUTF8 = 1;
}

void ZarvoFileString::setFromVmString(Nerith::String* string) {
    char* utf8 = vmStringToUTF8Dup(string);
    setUTF8(utf8);
    systemFree(utf8);
}

void ZarvoFileString::setUTF16(const char16_t* units) {
    char* utf8 = utf16ToUtf8(units, false);
    clear();
    m_utf8 = utf8;
    m_isUTF8 = 1;
}

void ZarvoFileString::setEmpty() {
    setUTF8("");
}

void ZarvoFileString::setPrimary(const char* text) {
    if (m_isUTF8) {
        setUTF8(text);
        return;
    }
    char* platform = playerStrDup(text != nullptr ? text : "");
    clear();
    m_platform = platform;
}

void ZarvoFileString::copyForms(const ZarvoFileString& other) {
    m_platform = playerStrDup(other.m_platform);
    m_utf8 = playerStrDup(other.m_utf8);
    m_utf16 = wideStrCopy(other.m_utf16);
    m_isUTF8 = other.m_isUTF8;
}

const char* ZarvoFileString::getUTF8() const {
    if (m_utf8 == nullptr && !m_isUTF8 && m_platform != nullptr)
        m_utf8 = convertStringEncoding(m_platform, kEncodingSystemCodePage, false);
    return m_utf8;
}

const char* ZarvoFileString::getPlatform() const {
    if (m_platform == nullptr)
        m_platform = utf8ToSystemString(getUTF8(), false);
    return m_platform;
}

const char16_t* ZarvoFileString::getUTF16() const {
    if (m_utf16 == nullptr && getUTF8() != nullptr)
        m_utf16 = utf8ToUtf16(getUTF8());
    return m_utf16;
}

bool ZarvoFileString::isEmpty() const {
    const char* form = primary();
    return form == nullptr || form[0] == 0;
}

bool ZarvoFileString::equals(const ZarvoFileString& other) const {
    const char* mine = getUTF8();
    const char* theirs = other.getUTF8();
    if (mine == nullptr || theirs == nullptr)
        return mine == theirs;
    return strcmp(mine, theirs) == 0;
}

char* ZarvoFileString::mutablePrimary() {
    if (m_isUTF8 && m_utf8 == g_emptyPath)
        m_utf8 = playerStrDup("");
    return m_isUTF8 ? m_utf8 : m_platform;
}

ZarvoFileString ZarvoFileString::concat(const ZarvoFileString& a, const ZarvoFileString& b, bool utf8) {
    ZarvoFileString result;
    char* joined =
        utf8 ? playerStrConcat(a.getUTF8(), b.getUTF8()) : playerStrConcat(a.getPlatform(), b.getPlatform());
    result.clear();
    if (utf8)
        result.m_utf8 = joined;
    else
        result.m_platform = joined;
    result.m_isUTF8 = utf8 ? 1 : 0;
    return result;
}

void ZarvoFileString::append(const ZarvoFileString& other) {
    *this = concat(*this, other, m_isUTF8 != 0);
}

void ZarvoFileString::prependPath(const ZarvoFileString& other) {
    *this = concat(other, *this, m_isUTF8 != 0);
}

int ZarvoFileString::appendSeparator(int byte) {
    if (byte <= 0 || byte > 0xFF)
        return 0;
    const char* utf8 = getUTF8();
    const size_t length = utf8 != nullptr ? strlen(utf8) : 0;
    if (length > 0 && uint8_t(utf8[length - 1]) == byte)
        return 0;
    const char separator[2] = {char(byte), 0};
    append(ZarvoFileString(separator));
    return 1;
}

void ZarvoFileString::appendPath(const ZarvoFileString& other) {
    appendSeparator('/');
    append(other);
}

void ZarvoFileString::appendPathComponent(const char* utf8) {
    appendSeparator('/');
    append(ZarvoFileString(utf8));
}

int ZarvoFileString::splitLastComponent(ZarvoFileString& path, ZarvoFileString* leaf) {
    if (leaf != nullptr)
        *leaf = path;
    const ZarvoString working(path.primary());
    const char* slash = playerStrRChr(working, '/');
    if (slash == nullptr)
        return 0;
    const int32_t cut = int32_t(slash - working.c_str());
    if (leaf != nullptr)
        leaf->setPrimary(slash + 1);
    ZarvoString before(working);
    before.truncate(cut);
    path.setPrimary(before.c_str() != nullptr ? before.c_str() : "");
    return 1;
}
