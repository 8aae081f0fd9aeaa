/*
 * Builds the raffle dialog's view model from the roster, the winner ids and the dialog's in-memory
 * state. Each text follows the same three-way choice: running first, then whether a last winner
 * exists, otherwise idle. presentRaffle gathers those texts, together with the candidate and
 * winner counts from the raffle rules, into one object. It returns null while the dialog is
 * closed.
 */
#include "screens/raffle/raffle_view.h"

#include "screens/raffle/raffle_rules.h"

namespace plumora::screens {
namespace {

using domain::Json;

std::string_view machineLook(const RaffleUi& ui) {
  if (ui.running) return "running";
  return ui.lastWinner ? "winner" : "idle";
}

std::string_view bubbleText(const RaffleUi& ui) {
  if (ui.running) return "두근두근!";
  return ui.lastWinner ? "축하해요!" : "READY";
}

std::string_view drawLabel(const RaffleUi& ui) {
  if (ui.running) return "행운의 셔틀이 날아가는 중...";
  return ui.lastWinner ? "한 명 더 뽑기" : "선물 받을 사람 뽑기";
}

std::string nameText(const RaffleUi& ui, bool rosterEmpty) {
  if (!ui.shownName.empty()) return ui.shownName;
  return rosterEmpty ? "참가자를 등록하면 뽑기를 시작할 수 있어요." : "누가 뽑힐까요?";
}

// Pieces spread over the machine's width, each falling at its own pace and colour.
Json confettiPieces() {
  // The brand's colours, by their tokens in the stylesheet.
  static const char* const kColours[] = {"var(--orange)",      "var(--blue)", "var(--coral)",
                                         "var(--skin-accent)", "var(--navy)", "var(--arc-warm)"};
  Json pieces = Json::array();
  // Horizontal positions spread from 2 to just under 98; with 24 pieces, piece 12 sits at 2 + 1152
  // / 24 = 50. Delay and colour repeat every six pieces, and the turn steps by 47 degrees modulo
  // 360.
  for (int i = 0; i < kConfettiPieces; ++i) {
    pieces.push_back({{"left", std::to_string(2 + i * 96 / kConfettiPieces)},
                      {"delay", std::to_string(i % 6 * 90)},
                      {"turn", std::to_string(i * 47 % 360)},
                      {"colour", kColours[i % 6]}});
  }
  return pieces;
}

Json winnerList(const std::vector<ListedWinner>& listed, bool running) {
  // Null rather than an empty list when no winner remains on the roster, so the template can drop
  // the whole list.
  if (listed.empty()) return nullptr;
  Json rows = Json::array();
  for (const auto& winner : listed) {
    rows.push_back({{"position", std::to_string(winner.position)}, {"name", winner.name}});
  }
  // Reset is disabled while a draw runs.
  return {{"rows", std::move(rows)}, {"resetDisabled", running}};
}

}  // namespace

Json presentRaffle(const std::vector<domain::Participant>& roster,
                   const std::vector<std::string>& winners, const RaffleUi& ui) {
  if (!ui.open) return nullptr;
  const auto candidates = raffleCandidates(roster, winners);
  const auto listed = winnersOnRoster(roster, winners);
  // Confetti and the winner state appear only after the draw has stopped, so a draw in progress
  // hides the previous winner's celebration.
  const bool winnerShown = ui.lastWinner.has_value() && !ui.running;
  // Drawing is disabled when no candidate is left or a draw is running. allDrawn tells an
  // exhausted roster apart from an empty one, since both have no candidates.
  return {{"look", machineLook(ui)},
          {"confetti", winnerShown ? confettiPieces() : Json::array()},
          {"bubble", bubbleText(ui)},
          {"name", nameText(ui, roster.empty())},
          {"nameShown", !ui.shownName.empty()},
          {"winnerShown", winnerShown},
          {"rosterCount", "오늘 참가 " + std::to_string(roster.size()) + "명"},
          {"winnerCount", "당첨 " + std::to_string(listed.size()) + "명"},
          {"candidateCount", "남은 후보 " + std::to_string(candidates.size()) + "명"},
          {"drawLabel", drawLabel(ui)},
          {"drawDisabled", candidates.empty() || ui.running},
          {"allDrawn", candidates.empty() && !roster.empty()},
          {"winners", winnerList(listed, ui.running)}};
}

}  // namespace plumora::screens
