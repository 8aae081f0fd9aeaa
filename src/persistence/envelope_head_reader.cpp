#include "persistence/envelope_head_reader.h"

#include <map>
#include <string>
#include <vector>

#include "domain/json_fields.h"

namespace plumora::persistence {
namespace {

using domain::Json;

// A reader of parse events that keeps only the envelope's own members and the
// state's version, and stops the parse once it has them.
class EnvelopeHeadSax final : public nlohmann::json_sax<Json> {
 public:
  enum class Outcome { Reading, Head, EmptyList, Broken };

  // `inList`: the envelope is the first entry of the `backups` list of the root object;
  // else it is the root itself.
  explicit EnvelopeHeadSax(bool inList) : envelopeDepth_(inList ? 3 : 1), inList_(inList) {}

  Outcome outcome() const { return outcome_; }
  std::optional<EnvelopeHeadRead> head() const;

  bool null() override { return value(Json(nullptr)); }
  bool boolean(bool v) override { return value(Json(v)); }
  bool number_integer(number_integer_t v) override { return value(Json(v)); }
  bool number_unsigned(number_unsigned_t v) override { return value(Json(v)); }
  bool number_float(number_float_t v, const string_t&) override { return value(Json(v)); }
  bool string(string_t& v) override { return value(Json(v)); }
  bool binary(binary_t&) override { return value(Json(nullptr)); }
  bool key(string_t& k) override {
    frames_.back().key = k;
    return true;
  }
  bool start_object(std::size_t) override { return open(false); }
  bool start_array(std::size_t) override { return open(true); }
  bool end_object() override { return close(); }
  bool end_array() override { return close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    if (outcome_ == Outcome::Reading) outcome_ = Outcome::Broken;
    return false;
  }

 private:
  struct Frame {
    bool array = false;
    bool state = false;
    std::size_t index = 0;
    std::string key;
  };

  static constexpr const char* kHeadMembers[] = {"id", "sessionKey", "revision", "createdAt",
                                                 "lastAction"};

  // In list form: the frames run through the root's `backups` list.
  bool onListPath() const {
    return frames_.size() >= 2 && frames_[0].key == "backups" && frames_[1].array;
  }
  // The innermost frame is the envelope (its members are read) or its state.
  bool inEnvelope() const { return frames_.size() == envelopeDepth_ && (!inList_ || onListPath()); }
  bool inState() const {
    return frames_.size() == envelopeDepth_ + 1 && frames_.back().state &&
           (!inList_ || onListPath());
  }
  // In list form: the root object's `backups` member, about to be given.
  bool atList() const { return inList_ && frames_.size() == 1 && frames_.back().key == "backups"; }
  // In list form: inside the list itself.
  bool inListItself() const { return inList_ && frames_.size() == 2 && onListPath(); }

  bool stop(Outcome outcome) {
    outcome_ = outcome;
    return false;
  }

  bool value(Json v) {
    if (frames_.empty() || atList() || inListItself()) return stop(Outcome::Broken);
    if (inEnvelope()) {
      head_[frames_.back().key] = std::move(v);
    } else if (inState() && frames_.back().key == "version") {
      version_ = std::move(v);
    }
    return advance();
  }

  bool open(bool array) {
    if (frames_.empty() && array) return stop(Outcome::Broken);
    if (atList() && !array) return stop(Outcome::Broken);
    if (inListItself() && array) return stop(Outcome::Broken);
    Frame frame{array, inEnvelope() && frames_.back().key == "state" && !array, 0, ""};
    if (frame.state) stateSeen_ = true;
    frames_.push_back(std::move(frame));
    return true;
  }

  bool close() {
    const bool wasState = inState();
    const bool wasEnvelope = inEnvelope();
    const bool wasList = inListItself();
    const std::size_t entries = frames_.back().index;
    frames_.pop_back();
    if (wasState) stateClosed_ = true;
    if (wasList && entries == 0) return stop(Outcome::EmptyList);
    // The envelope is whole: whatever it lacks is missing.
    if (wasEnvelope) return stop(complete() ? Outcome::Head : Outcome::Broken);
    if (frames_.empty()) return stop(Outcome::Broken);
    return advance();
  }

  // After a value: the next entry of a list; the reading stops once the head is known.
  bool advance() {
    if (!frames_.empty() && frames_.back().array) ++frames_.back().index;
    if (complete()) return stop(Outcome::Head);
    return true;
  }

  bool complete() const {
    for (const char* name : kHeadMembers) {
      if (!head_.contains(name)) return false;
    }
    return stateSeen_ && (version_ || stateClosed_);
  }

  const std::size_t envelopeDepth_;
  const bool inList_;
  Outcome outcome_ = Outcome::Reading;
  std::vector<Frame> frames_;
  std::map<std::string, Json> head_;
  std::optional<Json> version_;
  bool stateSeen_ = false;
  bool stateClosed_ = false;
};

std::optional<EnvelopeHeadRead> EnvelopeHeadSax::head() const {
  using domain::fields::integer;
  const auto member = [&](const char* name) -> const Json& { return head_.at(name); };
  const auto id = integer(member("id"));
  const auto revision = integer(member("revision"));
  const auto createdAt = integer(member("createdAt"));
  const auto version = version_ ? integer(*version_) : std::nullopt;
  if (!id || !revision || !createdAt || !version || !member("sessionKey").is_string() ||
      !member("lastAction").is_string()) {
    return std::nullopt;
  }
  return EnvelopeHeadRead{EnvelopeHead{*id, member("sessionKey").get<std::string>(), *revision,
                                       *createdAt, member("lastAction").get<std::string>()},
                          *version};
}

// The text is read up to its size (a NUL byte is a character the parser refuses, not
// an end), and only as far as the head.
EnvelopeHeadSax::Outcome readEnvelopeHead(std::string_view text, EnvelopeHeadSax& reader) {
  Json::sax_parse(text, &reader);
  return reader.outcome();
}

}  // namespace

std::optional<EnvelopeHeadRead> envelopeHeadFromText(std::string_view text) {
  EnvelopeHeadSax reader(false);
  if (readEnvelopeHead(text, reader) != EnvelopeHeadSax::Outcome::Head) return std::nullopt;
  return reader.head();
}

std::optional<BackupListHead> backupListHeadFromText(std::string_view text) {
  EnvelopeHeadSax reader(true);
  switch (readEnvelopeHead(text, reader)) {
    case EnvelopeHeadSax::Outcome::EmptyList: return BackupListHead{};
    case EnvelopeHeadSax::Outcome::Head: {
      auto newest = reader.head();
      if (!newest) return std::nullopt;
      return BackupListHead{std::move(newest)};
    }
    default: return std::nullopt;
  }
}

}  // namespace plumora::persistence
