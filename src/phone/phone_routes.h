#pragma once

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "render/embedded_files.h"

namespace plumora::phone {

// What a request to the phone board asks for. Only the board's own paths under
// /b/<token>/ exist; a wrong or missing token looks exactly like a path that is not
// there.
enum class RouteKind {
  Page,              // /b/<token>/
  PageWithoutSlash,  // /b/<token>: sent on to the page, so relative paths resolve
  Board,             // /b/<token>/board.json
  Events,            // /b/<token>/events
  Asset,             // /b/<token>/<embedded file>
  NotFound,
  MethodNotAllowed,
};

struct Route {
  RouteKind kind = RouteKind::NotFound;
  embedded::File asset{};
};

// `assets` are served by their path without its leading slash ("/phone.js" at
// /b/<token>/phone.js). Query strings are ignored; anything else in the path that is
// not exactly one of the board's paths is not found.
Route routeOf(std::string_view method, std::string_view path, std::string_view token,
              std::span<const embedded::File> assets);

using Headers = std::vector<std::pair<std::string, std::string>>;

// Every answer's headers: a strict content policy (only this origin's own script,
// style, font and images; nothing framed, no forms, no base), no sniffing, no
// referrer, no caching.
const Headers& securityHeaders();

}  // namespace plumora::phone
