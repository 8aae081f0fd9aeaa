/*
 * Stores and reads the signature of the monitor the participant window was placed on, as a
 * one-member JSON object under the desktop-display key of the working store.
 */
#include "display/placement_memory.h"

#include "domain/json_codec.h"
#include "persistence/storage_keys.h"

namespace plumora::display {

using persistence::keys::kDesktopDisplay;

std::optional<std::string> readPlacementMemory(const persistence::WorkingStore& store) {
  const auto text = store.get(kDesktopDisplay);
  if (!text) return std::nullopt;
  const auto value = domain::parseJson(text->str());
  // An absent key, unreadable text, a non-object, or a missing or non-string member all read as no
  // memory.
  if (!value || !value->is_object()) return std::nullopt;
  const auto target = value->find("managedTarget");
  if (target == value->end() || !target->is_string()) return std::nullopt;
  return target->get<std::string>();
}

bool rememberPlacement(persistence::WorkingStore& store, const std::string& monitorSignature) {
  const domain::Json memory = {{"managedTarget", monitorSignature}};
  // The replace handler keeps dump from throwing on invalid UTF-8 in a signature.
  return store.set(kDesktopDisplay,
                   memory.dump(-1, ' ', false, domain::Json::error_handler_t::replace));
}

void forgetPlacement(persistence::WorkingStore& store) { store.remove(kDesktopDisplay); }

}  // namespace plumora::display
