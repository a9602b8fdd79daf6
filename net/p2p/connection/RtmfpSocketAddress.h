// Conversions between the player's socket addresses and the protocol's:
// only IPv4 and IPv6 addresses convert, anything else gives an invalid one.
#pragma once

#include "net/p2p/rtmfp/RtmfpAddress.h"
#include "net/socket/SocketAddress.h"

RtmfpAddress toRtmfpAddress(const SocketAddress& address);
SocketAddress toSocketAddress(const RtmfpAddress& address);
