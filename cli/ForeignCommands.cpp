/*
 * Parses the arguments of kelo-cli import and export for every format. Import reads its input and
 * detects a foreign format from the file name and bytes. Without one it hands the whole job to the
 * CSV path in ImportCommand. Otherwise it follows that path's order: lock, refuse an existing
 * base, import, print notices, save. Export parses --sep, checks the output's extension, loads the
 * base and calls ExportGrid. Argument mistakes return 2, and failures of the files return 1.
 */
#include "cli/ForeignCommands.h"

#include <cctype>
#include <string>
#include <utility>

#include "cli/EditCommands.h"
#include "cli/ExchangeCommands.h"
#include "exchange/GridExport.h"
#include "exchange/GridImport.h"
#include "foundation/Filled.h"
#include "foundation/MessageLanguage.h"

namespace kelo {
namespace {

constexpr int kBadArguments = 2;

// Prefixes the message with "kelo-cli " and yields exit code 2.
int BadArguments(std::ostream& err, const std::string& what) {
  Report(err, "kelo-cli " + what);
  return kBadArguments;
}

}  // namespace

int ImportAnyCommand(const CliArgs& args, std::ostream& out, std::ostream& err) {
  const char* kNeeds = Translated(
      "import: potřebuje [--force] [--scale MIN MAX] vstupní soubor (.csv .txt .xlsx .xml .dat .grd) a soubor .tab");
  bool force = false;
  ImportOptions options;
  std::vector<std::string> files;
  // Options and files may come in any order. A word counts as an option only if it is longer than
  // "--" and starts with it, so "--" and "-x" are taken as file names.
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--force") {
      force = true;
    } else if (args[i] == "--scale") {
      // Needs two words after --scale; with three arguments and --scale first, 0 + 2 < 3 passes.
      if (i + 2 >= args.size()) return BadArguments(err, kNeeds);
      const auto low = foreign::ParseNumber(args[i + 1]), high = foreign::ParseNumber(args[i + 2]);
      // Equal or reversed bounds, such as --scale 7 1, are refused.
      if (!low || !high || !(*low < *high))
        return BadArguments(err, Translated("import: --scale potřebuje dvě čísla, nejmenší a největší hodnotu stupnice"));
      options.scale = {{*low, *high}};
      // Skips the two bounds just consumed.
      i += 2;
    } else if (args[i].size() > 2 && args[i].rfind("--", 0) == 0) {
      return BadArguments(err, Filled(Translated("import: neznámá volba %1 (--force, --scale MIN MAX)"), args[i]));
    } else {
      files.push_back(args[i]);
    }
  }
  // Exactly one input and one .tab file.
  if (files.size() != 2) return BadArguments(err, kNeeds);
  const std::filesystem::path in = files[0], gridFile = files[1];

  auto bytes = foreign::ReadForeignFile(in);
  // A failed read stops here only for a foreign-grid extension; any other file goes on to the CSV
  // import, which reports its own read problem.
  if (!bytes && HasForeignGridExtension(in)) {
    Report(err, bytes.message());
    return 1;
  }
  const ForeignFormat format = bytes ? DetectForeignFormat(in, *bytes) : ForeignFormat::None;
  if (format == ForeignFormat::None) {
    // --scale given with CSV input is an argument error, exit 2.
    if (options.scale) return BadArguments(err, Translated("import: --scale platí jen pro mřížky jiných programů, ne pro CSV"));
    return ImportCommand(in, gridFile, force, out, err);
  }
  // The import replaces the base: not under a window or another kelo-cli
  // change of it.
  BaseDocument document;
  // The lock comes before the existence check, as in ImportCommand.
  if (!TakeForEdit(gridFile, document, err)) return 1;
  if (!force && RefuseExistingBase(gridFile, err)) return 1;
  auto imported = ImportForeignBytes(format, *bytes, in, options);
  if (!imported) {
    Report(err, imported.message());
    return 1;
  }
  // Notices are printed before the save, so they show even if the save fails.
  for (const std::string& notice : imported->notices) out << Filled(Translated("Upozornění: %1"), notice) << '\n';
  // Counted before the move below, which leaves imported->base moved from.
  const int objects = imported->base.ObjectCount(), constructs = imported->base.ConstructCount();
  if (auto status = SaveImported(document, std::move(imported->base), gridFile); !status) {
    Report(err, status.message());
    return 1;
  }
  out << Filled(Translated("Báze znalostí uložena (%1). Počet objektů: %2, počet konstruktů: %3."),
                imported->format, objects, constructs)
      << '\n';
  return 0;
}

int ExportAnyCommand(const CliArgs& args, std::ostream&, std::ostream& err) {
  const char* kNeeds = Translated("export: potřebuje [--sep ODDĚLOVAČ] soubor .tab a výstupní soubor "
                                  ".csv, .xlsx, .txt (OpenRepGrid) nebo .xml (GridSuite)");
  std::optional<char> separator;
  std::vector<std::string> files;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--sep") {
      // --sep needs one word after it.
      if (i + 1 >= args.size()) return BadArguments(err, kNeeds);
      const std::string& given = args[++i];
      if (given == ",") separator = ',';
      else if (given == ";") separator = ';';
      else if (given == "\t" || given == "tab" || given == "TAB") separator = '\t';
      else return BadArguments(err, Filled(Translated("export: oddělovač je ',', ';' nebo tab, ne '%1'"), given));
    } else if (args[i].size() > 2 && args[i].rfind("--", 0) == 0) {
      return BadArguments(err, Filled(Translated("export: neznámá volba %1 (--sep)"), args[i]));
    } else {
      files.push_back(args[i]);
    }
  }
  if (files.size() != 2) return BadArguments(err, kNeeds);
  const std::filesystem::path gridFile = files[0], out = files[1];
  const std::string extension = LowerCaseExtension(out);
  // A separator with any output but .csv is an argument error, exit 2; an unsupported extension
  // below returns 1.
  if (separator && extension != ".csv") return BadArguments(err, Translated("export: --sep platí jen pro výstup .csv"));
  if (!IsGridExportFile(out)) {
    Report(err, Filled(Translated("kelo-cli export: výstup je soubor .csv, .xlsx, .txt nebo .xml, ne %1"), out.string()));
    return 1;
  }
  KnowledgeBase base;
  if (!LoadOrReport(gridFile, base, err)) return 1;
  // Passes the grid file's stem, such as "study" for study.tab, and a comma when no separator was
  // given.
  const Status status = ExportGrid(base, out, gridFile.stem().string(), separator.value_or(','));
  if (!status) {
    Report(err, status.message());
    return 1;
  }
  return 0;
}

}  // namespace kelo
