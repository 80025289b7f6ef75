#include "cli/ExchangeCommands.h"

#include <cctype>
#include <string>
#include <system_error>

#include "cli/CliSupport.h"
#include "cli/EditCommands.h"
#include "exchange/GridCsv.h"
#include "exchange/GridXlsx.h"
#include "foundation/Filled.h"
#include "foundation/MessageLanguage.h"
#include "model/BaseFileNames.h"

namespace kelo {

int ExportCommand(const std::filesystem::path& gridFile, const std::filesystem::path& out, std::ostream& err) {
  KnowledgeBase base;
  if (!LoadOrReport(gridFile, base, err)) return 1;
  std::string extension = out.extension().string();
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (extension != ".csv" && extension != ".xlsx") {
    Report(err, Filled(Translated("kelo-cli export: výstup je soubor .csv nebo .xlsx, ne %1"), out.string()));
    return 1;
  }
  if (auto status = extension == ".csv" ? ExportGridCsv(base, out) : ExportGridXlsx(base, out); !status) {
    Report(err, status.message());
    return 1;
  }
  return 0;
}

bool RefuseExistingBase(const std::filesystem::path& gridFile, std::ostream& err) {
  // A leftover companion would join the new base unasked.
  for (const auto& file : FilesOfBase(gridFile)) {
    std::error_code error;
    if (std::filesystem::exists(std::filesystem::symlink_status(file, error))) {
      Report(err, Filled(Translated("%1 už existuje; přepíše se jen s volbou --force"), file.string()));
      return true;
    }
  }
  return false;
}

int ImportCommand(const std::filesystem::path& csvFile, const std::filesystem::path& gridFile, bool force,
                  std::ostream& out, std::ostream& err) {
  EditingLock editing;
  if (!TakeForEdit(gridFile, editing, err)) return 1;
  if (!force && RefuseExistingBase(gridFile, err)) return 1;
  auto base = ImportGridCsv(csvFile);
  if (!base) {
    Report(err, base.message());
    return 1;
  }
  if (auto status = SaveBaseAnew(*base, gridFile); !status) {
    Report(err, status.message());
    return 1;
  }
  out << Filled(Translated("Báze znalostí uložena. Počet objektů: %1, počet konstruktů: %2."), base->ObjectCount(),
                base->ConstructCount())
      << '\n';
  return 0;
}

}  // namespace kelo
