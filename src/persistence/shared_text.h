#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace plumora::persistence {

// An immutable text shared by the working store, the mirror's maps and the SQL
// thread. Copies are cheap, and two copies of one text compare equal without
// reading it, so the writer's tick over an unchanged store never walks the large
// values (the game history).
class SharedText {
 public:
  SharedText() : SharedText(std::string()) {}
  SharedText(std::string text) : text_(std::make_shared<const std::string>(std::move(text))) {}
  SharedText(std::string_view text) : SharedText(std::string(text)) {}
  SharedText(const char* text) : SharedText(std::string(text)) {}
  explicit SharedText(std::shared_ptr<const std::string> text) : text_(std::move(text)) {}

  const std::string& str() const { return *text_; }
  std::size_t size() const { return text_->size(); }

  friend bool operator==(const SharedText& a, const SharedText& b) {
    return a.text_ == b.text_ || *a.text_ == *b.text_;
  }

 private:
  std::shared_ptr<const std::string> text_;
};

}  // namespace plumora::persistence
