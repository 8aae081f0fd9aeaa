/*
 * Pushes the evening to the phone board while the board is on. follow tracks the board's openings
 * count and the session id, and rereads network addresses on a timer. It republishes only when the
 * session's state revision moves or the clock-refresh interval has passed. presentPhoneControl
 * shapes the sidebar control from the board's status.
 */
#include "screens/phone/phone_publisher.h"

#include "phone/phone_board_view.h"

namespace plumora::screens {
namespace {

std::string sessionIdOf(const app::EveningState& state) {
  return state.courtSettings ? state.courtSettings->sessionId : std::string();
}

std::vector<domain::CompletedGame> gamesSince(const std::vector<domain::CompletedGame>& games,
                                              domain::Millis start) {
  // Walks back from the end while games ended at or after the start, so it relies on
  // completedGames being ordered by end time.
  auto first = games.end();
  while (first != games.begin() && std::prev(first)->endedAt >= start) --first;
  return {first, games.end()};
}

}  // namespace

void PhonePublisher::follow() {
  phone::PhoneBoard* board = context_.services.phone;
  if (board == nullptr || !board->status().on) return;
  const auto& session = context_.session;
  const auto& state = session.state();
  // A changed openings count starts over: adopt the current session id and zero the stored
  // revision, so any non-zero session revision counts as new.
  if (board->openings() != openings_) {
    openings_ = board->openings();
    sessionId_ = sessionIdOf(state);
    stateRevision_ = 0;
  } else if (!sessionId_.empty() && sessionIdOf(state) != sessionId_) {
    // A new evening: the phones of the last one see the board close.
    board->turnOff();
    // The board is left off, and later calls stop at the status check above.
    return;
  }
  sessionId_ = sessionIdOf(state);
  const domain::Millis now = session.now();
  if (now - addressesCheckedAt_ >= kAddressCheckMs) {
    addressesCheckedAt_ = now;
    board->refreshAddresses();
  }
  // Publishes when the revision differs, or when 30 seconds have passed since the last publish so
  // the forecast minutes keep moving.
  if (session.stateRevision() == stateRevision_ && now - publishedAt_ < kClockRefreshMs) return;
  stateRevision_ = session.stateRevision();
  publishedAt_ = now;
  const EveningDerived& derived = context_.derived();
  phone::PhoneBoardInput input;
  if (state.courtSettings) input.board.courtNumbers = state.courtSettings->numbers;
  input.board.matches = currentGamesOf(state);
  input.board.queues = state.queues;
  input.roster = state.roster;
  // Without court settings the start is now, so only games ending at or after now are kept.
  const domain::Millis start = state.courtSettings ? state.courtSettings->sessionStartedAt : now;
  input.gamesToday = gamesSince(state.completedGames, start);
  input.forecast = derived.waitForecast;
  input.now = now;
  board->publish(phone::presentPhoneBoard(input));
}

// The QR markup is sent only while the QR is shown, and an empty string otherwise.
domain::Json presentPhoneControl(const phone::PhoneBoard* board, bool qrShown) {
  if (board == nullptr) return {{"available", false}};
  const auto& status = board->status();
  domain::Json urls = domain::Json::array();
  for (const auto& url : status.urls) urls.push_back(url);
  return {{"available", true},
          {"on", status.on},
          {"urls", urls},
          {"qrShown", qrShown},
          {"qr", qrShown ? status.qrSvg : std::string()},
          {"note", status.note}};
}

}  // namespace plumora::screens
