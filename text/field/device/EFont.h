// EFont: the face name of a character format. Content of SWF 5 and older
// names its faces in its 8-bit code page, later content in UTF-8: a name is
// kept in the slot of the version that set it, and a reader takes the slot
// of the version that governs it. Names are cut to 127 bytes.
//
// The platform font a device-font drawer chooses for a format is cached
// here when device fonts come.
#pragma once

#include "player/util/ZarvoString.h"

class EFont {
public:
    static constexpr int32_t kMaxNameLength = 127;

    // Both names empty.
    EFont();

    // Both names emptied; `name` goes into the slot of `swfVersion`.
    void setNameForVersion(const char* name, int swfVersion);
    void copyNames(const EFont& other);
    // Both slots equal byte for byte.
    bool namesEqual(const EFont& other) const;

    // The slot a reader of that version takes: name8 up to SWF 5, else
    // nameUtf8. Never null.
    const char* nameForVersion(int swfVersion) const;
    const ZarvoString& name8() const { return m_name8; }
    const ZarvoString& nameUtf8() const { return m_nameUtf8; }

private:
    ZarvoString m_name8;
    ZarvoString m_nameUtf8;
};
