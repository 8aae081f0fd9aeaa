/*
 * Lists this machine's IPv4 interface addresses that are up and not loopback, each once, then
 * moves the private-range ones to the front while keeping the interfaces' order within each group.
 */
#include "phone/network_addresses.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <algorithm>

namespace plumora::phone {
namespace {

bool isPrivate(const std::string& address) {
  return address.starts_with("192.168.") || address.starts_with("10.") ||
         (address.starts_with("172.") && address.size() > 6 && [&] {
           const int second = std::atoi(address.c_str() + 4);
           return second >= 16 && second <= 31;
         }());
}

}  // namespace

std::vector<std::string> localNetworkAddresses() {
  std::vector<std::string> addresses;
  ifaddrs* list = nullptr;
  // If the interface list cannot be read, the result is empty, as with no network.
  if (getifaddrs(&list) != 0) return addresses;
  for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
    if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET) continue;
    if ((entry->ifa_flags & IFF_UP) == 0 || (entry->ifa_flags & IFF_LOOPBACK) != 0) continue;
    char text[INET_ADDRSTRLEN] = {};
    const auto* ipv4 = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
    if (inet_ntop(AF_INET, &ipv4->sin_addr, text, sizeof text) == nullptr) continue;
    if (std::find(addresses.begin(), addresses.end(), text) == addresses.end()) {
      addresses.emplace_back(text);
    }
  }
  freeifaddrs(list);
  std::stable_partition(addresses.begin(), addresses.end(), isPrivate);
  return addresses;
}

}  // namespace plumora::phone
