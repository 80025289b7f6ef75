#include "cli/ExchangeCommands.h"

#include <system_error>

#include "cli/CliSupport.h"
#include "model/GridCsv.h"

namespace kelo {

int ExportCommand(const std::filesystem::path& gridFile, const std::filesystem::path& out, std::ostream& err) {
  KnowledgeBase base;
  if (!LoadOrReport(gridFile, base, err)) return 1;
  if (auto status = ExportGridCsv(base, out); !status) {
    Report(err, status.message());
    return 1;
  }
  return 0;
}

int ImportCommand(const std::filesystem::path& csvFile, const std::filesystem::path& gridFile, bool force,
                  std::ostream& out, std::ostream& err) {
  if (!force) {
    for (const auto& file : {gridFile, CompanionFileName(gridFile, ".O")}) {
      std::error_code error;
      if (std::filesystem::exists(std::filesystem::symlink_status(file, error))) {
        Report(err, file.string() + " už existuje; přepíše se jen s volbou --force");
        return 1;
      }
    }
  }
  auto base = ImportGridCsv(csvFile);
  if (!base) {
    Report(err, base.message());
    return 1;
  }
  if (auto status = SaveBase(*base, gridFile); !status) {
    Report(err, status.message());
    return 1;
  }
  out << "Báze znalostí uložena. Počet objektů: " << base->ObjectCount()
      << ", počet konstruktů: " << base->ConstructCount() << ".\n";
  return 0;
}

}  // namespace kelo
