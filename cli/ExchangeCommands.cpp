/*
 * Handles CSV export and CSV import for kelo-cli. Export loads the base and picks a writer by the
 * output's lower-cased extension. Import takes the editing lock first, then refuses an existing
 * base unless forced, then parses the CSV, prints its notices and saves through SaveImported. The
 * lock comes before the existence check so nothing can appear between that check and the save.
 */
#include "cli/ExchangeCommands.h"

#include <cctype>
#include <string>
#include <utility>

#include "cli/CliSupport.h"
#include "cli/EditCommands.h"
#include "exchange/GridCsv.h"
#include "exchange/GridXlsx.h"
#include "foundation/Filled.h"
#include "foundation/MessageLanguage.h"

namespace kelo {

int ExportCommand(const std::filesystem::path& gridFile, const std::filesystem::path& out, std::ostream& err) {
  KnowledgeBase base;
  if (!LoadOrReport(gridFile, base, err)) return 1;
  std::string extension = out.extension().string();
  // Lower-cased so ".CSV" or ".Xlsx" are accepted as well.
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (extension != ".csv" && extension != ".xlsx") {
    Report(err, Filled(Translated("kelo-cli export: výstup je soubor .csv nebo .xlsx, ne %1"), out.string()));
    return 1;
  }
  // Only the two extensions checked above can reach this choice.
  if (auto status = extension == ".csv" ? ExportGridCsv(base, out) : ExportGridXlsx(base, out); !status) {
    Report(err, status.message());
    return 1;
  }
  return 0;
}

bool RefuseExistingBase(const std::filesystem::path& gridFile, std::ostream& err) {
  // A leftover companion would join the new base unasked.
  const auto there = BaseDocument::FirstFileThere(gridFile);
  // An empty path means none of the base's files exist yet.
  if (there.empty()) return false;
  Report(err, Filled(Translated("%1 už existuje; přepíše se jen s volbou --force"), there.string()));
  return true;
}

Status SaveImported(BaseDocument& document, KnowledgeBase base, const std::filesystem::path& gridFile) {
  // Written as a base without files saved under a name: whatever companion
  // lay there goes in the same save.
  document.Base() = std::move(base);
  // SaveAs writes the moved-in base under the new name.
  return document.SaveAs(gridFile);
}

int ImportCommand(const std::filesystem::path& csvFile, const std::filesystem::path& gridFile, bool force,
                  std::ostream& out, std::ostream& err) {
  BaseDocument document;
  // Locked before checking for an existing base, so no other change can create one between the
  // check and the save.
  if (!TakeForEdit(gridFile, document, err)) return 1;
  if (!force && RefuseExistingBase(gridFile, err)) return 1;
  auto imported = ImportCsvGrid(csvFile);
  if (!imported) {
    Report(err, imported.message());
    return 1;
  }
  // Notices are printed before the save, so they appear even if the save then fails.
  for (const std::string& notice : imported->notices) out << Filled(Translated("Upozornění: %1"), notice) << '\n';
  // Counted before the move below, which leaves imported->base moved from.
  const int objects = imported->base.ObjectCount(), constructs = imported->base.ConstructCount();
  if (auto status = SaveImported(document, std::move(imported->base), gridFile); !status) {
    Report(err, status.message());
    return 1;
  }
  out << Filled(Translated("Báze znalostí uložena. Počet objektů: %1, počet konstruktů: %2."), objects, constructs)
      << '\n';
  return 0;
}

}  // namespace kelo
