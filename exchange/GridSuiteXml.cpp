/*
 * Reads and writes the XML grid layout: a list of elements, a list of constructs with two poles
 * each, and a flat list of ratings tied to both by id. Reading parses with pugixml and maps each
 * id to its position. It then fills a construct-major ratings array, placing problems by line
 * through a newline index built from the raw bytes. Writing builds the XML as one string by hand,
 * escaping names as it goes, and only after CheckExportable has accepted the base.
 */
#include "exchange/GridSuiteXml.h"
#include "foundation/LoneFile.h"
#include "foundation/Filled.h"
#include "foundation/MessageLanguage.h"

#include <pugixml.hpp>

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace kelo {
namespace {

// The line of a node, for messages, from its byte offset.
class Lines {
 public:
  explicit Lines(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i)
      if (text[i] == '\n') ends_.push_back(i);
  }
  std::string At(std::ptrdiff_t offset) const {
    if (offset < 0) return {};
    const auto line = std::lower_bound(ends_.begin(), ends_.end(), static_cast<std::size_t>(offset)) - ends_.begin();
    return foreign::LineAt(static_cast<std::size_t>(line) + 1);
  }

 private:
  std::vector<std::size_t> ends_;
};

// A name comes from a <name> child first, then a name attribute, then the node's own text, the
// form the writer below uses.
std::string NameOf(const pugi::xml_node& node) {
  if (const auto name = node.child("name")) return name.text().get();
  if (const auto attribute = node.attribute("name")) return attribute.value();
  return node.text().get();
}

}  // namespace

Result<ForeignGrid> ReadGridSuiteXml(std::string_view bytes, const std::filesystem::path& file) {
  foreign::Problems problems(file);
  const Lines lines(bytes);
  if (const std::size_t nul = foreign::FirstXmlNul(bytes); nul != std::string_view::npos) {
    problems.Add(lines.At(static_cast<std::ptrdiff_t>(nul)), Translated("znak NUL (U+0000) XML 1.0 nepovoluje"));
    return problems.status();
  }
  pugi::xml_document document;
  const pugi::xml_parse_result parsed = document.load_buffer(bytes.data(), bytes.size());
  if (!parsed) {
    problems.Add(lines.At(parsed.offset), Filled(Translated("XML nelze přečíst: %1"), parsed.description()));
    return problems.status();
  }
  // Each section is found by an XPath search anywhere in the document and the first match is used,
  // so sections need not sit directly under the root.
  const auto find = [&](const char* name) { return document.select_node((std::string("//") + name).c_str()).node(); };
  const pugi::xml_node elements = find("elements"), constructs = find("constructs"), ratings = find("ratings");
  for (const auto& [node, name] : {std::pair{elements, "elements"}, {constructs, "constructs"}, {ratings, "ratings"}})
    if (!node) problems.Add("", Filled(Translated("chybí prvek <%1>"), name));
  if (!problems.empty()) return problems.status();

  ForeignGrid grid;
  std::unordered_map<std::string, std::size_t> elementAt, constructAt;
  const auto where = [&](const pugi::xml_node& node, const std::string& id) {
    return lines.At(node.offset_debug()) + " (<" + node.name() + " id=\"" + id.substr(0, 20) + "\">)";
  };
  // An element with an empty or repeated id is still appended, so positions keep matching the
  // file's order; a repeated id keeps pointing at its first element.
  for (const auto& element : elements.children("element")) {
    const std::string id = element.attribute("id").value();
    const std::string at = where(element, id);
    if (id.empty()) problems.Add(at, Translated("prvek nemá id"));
    else if (!elementAt.emplace(id, grid.elements.size()).second) problems.Add(at, Translated("id prvku se opakuje"));
    grid.elements.push_back({NameOf(element), at});
  }
  for (const auto& construct : constructs.children("construct")) {
    const std::string id = construct.attribute("id").value();
    const std::string at = where(construct, id);
    if (id.empty()) problems.Add(at, Translated("konstrukt nemá id"));
    else if (!constructAt.emplace(id, grid.constructs.size()).second) problems.Add(at, Translated("id konstruktu se opakuje"));
    std::vector<pugi::xml_node> poles;
    for (const auto& pole : construct.children("pole")) poles.push_back(pole);
    // A construct with the wrong pole count is still appended, with absent poles left empty, so
    // positions stay aligned with constructAt.
    if (poles.size() != 2)
      problems.Add(at, Filled(TranslatedCount("konstrukt má %1 pól, má mít dva", "konstrukt má %1 pólů, má mít dva",
                                              poles.size()),
                              poles.size()));
    // The published layout names each pole's side; a file may list the right first.
    if (poles.size() == 2 && std::string_view(poles[0].attribute("type").value()) == "right" &&
        std::string_view(poles[1].attribute("type").value()) == "left")
      std::swap(poles[0], poles[1]);
    ForeignGrid::Construct c;
    c.left = {poles.size() > 0 ? NameOf(poles[0]) : std::string(), at};
    c.right = {poles.size() > 1 ? NameOf(poles[1]) : std::string(), at};
    c.ratingsWhere = at;
    grid.constructs.push_back(std::move(c));
  }
  const std::size_t n = grid.elements.size();
  // Every pair gets a cell, so a file of many short elements and constructs
  // could ask for far more memory than its own size.
  constexpr std::size_t kMostRatings = 20'000'000;
  // Dividing instead of multiplying keeps the test from overflowing: with 5000 elements, more than
  // 4000 constructs are refused, since 20,000,000 / 5000 is 4000.
  if (n > 0 && grid.constructs.size() > kMostRatings / n) {
    problems.Add("", Filled(Translated("mřížka by měla víc než %1 hodnocení"), kMostRatings));
    return problems.status();
  }
  grid.ratings.assign(n * grid.constructs.size(), std::nullopt);
  const auto min = foreign::ParseNumber(ratings.attribute("min").value());
  const auto max = foreign::ParseNumber(ratings.attribute("max").value());
  // Both bounds must be numbers to set a scale; only one present, or one not numeric, is a
  // problem, and neither present leaves the scale unset.
  if (min && max) {
    grid.scale = {*min, *max};
    grid.scaleWhere = lines.At(ratings.offset_debug());
  } else if (ratings.attribute("min") || ratings.attribute("max")) {
    problems.Add(lines.At(ratings.offset_debug()), Translated("atributy min a max prvku <ratings> mají být čísla"));
  }
  // Kept apart from the values, so a second rating for the same pair is caught even when the first
  // one was blank.
  std::vector<bool> rated(grid.ratings.size());
  for (const auto& rating : ratings.children("rating")) {
    // Only a problem needs the line.
    const auto at = [&] { return lines.At(rating.offset_debug()); };
    const auto element = elementAt.find(rating.attribute("ele_id").value());
    const auto construct = constructAt.find(rating.attribute("con_id").value());
    if (element == elementAt.end() || construct == constructAt.end()) {
      problems.Add(at(), element == elementAt.end() ? Translated("hodnocení odkazuje na neznámý prvek (ele_id)")
                                                    : Translated("hodnocení odkazuje na neznámý konstrukt (con_id)"));
      continue;
    }
    // Construct-major: with 3 elements, construct position 2 and element position 1 give cell 7.
    const std::size_t cell = construct->second * n + element->second;
    if (rated[cell]) {
      problems.Add(at(), Translated("hodnocení téhož prvku na témž konstruktu je tu podruhé"));
      continue;
    }
    rated[cell] = true;
    // A value attribute wins over the element's text; blank either way means a missing rating, as
    // the writer below produces for unrated cells.
    const std::string value = rating.attribute("value") ? rating.attribute("value").value() : rating.text().get();
    if (foreign::Trim(value).empty()) continue;  // missing
    const auto number = foreign::ParseNumber(value);
    if (!number) {
      problems.Add(at(), Filled(Translated("hodnocení „%1“ není číslo"), value.substr(0, 40)));
      continue;
    }
    grid.ratings[cell] = number;
  }
  if (!problems.empty()) return problems.status();
  return grid;
}

namespace {

// Written as text, not through a document tree: a grid of millions of
// ratings would otherwise take gigabytes. Only what XML 1.0 allows is
// written: the names keep to it (CheckExportable), a topic taken from a file
// name may not, and its control characters are shown as U+FFFD.
void AppendEscaped(std::string& out, std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const auto byte = static_cast<unsigned char>(c);
    // Both three-byte sequences matched here become one U+FFFD, and the two bytes after the first
    // are skipped.
    const bool nonCharacter = text.substr(i, 2) == "\xEF\xBF" && i + 2 < text.size() &&
                              (text[i + 2] == '\xBE' || text[i + 2] == '\xBF');
    // Control characters other than tab, newline and carriage return become U+FFFD; the four
    // specials are escaped so the text can stand as element content or inside a double-quoted
    // attribute.
    if ((byte < 0x20 && c != '\t' && c != '\n' && c != '\r') || nonCharacter) {
      out += "\xEF\xBF\xBD";
      if (nonCharacter) i += 2;
    } else if (c == '&') out += "&amp;";
    else if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else if (c == '"') out += "&quot;";
    else out += c;
  }
}

void AppendHeader(std::string& out, std::string_view topic) {
  out += "  <header>\n    <topic>";
  AppendEscaped(out, topic);
  out += "</topic>\n    <name></name>\n    <interviewer></interviewer>\n    <date></date>\n"
         "    <comment></comment>\n  </header>\n";
}

}  // namespace

Result<std::string> GridSuiteXmlFromBase(const KnowledgeBase& base, const std::filesystem::path& file,
                                         std::string_view topic) {
  // Refused before any text is built, so nothing reaches the file for a base CheckExportable
  // rejects.
  if (auto status = foreign::CheckExportable(base, file); !status) return status;
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<grid>\n";
  AppendHeader(out, topic);
  out += "  <elements>\n";
  for (int o = 0; o < base.ObjectCount(); ++o) {
    out += "    <element id=\"" + std::to_string(o + 1) + "\" class=\"\">";
    AppendEscaped(out, base.O().name(o));
    out += "</element>\n";
  }
  out += "  </elements>\n  <constructs>\n";
  for (int k = 0; k < base.ConstructCount(); ++k) {
    out += "    <construct id=\"" + std::to_string(k + 1) + "\">\n      <pole type=\"left\">";
    AppendEscaped(out, base.K().name(k));
    out += "</pole>\n      <pole type=\"right\">";
    AppendEscaped(out, base.K()[k].Opposite);
    out += "</pole>\n    </construct>\n";
  }
  out += "  </constructs>\n  <ratings scale=\"rating\" min=\"-100\" max=\"100\">\n";
  // Written construct by construct, every element each, the same construct-major order as the
  // reader's cells.
  for (int k = 0; k < base.ConstructCount(); ++k) {
    const std::string construct = std::to_string(k + 1);
    for (int o = 0; o < base.ObjectCount(); ++o) {
      out += "    <rating ele_id=\"" + std::to_string(o + 1) + "\" con_id=\"" + construct + "\">";
      // The stored value is written with its sign flipped, so 30 appears as -30; an unrated cell
      // is written empty, which ReadGridSuiteXml reads as missing.
      if (base.IsRated(o, k)) out += std::to_string(-base.ConstructValue(o, k));
      out += "</rating>\n";
    }
  }
  out += "  </ratings>\n</grid>\n";
  return out;
}

Status ExportGridSuiteXml(const KnowledgeBase& base, const std::filesystem::path& file, std::string_view topic,
                          FileSystem& fs) {
  // The whole text is built before anything touches the file, and WriteLoneFile receives it in one
  // piece.
  auto text = GridSuiteXmlFromBase(base, file, topic);
  if (!text) return text.status();
  return WriteLoneFile(file, std::move(*text), fs);
}

}  // namespace kelo
