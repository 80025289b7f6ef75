#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "foundation/FileSystem.h"
#include "exchange/ForeignGrid.h"
#include "model/KnowledgeBase.h"
#include "foundation/Status.h"

namespace kelo {

// OpenRepGrid's text layout: blocks ELEMENTS … END ELEMENTS (one name a
// line), CONSTRUCTS … END CONSTRUCTS ("left pole : right pole"), RATINGS …
// END RATINGS (a row per construct, ratings separated by blanks, "NA", "?" or
// "-" for a missing one) and the optional RANGE (two numbers, as a block or on
// the RANGE line itself), PREFERRED and BIPOLAR IMPLICATIONS, in any order;
// text outside the blocks is ignored. UTF-8, or Windows-1250 where the text is
// not UTF-8. Problems are reported by line.
Result<ForeignGrid> ReadRepGridText(std::string_view bytes, const std::filesystem::path& file);

// The base in that layout, UTF-8 with CR LF line ends: the elements are the
// objects, each construct "name : opposite", RANGE -100 100 and every rating
// negated, so that OpenRepGrid's minimum stays the construct's own pole and
// importing the file gives the same base; an unrated cell is "NA". Refused (nothing written) when it
// would not: a construct name holding ':', a name with blanks at its ends, a
// rating outside -100..100.
Result<std::string> RepGridTextFromBase(const KnowledgeBase& base, const std::filesystem::path& file);
Status ExportRepGridText(const KnowledgeBase& base, const std::filesystem::path& file,
                         FileSystem& fs = RealFileSystem());

}  // namespace kelo
