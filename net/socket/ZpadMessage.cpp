#include "net/socket/ZpadMessage.h"

#include <algorithm>
#include <cstring>

#include "net/security/IPAddress.h"
#include "player/util/ZarvoString.h"

namespace {

constexpr uint8_t kMagicCookie[4] = {0x63, 0x82, 0x53, 0x63};
constexpr uint8_t kPadOption = 0;
constexpr uint8_t kEndOption = 255;
constexpr uint8_t kVendorOption = 43;
constexpr uint8_t kMessageTypeOption = 53;
constexpr uint8_t kParameterListOption = 55;
constexpr uint8_t kBannerOption = 60;
constexpr uint8_t kInformType = 8;
constexpr uint8_t kAcknowledgeType = 5;
constexpr size_t kMaxOptionLength = 255;

std::vector<uint8_t> bytesOf(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

bool equalsText(const ZpadOption* option, const char* text) {
    return option != nullptr && option->data.size() == std::strlen(text) &&
           std::memcmp(option->data.data(), text, option->data.size()) == 0;
}

// An optional minus, then digits up to the first other character.
int32_t leadingInteger(const std::string& text) {
    size_t at = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (negative)
        at++;
    int64_t value = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; at++)
        value = std::min<int64_t>(value * 10 + (text[at] - '0'), INT32_MAX);
    return int32_t(negative ? -value : value);
}

}  // namespace

ZpadMessage::ZpadMessage(uint8_t op, uint32_t xid) {
    std::memset(m_header, 0, sizeof m_header);
    m_header[0] = op;
    std::memcpy(m_header + 4, &xid, sizeof xid);
    std::memcpy(m_header + 236, kMagicCookie, sizeof kMagicCookie);
    addOption(kBannerOption, bytesOf(kBanner));
    addOption(kEndOption, {});
}

void ZpadMessage::addOption(uint8_t code, const std::vector<uint8_t>& data) {
    ZpadOption option{code, data};
    if (code == kPadOption) {
        m_options.push_back(std::move(option));
        return;
    }
    auto at = std::find_if(m_options.begin(), m_options.end(), [&](const ZpadOption& held) {
        return held.code == kPadOption || held.code >= code;
    });
    if (at != m_options.end() && at->code == code)
        ++at;
    m_options.insert(at, std::move(option));
}

const ZpadOption* ZpadMessage::findOption(uint8_t code) const {
    for (const ZpadOption& option : m_options) {
        if (option.code == code)
            return &option;
    }
    return nullptr;
}

std::vector<uint8_t> ZpadMessage::serialize() const {
    std::vector<uint8_t> bytes(m_header, m_header + kHeaderLength);
    for (const ZpadOption& option : m_options) {
        bytes.push_back(option.code);
        if (option.code == kPadOption || option.code == kEndOption)
            continue;
        bytes.push_back(uint8_t(option.data.size()));
        bytes.insert(bytes.end(), option.data.begin(), option.data.end());
    }
    return bytes;
}

bool ZpadMessage::parse(const uint8_t* bytes, size_t count) {
    if (bytes == nullptr || count < size_t(kHeaderLength) || std::memcmp(bytes + 236, kMagicCookie, 4) != 0)
        return false;
    std::memcpy(m_header, bytes, kHeaderLength);
    m_options.clear();
    for (size_t at = kHeaderLength; at < count;) {
        const uint8_t code = bytes[at++];
        if (code == kPadOption || code == kEndOption) {
            addOption(code, {});
            continue;
        }
        if (at >= count)
            return false;
        const size_t length = bytes[at++];
        if (length == 0 || length > count - at)
            return false;
        addOption(code, std::vector<uint8_t>(bytes + at, bytes + at + length));
        at += length;
    }
    return true;
}

std::vector<uint8_t> buildZpadRequest(uint32_t xid, int32_t playerTimeMs, int32_t zone,
                                      const std::string& uri) {
    ZpadMessage request(ZpadMessage::kRequestOp, xid);
    request.addOption(kMessageTypeOption, {kInformType});
    request.addOption(kParameterListOption, {kVendorOption});
    std::string text = "tag=zpadreq;timestamp=" + std::to_string(playerTimeMs) +
                       ";zone=" + std::to_string(zone) + ";uri=" + uri;
    if (text.size() > kMaxOptionLength)
        text.resize(kMaxOptionLength);
    request.addOption(kVendorOption, bytesOf(text));
    return request.serialize();
}

std::optional<ZpadResponse> parseZpadResponseText(const std::string& text) {
    ZpadResponse response;
    bool hasHost = false;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(';', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string field = text.substr(start, end - start);
        start = end + 1;
        const size_t equals = field.find('=');
        if (equals == std::string::npos)
            continue;
        const std::string name = field.substr(0, equals);
        const std::string value = field.substr(equals + 1);
        if (name == "proxyinfo") {
            ZarvoString host;
            int32_t port = -1;
            splitHostPort(value.c_str(), host, &port);
            response.proxyHost = host.c_str() != nullptr ? host.c_str() : "";
            response.proxyPort = port;
            hasHost = true;
        } else if (name == "timestamp") {
            response.timestamp = leadingInteger(value);
        } else if (name == "wait") {
            response.wait = leadingInteger(value);
        } else if (name == "affinity") {
            response.affinity = leadingInteger(value);
        } else {
            response.extras.emplace_back(name, value);
        }
    }
    if (!hasHost || response.proxyPort == 0)
        return std::nullopt;
    return response;
}

std::optional<ZpadResponse> acceptZpadReply(const uint8_t* bytes, size_t count) {
    ZpadMessage reply(ZpadMessage::kReplyOp);
    if (!reply.parse(bytes, count) || reply.op() != ZpadMessage::kReplyOp)
        return std::nullopt;
    const ZpadOption* banner = reply.findOption(kBannerOption);
    if (!equalsText(banner, ZpadMessage::kBanner) && !equalsText(banner, ZpadMessage::kOtherBanner))
        return std::nullopt;
    const ZpadOption* type = reply.findOption(kMessageTypeOption);
    if (type == nullptr || type->data.size() != 1 || type->data[0] != kAcknowledgeType)
        return std::nullopt;
    const ZpadOption* vendor = reply.findOption(kVendorOption);
    if (vendor == nullptr || vendor->data.empty())
        return std::nullopt;
    const std::string text(vendor->data.begin(), vendor->data.end());
    const size_t separator = text.find(';');
    if (separator == std::string::npos)
        return std::nullopt;
    const std::string tag = text.substr(0, separator);
    const size_t equals = tag.find('=');
    if (equals == std::string::npos || tag.substr(0, equals) != "tag" || tag.substr(equals + 1) != "zpadresp")
        return std::nullopt;
    return parseZpadResponseText(text.substr(separator + 1));
}

const ZpadResponse* chooseZpadResponse(const std::vector<ZpadResponse>& responses,
                                       const std::function<bool()>& coin) {
    const ZpadResponse* best = nullptr;
    for (const ZpadResponse& response : responses) {
        if (best == nullptr || response.affinity < best->affinity ||
            (response.affinity == best->affinity && coin()))
            best = &response;
    }
    return best;
}
