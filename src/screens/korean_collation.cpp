#include "screens/korean_collation.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <memory>

namespace plumora::screens {
namespace {

std::unique_ptr<icu::Collator> koreanCollator() {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::Collator> collator(
      icu::Collator::createInstance(icu::Locale("ko", "KR"), status));
  if (U_FAILURE(status)) return nullptr;
  return collator;
}

}  // namespace

std::string koreanSortKey(std::string_view text) {
  // A collator is not safe to share between threads, so each thread makes its own, once.
  thread_local const auto collator = koreanCollator();
  if (!collator) return std::string(text);
  const icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(
      icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
  std::string key(64, '\0');
  auto* bytes = reinterpret_cast<std::uint8_t*>(key.data());
  std::int32_t length = collator->getSortKey(unicode, bytes, static_cast<std::int32_t>(key.size()));
  if (length > static_cast<std::int32_t>(key.size())) {
    key.resize(static_cast<std::size_t>(length));
    bytes = reinterpret_cast<std::uint8_t*>(key.data());
    length = collator->getSortKey(unicode, bytes, length);
  }
  // The key ends with a zero byte, which is no part of the order.
  key.resize(length > 0 ? static_cast<std::size_t>(length - 1) : 0);
  return key;
}

}  // namespace plumora::screens
