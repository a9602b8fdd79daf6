// The addresses a connection announces to its server in "setPeerInfo":
// the device's own, in list order, without loopback and link-local ones
// (no far peer can reach them), each in the protocol's text form with port.
#pragma once

#include <string>
#include <vector>

#include "net/socket/SocketAddress.h"

bool isAnnouncedAddress(const SocketAddress& address);
std::vector<std::string> announcedAddressTexts(const std::vector<SocketAddress>& addresses);
