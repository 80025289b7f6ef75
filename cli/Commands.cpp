#include "cli/Commands.h"

#include <sys/stat.h>

#include <cerrno>

#include <algorithm>
#include <string_view>

#include <filesystem>
#include <limits>
#include <optional>

#include "consultation/Consultations.h"
#include "model/AcceptedImplications.h"
#include "model/BaseFiles.h"
#include "foundation/Filled.h"
#include "model/KnowledgeBase.h"
#include "foundation/MessageLanguage.h"
#include "model/RatingTexts.h"
#include "model/UnratedCells.h"
#include "foundation/TextFile.h"
#include "cli/AnalysisCommands.h"
#include "cli/CliSupport.h"
#include "cli/FileWarnings.h"
#include "cli/RatingScale.h"
#include "cli/AdviceCommand.h"
#include "cli/CompareCommand.h"
#include "cli/ConsultationCommands.h"
#include "cli/DrawingProgram.h"
#include "cli/EditCommands.h"
#include "cli/ExchangeCommands.h"
#include "cli/ForeignCommands.h"
#include "cli/PictureNumbers.h"
#include "cli/StatisticsCommands.h"

namespace kelo {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kOwnArguments = static_cast<std::size_t>(-1);
constexpr int kMinRating = -100;
constexpr int kMaxRating = 100;

// One line a command: its first word (what a wrong call is matched by), the
// call as typed and what it does.
struct CommandHelp {
  std::string_view word;
  std::string_view call;
  std::string_view does;
};
constexpr CommandHelp kHelp[] = {
    {"show", Translatable("show SOUBOR.tab"), Translatable("vypíše objekty (O) a konstrukty (K) báze znalostí")},
    {"check", Translatable("check SOUBOR.tab"),
     Translatable("zkontroluje soubor báze, soubor objektů (.O), soubor konzultací (.kon) a nezadaná hodnocení (.nz)")},
    {"unrated", Translatable("unrated SOUBOR.tab"), Translatable("nezadaná hodnocení: konstrukt, TAB, objekt")},
    {"advice", Translatable("advice SOUBOR.tab"),
     Translatable("vlastnosti, které má málo objektů: počet, TAB, název pólu")},
    {"implications", Translatable("implications SOUBOR.tab"), Translatable("navržené implikace mezi konstrukty")},
    {"similar", Translatable("similar objects SOUBOR.tab"), Translatable("příliš podobné dvojice objektů")},
    {"similar", Translatable("similar constructs SOUBOR.tab"), Translatable("příliš podobné dvojice konstruktů")},
    {"recommend", Translatable("recommend SOUBOR.tab NÁZEV"),
     Translatable("doporučení uložené konzultace: Doporučuji / Nerozhodnuto / Nedoporučuji, TAB, položka")},
    {"report", Translatable("report SOUBOR.tab NÁZEV VÝSTUP.pdf"),
     Translatable("tištěná zpráva téže konzultace jako soubor PDF")},
    {"export", Translatable("export [--sep ';'] SOUBOR.tab VÝSTUP.csv|.xlsx|.txt|.xml"),
     Translatable("mřížka jako CSV (UTF-8 s BOM), sešit Excelu, text OpenRepGrid nebo XML GridSuite")},
    {"import", Translatable("import [--force] [--scale MIN MAX] VSTUP VÝSTUP.tab"),
     Translatable("nová báze z CSV nebo z mřížky OpenRepGrid (.txt, .xlsx), GridSuite (.xml), Gridstat, Gridcor (.dat) "
                  "či Idiogrid (.grd); existující přepíše jen s volbou --force")},
    {"order", Translatable("order SOUBOR.tab"), Translatable("pořadí podle podobnosti a spoje obou stromů (TSV)")},
    {"map", Translatable("map SOUBOR.tab"), Translatable("podíly os a souřadnice mapy (TSV)")},
    {"stats", Translatable("stats SOUBOR.tab"),
     Translatable("průměr, směrodatná odchylka a podíl variability konstruktů, korelace (TSV)")},
    {"distances", Translatable("distances SOUBOR.tab"),
     Translatable("eukleidovské a Slaterovy vzdálenosti dvojic objektů (TSV)")},
    {"compare", Translatable("compare PRVNÍ.tab DRUHÁ.tab"),
     Translatable("dvě báze vedle sebe nad společnými objekty: shoda, konflikt, korespondence, kontrast (TSV)")},
    {"rename-object", Translatable("rename-object SOUBOR.tab NÁZEV NOVÝ"), Translatable("přejmenuje objekt")},
    {"remove-object", Translatable("remove-object SOUBOR.tab NÁZEV"), Translatable("odstraní objekt")},
    {"remove-construct", Translatable("remove-construct SOUBOR.tab NÁZEV"),
     Translatable("odstraní konstrukt i s jeho hodnocením, sloupcem konzultací a implikacemi")},
    {"picture", Translatable("picture SOUBOR.tab VÝSTUP.png|.svg|.pdf [--order similarity] [--map]"),
     Translatable("obrázek mřížky (nebo mapy), jak ho kreslí okno")},
    {"help", "help | --help", Translatable("tento přehled příkazů")},
    {"--version", "--version", Translatable("verze programu")},
};

// The table's texts are Czech literals, translated where they are shown.
std::string_view Call(const CommandHelp& help) { return Translated(help.call.data()); }
std::string_view Does(const CommandHelp& help) { return Translated(help.does.data()); }

// Characters, not bytes, line the descriptions up.
std::size_t Columns(std::string_view utf8) {
  return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

void PrintHelp(std::ostream& os) {
  // A very long call does not push every description to the right.
  constexpr std::size_t kWidestAligned = 42;
  std::size_t width = 0;
  for (const CommandHelp& help : kHelp)
    if (Columns(Call(help)) <= kWidestAligned) width = std::max(width, Columns(Call(help)));
  os << Translated("Použití:") << '\n';
  for (const CommandHelp& help : kHelp) {
    const std::size_t columns = Columns(Call(help));
    os << "  kelo-cli " << Call(help) << std::string(columns < width ? width - columns + 2 : 2, ' ') << Does(help)
       << '\n';
  }
}

// A call without a command, or with one nobody knows.
int Usage(std::ostream& err, const std::string& problem) {
  err << "kelo-cli: " << problem << "\n";
  PrintHelp(err);
  return kBadArguments;
}

std::string UsageLine(const CommandHelp& help) { return Filled(Translated("Použití: kelo-cli %1"), Call(help)); }

bool IsHelpWord(std::string_view word) { return word == "--help" || word == "-h"; }

// COMMAND --help: that command's usage and what it does, on standard output.
int PrintCommandHelp(std::ostream& out, std::string_view command) {
  for (const CommandHelp& help : kHelp)
    if (help.word == command) out << UsageLine(help) << "\n  " << Does(help) << '\n';
  return 0;
}

bool IsCommand(std::string_view word) {
  return std::any_of(std::begin(kHelp), std::end(kHelp), [word](const CommandHelp& help) { return help.word == word; });
}

// Wrong arguments to a known command: the problem, then that command's own
// usage line (both of them for "similar").
int CommandUsage(std::ostream& err, std::string_view command, const std::string& problem) {
  if (!problem.empty()) err << "kelo-cli: " << problem << "\n";
  for (const CommandHelp& help : kHelp)
    if (help.word == command) err << UsageLine(help) << '\n';
  return kBadArguments;
}

// Whether the name stands for anything at all, a broken link included.
bool Present(const fs::path& file) {
  struct stat info {};
  return ::lstat(file.c_str(), &info) == 0 || errno != ENOENT;
}

int Show(const fs::path& gridFile, std::ostream& out, std::ostream& err) {
  KnowledgeBase base;
  if (!LoadOrReport(gridFile, base, err)) return 1;
  for (int o = 0; o < base.O().size(); ++o) out << "O\t" << base.O().name(o) << '\n';
  for (int k = 0; k < base.K().size(); ++k) out << "K\t" << base.K().name(k) << '\t' << base.K()[k].Opposite << '\n';
  PrintUnratedCount(base, out);
  return 0;
}

int Unrated(const fs::path& gridFile, std::ostream& out, std::ostream& err) {
  KnowledgeBase base;
  if (!LoadOrReport(gridFile, base, err)) return 1;
  std::string text;
  for (int k = 0; k < base.K().size(); ++k) {
    // Most rows of most bases have no hole: their cells are not looked at.
    if (!base.Ratings().RowHasUnrated(static_cast<std::size_t>(k))) continue;
    for (int o = 0; o < base.O().size(); ++o)
      if (!base.IsRated(o, k)) text.append(base.K().name(k)).append("\t").append(base.O().name(o)).append("\n");
  }
  out << text;
  return 0;
}

// The unrated cells' file: every line naming a construct or an object the
// base lacks, or a cell the grid rates.
void CheckUnratedCells(const fs::path& gridFile, const KnowledgeBase& base, CheckProblems& problems) {
  const fs::path file = CompanionFileName(gridFile, kUnratedSuffix);
  if (!Present(file)) return;
  CheckTextForm(file, problems);
  auto reader = LineReader::Open(file);
  if (!reader) {
    problems.Add(reader.message());
    return;
  }
  auto found = UnratedCellsProblems(*reader, file, base);
  if (!found) {
    problems.Add(found.message());
    return;
  }
  for (const std::string& problem : *found) problems.Add(problem);
}

bool InRange(int value, int low, int high) { return value >= low && value <= high; }

// Lines of the grid file, for the column count of the consultations when the
// grid itself does not open.
std::optional<int> CountLines(const fs::path& file) {
  auto reader = LineReader::Open(file);
  if (!reader) return std::nullopt;
  int lines = 0;
  std::string_view line;
  while (reader->Next(line)) ++lines;
  return lines;
}

bool IsWeightCode(int weight) {
  return weight == kWeightVeryImportant || weight == kWeightSomewhatImportant || weight == kWeightNotImportant ||
         weight == kWeightMissing;
}

// Consultation i takes file lines 3i+1 (name), 3i+2 (weights), 3i+3 (wishes).
// Fields are counted as they stand in the file, also when `order` read them
// into other positions.
void CheckConsultationValues(const fs::path& file, const ConsultationTable& table, const ConstructFileOrder& order,
                             CheckProblems& problems) {
  const auto& consultations = table.consultations();
  for (std::size_t i = 0; i < consultations.size(); ++i) {
    const Consultation& c = consultations[i];
    for (int listed = 0; listed < table.ColumnCount(); ++listed) {
      const int k = order.empty() ? listed : order.column[static_cast<std::size_t>(listed)];
      if (const int weight = c.Weight(listed); !IsWeightCode(weight))
        problems.Add(AtLine(file, 3 * i + 2, Filled(Translated("váha %1: %2 není 100, 50 ani 0"), k + 1, weight)));
      if (const int wish = c.WishedValue(listed); !InRange(wish, kMinRating, kMaxRating))
        problems.Add(AtLine(file, 3 * i + 3,
                            Filled(Translated("přání %1: %2 je mimo rozsah -100 až 100"), k + 1, wish)));
    }
  }
}

int Check(const fs::path& gridFile, std::ostream& out, std::ostream& err) {
  // Every file below is read while no save runs, so the problems reported
  // are of one state of the base; a failed recovery is LoadBase's to report.
  const BaseReadLock reading(gridFile);
  CheckProblems problems;
  KnowledgeBase base;
  // The consultations file is checked even when the grid is not sound, with
  // one column per grid line, so that one run reports every problem.
  std::optional<int> constructCount;
  const fs::path objectFile = CompanionFileName(gridFile, kObjectNamesSuffix);
  bool objectNamesRead = true, gridRead = true;
  if (auto status = LoadBase(gridFile, base, problems.maxHeld()); !status) {
    problems.Add(status.message());
    objectNamesRead = !RefusedWhole(status.message(), objectFile);
    gridRead = !RefusedWhole(status.message(), gridFile);
    constructCount = CountLines(gridFile);
  } else {
    constructCount = base.K().size();
    CheckRatingRange(gridFile, static_cast<std::size_t>(base.O().size()), problems);
    CheckUnratedCells(gridFile, base, problems);
  }

  if (testOnlyCheckBetweenFiles) testOnlyCheckBetweenFiles();

  // What opens but misbehaves.
  CheckTextForm(objectFile, problems);
  if (objectNamesRead) CheckObjectNames(objectFile, problems);
  CheckTextForm(gridFile, problems);
  if (gridRead) CheckConstructNames(gridFile, problems);

  // A companion that is there in any form but cannot be read (a link loop,
  // a folder, no permission) is an error: the windows would fail on it.
  const fs::path implicationsFile = ImplicationsFileName(gridFile);
  if (Present(implicationsFile)) {
    if (auto reader = LineReader::Open(implicationsFile); !reader) problems.Add(reader.message());
  }
  std::size_t consultationCount = 0;
  const fs::path consultationsFile = ConsultationsFileName(gridFile);
  if (constructCount && Present(consultationsFile)) {
    CheckTextForm(consultationsFile, problems);
    ConsultationTable table;
    if (auto names = table.LoadConsultations(consultationsFile, *constructCount, base.FileOrder()); !names) {
      problems.Add(names.message());
    } else {
      consultationCount = names->size();
      CheckConsultationValues(consultationsFile, table, base.FileOrder(), problems);
    }
  }

  // Not a fault: the base opens sorted and its consultations follow their
  // constructs; the user learns why the next save rewrites the files.
  if (!base.FileOrder().empty())
    out << Filled(Translated("%1: konstrukty nebyly seřazeny podle abecedy. KELO je seřadí a konzultace přiřadí "
                             "podle pořadí řádků; příští uložení zapíše mřížku i konzultace seřazené."),
                  gridFile.string())
        << '\n';

  if (!problems.empty()) {
    problems.Print(err);
    return 1;
  }
  out << Filled(Translated("Báze znalostí je v pořádku. Počet objektů: %1, počet konstruktů: %2, počet konzultací: %3."),
                base.O().size(), base.K().size(), consultationCount)
      << '\n';
  return 0;
}

}  // namespace

void (*testOnlyCheckBetweenFiles)() = nullptr;

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.empty()) return Usage(err, Translated("chybí příkaz"));
  const std::string& command = args[0];
  if (args.size() == 1 && (command == "--help" || command == "help" || command == "-h")) {
    PrintHelp(out);
    return 0;
  }
  if (args.size() == 1 && command == "--version") {
    out << "kelo-cli " << KELO_VERSION << '\n';
    return 0;
  }
  // Asked anywhere after the command, so that "order --help" is never taken
  // for a file name.
  if (IsCommand(command) && std::any_of(args.begin() + 1, args.end(), IsHelpWord))
    return PrintCommandHelp(out, command);
  // Each command: its words, how many arguments follow them, and what runs.
  struct Entry {
    std::vector<std::string_view> words;
    std::size_t arguments;  // kOwnArguments: the command checks them itself
    std::string_view needs;
    CommandFunction run;
  };
  const Entry commands[] = {
      {{"show"}, 1, Translatable("právě jeden soubor .tab"), [](const CliArgs& a, std::ostream& o, std::ostream& e) { return Show(a[0], o, e); }},
      {{"check"}, 1, Translatable("právě jeden soubor .tab"), [](const CliArgs& a, std::ostream& o, std::ostream& e) { return Check(a[0], o, e); }},
      {{"unrated"}, 1, Translatable("právě jeden soubor .tab"), [](const CliArgs& a, std::ostream& o, std::ostream& e) { return Unrated(a[0], o, e); }},
      {{"advice"}, 1, Translatable("právě jeden soubor .tab"), [](const CliArgs& a, std::ostream& o, std::ostream& e) { return AdviceCommand(a[0], o, e); }},
      {{"implications"}, 1, Translatable("právě jeden soubor .tab"), ImplicationsCommand},
      {{"similar", "objects"}, 1, Translatable("právě jeden soubor .tab"), SimilarObjectsCommand},
      {{"similar", "constructs"}, 1, Translatable("právě jeden soubor .tab"), SimilarConstructsCommand},
      {{"recommend"}, 2, Translatable("soubor .tab a název konzultace"), RecommendCommand},
      {{"report"}, 3, Translatable("soubor .tab, název konzultace a výstupní soubor .pdf"),
       [](const CliArgs& a, std::ostream& o, std::ostream& e) { return RunDrawingProgram("report", a, o, e); }},
      {{"export"}, kOwnArguments, "", ExportAnyCommand},
      {{"import"}, kOwnArguments, "", ImportAnyCommand},
      {{"order"}, 1, Translatable("právě jeden soubor .tab"), OrderCommand},
      {{"map"}, 1, Translatable("právě jeden soubor .tab"), MapCommand},
      {{"stats"}, 1, Translatable("právě jeden soubor .tab"), StatsCommand},
      {{"distances"}, 1, Translatable("právě jeden soubor .tab"), DistancesCommand},
      {{"compare"}, 2, Translatable("dva soubory .tab"), CompareCommand},
      {{"picture"}, kOwnArguments, "",
       [](const CliArgs& a, std::ostream& o, std::ostream& e) { return RunDrawingProgram("picture", a, o, e); }},
      // Editing: the base and its companions are rewritten.
      {{"rename-object"}, 3, Translatable("soubor .tab, název objektu a nový název"), RenameObjectCommand},
      {{"remove-object"}, 2, Translatable("soubor .tab a název objektu"), RemoveObjectCommand},
      {{"remove-construct"}, 2, Translatable("soubor .tab a název konstruktu"), RemoveConstructCommand},
  };
  for (const Entry& entry : commands) {
    if (args.size() < entry.words.size() ||
        !std::equal(entry.words.begin(), entry.words.end(), args.begin()))
      continue;
    const CliArgs rest(args.begin() + static_cast<std::ptrdiff_t>(entry.words.size()), args.end());
    if (entry.arguments != kOwnArguments && rest.size() != entry.arguments)
      return CommandUsage(err, command,
                          Filled(Translated("příkaz %1 potřebuje %2"), command, Translated(entry.needs.data())));
    const int code = entry.run(rest, out, err);
    // A command that checks its own arguments has said what is wrong.
    return code == kBadArguments ? CommandUsage(err, command, "") : code;
  }
  if (IsCommand(command)) return CommandUsage(err, command, Filled(Translated("nesprávné argumenty příkazu %1"), command));
  return Usage(err, Filled(Translated("neznámý příkaz '%1'"), command));
}

}  // namespace kelo
