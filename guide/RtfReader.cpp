/*
 * Turns RTF bytes into paragraphs of formatted runs in one pass. Read walks the text and pushes a
 * copy of the current GroupState at each '{', then restores it at the matching '}', so every
 * formatting word lasts until its group ends. Control words and symbols change that state or emit
 * characters. Plain bytes are decoded from Windows-1250, or as Latin-1 under another \ansicpg, and
 * appended to the open paragraph, merged into the last run while its format matches. The color
 * table and skipped destinations keep bytes out of the text, and the document is returned as soon
 * as the outermost group closes.
 */
#include "RtfReader.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <limits>
#include <unordered_set>

#include "foundation/Cp1250.h"
#include "foundation/Filled.h"
#include "foundation/MessageLanguage.h"
#include "foundation/Utf8.h"

namespace kelo {
namespace {

// Half-points, the unit of \fs: 24 is a 12-point font, the size a run has until \fs sets another
// or \plain restores it.
constexpr int kDefaultHalfPoints = 24;
// A control word is cut after this many letters; any letters beyond it are then read as text
// bytes.
constexpr std::size_t kMaxWordLetters = 32;
// Further digits are consumed but not added, so a parameter stays at most 9,999,999,999 and cannot
// overflow long long.
constexpr int kMaxParameterDigits = 10;

// Groups whose content is never text: tables, metadata, pictures, page
// furniture and fields' instructions (a field's result shows). Any group
// marked {\* ...} is skipped too.
const std::unordered_set<std::string_view>& SkippedDestinations() {
  static const std::unordered_set<std::string_view> names = {
      "fonttbl", "filetbl", "stylesheet", "listtable", "listoverridetable", "revtbl", "rsidtbl",
      "info", "pict", "object", "objdata", "header", "headerl", "headerr", "headerf", "footer",
      "footerl", "footerr", "footerf", "footnote", "fldinst", "xmlnstbl", "themedata",
      "colorschememapping", "latentstyles", "datastore", "generator", "pntext", "pntxta", "pntxtb",
      "nonshppict", "shp", "shpinst", "userprops", "docvar", "template", "bkmkstart", "bkmkend",
      "annotation", "atnid", "atnauthor", "comment", "author", "title", "operator", "company",
      "keywords", "subject", "doccomm", "mmathPr", "listtext"};
  return names;
}

// UTF-8 of each Windows-1250 byte, built once.
const std::array<std::string, 256>& Cp1250Table() {
  // Built on first use, so Byte indexes it by the raw byte instead of calling the decoder for
  // every character.
  static const auto table = [] {
    std::array<std::string, 256> t;
    for (int b = 0; b < 256; ++b) {
      const char byte = static_cast<char>(b);
      t[static_cast<std::size_t>(b)] = DecodeCp1250(std::string_view(&byte, 1));
    }
    return t;
  }();
  return table;
}

// Gives -1 for anything but 0-9, a-f and A-F, which lets \'hh reject a bad escape.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

enum class Destination { kText, kColorTable, kSkipped };

// The formatting and destination a group opened with; Read saves a copy at '{' and CloseGroup
// restores it at '}'.
struct GroupState {
  bool bold = false;
  bool italic = false;
  int halfPoints = kDefaultHalfPoints;
  int colorIndex = 0;
  int fallbackLength = 1;  // \ucN
  RtfAlignment alignment = RtfAlignment::kLeft;
  int spaceBefore = 0;
  int spaceAfter = 0;
  int leftIndent = 0;
  Destination destination = Destination::kText;
};

class Reader {
 public:
  explicit Reader(std::string_view in) : in_(in) {}

  // The header must be the first non-blank text; the loop then reads its '{' like any other,
  // opening the outermost group. Nothing after that group closes is looked at.
  Result<RtfDocument> Read() {
    if (in_.size() > kMaxRtfBytes) return Fail(Translated("soubor je příliš velký"));
    SkipWhitespace();
    if (in_.substr(pos_, 5) != "{\\rtf") return Fail(Translated("dokument nezačíná hlavičkou {\\rtf"));
    while (pos_ < in_.size()) {
      const char c = in_[pos_++];
      switch (c) {
        case '{':
          if (static_cast<int>(stack_.size()) >= kMaxRtfDepth) return Fail(Translated("skupiny jsou vnořeny příliš hluboko"));
          stack_.push_back(state_);
          toSkip_ = 0;
          break;
        case '}':
          if (stack_.empty()) return Fail(Translated("uzavírací závorka } nemá otevírací"));
          CloseGroup();
          if (stack_.empty()) return Finish();
          break;
        case '\\':
          if (auto status = ControlWord(); !status.ok()) return status;
          break;
        case '\r':
          break;
        case '\n':
          ++line_;
          break;
        default:
          Byte(static_cast<unsigned char>(c));
          break;
      }
    }
    return Fail(Translated("soubor končí uprostřed skupiny (chybí uzavírací závorka })"));
  }

 private:
  // The line is the count of LF bytes so far, so the message points at where reading stopped.
  Status Fail(std::string_view why) const {
    return Status::Error(Filled(Translated("řádek %1: %2"), line_, why));
  }

  void SkipWhitespace() {
    while (pos_ < in_.size() && (in_[pos_] == ' ' || in_[pos_] == '\t' || in_[pos_] == '\r' || in_[pos_] == '\n')) {
      if (in_[pos_] == '\n') ++line_;
      ++pos_;
    }
  }

  // Leaving the color table group records an entry whose components were given but never ended by
  // ';', e.g. the last entry of {\colortbl;\red255\green0\blue0}.
  void CloseGroup() {
    if (state_.destination == Destination::kColorTable && stack_.back().destination != Destination::kColorTable &&
        colorStarted_)
      EndColor();
    state_ = stack_.back();
    stack_.pop_back();
    // A fallback count never outlives its group.
    toSkip_ = 0;
  }

  Status ControlWord() {
    if (pos_ >= in_.size()) return Fail(Translated("soubor končí uprostřed řídicího slova"));
    const char c = in_[pos_];
    if (!IsLetter(c)) {
      ++pos_;
      return ControlSymbol(c);
    }
    const std::size_t start = pos_;
    while (pos_ < in_.size() && IsLetter(in_[pos_]) && pos_ - start < kMaxWordLetters) ++pos_;
    const std::string_view word = in_.substr(start, pos_ - start);
    std::optional<long long> parameter;
    bool negative = false;
    if (pos_ < in_.size() && in_[pos_] == '-' && pos_ + 1 < in_.size() && IsDigit(in_[pos_ + 1])) {
      negative = true;
      ++pos_;
    }
    if (pos_ < in_.size() && IsDigit(in_[pos_])) {
      long long value = 0;
      for (int digits = 0; pos_ < in_.size() && IsDigit(in_[pos_]); ++digits, ++pos_)
        if (digits < kMaxParameterDigits) value = value * 10 + (in_[pos_] - '0');
      parameter = negative ? -value : value;
    }
    // A single blank ends the word and belongs to it.
    if (pos_ < in_.size() && in_[pos_] == ' ') ++pos_;
    Word(word, parameter);
    return Status::Ok();
  }

  Status ControlSymbol(char c) {
    switch (c) {
      case '\\':
      case '{':
      case '}':
        Byte(static_cast<unsigned char>(c));
        break;
      case '\'': {
        if (pos_ + 2 > in_.size()) return Fail(Translated("soubor končí uprostřed escape \\'hh"));
        const int high = HexDigit(in_[pos_]);
        const int low = HexDigit(in_[pos_ + 1]);
        if (high < 0 || low < 0) return Fail(Translated("po \\' nenásledují dvě šestnáctkové číslice"));
        pos_ += 2;
        Byte(static_cast<unsigned char>(high * 16 + low));
        break;
      }
      case '~':
        Character(U'\u00A0');
        break;
      case '_':
        Character(U'\u2011');
        break;
      // Marks the current group as skipped, whatever word follows.
      case '*':
        state_.destination = Destination::kSkipped;
        break;
      // A backslash before a line end acts as \par; an LF still counts toward the line number.
      case '\n':
        ++line_;
        [[fallthrough]];
      case '\r':
        EndParagraph();
        break;
      default:
        // \- (optional hyphen), \: and the like show nothing.
        break;
    }
    return Status::Ok();
  }

  void Word(std::string_view word, std::optional<long long> parameter) {
    // A word without a parameter counts as 1: \b turns bold on, \b0 turns it off.
    const long long n = parameter.value_or(1);
    // Checked first, so a skipped group stays skipped, and a \colortbl inside one does not start a
    // color table.
    if (SkippedDestinations().contains(word)) {
      state_.destination = Destination::kSkipped;
    } else if (word == "colortbl") {
      if (state_.destination != Destination::kSkipped) state_.destination = Destination::kColorTable;
    } else if (state_.destination == Destination::kColorTable) {
      ColorWord(word, n);
    } else if (word == "par") {
      EndParagraph();
    } else if (word == "line") {
      Character(U'\u2028');
    } else if (word == "tab") {
      Character(U'\t');
    } else if (word == "pard") {
      state_.alignment = RtfAlignment::kLeft;
      state_.spaceBefore = state_.spaceAfter = state_.leftIndent = 0;
    } else if (word == "sb") {
      state_.spaceBefore = Twips(n);
    } else if (word == "sa") {
      state_.spaceAfter = Twips(n);
    } else if (word == "li") {
      state_.leftIndent = Twips(n);
    } else if (word == "ql") {
      state_.alignment = RtfAlignment::kLeft;
    } else if (word == "qc") {
      state_.alignment = RtfAlignment::kCenter;
    } else if (word == "qr") {
      state_.alignment = RtfAlignment::kRight;
    } else if (word == "qj") {
      state_.alignment = RtfAlignment::kJustified;
    } else if (word == "plain") {
      state_.bold = state_.italic = false;
      state_.halfPoints = kDefaultHalfPoints;
      state_.colorIndex = 0;
    } else if (word == "b") {
      state_.bold = n != 0;
    } else if (word == "i") {
      state_.italic = n != 0;
    } else if (word == "fs") {
      // Sizes outside 1..2000 half-points leave the size unchanged.
      if (n > 0 && n <= 2000) state_.halfPoints = static_cast<int>(n);
    } else if (word == "cf") {
      state_.colorIndex = n >= 0 && n < std::numeric_limits<int>::max() ? static_cast<int>(n) : 0;
    } else if (word == "ansicpg") {
      // Kept for the whole document, not per group: any other code page switches all later bytes
      // to Latin-1.
      cp1250_ = n == 1250;
    } else if (word == "uc") {
      if (n >= 0 && n <= 10) state_.fallbackLength = static_cast<int>(n);
    } else if (word == "u") {
      Unicode(n);
    }
    // Every other control word is formatting we do not render.
  }

  // Spacing within a page's reach; anything else is taken as none.
  static int Twips(long long n) { return n >= 0 && n <= 20000 ? static_cast<int>(n) : 0; }

  void ColorWord(std::string_view word, long long n) {
    // Clamped to a byte: \red300 gives 255 and \red-5 gives 0. Other words start no entry.
    const auto component = static_cast<unsigned char>(n < 0 ? 0 : n > 255 ? 255 : n);
    if (word == "red") color_.red = component;
    else if (word == "green") color_.green = component;
    else if (word == "blue") color_.blue = component;
    else return;
    colorStarted_ = true;
  }

  void EndColor() {
    // An entry with no component is stored as no color: {\colortbl;\red255\green0\blue0;} gives
    // [none, 255/0/0], so \cf1 is red.
    colors_.push_back(colorStarted_ ? std::optional<RtfColor>(color_) : std::nullopt);
    color_ = {};
    colorStarted_ = false;
  }

  void Unicode(long long n) {
    // Word stores \u as a signed 16-bit number.
    if (n < 0) n += 65536;
    // E.g. -3912 has become 61624 by now; anything still outside 0..0xFFFF becomes U+FFFD.
    char32_t c = n >= 0 && n <= 0xFFFF ? static_cast<char32_t>(n) : U'\uFFFD';
    if (c >= 0xD800 && c <= 0xDBFF) {
      highSurrogate_ = c;
    } else {
      if (c >= 0xDC00 && c <= 0xDFFF)
        c = highSurrogate_ ? 0x10000 + ((highSurrogate_ - 0xD800) << 10) + (c - 0xDC00) : U'\uFFFD';
      highSurrogate_ = 0;
      Character(c);
    }
    // Set after the character is emitted, so only what follows it is dropped; a held high
    // surrogate sets it too, covering its own fallback.
    toSkip_ = state_.fallbackLength;
  }

  // A byte of text in the document's code page.
  void Byte(unsigned char b) {
    // In the color table ';' closes an entry and every other byte is dropped, before any fallback
    // is counted.
    if (state_.destination == Destination::kColorTable) {
      if (b == ';') EndColor();
      return;
    }
    // Fallback bytes are counted off even inside skipped destinations.
    if (toSkip_ > 0) {
      --toSkip_;
      return;
    }
    if (state_.destination != Destination::kText) return;
    if (IsControl(b)) return;
    // Under 1250 each byte maps through the table; otherwise the byte value is taken as the code
    // point.
    if (cp1250_)
      Append(Cp1250Table()[b]);
    else
      AppendChar(b);  // Latin-1 for code pages we do not know
  }

  void Character(char32_t c) {
    if (toSkip_ > 0) {
      --toSkip_;
      return;
    }
    if (state_.destination != Destination::kText || IsControl(c)) return;
    AppendChar(c);
  }

  // An escaped line end or other control character is no text: a line break
  // in a run would split its paragraph in the window, a NUL would cut it.
  static bool IsControl(char32_t c) { return (c < 0x20 && c != U'\t') || c == 0x7F; }

  void AppendChar(char32_t c) {
    std::string text;
    AppendUtf8(text, c);
    Append(text);
  }

  void Append(const std::string& text) {
    RtfRun format;
    format.bold = state_.bold;
    format.italic = state_.italic;
    format.halfPoints = state_.halfPoints;
    // Index 0 and indexes past the table give no color, e.g. \cf3 with two entries leaves the run
    // uncolored.
    if (state_.colorIndex > 0 && state_.colorIndex < static_cast<int>(colors_.size()))
      format.color = colors_[static_cast<std::size_t>(state_.colorIndex)];
    // Taken on every append as well as at the paragraph's end, so the paragraph carries the
    // properties last in force.
    TakeParagraphFormat();
    auto& runs = paragraph_.runs;
    // A new run starts only when some character property differs from the last run's; equal
    // formats merge into one run.
    if (runs.empty() || runs.back().bold != format.bold || runs.back().italic != format.italic ||
        runs.back().halfPoints != format.halfPoints || runs.back().color != format.color)
      runs.push_back(std::move(format));
    runs.back().text += text;
  }

  // A paragraph takes the formatting in force at its end.
  void TakeParagraphFormat() {
    paragraph_.alignment = state_.alignment;
    paragraph_.spaceBefore = state_.spaceBefore;
    paragraph_.spaceAfter = state_.spaceAfter;
    paragraph_.leftIndent = state_.leftIndent;
  }

  void EndParagraph() {
    // A \par inside a skipped group or the color table ends no paragraph.
    if (state_.destination != Destination::kText) return;
    TakeParagraphFormat();
    // Pushed even with no runs, so an empty \par keeps an empty paragraph.
    document_.paragraphs.push_back(std::move(paragraph_));
    paragraph_ = {};
  }

  Result<RtfDocument> Finish() {
    // The open paragraph is kept only if it has text: {\rtf1 a\par} gives one paragraph, not a
    // trailing empty one.
    if (!paragraph_.runs.empty()) document_.paragraphs.push_back(std::move(paragraph_));
    return std::move(document_);
  }

  std::string_view in_;
  std::size_t pos_ = 0;
  std::size_t line_ = 1;
  GroupState state_;
  std::vector<GroupState> stack_;
  int toSkip_ = 0;
  char32_t highSurrogate_ = 0;
  bool cp1250_ = true;
  // Indexed by \cf; entry 0 is never used as a run's color.
  std::vector<std::optional<RtfColor>> colors_;
  RtfColor color_;
  bool colorStarted_ = false;
  RtfParagraph paragraph_;
  RtfDocument document_;
};

}  // namespace

std::string RtfParagraph::Text() const {
  std::string text;
  for (const auto& run : runs) text += run.text;
  return text;
}

// Paragraphs are joined by LF with none after the last; a \line stays U+2028 inside its paragraph.
std::string RtfDocument::PlainText() const {
  std::string text;
  for (std::size_t i = 0; i < paragraphs.size(); ++i) {
    if (i > 0) text += '\n';
    text += paragraphs[i].Text();
  }
  return text;
}

Result<RtfDocument> ReadRtf(std::string_view bytes) { return Reader(bytes).Read(); }

// Reads the whole file into memory up to kMaxRtfBytes, then parses it. Refusals take the shape
// "Cannot open file <path> (reason)", and parse failures are prefixed with the path.
Result<RtfDocument> ReadRtfFile(const std::filesystem::path& path) {
  auto cannotOpen = [&](std::string_view why) {
    return Status::Error("Cannot open file " + path.string() + " (" + std::string(why) + ")");
  };
  std::error_code error;
  // A folder is refused before opening; if the check itself fails, error is set and reading goes
  // on to the open.
  if (std::filesystem::is_directory(path, error)) return cannotOpen(Translated("je to složka"));
  std::ifstream in(path, std::ios::binary);
  if (!in) return cannotOpen(std::strerror(errno));
  in.seekg(0, std::ios::end);
  // The size comes from seeking to the end; the stream is then rewound and read in one call.
  const auto size = static_cast<std::size_t>(in.tellg());
  if (size > kMaxRtfBytes) return cannotOpen(Translated("soubor je příliš velký"));
  in.seekg(0);
  std::string bytes(size, '\0');
  if (!in.read(bytes.data(), static_cast<std::streamsize>(size))) return cannotOpen(Translated("chyba čtení"));
  auto document = ReadRtf(bytes);
  // E.g. "<path>, řádek 3: …", the line coming from Fail.
  if (!document) return Status::Error(path.string() + ", " + document.message());
  return document;
}

}  // namespace kelo
