/*
 * Reads and decodes foreign grid files, turns a parsed ForeignGrid into a KnowledgeBase, and
 * checks whether a base can be exported without loss. CheckEncoding decides between UTF-8 and
 * Windows-1250, and DecodeForeignText converts the bytes; line, field, number and workbook-escape
 * helpers serve the format parsers. BuildImportedBase trims and checks names, settles a rating
 * scale and converts ratings to -100..100. It gathers every problem in one Problems object before
 * touching the base. CheckExportable applies the same name rules and MatchKey duplicate test to an
 * existing base.
 */
#include "exchange/ForeignGrid.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <unordered_map>

#include "foundation/Cp1250.h"
#include "foundation/ShownName.h"
#include "foundation/CzechCollation.h"
#include "model/NameRule.h"
#include "foundation/Filled.h"
#include "foundation/MessageLanguage.h"
#include "foundation/Utf8.h"

namespace kelo {
namespace foreign {

Status TooLargeForeignFile(const std::filesystem::path& file) {
  return Status::Error("Cannot open file " + file.string() + " (" +
                       Filled(Translated("soubor je větší než %1 MB"), kMaxForeignFileBytes >> 20) + ")");
}

Result<std::string> ReadForeignFile(const std::filesystem::path& file) {
  std::error_code error;
  const auto status = std::filesystem::status(file, error);
  if (error || !std::filesystem::is_regular_file(status))
    return Status::Error("Cannot open file " + file.string() + " (" + (error ? error.message() : std::string(Translated("není to soubor"))) + ")");
  const auto size = std::filesystem::file_size(file, error);
  if (error) return Status::Error("Cannot open file " + file.string() + " (" + error.message() + ")");
  if (size > kMaxForeignFileBytes) return TooLargeForeignFile(file);
  std::ifstream in(file, std::ios::binary);
  if (!in) return Status::Error("Cannot open file " + file.string());
  std::string bytes;
  bytes.resize(static_cast<std::size_t>(size));
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  if (in.bad()) return Status::Error("Cannot open file " + file.string() + " (" + Translated("chyba čtení") + ")");
  return bytes;
}

// The lead byte sets the length: 110xxxxx starts two bytes, 1110xxxx three and 11110xxx four, and
// each follower must be 10xxxxxx. The result is the offset of the first bad sequence's lead byte,
// or npos when the whole text is valid.
std::size_t FirstInvalidUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    char32_t code = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      length = 2, code = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      length = 3, code = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      length = 4, code = c & 0x07;
    } else {
      return i;
    }
    // A sequence cut off by the end of the text is invalid at its lead byte.
    if (i + length > text.size()) return i;
    for (std::size_t j = 1; j < length; ++j) {
      const auto d = static_cast<unsigned char>(text[i + j]);
      if ((d & 0xC0) != 0x80) return i;
      code = (code << 6) | (d & 0x3F);
    }
    // Overlong forms, surrogates and values beyond Unicode are not UTF-8.
    static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    // C0 80 decodes to 0, below kSmallest[2] = 0x80, and ED A0 80 decodes to 0xD800, a surrogate;
    // both are refused.
    if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return i;
    i += length;
  }
  return std::string_view::npos;
}

bool IsValidUtf8(std::string_view text) { return FirstInvalidUtf8(text) == std::string_view::npos; }

namespace {

// The line (from 1) that holds byte `offset`; a line ends at CR, LF or CR LF.
std::size_t LineOfOffset(std::string_view text, std::size_t offset) {
  std::size_t line = 1;
  for (std::size_t i = 0; i < offset && i < text.size(); ++i)
    if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))) ++line;
  return line;
}

// The bytes Windows-1250 gives no character.
bool UndefinedInCp1250(unsigned char c) { return c == 0x81 || c == 0x83 || c == 0x88 || c == 0x90 || c == 0x98; }

}  // namespace

namespace {

// The unit "_xHHHH_" at `at` codes, or nothing when none starts there.
std::optional<char16_t> WorkbookEscapeAt(std::string_view text, std::size_t at) {
  // Needs seven bytes from `at`: an underscore, x, four hex digits and a closing underscore.
  // Callers pass `at` below text.size().
  if (text.size() - at < 7 || text[at] != '_' || text[at + 1] != 'x' || text[at + 6] != '_') return std::nullopt;
  unsigned value = 0;
  const auto [end, error] = std::from_chars(text.data() + at + 2, text.data() + at + 6, value, 16);
  if (error != std::errc() || end != text.data() + at + 6) return std::nullopt;
  return static_cast<char16_t>(value);
}

}  // namespace

std::string EscapedWorkbookText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A literal that would itself read as an escape gets its underscore coded, so "_x0041_" is
    // written "_x005F_x0041_", and DecodedWorkbookText turns that back into "_x0041_".
    if (WorkbookEscapeAt(text, i)) out += "_x005F";
    out += text[i];
  }
  return out;
}

std::string DecodedWorkbookText(std::string_view text) {
  if (text.find("_x") == std::string_view::npos) return std::string(text);
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto unit = WorkbookEscapeAt(text, i);
    if (!unit) {
      out += text[i++];
      continue;
    }
    i += 7;
    char32_t c = *unit;
    // A high surrogate joins a following low-surrogate escape: _xD83D_ then _xDE00_ gives 0x10000
    // + (0x3D << 10) + 0x200 = 0x1F600. An unpaired high surrogate, or a lone low one, becomes
    // U+FFFD.
    if (c >= 0xD800 && c <= 0xDBFF) {
      const auto low = i < text.size() ? WorkbookEscapeAt(text, i) : std::nullopt;
      if (low && *low >= 0xDC00 && *low <= 0xDFFF) {
        c = 0x10000 + ((c - 0xD800) << 10) + (*low - 0xDC00);
        i += 7;
      } else {
        c = 0xFFFD;
      }
    } else if (c >= 0xDC00 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    AppendUtf8(out, c);
  }
  return out;
}

// Returns the earlier of the first raw NUL and the first character reference to zero, such as &#0;
// or &#x00;, or npos when there is neither. References are sought only before the raw NUL. One
// with no digits, or with a non-digit before its semicolon, is passed over.
std::size_t FirstXmlNul(std::string_view xml) {
  const std::size_t raw = xml.find('\0');
  for (std::size_t at = xml.find("&#"); at != std::string_view::npos && at < raw; at = xml.find("&#", at + 2)) {
    const bool hex = at + 2 < xml.size() && (xml[at + 2] == 'x' || xml[at + 2] == 'X');
    const std::size_t digits = at + (hex ? 3 : 2);
    const std::size_t end = xml.find(';', digits);
    if (end == std::string_view::npos || end == digits) continue;
    unsigned long value = 1;
    const auto [stop, error] = std::from_chars(xml.data() + digits, xml.data() + end, value, hex ? 16 : 10);
    if (error == std::errc() && stop == xml.data() + end && value == 0) return at;
  }
  return raw;
}

// Returns true when DecodeForeignText can read the bytes. Otherwise it records one problem at the
// line of the first offending byte. Text without a BOM that is not UTF-8 passes as Windows-1250
// unless it holds a byte that code page leaves undefined.
bool CheckEncoding(std::string_view bytes, Problems& problems) {
  const bool marked = bytes.substr(0, 3) == "\xEF\xBB\xBF";
  const std::size_t invalid = FirstInvalidUtf8(bytes.substr(marked ? 3 : 0));
  if (invalid == std::string_view::npos) return true;
  if (marked) {
    // The offset was found after the three BOM bytes, so 3 is added back before the line is
    // counted.
    problems.Add(LineAt(LineOfOffset(bytes, invalid + 3)),
                 Translated("text není platné UTF-8, ačkoli soubor začíná značkou UTF-8 (BOM); soubor míchá dvě "
                            "kódování"));
    return false;
  }
  for (std::size_t i = 0; i < bytes.size(); ++i)
    if (UndefinedInCp1250(static_cast<unsigned char>(bytes[i]))) {
      char code[8];
      std::snprintf(code, sizeof code, "0x%02X", static_cast<unsigned>(static_cast<unsigned char>(bytes[i])));
      problems.Add(LineAt(LineOfOffset(bytes, i)),
                   Filled(Translated("bajt %1 není platné UTF-8 ani znak Windows-1250; soubor není v žádném z nich"),
                          code));
      return false;
    }
  return true;
}

std::string DecodeForeignText(std::string_view bytes, std::string* encoding) {
  // A BOM followed by invalid UTF-8 falls through to Windows-1250 decoding of the bytes after the
  // BOM.
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
    bytes.remove_prefix(3);
    if (IsValidUtf8(bytes)) {
      if (encoding) *encoding = Translated("UTF-8 s BOM");
      return std::string(bytes);
    }
  } else if (IsValidUtf8(bytes)) {
    if (encoding) *encoding = "UTF-8";
    return std::string(bytes);
  }
  if (encoding) *encoding = "Windows-1250";
  return DecodeCp1250(bytes);
}

// Splits at CR, LF or CR LF and drops the line ends. Empty lines between ends are kept, and a
// final line end adds no empty line: a CR LF b LF gives "a" and "b".
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    lines.push_back(text.substr(start, i - start));
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

namespace {
// Only these six ASCII characters count as blank here, unlike TrimmedName, which also strips
// no-break spaces and other control characters.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }
}  // namespace

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Fields are maximal runs of non-blank characters, so runs of blanks separate fields, no field is
// empty, and blank-only text gives none.
std::vector<std::string_view> SplitFields(std::string_view text) {
  std::vector<std::string_view> fields;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && IsBlank(text[i])) ++i;
    const std::size_t start = i;
    while (i < text.size() && !IsBlank(text[i])) ++i;
    if (i > start) fields.push_back(text.substr(start, i - start));
  }
  return fields;
}

// Accepts a leading plus, which std::from_chars refuses, and a decimal comma: "+1,5" gives 1.5.
// "1.234,5" becomes "1.234.5", stops at the second point and is refused. Text over 40 characters,
// trailing characters, infinities and NaN give nothing.
std::optional<double> ParseNumber(std::string_view text) {
  text = Trim(text);
  if (text.empty() || text.size() > 40) return std::nullopt;
  std::string copy(text);
  if (copy.front() == '+') copy.erase(0, 1);
  std::replace(copy.begin(), copy.end(), ',', '.');
  double value = 0;
  const auto [end, error] = std::from_chars(copy.data(), copy.data() + copy.size(), value);
  if (error != std::errc() || end != copy.data() + copy.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::string LineAt(std::size_t lineNumber) { return Filled(Translated("řádek %1"), lineNumber); }

// Trims in place. Only when that removes something does it record "where: „old“ → „new“" for
// TrimmedNamesNotice.
void TrimNoting(std::string& name, std::string_view where, std::vector<std::string>& changed) {
  const std::string_view trimmed = TrimmedName(name);
  if (trimmed.size() == name.size()) return;
  changed.push_back(std::string(where) + ": „" + QuotedName(name) + "“ → „" + QuotedName(trimmed) + "“");
  name = std::string(trimmed);
}

std::string TrimmedNamesNotice(const std::vector<std::string>& changed) {
  std::string text = Filled(Translated("Názvy upraveny (mezery na okrajích odstraněny): %1"), changed.size());
  constexpr std::size_t kListed = 5;
  for (std::size_t i = 0; i < changed.size() && i < kListed; ++i) text += "\n  " + changed[i];
  if (changed.size() > kListed) text += "\n  …";
  return text;
}

std::string RepeatedName(std::string_view what, std::string_view name, std::string_view first) {
  return Filled(Translated("%1 „%2“ se opakuje (%3, bez ohledu na velikost písmen)"), what, QuotedName(name), first);
}

// Every call is counted, but only the first max_ problems are written, each as "file, where:
// what", or "file: what" when `where` is empty.
void Problems::Add(std::string_view where, std::string_view what) {
  if (count_++ >= max_) return;
  text_ += file_.string();
  if (!where.empty()) {
    text_ += ", ";
    text_ += where;
  }
  text_ += ": ";
  text_ += what;
  text_ += '\n';
}

Status Problems::status() const {
  std::string text = text_;
  if (count_ > max_)
    text +=
        Filled(TranslatedCount("… a další %1 problém", "… a dalších %1 problémů", count_ - max_), count_ - max_) + "\n";
  return Status::Error(text);
}

}  // namespace foreign

std::string UnratedNotice(std::size_t count) {
  return Filled(TranslatedCount("Nezadáno %1 hodnocení; zůstává nezadané.", "Nezadáno %1 hodnocení; zůstává nezadaných.",
                                count),
                count);
}

// Maps min to 100 and max to -100 linearly, rounded to the nearest integer. On the scale 1 to 5, r
// = 2 gives (400 - 200) / 4 = 50 and r = 3 gives 0; on 1 to 4, r = 2 gives 100 / 3, which rounds
// to 33. BuildImportedBase calls it only with low < high.
int ConvertRating(double r, double min, double max) {
  // With whole numbers the quotient is exact wherever it ends in .5, so
  // std::round (half away from zero) sees the true value.
  return static_cast<int>(std::round((100 * (max - min) - 200 * (r - min)) / (max - min)));
}

namespace {

std::string Number(double value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

}  // namespace

Result<ImportedGrid> BuildImportedBase(ForeignGrid grid, const std::filesystem::path& file,
                                       const ImportOptions& options) {
  foreign::Problems problems(file);
  std::vector<std::string> notices;
  const std::size_t n = grid.elements.size(), m = grid.constructs.size();
  // The rating of element e on construct k sits at k * n + e, so there must be exactly n * m of
  // them.
  if (grid.ratings.size() != n * m) {
    problems.Add("", Translated("počet hodnocení neodpovídá počtu prvků a konstruktů"));
    return problems.status();
  }

  std::vector<std::string> changed;
  // Trimming comes before checking, so a name with only outer blanks is accepted and listed in the
  // trim notice instead of being refused.
  const auto trim = [&](ForeignGrid::Named& name) { foreign::TrimNoting(name.text, name.where, changed); };
  const auto check = [&](const ForeignGrid::Named& name, std::string_view what, bool mayBeEmpty,
                         std::unordered_map<std::string, std::string>* seen) {
    if (auto status = WellFormedName(name.text, what, mayBeEmpty); !status) {
      problems.Add(name.where, status.message());
      return;
    }
    // Duplicates are sought only among well-formed, non-empty names, keyed by MatchKey. The map
    // keeps the first occurrence's `where`, so the message can point back to it.
    if (!seen || name.text.empty()) return;
    const auto [it, added] = seen->emplace(MatchKey(name.text), name.where);
    if (!added) problems.Add(name.where, foreign::RepeatedName(what, name.text, it->second));
  };
  std::unordered_map<std::string, std::string> elementNames, constructNames;
  for (auto& element : grid.elements) {
    trim(element);
    check(element, Translated("Název objektu"), false, &elementNames);
  }
  for (auto& construct : grid.constructs) {
    trim(construct.left);
    trim(construct.right);
    check(construct.left, Translated("Název konstruktu"), false, &constructNames);
    check(construct.right, Translated("Opačný pól"), true, nullptr);
  }

  // The scale: the user's, the file's, or the ratings' own extent.
  bool haveScale = options.scale.has_value() || grid.scale.has_value();
  double low = options.scale ? options.scale->first : grid.scale ? grid.scale->first : 0;
  double high = options.scale ? options.scale->second : grid.scale ? grid.scale->second : 0;
  const std::string scaleWhere = options.scale ? Translated("volba --scale") : grid.scaleWhere;
  std::size_t missing = 0;
  for (const auto& r : grid.ratings) missing += !r.has_value();
  if (!haveScale) {
    bool any = false;
    for (const auto& r : grid.ratings) {
      if (!r) continue;
      low = any ? std::min(low, *r) : *r;
      high = any ? std::max(high, *r) : *r;
      any = true;
    }
    if (any && low < high) {
      haveScale = true;
      notices.push_back(Filled(Translated("Soubor neuvádí stupnici hodnocení: použita nejnižší a nejvyšší hodnota v "
                                          "souboru, %1 až %2; jinou stupnici zadá kelo-cli import --scale MIN MAX."),
                               Number(low), Number(high)));
    } else if (any) {
      problems.Add("", Filled(Translated("stupnici nelze určit: všechna hodnocení jsou %1 (zadá ji kelo-cli "
                                         "import --scale MIN MAX)"),
                              Number(low)));
    }
    // A grid nobody rated needs no scale: every cell stays unrated.
  } else if (!(low < high)) {
    problems.Add(scaleWhere, Filled(Translated("stupnice %1 až %2 je prázdná (nejmenší hodnota musí být menší než "
                                               "největší)"),
                                    Number(low), Number(high)));
    // Clearing haveScale skips the range checks below, so an empty scale is reported once rather
    // than once for each rating.
    haveScale = false;
  }
  std::vector<int> converted(grid.ratings.size(), 0);
  if (haveScale) {
    for (std::size_t k = 0; k < m; ++k)
      for (std::size_t e = 0; e < n; ++e) {
        auto& r = grid.ratings[k * n + e];
        if (!r) continue;
        // A spreadsheet's arithmetic may leave an end of the scale a hair off.
        const double slack = (high - low) * 1e-9;
        if (*r < low && *r >= low - slack) r = low;
        if (*r > high && *r <= high + slack) r = high;
        if (*r < low || *r > high) {
          problems.Add(grid.constructs[k].ratingsWhere,
                       Filled(Translated("hodnocení %1 (%2) je mimo stupnici %3 až %4"), e + 1, Number(*r), Number(low),
                              Number(high)));
          continue;
        }
        converted[k * n + e] = ConvertRating(*r, low, high);
      }
  }
  if (!problems.empty()) return problems.status();

  notices.insert(notices.end(), grid.skipped.begin(), grid.skipped.end());
  if (missing > 0) notices.push_back(UnratedNotice(missing));
  if (!changed.empty()) notices.push_back(foreign::TrimmedNamesNotice(changed));

  ImportedGrid imported;
  KnowledgeBase& base = imported.base;
  // If AddNewObject or AddNewConstruct fails, the import ends with that status and no base is
  // returned.
  for (const auto& element : grid.elements)
    if (auto added = base.AddNewObject(element.text); !added) return added.status();
  for (const auto& construct : grid.constructs)
    if (auto added = base.AddNewConstruct(construct.left.text, construct.right.text); !added) return added.status();
  // Positions are looked up by name only after every entry is added, because the lists keep name
  // order and a later addition can shift earlier entries.
  std::vector<int> objectAt(n), constructAt(m);
  for (std::size_t e = 0; e < n; ++e) objectAt[e] = base.O().IndexOf(grid.elements[e].text);
  for (std::size_t k = 0; k < m; ++k) constructAt[k] = base.K().IndexOf(grid.constructs[k].left.text);
  for (std::size_t k = 0; k < m; ++k)
    for (std::size_t e = 0; e < n; ++e) {
      // A missing rating is marked unrated, and a converted 0 is not written, so only nonzero
      // values go through SetValue.
      if (!grid.ratings[k * n + e])
        base.SetUnrated(objectAt[e], constructAt[k]);
      else if (const int v = converted[k * n + e]; v != 0)
        base.SetValue(v, objectAt[e], constructAt[k]);
    }
  imported.notices = std::move(notices);
  return imported;
}

}  // namespace kelo

namespace kelo::foreign {

// Collects the reasons a base could not be written to `file` unchanged: names WellFormedName
// refuses, names `nameProblem` objects to, names equal by MatchKey, and ratings outside -100 to
// 100. Up to 20 problems are listed, and any beyond that are counted in a closing line.
Status CheckExportable(const KnowledgeBase& base, const std::filesystem::path& file, NameCheck nameProblem) {
  std::string problems;
  std::size_t count = 0;
  const auto add = [&](const std::string& text) {
    if (count++ < 20) problems += text + '\n';
  };
  const auto name = [&](const char* what, const std::string& text, bool mayBeEmpty, bool isConstruct) {
    if (auto status = WellFormedName(text, Translated(what), mayBeEmpty); !status) add(status.message());
    // `nameProblem` is optional, and a non-empty answer is shown after the quoted name;
    // isConstruct is true only for construct names.
    if (nameProblem && !text.empty())
      if (const std::string why = nameProblem(text, isConstruct); !why.empty())
        add(Filled(Translated("%1 „%2“ %3"), Translated(what), QuotedName(text), why));
  };
  // Twins by the key the imports and `check` compare names by.
  const auto twins = [&](const char* what, const auto& list) {
    std::unordered_map<std::string, int> seen;
    // The map keeps the first index for each key, so the message quotes the earlier twin, and an
    // empty name is never reported as a repeat. It works for both base.O() and base.K() through
    // size() and name(i).
    for (int i = 0; i < list.size(); ++i)
      if (const auto [it, added] = seen.emplace(MatchKey(list.name(i)), i); !added && !list.name(i).empty())
        add(RepeatedName(Translated(what), list.name(i), "„" + QuotedName(list.name(it->second)) + "“"));
  };
  for (int o = 0; o < base.ObjectCount(); ++o) name(Translatable("Název objektu"), base.O().name(o), false, false);
  twins(Translatable("Název objektu"), base.O());
  for (int k = 0; k < base.ConstructCount(); ++k) {
    name(Translatable("Název konstruktu"), base.K().name(k), false, true);
    name(Translatable("Opačný pól"), base.K()[k].Opposite, true, false);
    for (int o = 0; o < base.ObjectCount(); ++o)
      if (const int v = base.ConstructValue(o, k); v < -100 || v > 100)
        add(Filled(Translated("Konstrukt „%1“, objekt „%2“: hodnocení %3 je mimo rozsah -100 až 100"),
                   QuotedName(base.K().name(k)), QuotedName(base.O().name(o)), v));
  }
  twins(Translatable("Název konstruktu"), base.K());
  if (count == 0) return Status::Ok();
  if (count > 20)
    problems +=
        Filled(TranslatedCount("… a další %1 problém", "… a dalších %1 problémů", count - 20), count - 20) + "\n";
  return Status::Error(problems +
                       Filled(Translated("%1 nevznikl: tento formát by bázi nevrátil beze změny."), file.string()));
}

}  // namespace kelo::foreign
