#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/Status.h"
#include "model/KnowledgeBase.h"

namespace kelo {

// A grid as another tool stores it, read but not yet turned into a knowledge
// base: names as the file has them, ratings on the file's own scale. Every
// reader fills one of these and BuildImportedBase applies the one conversion
// rule, so that all formats agree.
struct ForeignGrid {
  // Where a piece stands in the file, for messages: "řádek 4", "buňka B3",
  // "prvek <element id=\"2\">".
  struct Named {
    std::string text;
    std::string where;
  };
  struct Construct {
    Named left;   // becomes the construct's name
    Named right;  // becomes its opposite
    std::string ratingsWhere;  // where its row of ratings stands
  };
  std::vector<Named> elements;
  std::vector<Construct> constructs;
  // Constructs × elements, row-major; nothing for a missing rating.
  std::vector<std::optional<double>> ratings;
  // The scale the file states, if it states one.
  std::optional<std::pair<double, double>> scale;
  std::string scaleWhere;
  // What the reader passed over because a base cannot hold it, each said as
  // a notice ("Preferované póly (5) KELO neukládá.").
  std::vector<std::string> skipped;
  // The layout found, where a format holds more than one ("KELO (Excel)");
  // empty for the format's own.
  std::string layout;
};

// How a foreign grid is read: a scale given by the user, which wins over the
// file's own.
struct ImportOptions {
  std::optional<std::pair<double, double>> scale;
};

// A knowledge base made from another tool's file, with every notice the
// import gives (missing ratings, the scale assumed, names changed), ready for
// the user.
struct ImportedGrid {
  KnowledgeBase base;
  std::vector<std::string> notices;
  // What was read, for the user ("GridSuite (XML)", "KELO (Excel)").
  std::string format;
};

// The one conversion rule: the left pole is the construct's name, the right
// its opposite; a rating r on [min, max] becomes round(100 − 200 (r − min) /
// (max − min)), half away from zero, so min is +100 (the left pole fully) and
// max −100; a missing rating becomes an unrated cell, with a notice of how
// many (UnratedNotice). Names are trimmed (TrimmedName), with
// a notice naming each. Refused, nothing
// made, with every problem named by file and place: a name the files cannot
// hold or that is empty, a name repeated without regard to letter case, a
// rating off the scale, a scale that is empty. Without a scale from the file or
// the options the lowest and highest rating are used, with a notice; a grid
// with no rating at all needs none.
Result<ImportedGrid> BuildImportedBase(ForeignGrid grid, const std::filesystem::path& file,
                                       const ImportOptions& options = {});

// "Nezadáno 2 hodnocení; zůstávají nezadaná.": what an import says of the
// `count` (at least 1) ratings it leaves unrated.
std::string UnratedNotice(std::size_t count);

// round(100 − 200 (r − min) / (max − min)), half away from zero.
int ConvertRating(double r, double min, double max);

namespace foreign {

// Files larger than this are refused before they are read.
inline constexpr std::size_t kMaxForeignFileBytes = std::size_t{256} << 20;

// The whole file, or "Cannot open file <path> (...)" when it cannot be read,
// is not a regular file or is larger than kMaxForeignFileBytes.
Result<std::string> ReadForeignFile(const std::filesystem::path& file);
// The refusal of a file larger than kMaxForeignFileBytes, naming it.
Status TooLargeForeignFile(const std::filesystem::path& file);

// The text as UTF-8: without a UTF-8 byte-order mark, kept when it is valid
// UTF-8, otherwise read as Windows-1250. `encoding` (if given) receives the
// name of what was found: "UTF-8 s BOM", "UTF-8" or "Windows-1250".
std::string DecodeForeignText(std::string_view bytes, std::string* encoding = nullptr);
bool IsValidUtf8(std::string_view text);
// The offset of the first byte that does not start a valid UTF-8 sequence, or
// npos.
std::size_t FirstInvalidUtf8(std::string_view text);

// The lines of a text; a line ends at CR, LF or CR LF.
std::vector<std::string_view> SplitLines(std::string_view text);
// Without blanks (spaces, TABs, other ASCII white space) at either end.
std::string_view Trim(std::string_view text);
// Whitespace-separated fields.
std::vector<std::string_view> SplitFields(std::string_view text);
// A number as a field writes it ("3", "-2.5", "4,5" with a decimal comma).
std::optional<double> ParseNumber(std::string_view text);
// "řádek N"
std::string LineAt(std::size_t lineNumber);
// The name without its blank ends (TrimmedName); a name that changed adds
// "<where>: „old“ → „new“" to `changed`.
void TrimNoting(std::string& name, std::string_view where, std::vector<std::string>& changed);
// The notice of the names TrimNoting changed, the first few listed.
std::string TrimmedNamesNotice(const std::vector<std::string>& changed);
// "<what> „name“ se opakuje (<first>, bez ohledu na velikost písmen)": a name
// equal to an earlier one without regard to letter case, which stands at
// `first`.
std::string RepeatedName(std::string_view what, std::string_view name, std::string_view first);
// Problems gathered while reading a file, each as "<file>, <where>: <what>";
// beyond a screenful only counted.
class Problems {
 public:
  explicit Problems(std::filesystem::path file, std::size_t max = 20) : file_(std::move(file)), max_(max) {}
  void Add(std::string_view where, std::string_view what);
  bool empty() const { return count_ == 0; }
  Status status() const;

 private:
  std::filesystem::path file_;
  std::size_t max_;
  std::size_t count_ = 0;
  std::string text_;
};

// A workbook cell's text as Excel stores it: every "_xHHHH_" (H a hex digit)
// reads as the character it codes, so one written literally has its
// underscore coded as "_x005F_".
std::string EscapedWorkbookText(std::string_view text);
// The text of a workbook cell with every "_xHHHH_" read as the UTF-16 unit
// it codes (a surrogate pair joined; a lone surrogate as U+FFFD).
std::string DecodedWorkbookText(std::string_view text);

// The offset of the first NUL in an XML text, as a byte or as a character
// reference ("&#0;"), or npos. An XML reader ends its text there, cutting
// the name it stands in without a word.
std::size_t FirstXmlNul(std::string_view xml);

// Ok (true) when the file's encoding can be decided once for the whole of it:
// UTF-8, with or without its byte-order mark, when every sequence is valid,
// else Windows-1250. Otherwise adds the first line that breaks to `problems`:
// a file marked as UTF-8 that is not, or bytes that are neither.
bool CheckEncoding(std::string_view bytes, Problems& problems);

}  // namespace foreign
}  // namespace kelo

namespace kelo::foreign {

// Ok when exporting the base and importing the file again gives the same
// base: every name keeps the rule for names (WellFormedName; an opposite may
// be empty), no two objects nor two constructs are named alike without
// regard to letter case, every rating lies within -100..100. Each refusal is
// in the words the import would use. `nameProblem` adds a format's
// own refusal of a name (returns what is wrong, or empty); `isConstruct` says
// which kind of name it is given. Every problem names the object or
// construct; the message says that `file` was not written.
using NameCheck = std::string (*)(std::string_view name, bool isConstruct);
Status CheckExportable(const KnowledgeBase& base, const std::filesystem::path& file, NameCheck nameProblem = nullptr);

}  // namespace kelo::foreign
