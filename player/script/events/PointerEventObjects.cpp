#include "player/script/events/PointerEventObjects.h"

#include <algorithm>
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
    // The tool's buttons are one byte: the index counts modulo 256.
    const uint32_t bit = uint32_t(index) % 256;
    return bit < 8 && (m_toolButtons & (1u << bit)) != 0;
}

uint32_t TouchEventObject::privateGetSamples(Nerith::ScriptInstance* buffer) {
    return getSamples(buffer, false);
}

void TouchEventObject::setSamples(Nerith::ScriptInstance* buffer) {
    if (buffer == nullptr)
        toplevel()->throwNullParameterError("bytes");
    Nerith::ByteArray& store = storeOf(buffer);
    // As many floats as the array's length holds, read from its position;
    // fewer when fewer bytes follow the position, so no sample is left
    // unset.
    const uint32_t count = std::min(store.length(), store.available()) / uint32_t(sizeof(float));
    std::vector<float> samples(count);
    for (float& sample : samples) {
        const uint32_t bits = store.readFloatBits();
        std::memcpy(&sample, &bits, sizeof bits);
    }
    m_samples = std::move(samples);
}

}  // namespace PlayerScript
