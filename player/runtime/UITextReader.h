// UITextReader: the runtime's own interface texts (the items of the text
// editing menu and the like), read from the resource file
// "ContentUIText.xml" on the first lookup and kept in a map from key to
// text. The file's XML is
//
//   <asf> <str name="key"> <val>text</val> ... </str> ... </asf>
//
// and a later "val", or a later "str" of the same name, wins. There is one
// reader per process, made on first use and deleted at runtime shutdown.
#pragma once

#include <cstdint>
#include <map>

#include "player/runtime/Deleteable.h"
#include "player/util/ZarvoString.h"

class CorePlayer;
class ZarvoFileString;
struct LegacyXMLNode;

namespace Nerith {
class String;
}

class UITextReader : public runtime::Deleteable {
public:
    // The reader, made with the player on first use.
    static UITextReader* instance(CorePlayer* player);
    ~UITextReader() override;

    // The text of the key (UTF-8), or "" when the key is absent; loads the
    // file first unless it was loaded.
    const char* lookup(Nerith::String* key);
    // 1 when the file was read and parsed. A failure leaves the map empty,
    // and the next lookup tries again.
    int load();
    bool isLoaded() const { return m_loaded; }

protected:
    explicit UITextReader(CorePlayer* player) : m_player(player) {}

    // Finds the file; 1 with its path stored.
    virtual int locate(ZarvoFileString& path) = 0;
    // 1 with the file's size stored.
    virtual int fileSize(const ZarvoFileString& path, int32_t* size) = 0;
    // Reads exactly `length` bytes; 1 when it did.
    virtual int readFile(const ZarvoFileString& path, uint8_t* buffer, int32_t length) = 0;

private:
    struct KeyOrder {
        bool operator()(const ZarvoString& a, const ZarvoString& b) const { return a.lessThan(b); }
    };

    void storeTexts(const LegacyXMLNode& document);

    CorePlayer* const m_player;
    std::map<ZarvoString, ZarvoString, KeyOrder> m_texts;
    bool m_loaded = false;
};
