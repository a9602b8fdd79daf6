#include "text/field/device/EFont.h"

EFont::EFont() {
    m_name8.assign("");
    m_nameUtf8.assign("");
}

void EFont::setNameForVersion(const char* name, int swfVersion) {
    m_name8.assign("");
    m_nameUtf8.assign("");
    ZarvoString& slot = swfVersion <= 5 ? m_name8 : m_nameUtf8;
    slot.assign(name);
    slot.truncate(kMaxNameLength);
}

void EFont::copyNames(const EFont& other) {
    m_name8.assignString(other.m_name8);
    m_nameUtf8.assignString(other.m_nameUtf8);
}

bool EFont::namesEqual(const EFont& other) const {
    return m_name8.equals(other.m_name8) && m_nameUtf8.equals(other.m_nameUtf8);
}

const char* EFont::nameForVersion(int swfVersion) const {
    const char* name = (swfVersion <= 5 ? m_name8 : m_nameUtf8).c_str();
    return name != nullptr ? name : "";
}
