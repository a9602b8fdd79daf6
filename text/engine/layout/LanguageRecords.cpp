#include "text/engine/layout/LanguageRecords.h"

#include <cstring>

namespace {

// The default record, then the table searched from its end.
const LanguageRecord kLanguageRecords[] = {
    {"", "", 0, "dflt"},
    {"af", "", 0, "AFK "},
    {"am", "", 0, "AMH "},
    {"ar", "", 1, "ARA "},
    {"arn", "", 0, "MAP "},
    {"as", "", 0, "ASM "},
    {"az", "", 2, "AZE "},
    {"ba", "", 0, "BSH "},
    {"be", "", 0, "BEL "},
    {"bg", "", 0, "BGR "},
    {"bin", "", 0, "EDO "},
    {"bn", "", 0, "BEN "},
    {"bo", "", 0, "TIB "},
    {"br", "", 0, "BRE "},
    {"bs", "", 0, "BOS "},
    {"ca", "", 0, "CAT "},
    {"chr", "", 0, "CHR "},
    {"co", "", 0, "COS "},
    {"cs", "", 0, "CSY "},
    {"cy", "", 0, "WEL "},
    {"da", "", 0, "DAN "},
    {"de", "", 0, "DEU "},
    {"dsb", "", 0, "SOR "},
    {"dv", "", 1, "DHV "},
    {"dz", "", 0, "DZN "},
    {"el", "", 0, "ELL "},
    {"en", "", 0, "ENG "},
    {"es", "", 0, "ESP "},
    {"et", "", 0, "ETI "},
    {"eu", "", 0, "EUQ "},
    {"fa", "", 0, "FAR "},
    {"fi", "", 0, "FIN "},
    {"fil", "", 0, "PIL "},
    {"fo", "", 0, "FOS "},
    {"fr", "", 0, "FRA "},
    {"fy", "", 0, "FRI "},
    {"ga", "", 0, "GAE "},
    {"gd", "", 0, "GAE "},
    {"gl", "", 0, "GAL "},
    {"gn", "", 0, "GUA "},
    {"gu", "", 0, "GUJ "},
    {"ha", "", 0, "HAU "},
    {"haw", "", 0, "HAW "},
    {"he", "", 1, "IWR "},
    {"hi", "", 0, "HIN "},
    {"hr", "", 0, "HRV "},
    {"hsb", "", 0, "SOR "},
    {"hu", "", 0, "HUN "},
    {"hy", "", 0, "HYE "},
    {"id", "", 0, "IND "},
    {"ig", "", 0, "IBO "},
    {"ii", "", 0, "MYI "},
    {"is", "", 0, "ISL "},
    {"it", "", 0, "ITA "},
    {"iu", "", 0, "INU "},
    {"iw", "", 1, "IWR "},
    {"ja", "", 0, "JAN "},
    {"ji", "", 0, "JII "},
    {"ka", "", 0, "KAT "},
    {"kk", "", 0, "KAZ "},
    {"kl", "", 0, "GRN "},
    {"km", "", 0, "KHM "},
    {"kn", "", 0, "KAN "},
    {"ko", "", 0, "KOR "},
    {"kok", "", 0, "KOK "},
    {"kr", "", 0, "KNR "},
    {"ks", "", 0, "KSH "},
    {"ky", "", 0, "KIR "},
    {"la", "", 0, "LAT "},
    {"lb", "", 0, "LTZ "},
    {"lo", "", 0, "LAO "},
    {"lt", "", 0, "LTH "},
    {"lv", "", 0, "LVI "},
    {"mg", "", 0, "MLG "},
    {"mi", "", 0, "MRI "},
    {"mk", "", 0, "MKD "},
    {"ml", "", 0, "MAL "},
    {"mn", "", 0, "MNG "},
    {"mni", "", 0, "MNI "},
    {"mo", "", 0, "MOL "},
    {"mr", "", 0, "MAR "},
    {"ms", "", 0, "MLY "},
    {"mt", "", 0, "MTS "},
    {"my", "", 0, "BRM "},
    {"ne", "", 0, "NEP "},
    {"nl", "", 0, "NLD "},
    {"no", "", 0, "NOR "},
    {"nso", "", 0, "SOT "},
    {"oc", "", 0, "OCI "},
    {"om", "", 0, "ORO "},
    {"or", "", 0, "ORI "},
    {"pa", "", 0, "PAN "},
    {"pap", "", 0, "PAP "},
    {"pl", "", 0, "PLK "},
    {"ps", "", 0, "PAS "},
    {"pt", "", 0, "PTG "},
    {"qu", "", 0, "QUB "},
    {"rm", "", 0, "RMS "},
    {"ro", "", 0, "ROM "},
    {"ru", "", 0, "RUS "},
    {"rw", "", 0, "KIN "},
    {"sa", "", 0, "SAN "},
    {"sah", "", 0, "YAK "},
    {"sd", "", 0, "SND "},
    {"se", "", 0, "NSM "},
    {"si", "", 0, "SNH "},
    {"sk", "", 0, "SKY "},
    {"sl", "", 0, "SLV "},
    {"sma", "", 0, "SSM "},
    {"smj", "", 0, "LSM "},
    {"smn", "", 0, "ISM "},
    {"sms", "", 0, "SKS "},
    {"so", "", 0, "SML "},
    {"sq", "", 0, "SQI "},
    {"sr", "", 0, "SRB "},
    {"st", "", 0, "SXT "},
    {"sv", "", 0, "SVE "},
    {"sw", "", 0, "SWK "},
    {"syr", "", 1, "SYR "},
    {"ta", "", 0, "TAM "},
    {"te", "", 0, "TEL "},
    {"tg", "", 0, "TAJ "},
    {"th", "", 0, "THA "},
    {"ti", "", 0, "TGY "},
    {"tk", "", 0, "TKM "},
    {"tn", "", 0, "TNA "},
    {"tr", "", 2, "TRK "},
    {"ts", "", 0, "TSG "},
    {"tt", "", 0, "TAT "},
    {"ug", "", 0, "UYG "},
    {"uk", "", 0, "UKR "},
    {"ur", "", 1, "URD "},
    {"uz", "", 0, "UZB "},
    {"ve", "", 0, "VEN "},
    {"vi", "", 0, "VIT "},
    {"wo", "", 0, "WLF "},
    {"xh", "", 0, "XHS "},
    {"yo", "", 0, "YBA "},
    {"zh", "", 0, "ZHS "},
    {"zh", "CN", 0, "ZHS "},
    {"zh", "HK", 0, "ZHS "},
    {"zh", "MO", 0, "ZHS "},
    {"zh", "TW", 0, "ZHT "},
    {"zu", "", 0, "ZUL "},
};

constexpr size_t kLanguageRecordCount = sizeof(kLanguageRecords) / sizeof(kLanguageRecords[0]);

bool sameCode(const char* stored, const char* text, size_t length) {
    return std::strlen(stored) == length && std::strncmp(stored, text, length) == 0;
}

uint32_t tagValue(const char* tag) {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value = (value << 8) | uint8_t(tag[i] ? tag[i] : ' ');
    return value;
}

size_t subtagLength(const char* text, size_t length) {
    size_t n = 0;
    while (n < length && text[n] != '-' && text[n] != '_' && text[n] != 0)
        ++n;
    return n;
}

}  // namespace

const LanguageRecord* defaultLanguageRecord() { return &kLanguageRecords[0]; }

const LanguageRecord* findLanguage(const char* language, size_t languageLength, const char* region,
                                   size_t regionLength) {
    for (size_t i = kLanguageRecordCount - 1; i > 0; --i) {
        const LanguageRecord& record = kLanguageRecords[i];
        if (sameCode(record.language, language, languageLength) &&
            (record.region[0] == 0 || sameCode(record.region, region, regionLength)))
            return &record;
    }
    return defaultLanguageRecord();
}

const LanguageRecord* parseLanguageTag(const char* text, size_t length) {
    size_t languageLength = subtagLength(text, length);
    const char* region = "";
    size_t regionLength = 0;
    size_t at = languageLength;
    if (at < length && text[at] != 0) {
        ++at;
        size_t next = subtagLength(text + at, length - at);
        if (next == 4) {  // a script subtag
            at += next;
            next = 0;
            if (at < length && text[at] != 0) {
                ++at;
                next = subtagLength(text + at, length - at);
            }
        }
        if (next == 2 || next == 3) {
            region = text + at;
            regionLength = next;
        }
    }
    return findLanguage(text, languageLength, region, regionLength);
}

const LanguageRecord* languageFallback(const LanguageRecord* record) {
    if (!record || record == defaultLanguageRecord())
        return nullptr;
    if (record->region[0] != 0)
        return findLanguage(record->language, std::strlen(record->language), "", 0);
    return defaultLanguageRecord();
}

uint32_t languageOpenTypeTag(const LanguageRecord* record) {
    return tagValue(record ? record->tag : "dflt");
}

bool languageUsesTurkicCasing(const LanguageRecord* record) { return record && (record->flags & 2); }
