/*
 * Runs the phone board from the event loop: turnOn reads the addresses, makes a new token, feed
 * and server, binds the preferred port or else any free one, and fills the status; turnOff stops
 * the server and hands its destruction to a thread kept in closing_. Every status change goes to
 * the listeners, and publish reaches the feed only while one exists.
 */
#include "phone/phone_board.h"

#include "domain/json_text.h"
#include "phone/network_addresses.h"
#include "phone/phone_token.h"
#include "phone/qr_svg.h"

namespace plumora::phone {

PhoneBoard::PhoneBoard(platform::CryptoRandom& crypto, platform::Log& log,
                       PhoneBoardSettings settings)
    : crypto_(crypto), log_(log), settings_(std::move(settings)) {
  if (!settings_.addresses) settings_.addresses = localNetworkAddresses;
}

PhoneBoard::~PhoneBoard() {
  listeners_.clear();
  server_.reset();
  // Each server let go by turnOff is destroyed on its own thread; these are joined here, after the
  // current server is gone.
  for (auto& thread : closing_) thread.join();
}

void PhoneBoard::turnOn() {
  if (status_.on) return;
  const std::vector<std::string> addresses = settings_.addresses();
  if (addresses.empty()) {
    status_ = {};
    status_.note =
        "이 컴퓨터가 네트워크에 연결되어 있지 않아 휴대폰 현황판을 열 수 없어요. "
        "Wi-Fi에 연결한 뒤 다시 켜 주세요.";
    changed();
    return;
  }
  try {
    token_ = newToken(crypto_);
  } catch (const std::exception& error) {
    log_.write(std::string("PLUMORA phone board: no random token: ") + error.what());
    status_ = {};
    status_.note = "보안 토큰을 만들지 못해 휴대폰 현황판을 열 수 없어요.";
    changed();
    return;
  }
  feed_ = std::make_shared<BoardFeed>();
  server_ = std::make_unique<PhoneServer>(settings_.server, token_, feed_);
  std::string note;
  auto port = server_->bind(settings_.preferredPort);
  if (!port) {
    // The server of the first try holds nothing; a fresh one takes any free port.
    server_ = std::make_unique<PhoneServer>(settings_.server, token_, feed_);
    port = server_->bind(0);
    if (port) {
      note = std::to_string(settings_.preferredPort) + "번 포트를 다른 프로그램이 쓰고 있어 " +
             std::to_string(*port) + "번 포트로 열었어요.";
    }
  }
  if (!port) {
    server_.reset();
    log_.write("PLUMORA phone board: no port to listen on");
    status_ = {};
    status_.note = "휴대폰 현황판을 열 포트를 찾지 못했어요. 잠시 뒤 다시 켜 주세요.";
    changed();
    return;
  }
  server_->start();
  ++openings_;
  status_ = {};
  status_.on = true;
  status_.port = *port;
  status_.note = std::move(note);
  status_.urls = urlsFor(addresses);
  // The QR code holds the first URL, a private-range address when there is one; a QR that cannot
  // be made leaves an empty string.
  status_.qrSvg = qrSvg(status_.urls.front(), "휴대폰 현황판 주소 QR 코드").value_or("");
  changed();
}

std::vector<std::string> PhoneBoard::urlsFor(const std::vector<std::string>& addresses) const {
  std::vector<std::string> urls;
  for (const auto& address : addresses) {
    urls.push_back("http://" + address + ":" + std::to_string(status_.port) + "/b/" + token_ + "/");
  }
  return urls;
}

void PhoneBoard::refreshAddresses() {
  if (!status_.on) return;
  std::vector<std::string> urls = urlsFor(settings_.addresses());
  // Token and port stay as they were; only the addresses can move, and unchanged URLs leave the
  // status and listeners untouched.
  if (urls == status_.urls) return;
  if (urls.empty()) {
    status_.note =
        "네트워크 연결이 끊겨 휴대폰에서 현황판을 볼 수 없어요. Wi-Fi에 다시 연결되면 주소가 "
        "다시 나타나요.";
    status_.qrSvg.clear();
  } else {
    status_.note =
        "네트워크 주소가 바뀌었어요. 휴대폰에서는 새 주소나 QR 코드로 다시 접속해 주세요.";
    status_.qrSvg = qrSvg(urls.front(), "휴대폰 현황판 주소 QR 코드").value_or("");
  }
  status_.urls = std::move(urls);
  changed();
}

void PhoneBoard::turnOff() {
  // A note left by a failed turnOn is enough to go on, so turnOff also clears it.
  if (!server_ && !status_.on && status_.note.empty()) return;
  if (server_) {
    server_->stop();
    // The last connections end on their own threads; the event loop goes on.
    closing_.emplace_back([server = std::move(server_)]() mutable { server.reset(); });
  }
  feed_.reset();
  token_.clear();
  status_ = {};
  changed();
}

void PhoneBoard::publish(const domain::Json& board) {
  if (feed_) feed_->publish(domain::writeJsonText(board));
}

std::uint64_t PhoneBoard::listen(Listener listener) {
  const std::uint64_t id = nextListener_++;
  listeners_.emplace(id, std::move(listener));
  return id;
}

void PhoneBoard::unlisten(std::uint64_t id) { listeners_.erase(id); }

void PhoneBoard::changed() {
  // Walks a copy, so a listener may listen or unlisten while being called.
  const auto listeners = listeners_;
  for (const auto& [id, listener] : listeners) listener();
}

}  // namespace plumora::phone
