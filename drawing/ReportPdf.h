#pragma once

#include <filesystem>

#include "consultation/ReportLayout.h"
#include "foundation/FileSystem.h"
#include "foundation/Status.h"

namespace kelo::ui {

// Writes the printed report as a PDF file (A4, 300 dots per inch, so that it
// looks as on a common printer), replacing the file. Needs no window: without
// a running Qt application it starts one for the call, offscreen when no
// platform is named. The file is replaced atomically through `fs`. Fails with
// a message naming the file.
Status WriteReportPdf(const ReportContent& content, const std::filesystem::path& file,
                      FileSystem& fs = RealFileSystem());

}  // namespace kelo::ui
