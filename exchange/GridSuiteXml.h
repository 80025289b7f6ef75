#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "foundation/FileSystem.h"
#include "exchange/ForeignGrid.h"
#include "model/KnowledgeBase.h"
#include "foundation/Status.h"

namespace kelo {

// GridSuite's exchange XML: <elements> with <element id> (the name in a
// <name> child, a name attribute or the element's own text), <constructs>
// with <construct id> of two <pole> (named the same ways, left pole first
// unless their type attributes say "right" then "left"),
// <ratings min max> with <rating ele_id con_id>value</rating>. A rating left
// out or empty is missing. Problems are reported by line.
Result<ForeignGrid> ReadGridSuiteXml(std::string_view bytes, const std::filesystem::path& file);

// The base in GridSuite's published layout (UTF-8): a <grid> root; a
// <header> whose <topic> is `topic` (the base's name) and whose <name>,
// <interviewer>, <date> and <comment> are empty; <elements> of <element id
// class> with the object's name as text; <constructs> of <construct id> with
// <pole type="left"> holding the construct's name and <pole type="right">
// its opposite; <ratings scale="rating" min="-100" max="100"> of <rating
// ele_id con_id>, empty for an unrated cell. The sign rule: a rating is the base's value negated, so the
// minimum (-100) is the left pole fully, as GridSuite and OpenRepGrid read a
// scale, and importing the file gives the same base. Refused, nothing
// written, where it would not (foreign::CheckExportable).
Result<std::string> GridSuiteXmlFromBase(const KnowledgeBase& base, const std::filesystem::path& file,
                                         std::string_view topic = {});
Status ExportGridSuiteXml(const KnowledgeBase& base, const std::filesystem::path& file, std::string_view topic,
                          FileSystem& fs = RealFileSystem());

}  // namespace kelo
