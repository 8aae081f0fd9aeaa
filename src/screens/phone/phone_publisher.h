#pragma once

#include <cstdint>
#include <string>

#include "app/operator_session.h"
#include "phone/phone_board.h"
#include "render/template_set.h"
#include "screens/console/console_context.h"

namespace plumora::screens {

// Hands the evening to the phone board once per change, on the event loop: the
// board's JSON is written here once and the server shares the bytes with every
// phone. Also turns the board off when a new evening begins.
class PhonePublisher {
 public:
  // The forecast's minutes move with the clock alone: at most this often.
  static constexpr std::int64_t kClockRefreshMs = 30000;
  // How often the machine's network addresses are read again while the board is on.
  static constexpr std::int64_t kAddressCheckMs = 5000;

  explicit PhonePublisher(ConsoleContext& context) : context_(context) {}

  // After every change of the console.
  void follow();

 private:
  ConsoleContext& context_;
  std::uint64_t openings_ = 0;
  std::uint64_t stateRevision_ = 0;
  domain::Millis publishedAt_ = 0;
  domain::Millis addressesCheckedAt_ = 0;
  std::string sessionId_;
};

// The sidebar's control of the phone board: the button, and while on the addresses,
// the QR code (when asked for) and any note.
domain::Json presentPhoneControl(const phone::PhoneBoard* board, bool qrShown);

}  // namespace plumora::screens
