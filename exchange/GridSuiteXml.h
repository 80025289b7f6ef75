#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "model/FileSystem.h"
#include "exchange/ForeignGrid.h"
#include "model/KnowledgeBase.h"
#include "model/Status.h"

namespace kelo {

// GridSuite's exchange XML: <elements> with <element id> (the name in a
// <name> child, a name attribute or the element's own text), <constructs>
// with <construct id> of two <pole> (named the same ways, left pole first),
// <ratings min max> with <rating ele_id con_id>value</rating>. A rating left
// out or empty is missing. Problems are reported by line.
Result<ForeignGrid> ReadGridSuiteXml(std::string_view bytes, const std::filesystem::path& file);

// The base in that layout (UTF-8): objects as elements, constructs with the
// name as the first pole and the opposite as the second, min -100 max 100
// and every rating negated, so that importing it gives the same base.
// Refused, nothing written, where it would not (blanks at a name's ends, a
// rating outside -100..100).
Result<std::string> GridSuiteXmlFromBase(const KnowledgeBase& base, const std::filesystem::path& file);
Status ExportGridSuiteXml(const KnowledgeBase& base, const std::filesystem::path& file,
                          FileSystem& fs = RealFileSystem());

}  // namespace kelo
