/*
 * Decides whether a board page runs offline or online from its address, and tags links with the
 * offline mode. Helpers slice the address as string views: the fragment is cut off, the query is
 * scanned for a parameter, and otherwise the host is extracted and tested for loopback.
 */
#include "display/page_mode.h"

#include <optional>

namespace plumora::display {

namespace {

std::string_view beforeFragment(std::string_view address) {
  return address.substr(0, address.find('#'));
}

std::optional<std::string_view> queryValue(std::string_view address, std::string_view name) {
  address = beforeFragment(address);
  const auto question = address.find('?');
  if (question == std::string_view::npos) return std::nullopt;
  std::string_view query = address.substr(question + 1);
  while (!query.empty()) {
    const auto amp = query.find('&');
    const std::string_view pair = query.substr(0, amp);
    const auto eq = pair.find('=');
    if (pair.substr(0, eq) == name) {
      // A key without '=' counts as found, with an empty value.
      return eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1);
    }
    if (amp == std::string_view::npos) break;
    query.remove_prefix(amp + 1);
  }
  return std::nullopt;
}

std::string_view hostOf(std::string_view address) {
  const auto scheme = address.find("://");
  if (scheme == std::string_view::npos) return {};
  std::string_view rest = address.substr(scheme + 3);
  rest = rest.substr(0, rest.find_first_of("/?#"));
  if (const auto at = rest.rfind('@'); at != std::string_view::npos) rest.remove_prefix(at + 1);
  // Bracketed IPv6 hosts keep their brackets, so "[::1]" matches the loopback test; a port is cut
  // only from a plain host.
  if (rest.starts_with('[')) return rest.substr(0, rest.find(']') + 1);
  return rest.substr(0, rest.find(':'));
}

bool isLoopback(std::string_view host) {
  return host == "localhost" || host == "[::1]" || host.starts_with("127.");
}

}  // namespace

PageMode detectMode(std::string_view pageAddress) {
  const auto mode = queryValue(pageAddress, "mode");
  if (mode == "offline") return PageMode::Offline;
  if (mode == "online") return PageMode::Online;
  // An explicit mode beats the host; any other mode value falls back to the host rule.
  return isLoopback(hostOf(pageAddress)) ? PageMode::Offline : PageMode::Online;
}

std::string addModeParam(std::string_view link, PageMode mode) {
  if (mode == PageMode::Online) return std::string(link);
  const std::string_view base = beforeFragment(link);
  const std::string_view fragment = link.substr(base.size());
  // "b#x" becomes "b?mode=offline#x" and "b?c=2" becomes "b?c=2&mode=offline"; the fragment is put
  // back after the new parameter.
  const char joiner = base.find('?') == std::string_view::npos ? '?' : '&';
  return std::string(base) + joiner + "mode=offline" + std::string(fragment);
}

}  // namespace plumora::display
