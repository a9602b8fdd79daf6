// ZarvoFileString: the player's path. A path arrives in one of three
// encodings (UTF-8 from script and configuration, the system 8-bit code page
// from older platform interfaces, UTF-16 from text interfaces) and is needed
// in the others. It keeps one primary form, UTF-8 or the platform's, and
// makes and caches each other form the first time it is asked for. The
// separator is "/".
//
// Every form is owned (systemMalloc), except the shared "" of an empty UTF-8
// path, which is never freed.
#pragma once

#include <cstdint>

namespace Nerith {
class String;
}

class ZarvoFileString {
public:
    // An empty UTF-8 path.
    ZarvoFileString();
    explicit ZarvoFileString(const char* utf8);
    ZarvoFileString(const ZarvoFileString& other);
    ZarvoFileString& operator=(const ZarvoFileString& other);
    ~ZarvoFileString();

    // ---- Setting the primary form (the other forms are dropped) ----
    void setUTF8(const char* text);
    void setFromVmString(Nerith::String* string);
    void setUTF16(const char16_t* units);
    void setEmpty();
    // In the path's primary encoding.
    void setPrimary(const char* text);
    // Frees every form; all null.
    void clear();
    // Copies of all three forms and the primary flag.
    void copyForms(const ZarvoFileString& other);

    // ---- Reading (secondary forms are made once and kept) ----
    const char* getUTF8() const;
    // In the system code page.
    const char* getPlatform() const;
    const char16_t* getUTF16() const;
    bool isUTF8() const { return m_isUTF8 != 0; }
    bool isEmpty() const;
    // Byte equality of the UTF-8 forms.
    bool equals(const ZarvoFileString& other) const;
    // The primary form's bytes, for edits in place.
    char* mutablePrimary();

    // ---- Joining ----
    // a's text followed by b's, in UTF-8 when `utf8` is set, else in the
    // platform form; that form is the result's primary one.
    static ZarvoFileString concat(const ZarvoFileString& a, const ZarvoFileString& b, bool utf8);
    void append(const ZarvoFileString& other);
    void prependPath(const ZarvoFileString& other);
    // Appends the byte unless it is 0 or the path already ends with it; 1
    // when it was appended.
    int appendSeparator(int byte);
    // A "/" (unless there is one), then the other path.
    void appendPath(const ZarvoFileString& other);
    void appendPathComponent(const char* utf8);

    // Splits the path at its last "/": the path keeps what is before it, the
    // leaf (when given) gets what follows. Without a "/" the path stays, the
    // leaf gets all of it, and the result is 0; 1 otherwise.
    static int splitLastComponent(ZarvoFileString& path, ZarvoFileString* leaf);

private:
    const char* primary() const { return m_isUTF8 ? m_utf8 : m_platform; }

    // Secondary forms are caches, filled by the const readers.
    mutable char* m_platform = nullptr;
    mutable char* m_utf8 = nullptr;
    mutable char16_t* m_utf16 = nullptr;
    int32_t m_isUTF8 = 1;
};
