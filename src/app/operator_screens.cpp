/*
 * Looks up an operator screen entry in a table, by path or by screen. The result points into the
 * table's own storage, or is null when nothing matches. The first matching entry wins.
 */
#include "app/operator_screens.h"

#include <algorithm>

namespace plumora::app {

const OperatorScreenEntry* operatorScreenAt(OperatorScreenTable table, std::string_view path) {
  const auto found = std::ranges::find(table, path, &OperatorScreenEntry::path);
  return found == table.end() ? nullptr : &*found;
}

const OperatorScreenEntry* operatorScreenEntry(OperatorScreenTable table, OperatorScreen screen) {
  const auto found = std::ranges::find(table, screen, &OperatorScreenEntry::screen);
  return found == table.end() ? nullptr : &*found;
}

}  // namespace plumora::app
