#include "RatingTexts.h"

#include <charconv>
#include <cstdlib>

namespace kelo {

std::optional<int> ParseRating(std::string_view text) {
  std::string_view digits = text;
  bool negative = false;
  if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) {
    negative = digits.front() == '-';
    digits.remove_prefix(1);
  }
  if (digits.empty()) return std::nullopt;
  for (char c : digits)
    if (c < '0' || c > '9') return std::nullopt;
  const auto significant = digits.find_first_not_of('0');
  if (significant == std::string_view::npos) return 0;
  digits.remove_prefix(significant);
  if (digits.size() > 10) return std::nullopt;
  int64_t magnitude = 0;
  std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
  const int64_t value = negative ? -magnitude : magnitude;
  if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
  return static_cast<int>(value);
}

int32_t RatingTexts::Keep(std::string_view text) {
  std::size_t slot;
  if (!freeSlots_.empty()) {
    slot = static_cast<std::size_t>(freeSlots_.back());
    freeSlots_.pop_back();
    verbatim_[slot] = std::string(text);
  } else {
    slot = verbatim_.size();
    verbatim_.emplace_back(text);
  }
  return kFirstTextCode - static_cast<int32_t>(slot);
}

void RatingTexts::Release(int32_t code) {
  if (code >= -kLargestDirect) return;
  const auto slot = static_cast<std::size_t>(kFirstTextCode - code);
  std::string().swap(verbatim_[slot]);
  freeSlots_.push_back(static_cast<int32_t>(slot));
  if (freeSlots_.size() == verbatim_.size()) {
    std::vector<std::string>().swap(verbatim_);
    std::vector<int32_t>().swap(freeSlots_);
  }
}

int32_t RatingTexts::KeepValue(int value) { return Keep(std::to_string(value)); }

int RatingTexts::KeptValue(int32_t code) const { return *ParseRating(verbatim_[kFirstTextCode - code]); }

std::string RatingTexts::text(std::size_t i) const {
  std::string out;
  appendText(out, i);
  return out;
}

void RatingTexts::appendText(std::string& out, std::size_t i) const {
  const int32_t code = codes_[i];
  if (code >= -kLargestDirect) {
    char buffer[16];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, code).ptr;
    out.append(buffer, end);
  } else {
    out += verbatim_[kFirstTextCode - code];
  }
}

void RatingTexts::set(std::size_t i, int value) {
  const int32_t previous = codes_[i];
  codes_[i] = Encode(value);
  Release(previous);
}

void RatingTexts::insert(std::size_t i, int value) {
  codes_.insert(codes_.begin() + static_cast<std::ptrdiff_t>(i), Encode(value));
}

void RatingTexts::erase(std::size_t i) {
  const int32_t previous = codes_[i];
  codes_.erase(codes_.begin() + static_cast<std::ptrdiff_t>(i));
  Release(previous);
}

bool RatingTexts::push_back_text(std::string_view text) {
  // The common case, a short canonical text ("-35", "0", "100"), is decided
  // in one pass without the general parse.
  const char* p = text.data();
  const char* const end = p + text.size();
  const bool negative = p != end && *p == '-';
  if (negative) ++p;
  const std::size_t digits = static_cast<std::size_t>(end - p);
  if (digits >= 1 && digits <= 9 && (*p != '0' || (digits == 1 && !negative))) {
    int32_t magnitude = 0;
    for (; p != end; ++p) {
      const unsigned d = static_cast<unsigned char>(*p) - '0';
      if (d > 9) break;
      magnitude = magnitude * 10 + static_cast<int32_t>(d);
    }
    if (p == end) {
      codes_.push_back(negative ? -magnitude : magnitude);
      return true;
    }
  }
  if (!ParseRating(text)) return false;
  codes_.push_back(Keep(text));
  return true;
}

void RatingTexts::move(std::size_t from, std::size_t to) {
  if (from == to) return;
  const int32_t code = codes_[from];
  codes_.erase(codes_.begin() + static_cast<std::ptrdiff_t>(from));
  codes_.insert(codes_.begin() + static_cast<std::ptrdiff_t>(to), code);
}

void RatingTexts::reorder(const std::vector<std::size_t>& order) {
  std::vector<int32_t> codes(order.size());
  for (std::size_t p = 0; p < order.size(); ++p) codes[p] = codes_[order[p]];
  codes_ = std::move(codes);
}

bool operator==(const RatingTexts& a, const RatingTexts& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a.text(i) != b.text(i)) return false;
  return true;
}

}  // namespace kelo
