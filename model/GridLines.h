#pragma once

// The lines of a grid file read into constructs: the reading shared by the
// loaders of a knowledge base and of a grid read only for scoring.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "RatingGrid.h"
#include "RatingRows.h"
#include "RatingTexts.h"
#include "Records.h"
#include "foundation/Cp1250.h"
#include "foundation/Filled.h"
#include "foundation/MessageLanguage.h"
#include "foundation/Status.h"
#include "foundation/TextFile.h"

namespace kelo::grid_lines {

// The problems found in a file, each with its line; beyond `maxReported`
// only counted, so a message box stays readable.
class ProblemList {
 public:
  explicit ProblemList(std::size_t maxReported) : maxReported_(maxReported) {}
  void Add(std::size_t line, std::string text) {
    ++count_;
    if (problems_.size() < maxReported_) problems_.push_back({line, std::move(text)});
  }
  // Takes the problems of a later part of the file whose lines were
  // numbered from 1 after the `linesBefore` lines of this part.
  void Append(ProblemList&& later, std::size_t linesBefore) {
    for (auto& problem : later.problems_)
      if (problems_.size() < maxReported_) problems_.push_back({problem.line + linesBefore, std::move(problem.text)});
    count_ += later.count_;
  }
  bool empty() const { return count_ == 0; }
  std::size_t count() const { return count_; }
  // One problem per line of the message, each naming the file and the line.
  Status ToStatus(const std::filesystem::path& file) const {
    std::string message;
    for (const auto& problem : problems_) {
      if (!message.empty()) message += '\n';
      message += AtLine(file, problem.line, problem.text);
    }
    if (count_ > problems_.size())
      message += "\n" + Filled(Translated("… a další chyby (celkem %1)"), count_);
    return Status::Error(message);
  }

 private:
  struct Problem {
    std::size_t line;
    std::string text;
  };
  std::size_t maxReported_;
  std::vector<Problem> problems_;
  std::size_t count_ = 0;
};

// The rating field at `p` when it is a canonical integer of at most nine
// digits followed by a TAB: its value, and in `next` the start of the
// following field. Needs twelve readable bytes from `p`, so no character is
// checked against the end; anything else ("+5", "007", "-0", long or bad
// fields) is left to the general way.
inline bool ShortCanonicalField(const char* p, int32_t& value, const char*& next) {
  const bool negative = *p == '-';
  const char* q = p + (negative ? 1 : 0);
  const char* const digits = q;
  unsigned digit = static_cast<unsigned char>(*q) - '0';
  if (digit > 9) return false;
  int32_t magnitude = static_cast<int32_t>(digit);
  ++q;
  // Only "0" itself may begin with a zero.
  if (digit == 0) {
    if (negative) return false;
  } else {
    while ((digit = static_cast<unsigned char>(*q) - '0') <= 9 && q - digits < 9) {
      magnitude = magnitude * 10 + static_cast<int32_t>(digit);
      ++q;
    }
  }
  if (*q != '\t') return false;
  value = negative ? -magnitude : magnitude;
  next = q + 1;
  return true;
}

// Where the values of a grid line go when they are kept for saving: a new
// row of the base's grid, any text other than a canonical integer kept as
// read.
class GridRow {
 public:
  explicit GridRow(RatingGrid& grid) : grid_(grid) { grid_.BeginRow(); }
  void Set(std::size_t j, int32_t value) { grid_.Put(j, value); }
  // Value j has the text `text`; false (a 0 taking its place) when it is no
  // rating.
  bool Other(std::size_t j, std::string_view text) { return grid_.PutText(j, text); }
  void Finish(std::size_t) {}

 private:
  RatingGrid& grid_;
};

// Where the values of a grid line go when they are only read: their values
// alone, straight into the next row.
class PlainRow {
 public:
  explicit PlainRow(RatingRows& rows) : rows_(rows) { rows_.BeginRow(); }
  void Set(std::size_t j, int32_t value) { rows_.Set(j, value); }
  bool Other(std::size_t j, std::string_view text) {
    const auto value = ParseRating(text);
    rows_.Set(j, value.value_or(0));
    return value.has_value();
  }
  void Finish(std::size_t) {}

 private:
  RatingRows& rows_;
};

// Splits one grid line into its name, its opposite and its n values, which go
// to `values` (in file order). Problems go to `problems` with the line's
// number.
template <typename Values>
void ReadConstructLine(std::size_t lineNumber, std::string_view line, std::size_t n, std::string_view& name,
                       std::string& opposite, Values& values, ProblemList& problems) {
  const auto countError = [&] {
    const auto tabs = static_cast<std::size_t>(std::count(line.begin(), line.end(), '\t'));
    problems.Add(lineNumber, tabs == 0 ? std::string(Translated("chybí opačná vlastnost konstruktu"))
                                       : Filled(TranslatedCount("očekáváno hodnocení %1 objektu, řádek jich má %2",
                                                                "očekáváno hodnocení %1 objektů, řádek jich má %2", n),
                                                n, tabs - 1));
  };
  const char* p = line.data();
  const char* const end = p + line.size();
  const auto nextTab = [&](const char* from) {
    const void* tab = std::memchr(from, '\t', static_cast<std::size_t>(end - from));
    return tab ? static_cast<const char*>(tab) : end;
  };
  const char* tab = nextTab(p);
  if (tab == end) return countError();
  name = std::string_view(p, static_cast<std::size_t>(tab - p));
  p = tab + 1;
  tab = nextTab(p);
  opposite = DecodeCp1250(std::string_view(p, static_cast<std::size_t>(tab - p)));
  if ((n == 0) != (tab == end)) return countError();
  // Fields far enough from the end of the line are read in one step each.
  constexpr std::ptrdiff_t kReadAhead = 12;
  std::size_t j = 0;
  int32_t read;
  for (const char* next; j + 1 < n && end - (tab + 1) >= kReadAhead; ++j, tab = next - 1) {
    if (!ShortCanonicalField(tab + 1, read, next)) break;
    values.Set(j, read);
  }
  for (; j < n; ++j) {
    p = tab + 1;
    if (j + 1 < n && end - p >= kReadAhead) {
      const char* next;
      if (ShortCanonicalField(p, read, next)) {
        values.Set(j, read);
        tab = next - 1;
        continue;
      }
    }
    // A short canonical integer near the end of the line, checked character
    // by character; anything else goes the general way.
    const char* q = p;
    const bool negative = q != end && *q == '-';
    if (negative) ++q;
    const char* const digits = q;
    int value = 0;
    while (q != end && q - digits < 9 && static_cast<unsigned char>(*q - '0') <= 9) value = value * 10 + (*q++ - '0');
    const bool last = j + 1 == n;
    if (q != digits && (q == end || *q == '\t') && (q == end) == last &&
        (*digits != '0' || (q - digits == 1 && !negative))) {
      values.Set(j, negative ? -value : value);
      tab = q;
      continue;
    }
    tab = nextTab(p);
    if ((tab == end) != last) return countError();
    const std::string_view text(p, static_cast<std::size_t>(tab - p));
    if (!values.Other(j, text))
      problems.Add(lineNumber,
                   Filled(Translated("hodnota %1: '%2' is not a valid integer value"), j + 1, EchoForMessage(text)));
  }
  values.Finish(n);
}

// The constructs of the lines of one stretch of a grid file, in file order,
// with their ratings where the reading's store keeps them (`Kept`).
template <typename Kept>
struct GridPart {
  GridPart(Kept kept, std::size_t maxReported) : kept(std::move(kept)), problems(maxReported) {}
  Kept kept;
  std::vector<std::string> names;  // UTF-8
  std::vector<TKonstrukt> constructs;
  ProblemList problems;
  std::size_t lines = 0;
  bool endedAtNul = false;
  Status readStatus = Status::Ok();
};

// Reads every line `reader` gives into `part`: store.Begin(kept, construct,
// n) gives where a line's values go, store.Accept(kept) keeps them once the
// line is found sound. After the first problem only further problems are
// gathered.
template <typename Store>
void ReadGridPart(LineReader& reader, std::size_t n, Store& store, GridPart<typename Store::Kept>& part) {
  std::string_view line;
  while (reader.Next(line)) {
    std::string_view name;
    TKonstrukt construct;
    auto values = store.Begin(part.kept, construct, n);
    const std::size_t before = part.problems.count();
    ReadConstructLine(reader.LineNumber(), line, n, name, construct.Opposite, values, part.problems);
    if (part.problems.count() != before || !part.problems.empty()) continue;
    store.Accept(part.kept);
    part.names.push_back(DecodeCp1250(name));
    part.constructs.push_back(std::move(construct));
  }
  part.lines = reader.LineNumber();
  part.endedAtNul = reader.NulOffset().has_value();
  part.readStatus = reader.status();
}

// Appends the part read after `first` to it. Nothing of it is taken when the
// text ended within `first` (at a NUL) or reading `first` failed.
template <typename Store>
void JoinGridParts(GridPart<typename Store::Kept>& first, GridPart<typename Store::Kept>&& later, Store& store) {
  if (first.endedAtNul || !first.readStatus) return;
  first.readStatus = std::move(later.readStatus);
  const bool bothSound = first.problems.empty() && later.problems.empty();
  first.problems.Append(std::move(later.problems), first.lines);
  if (bothSound) {
    std::move(later.names.begin(), later.names.end(), std::back_inserter(first.names));
    std::move(later.constructs.begin(), later.constructs.end(), std::back_inserter(first.constructs));
    store.Join(first.kept, std::move(later.kept));
  }
  first.lines += later.lines;
  first.endedAtNul = later.endedAtNul;
}

}  // namespace kelo::grid_lines
