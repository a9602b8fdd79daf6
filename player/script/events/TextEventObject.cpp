#include "player/script/events/TextEventObject.h"

namespace PlayerScript {

namespace {

// What closes the copy, so that readers of the record find its end.
constexpr size_t kClosingWordSize = sizeof(uint32_t);

}  // namespace

std::span<const std::byte> TextEventObject::nativeTextRecord() const {
    if (m_nativeTextRecord.empty())
        return {};
    return std::span<const std::byte>(m_nativeTextRecord).first(m_nativeTextRecord.size() - kClosingWordSize);
}

void TextEventObject::setNativeTextRecord(std::span<const std::byte> record) {
    if (record.empty()) {
        m_nativeTextRecord = {};
        return;
    }
    std::vector<std::byte> copy(record.size() + kClosingWordSize, std::byte{0});
    std::copy(record.begin(), record.end(), copy.begin());
    m_nativeTextRecord = std::move(copy);
}

void TextEventObject::copyNativeData(Nerith::ScriptInstance* source) {
    if (source == nullptr)
        return;
    const std::span<const std::byte> record = static_cast<TextEventObject*>(source)->nativeTextRecord();
    if (!record.empty())
        setNativeTextRecord(record);
}

}  // namespace PlayerScript
