// Proxy auto-discovery messages: a request broadcast in the layout of a DHCP
// message (the fixed 236-byte header, the magic cookie, then options) and
// the replies of proxies on the local network, whose vendor option carries
// the proxy's address, its affinity (lower is preferred) and further fields.
// ZpadDiscoverer sends the request and listens for the replies.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct ZpadOption {
    uint8_t code;
    std::vector<uint8_t> data;
};

class ZpadMessage {
public:
    static constexpr int32_t kHeaderLength = 240;
    static constexpr uint8_t kRequestOp = 1;
    static constexpr uint8_t kReplyOp = 2;
    static constexpr const char* kBanner = "Korva Zarvo Proxy Auto-Discovery";
    static constexpr const char* kOtherBanner = "Tessalindo Zarvo Proxy Auto-Discovery";

    // A header with the op, the banner (option 60) and the end option.
    explicit ZpadMessage(uint8_t op = kRequestOp, uint32_t xid = 0);

    // Options stay ordered by code; a repeated code goes after the first of
    // its code; pad (0) goes last.
    void addOption(uint8_t code, const std::vector<uint8_t>& data);
    const ZpadOption* findOption(uint8_t code) const;
    std::vector<uint8_t> serialize() const;
    // False for fewer than 240 bytes, a wrong cookie, an incomplete option
    // or an option of length 0.
    bool parse(const uint8_t* bytes, size_t count);

    uint8_t op() const { return m_header[0]; }

private:
    uint8_t m_header[kHeaderLength];
    std::vector<ZpadOption> m_options;
};

struct ZpadResponse {
    std::string proxyHost;
    int32_t proxyPort = -1;
    int32_t timestamp = 0;
    int32_t wait = 0;
    int32_t affinity = 0;
    std::vector<std::pair<std::string, std::string>> extras;
};

// The request of a streaming connection: options 43 (tag, player time,
// zone and URI; the text cut at 255 bytes), 53 (inform), 55 (asks for 43).
std::vector<uint8_t> buildZpadRequest(uint32_t xid, int32_t playerTimeMs, int32_t zone,
                                      const std::string& uri);
// The reply's response, when the reply is a proxy's acknowledgement with
// a banner, the response tag and a proxy address (port other than 0).
std::optional<ZpadResponse> acceptZpadReply(const uint8_t* bytes, size_t count);
// The response text after the tag: fields "name=value" separated by ";".
std::optional<ZpadResponse> parseZpadResponseText(const std::string& text);
// The lowest affinity; between equal ones the later wins when `coin` says
// so (null when there is none).
const ZpadResponse* chooseZpadResponse(const std::vector<ZpadResponse>& responses,
                                       const std::function<bool()>& coin);
