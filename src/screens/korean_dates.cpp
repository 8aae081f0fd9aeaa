#include "screens/korean_dates.h"

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <memory>

namespace plumora::screens {
namespace {

std::unique_ptr<icu::DateFormat> formatterFor(const char* skeleton) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::DateFormat> formatter(icu::DateFormat::createInstanceForSkeleton(
      icu::UnicodeString(skeleton), icu::Locale("ko", "KR"), status));
  if (U_FAILURE(status)) return nullptr;
  return formatter;
}

// ICU picks the Korean pattern for the fields asked for. A formatter is not safe to
// share between threads, so each thread makes its own, once.
std::string format(const std::unique_ptr<icu::DateFormat>& formatter, domain::Millis instant) {
  if (!formatter) return {};
  icu::UnicodeString text;
  formatter->format(static_cast<UDate>(instant), text);
  std::string utf8;
  text.toUTF8String(utf8);
  return utf8;
}

}  // namespace

std::string koreanLongDate(domain::Millis instant) {
  thread_local const auto formatter = formatterFor("yMMMMdEEE");
  return format(formatter, instant);
}

std::string koreanMonthDay(domain::Millis instant) {
  thread_local const auto formatter = formatterFor("MMMMdEEE");
  return format(formatter, instant);
}

}  // namespace plumora::screens
