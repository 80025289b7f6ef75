#include "exchange/GridXlsx.h"
#include "foundation/LoneFile.h"

#include "exchange/ForeignGrid.h"
#include "foundation/Filled.h"
#include "foundation/HiddenFiles.h"
#include "foundation/MessageLanguage.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace kelo {
namespace {

// The workbook library writes only to a named file: it writes a hidden copy
// beside the target, named as a save's new copy, so one a kill leaves is
// removed by the next write of the target; its bytes then go through the one
// file seam.
Result<std::filesystem::path> HiddenTemporary(const std::filesystem::path& xlsxFile, FileSystem& fs) {
  auto made = fs.CreateTemporary(FolderOf(xlsxFile), NewCopyPrefix(xlsxFile), std::nullopt);
  if (!made) return made.status();
  if (auto closed = fs.Close(*made); !closed) {
    std::error_code error;
    std::filesystem::remove(made->path, error);
    return closed;
  }
  return made->path;
}

// The longest text Excel holds in one cell.
constexpr std::size_t kExcelCellCharacters = 32767;

// Characters (not bytes) of a UTF-8 text, as Excel counts a cell's length.
std::size_t Characters(const std::string& text) {
  std::size_t count = 0;
  for (const char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  return count;
}

std::string Start(const std::string& text) {
  std::size_t cut = std::min<std::size_t>(text.size(), 40);
  while (cut > 0 && cut < text.size() && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return text.substr(0, cut) + (cut < text.size() ? "…" : "");
}

// A name Excel cannot hold in one cell, named, or Ok.
Status CheckCellText(const std::string& text, std::string_view what, const std::filesystem::path& xlsxFile) {
  const std::size_t length = Characters(text);
  if (length <= kExcelCellCharacters) return Status::Ok();
  return Status::Error(Filled(Translated("%1 „%2“ má %3 znaků; buňka sešitu Excelu pojme nejvýše %4; %5 nevznikl."),
                              what, Start(text), length, kExcelCellCharacters, xlsxFile.string()));
}

}  // namespace

Status ExportGridXlsx(const KnowledgeBase& base, const std::filesystem::path& xlsxFile, FileSystem& fs) {
  return ExportGridXlsx(base, xlsxFile, std::string_view(), fs);
}

namespace {

// Characters, not bytes, so Czech names are not sized too wide.
double TextWidth(std::string_view utf8) {
  double width = 0;
  for (const char c : utf8) width += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return width;
}

}  // namespace

Status ExportGridXlsx(const KnowledgeBase& base, const std::filesystem::path& xlsxFile, std::string_view title,
                      FileSystem& fs) {
  if (base.ObjectCount() + 2 > LXW_COL_MAX)
    return Status::Error(Filled(Translated("Sešit Excelu pojme nejvýše %1 objektů; %2 nevznikl."), LXW_COL_MAX - 2,
                                xlsxFile.string()));
  for (int o = 0; o < base.ObjectCount(); ++o)
    if (auto s = CheckCellText(base.O().name(o), Translated("Název objektu"), xlsxFile); !s) return s;
  for (int k = 0; k < base.ConstructCount(); ++k) {
    if (auto s = CheckCellText(base.K().name(k), Translated("Název konstruktu"), xlsxFile); !s) return s;
    if (auto s = CheckCellText(base.K()[k].Opposite, Translated("Opačná vlastnost konstruktu"), xlsxFile); !s) return s;
  }
  // After Excel's own limits, which say more than that the base would not come back.
  if (auto status = foreign::CheckExportable(base, xlsxFile); !status) return status;
  auto made = HiddenTemporary(xlsxFile, fs);
  if (!made) return Status::Error(CannotCreateMessage(xlsxFile, made.message()));
  const std::filesystem::path temporary = *made;
  lxw_workbook_options options{};
  options.constant_memory = LXW_TRUE;  // rows go out as written: 10,000 × 300 stays small
  lxw_workbook* workbook = workbook_new_opt(temporary.c_str(), &options);
  if (!workbook) {
    std::error_code error;
    std::filesystem::remove(temporary, error);
    return Status::Error("Cannot create file " + xlsxFile.string());
  }
  // Every call is checked: a refused cell must not leave a workbook that
  // silently lacks it.
  lxw_error failed = LXW_NO_ERROR;
  const auto check = [&](lxw_error e) {
    if (failed == LXW_NO_ERROR) failed = e;
  };
  lxw_worksheet* sheet = workbook_add_worksheet(workbook, "Mřížka");
  std::string titleText(title);
  lxw_doc_properties properties{};
  properties.title = titleText.data();
  if (!titleText.empty()) workbook_set_properties(workbook, &properties);
  // The names' columns as wide as their longest name (within reason); the
  // header and those columns stay in view while the ratings scroll.
  double nameWidth = TextWidth("Konstrukt"), oppositeWidth = TextWidth("Opačný pól");
  for (int k = 0; k < base.ConstructCount(); ++k) {
    nameWidth = std::max(nameWidth, TextWidth(base.K().name(k)));
    oppositeWidth = std::max(oppositeWidth, TextWidth(base.K()[k].Opposite));
  }
  worksheet_set_column(sheet, 0, 0, std::min(nameWidth + 2, 60.0), nullptr);
  worksheet_set_column(sheet, 1, 1, std::min(oppositeWidth + 2, 60.0), nullptr);
  if (base.ObjectCount() > 0)
    worksheet_set_column(sheet, 2, static_cast<lxw_col_t>(base.ObjectCount() + 1), 5, nullptr);
  worksheet_freeze_panes(sheet, 1, 2);
  lxw_format* bold = workbook_add_format(workbook);
  lxw_format* objectName = workbook_add_format(workbook);
  lxw_format* pole = workbook_add_format(workbook);
  if (!sheet || !bold || !objectName || !pole) failed = LXW_ERROR_MEMORY_MALLOC_FAILED;
  const int n = base.ObjectCount();
  if (failed == LXW_NO_ERROR) {
    format_set_bold(bold);
    format_set_bold(objectName);
    format_set_font_color(objectName, LXW_COLOR_RED);
    format_set_rotation(objectName, 90);
    format_set_bold(pole);
    format_set_font_color(pole, LXW_COLOR_BLUE);
    check(worksheet_write_string(sheet, 0, 0, "Konstrukt", bold));
    check(worksheet_write_string(sheet, 0, 1, "Opačný pól", bold));
    for (int o = 0; o < n && failed == LXW_NO_ERROR; ++o)
      check(worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(o + 2), foreign::EscapedWorkbookText(base.O().name(o)).c_str(), objectName));
    for (int k = 0; k < base.ConstructCount() && failed == LXW_NO_ERROR; ++k) {
      const auto row = static_cast<lxw_row_t>(k + 1);
      check(worksheet_write_string(sheet, row, 0, foreign::EscapedWorkbookText(base.K().name(k)).c_str(), pole));
      check(worksheet_write_string(sheet, row, 1, foreign::EscapedWorkbookText(base.K()[k].Opposite).c_str(), pole));
      // An unrated cell stays empty, as a spreadsheet leaves a value not given.
      for (int o = 0; o < n; ++o)
        if (base.IsRated(o, k))
          check(worksheet_write_number(sheet, row, static_cast<lxw_col_t>(o + 2), base.ConstructValue(o, k), nullptr));
    }
  }
  if (failed == LXW_NO_ERROR && n > 0 && base.ConstructCount() > 0) {
    // The shade as the grid picture draws it, kept by the spreadsheet itself.
    lxw_conditional_format scale{};
    scale.type = LXW_CONDITIONAL_3_COLOR_SCALE;
    scale.min_rule_type = LXW_CONDITIONAL_RULE_TYPE_NUMBER;
    scale.min_value = -100;
    scale.min_color = 0xE66101;
    scale.mid_rule_type = LXW_CONDITIONAL_RULE_TYPE_NUMBER;
    scale.mid_value = 0;
    scale.mid_color = 0xFFFFFF;
    scale.max_rule_type = LXW_CONDITIONAL_RULE_TYPE_NUMBER;
    scale.max_value = 100;
    scale.max_color = 0x2166AC;
    check(worksheet_conditional_format_range(sheet, 1, 2, static_cast<lxw_row_t>(base.ConstructCount()),
                                             static_cast<lxw_col_t>(n + 1), &scale));
  }
  if (failed != LXW_NO_ERROR) {
    (void)workbook_close(workbook);
    std::error_code error;
    std::filesystem::remove(temporary, error);
    return Status::Error("Cannot create file " + xlsxFile.string() + " (" + lxw_strerror(failed) + ")");
  }
  const lxw_error closed = workbook_close(workbook);
  if (closed != LXW_NO_ERROR) {
    std::filesystem::remove(temporary);
    return Status::Error("Cannot create file " + xlsxFile.string() + " (" + lxw_strerror(closed) + ")");
  }
  std::ifstream in(temporary, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  const bool read = in && !in.bad();
  in.close();
  std::error_code error;
  std::filesystem::remove(temporary, error);
  if (!read) return Status::Error("Cannot create file " + xlsxFile.string() + " (" + temporary.string() + ")");
  return WriteLoneFile(xlsxFile, bytes.str(), fs);
}

}  // namespace kelo
