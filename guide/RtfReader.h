#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/Status.h"

// The reader of the guide's Rich Text Format. It is plain C++ without Qt, so
// its own core test can drive it; the guide window turns what it returns into
// a QTextDocument. It reads the subset our guide is written in: paragraphs
// (\par, \line, \tab, \pard, the alignments \ql \qc \qr \qj, spacing \sb \sa
// and indent \li), bold and
// italic (\b, \i, with 0 to end them), font size (\fs in half-points),
// colours (\colortbl and \cf), \plain, Windows-1250 text and \'hh escapes
// (\ansicpg1250, the default), and \uN with \ucN fallback characters.
// Other control words are ignored and other destinations ({\*...},
// \fonttbl, \stylesheet, \info, \pict, ...) skipped whole: neither ever
// shows as text.
namespace kelo {

struct RtfColor {
  unsigned char red = 0;
  unsigned char green = 0;
  unsigned char blue = 0;
  bool operator==(const RtfColor&) const = default;
};

enum class RtfAlignment { kLeft, kCenter, kRight, kJustified };

// A stretch of text in one format; text is UTF-8.
struct RtfRun {
  std::string text;
  bool bold = false;
  bool italic = false;
  int halfPoints = 24;
  // Nothing: the reader's default colour (\cf0, or an index the table
  // lacks).
  std::optional<RtfColor> color;
  bool operator==(const RtfRun&) const = default;
};

struct RtfParagraph {
  std::vector<RtfRun> runs;
  RtfAlignment alignment = RtfAlignment::kLeft;
  // Spacing and indent in twips (1/1440 inch): \sb, \sa, \li.
  int spaceBefore = 0;
  int spaceAfter = 0;
  int leftIndent = 0;
  // The runs' text joined.
  std::string Text() const;
};

struct RtfDocument {
  std::vector<RtfParagraph> paragraphs;
  // The paragraphs' text joined by '\n'.
  std::string PlainText() const;
};

// Inputs larger than this are refused rather than read.
inline constexpr std::size_t kMaxRtfBytes = std::size_t{8} << 20;
// Deeper nesting of groups is refused, so hostile input cannot exhaust the
// stack of group states.
inline constexpr int kMaxRtfDepth = 200;

// Parses a whole document. Fails with "řádek N: <why>" when the input does
// not begin with {\rtf, ends inside a group or a control word, holds a broken
// \'hh escape, nests groups too deeply or is too large.
Result<RtfDocument> ReadRtf(std::string_view bytes);

// Reads and parses a file. Fails with "Cannot open file <path> (<why>)" when
// it cannot be read, and "<path>, řádek N: <why>" when it is not sound RTF.
Result<RtfDocument> ReadRtfFile(const std::filesystem::path& path);

}  // namespace kelo
