/*
 * Builds the adjustment inbox view. board::inboxEntries lists the waiting games in the queues that
 * need attention. While the inbox is open, each entry becomes a row with its court, queue
 * position, kind, vacancy count, current players and fill hints. The hints come from
 * board::inboxSuggestions, which is given the participants in the derived first-care order. A
 * closed inbox carries only the count and the open flag. No entries at all yields null.
 */
#include "screens/operations/inbox_view.h"

#include "board/adjustment_inbox.h"
#include "domain/game_rules.h"

namespace plumora::screens {
namespace {

using domain::Json;

// The separator goes only between names, because an empty text marks the first one: {"A","B"} with
// " · " gives "A · B", and an empty list gives "".
std::string joinedWith(const std::vector<std::string>& names, const char* separator) {
  std::string text;
  for (const auto& name : names) text += (text.empty() ? "" : separator) + name;
  return text;
}

Json entryView(const board::InboxEntry& entry, const domain::CourtMatch& game,
               const app::EveningState& state, const std::vector<domain::Participant>& order) {
  std::vector<std::string> players;
  for (const auto& player : domain::playersOf(game)) players.push_back(player.name);
  std::vector<std::string> hints;
  for (const auto* participant :
       board::inboxSuggestions(order, currentGamesOf(state), state.queues, game)) {
    hints.push_back(participant->name);
  }
  const std::string court = std::to_string(entry.courtNumber);
  // The position is one-based for display, so index 0 reads as the first place. The raw index
  // field stays zero-based for the actions that send it back.
  const std::string position = std::to_string(entry.index + 1);
  return {{"courtNumber", court},
          {"index", std::to_string(entry.index)},
          {"matchId", entry.matchId},
          {"place", court + "번 코트 · " + position + "번째"},
          {"kind", std::string(entry.direct ? "직접대진" : "자동대진") + " · " +
                       std::to_string(entry.missing) + "명 공석"},
          {"current", "현재: " + (players.empty() ? "선수 없음" : joinedWith(players, " · "))},
          {"hints", "추천 후보: " + (hints.empty() ? "현재 없음" : joinedWith(hints, " · "))},
          {"deleteLabel", court + "번 코트 " + position + "번째 대진 삭제"}};
}

}  // namespace

Json presentAdjustmentInbox(const app::EveningState& state, const EveningDerived& derived,
                            bool open) {
  const auto entries = board::inboxEntries(state.queues);
  // With no flagged game, the result is null rather than a zero count.
  if (entries.empty()) return nullptr;
  Json view = {{"count", entries.size()}, {"open", open}};
  // A closed inbox needs only its count, so the suggestion work is skipped.
  if (!open) return view;
  std::vector<domain::Participant> order;
  order.reserve(derived.firstCareOrder.size());
  for (const auto& standing : derived.firstCareOrder) order.push_back(standing.player);
  Json rows = Json::array();
  for (const auto& entry : entries) {
    // The entries were read from these same queues, so each court key is expected to be present;
    // at() throws if it is not.
    const auto& game = state.queues.at(entry.courtNumber)[entry.index];
    rows.push_back(entryView(entry, game, state, order));
  }
  view["entries"] = std::move(rows);
  return view;
}

}  // namespace plumora::screens
