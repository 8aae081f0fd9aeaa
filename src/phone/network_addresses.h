#pragma once

#include <string>
#include <vector>

namespace plumora::phone {

// The IPv4 addresses of this machine's interfaces that are up and not loopback, the
// private ranges of a hall's Wi-Fi first.
std::vector<std::string> localNetworkAddresses();

}  // namespace plumora::phone
