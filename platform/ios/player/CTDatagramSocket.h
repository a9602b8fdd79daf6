// CTDatagramSocket: this platform's side of a DatagramSocket. It keeps the
// script socket it serves (which owns it), is open from its making and has
// no address until one is bound (kNoAddress).
#pragma once

#include <cstdint>

#include "net/script/DatagramSocketImpl.h"
#include "net/script/DatagramSocketObject.h"

class CTDatagramSocket final : public PlayerScript::DatagramSocketImpl {
public:
    static constexpr uint32_t kNoAddress = 0x80000000u;

    explicit CTDatagramSocket(PlayerScript::DatagramSocketObject& socket) : DatagramSocketImpl(socket), m_socket(&socket) {}

    PlayerScript::DatagramSocketObject* socket() const { return m_socket; }
    uint32_t address() const { return m_address; }

private:
    PlayerScript::DatagramSocketObject* m_socket;
    uint32_t m_address = kNoAddress;
};
