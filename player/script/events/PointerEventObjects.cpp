#include "player/script/events/PointerEventObjects.h"

#include <cstring>

#include "vm/core/Toplevel.h"
#include "vm/library/data/ByteArrayClass.h"

namespace PlayerScript {

namespace {

constexpr uint32_t kFloatsPerSample = 3;

Nerith::ByteArray& storeOf(Nerith::ScriptInstance* buffer) {
    return static_cast<Nerith::ByteArrayObject*>(buffer)->store();
}

// Writes the samples at the buffer's end (after emptying it unless
// `append`); their number.
uint32_t writeSamples(const std::vector<float>& samples, Nerith::ByteArray& store, bool append) {
    if (!append)
        store.clear();
    store.setPosition(store.length());
    for (float value : samples) {
        uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        store.writeFloatBits(bits);
    }
    return uint32_t(samples.size() / kFloatsPerSample);
}

}  // namespace

// ---- TouchEventObject ----

size_t TouchEventObject::memorySize() const {
    return LocalPointEventObject::memorySize() + m_samples.capacity() * sizeof(float);
}

uint32_t TouchEventObject::getSamples(Nerith::ScriptInstance* buffer, bool append) {
    if (buffer == nullptr)
        toplevel()->throwNullParameterError("bytes");
    return writeSamples(m_samples, storeOf(buffer), append);
}

bool TouchEventObject::isToolButtonDown(int32_t index) {
    return index >= 0 && index < 32 && (m_toolButtons & (1u << index)) != 0;
}

uint32_t TouchEventObject::privateGetSamples(Nerith::ScriptInstance* buffer) {
    return getSamples(buffer, false);
}

void TouchEventObject::setSamples(Nerith::ScriptInstance* buffer) {
    if (buffer == nullptr)
        toplevel()->throwNullParameterError("bytes");
    const Nerith::ByteArray& store = storeOf(buffer);
    const uint32_t count = store.length() / sizeof(float);
    std::vector<float> samples(count);
    const uint8_t* bytes = store.bytes();
    for (uint32_t i = 0; i < count; i++) {
        const uint8_t* at = bytes + i * sizeof(float);
        const uint32_t bits =
            store.isLittleEndian()
                ? uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24
                : uint32_t(at[3]) | uint32_t(at[2]) << 8 | uint32_t(at[1]) << 16 | uint32_t(at[0]) << 24;
        std::memcpy(&samples[i], &bits, sizeof bits);
    }
    m_samples = std::move(samples);
}

}  // namespace PlayerScript
