/*
 * Turns a request's method and path into a route under /b/<token>/ and supplies the fixed security
 * headers that every answer carries.
 */
#include "phone/phone_routes.h"

#include "phone/phone_token.h"

namespace plumora::phone {
namespace {

constexpr std::string_view kPrefix = "/b/";

}  // namespace

Route routeOf(std::string_view method, std::string_view path, std::string_view token,
              std::span<const embedded::File> assets) {
  if (method != "GET" && method != "HEAD") return {RouteKind::MethodNotAllowed};
  // The query string is cut first, so "/b/t/board.json?x=1" routes as "/b/t/board.json".
  path = path.substr(0, path.find('?'));
  if (!path.starts_with(kPrefix)) return {};
  path.remove_prefix(kPrefix.size());
  const std::size_t slash = path.find('/');
  const std::string_view given = path.substr(0, slash);
  // The token is checked before anything after it, so a wrong token gives NotFound for every path,
  // the page's own included.
  if (!tokenMatches(given, token)) return {};
  if (slash == std::string_view::npos) return {RouteKind::PageWithoutSlash};
  const std::string_view rest = path.substr(slash);
  if (rest == "/") return {RouteKind::Page};
  if (rest == "/board.json") return {RouteKind::Board};
  if (rest == "/events") return {RouteKind::Events};
  // index.html is never served as an asset by name; the page is reached only at the trailing
  // slash.
  if (const auto file = embedded::findFile(assets, rest); file && rest != "/index.html") {
    return {RouteKind::Asset, *file};
  }
  return {};
}

const Headers& securityHeaders() {
  static const Headers headers = {
      {"Content-Security-Policy",
       "default-src 'none'; script-src 'self'; style-src 'self'; font-src 'self'; "
       "img-src 'self'; connect-src 'self'; base-uri 'none'; form-action 'none'; "
       "frame-ancestors 'none'"},
      {"X-Content-Type-Options", "nosniff"},
      {"Referrer-Policy", "no-referrer"},
      {"Cache-Control", "no-store"},
      {"X-Frame-Options", "DENY"},
      {"Cross-Origin-Resource-Policy", "same-origin"},
  };
  return headers;
}

}  // namespace plumora::phone
