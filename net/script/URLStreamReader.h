// URLStreamReader: the bytes a URLStream has received and not yet read,
// served through the typed reads every byte stream shares. While held (a
// response URL is being checked) nothing is available.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "vm/library/data/DataInput.h"

namespace PlayerScript {

class PlayerToplevel;

class URLStreamReader final : public Nerith::DataInput {
public:
    // `toplevel` raises the reads' errors; the stream keeps it alive.
    explicit URLStreamReader(PlayerToplevel* toplevel) : m_toplevel(toplevel) {}

    Nerith::Toplevel* toplevel() const override;
    uint32_t available() override;
    void read(void* destination, uint32_t count) override;

    void append(const uint8_t* bytes, size_t count);
    bool isHeld() const { return m_held; }
    void setHeld(bool held) { m_held = held; }

private:
    PlayerToplevel* m_toplevel;
    std::vector<uint8_t> m_bytes;
    size_t m_position = 0;
    bool m_held = false;
};

}  // namespace PlayerScript
