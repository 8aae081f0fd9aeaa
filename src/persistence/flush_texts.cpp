/*
 * Builds, for one writer's flushes, the stored form of each value and the JSON snapshot of all
 * values. It keeps the last result per key, so a text that changed only after a leading part is
 * copied and escaped again only from there. stored pads long values with blanks up to a multiple
 * of kPaddedValueStep. payload joins the cached quoted strings into one object. giveBack returns
 * buffers so the next flush reuses their memory.
 */
#include "persistence/flush_texts.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <utility>

#include "domain/json_text.h"

namespace plumora::persistence {
namespace {

// Escaping restarts at a block boundary. For ASCII text changed at byte 200 000, the marks sit at
// 0, 65 536, 131 072, 196 608 and 262 144, so escaping restarts at 196 608.
constexpr std::size_t kQuotedBlock = std::size_t{64} << 10;

// How many leading bytes two texts share, compared a page at a time.
std::size_t sharedPrefixLength(std::string_view a, std::string_view b) {
  // Compares whole 4096-byte pages with memcmp first, then the rest byte by byte, so the result is
  // the exact length of the common prefix.
  constexpr std::size_t kPage = 4096;
  const std::size_t shorter = std::min(a.size(), b.size());
  std::size_t at = 0;
  while (at + kPage <= shorter && std::memcmp(a.data() + at, b.data() + at, kPage) == 0) {
    at += kPage;
  }
  while (at < shorter && a[at] == b[at]) ++at;
  return at;
}

// A UTF-8 continuation byte has 10 as its top bits. Blocks are extended past such bytes, so no
// character is split between two blocks.
bool continuesACharacter(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// A text that ends in a blank is stored as it is, because valueOfStored would strip its own
// trailing blanks along with the padding.
bool isPadded(const std::string& text) {
  return text.size() >= kPaddedValueStep && !text.ends_with(' ');
}

// Always rounds up past the size. A text of exactly 1 MiB gets 2 MiB, so at least one blank
// follows it.
std::size_t paddedSize(std::size_t size) {
  return (size / kPaddedValueStep + 1) * kPaddedValueStep;
}

}  // namespace

std::string storedValueOf(const std::string& text) {
  if (!isPadded(text)) return text;
  std::string stored;
  stored.reserve(paddedSize(text.size()));
  stored.append(text);
  stored.append(paddedSize(text.size()) - text.size(), ' ');
  return stored;
}

std::string_view valueOfStored(std::string_view stored) {
  // Only sizes that are whole multiples of the step can be padded. A stored text made only of
  // blanks gives an empty value.
  if (stored.size() < kPaddedValueStep || stored.size() % kPaddedValueStep != 0) return stored;
  const auto last = stored.find_last_not_of(' ');
  return stored.substr(0, last == std::string_view::npos ? 0 : last + 1);
}

std::string FlushTexts::stored(const std::string& key, const SharedText& text) {
  const std::string& now = text.str();
  // Short texts are not cached. The key's entry is dropped, so a later long text starts afresh.
  if (!isPadded(now)) {
    stored_.erase(key);
    return now;
  }
  Stored& last = stored_[key];
  std::string stored = std::move(last.stored);
  const SharedText before = std::exchange(last.text, text);
  // Rebuilds in full when the last text was not padded or the padded size changed. The buffer
  // taken back from last.stored is still reused for its capacity.
  if (!isPadded(before.str()) || stored.size() != paddedSize(now.size())) {
    stored.assign(now);
    stored.append(paddedSize(now.size()) - now.size(), ' ');
    return stored;
  }
  // The same size: only what follows the start both share is copied again.
  const std::size_t same = sharedPrefixLength(before.str(), now);
  // Example: if before and now share their first 3 bytes, only bytes from offset 3 up to now's end
  // are rewritten in the buffer that holds before's stored form.
  stored.replace(same, now.size() - same, now, same);
  // When the text shrank, its old tail inside the padding is blanked. A longer text has already
  // overwritten those blanks.
  if (before.size() > now.size()) {
    std::fill(stored.begin() + static_cast<std::ptrdiff_t>(now.size()),
              stored.begin() + static_cast<std::ptrdiff_t>(before.size()), ' ');
  }
  return stored;
}

void FlushTexts::giveBack(const std::string& key, std::string stored) {
  const auto found = stored_.find(key);
  if (found != stored_.end()) found->second.stored = std::move(stored);
}

void FlushTexts::giveBack(std::string payload) { spare_ = std::move(payload); }

std::string FlushTexts::payload(const EntryMap& current) {
  // Cache entries of keys that are no longer present are dropped first.
  std::erase_if(quoted_, [&current](const auto& entry) { return !current.contains(entry.first); });
  std::erase_if(stored_, [&current](const auto& entry) { return !current.contains(entry.first); });
  std::size_t size = 2;
  // This sizing pass also quotes every current key into quoted_. The constant leaves room for the
  // punctuation around each pair.
  for (const auto& [key, text] : current) size += key.size() + quoted(key, text).size() + 6;
  std::string out = std::move(spare_);
  out.clear();
  out.reserve(size);
  out += '{';
  for (const auto& [key, text] : current) {
    if (out.size() > 1) out += ',';
    domain::appendJsonString(key, out);
    out += ':';
    // The cached string has no closing quote, so it is added here. find cannot miss, because the
    // sizing loop quoted each key.
    out += quoted_.find(key)->second.json;
    out += '"';
  }
  out += '}';
  return out;
}

const std::string& FlushTexts::quoted(const std::string& key, const SharedText& text) {
  Quoted& entry = quoted_[key];
  // Quotes again only when the text differs from the one last quoted.
  if (entry.json.empty() || !(entry.text == text)) quoteFrom(entry, text);
  entry.text = text;
  return entry.json;
}

// Keeps the JSON string up to the last block start before the first changed byte and
// escapes the rest block by block.
void FlushTexts::quoteFrom(Quoted& quoted, const SharedText& text) {
  const std::string_view now = text.str();
  std::size_t kept = 0;
  // Keeps the blocks that start within the shared prefix, then cuts the JSON back to where the
  // last kept block begins.
  if (!quoted.json.empty() && !quoted.marks.empty()) {
    const std::size_t same = sharedPrefixLength(quoted.text.str(), now);
    while (kept + 1 < quoted.marks.size() && quoted.marks[kept + 1].first <= same) ++kept;
    quoted.marks.resize(kept + 1);
    quoted.json.resize(quoted.marks.back().second);
  } else {
    // Used on the first quoting, or when the last text was not well-formed: one mark pairs text
    // offset 0 with JSON offset 1, just after the opening quote.
    quoted.json = "\"";
    quoted.marks = {{0, 1}};
  }
  for (std::size_t from = quoted.marks.back().first; from < now.size();) {
    std::size_t to = std::min(now.size(), from + kQuotedBlock);
    while (to < now.size() && continuesACharacter(now[to])) ++to;
    // If a block fails, the whole text is quoted in one call and the marks are cleared, so the
    // next change quotes from scratch. The closing quote is popped to keep the cached form.
    if (!domain::appendJsonStringPart(now.substr(from, to - from), quoted.json)) {
      quoted.json.clear();
      domain::appendJsonString(text.str(), quoted.json);
      quoted.json.pop_back();
      quoted.marks.clear();
      return;
    }
    quoted.marks.emplace_back(to, quoted.json.size());
    from = to;
  }
}

}  // namespace plumora::persistence
