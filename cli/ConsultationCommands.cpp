#include "cli/ConsultationCommands.h"

#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "consultation/Consultations.h"
#include "model/BaseFiles.h"
#include "consultation/Recommendation.h"
#include "consultation/ReportLayout.h"
#include "model/KnowledgeBase.h"
#include "foundation/Filled.h"
#include "foundation/MessageLanguage.h"

namespace kelo {
namespace {

namespace fs = std::filesystem;

// The base (a KnowledgeBase, or a ConstructGrid where only scoring reads it)
// and the saved consultation NAME; reports why not when either cannot be had.
template <typename Base>
struct Consulted {
  Base base;
  ConsultationTable table;
  int consultation = -1;
};

bool LoadOrReport(const fs::path& gridFile, ConstructGrid& grid, std::ostream& err) {
  if (auto status = LoadConstructGrid(gridFile, grid); !status) {
    Report(err, status.message());
    return false;
  }
  return true;
}

[[maybe_unused]] int ColumnCount(const KnowledgeBase& base) { return base.K().size(); }
int ColumnCount(const ConstructGrid& grid) { return grid.constructs.size(); }
[[maybe_unused]] const ConstructFileOrder& FileOrder(const KnowledgeBase& base) { return base.FileOrder(); }
const ConstructFileOrder& FileOrder(const ConstructGrid& grid) { return grid.fileOrder; }

template <typename Base>
bool LoadConsulted(const fs::path& gridFile, const std::string& name, Consulted<Base>& into, std::ostream& err) {
  // The grid and its consultations as one save left them.
  const BaseReadLock reading(gridFile);
  if (!reading.status()) {
    Report(err, reading.status().message());
    return false;
  }
  if (!LoadOrReport(gridFile, into.base, err)) return false;
  const fs::path file = ConsultationsFileName(gridFile);
  if (auto names = into.table.LoadConsultations(file, ColumnCount(into.base), FileOrder(into.base)); !names) {
    Report(err, names.message());
    return false;
  }
  into.consultation = FindConsultation(into.table, name);
  if (into.consultation < 0) {
    Report(err, Filled(Translated("%1: konzultace „%2“ v souboru není."), file.string(), name));
    return false;
  }
  return true;
}

void ReportNoneImportant(bool anyImportant, std::ostream& err) {
  if (!anyImportant) Report(err, Translated("Žádný konstrukt nemá váhu nad 20, proto nelze o žádném objektu rozhodnout."));
}

}  // namespace

int RecommendCommand(const CliArgs& args, std::ostream& out, std::ostream& err) {
  // Scoring reads the ratings by construct only: no per-object copy is built,
  // and the lines are written straight out, each as its window item reads.
  Consulted<ConstructGrid> consulted;
  if (!LoadConsulted(args[0], args[1], consulted, err)) return 1;
  const Consultation& consultation = consulted.table.consultations()[consulted.consultation];
  const int columns = ColumnCount(consulted.base);
  const std::vector<int> weights = WeightsOf(consultation, columns);
  const std::vector<float> scores = ScoreObjects(consulted.base.ratings, weights, WishesOf(consultation, columns));
  std::string text;
  text.reserve(scores.size() * 32);
  VisitLists(scores, [&](int list, int object, int percentage) {
    text.append(ListWord(list));
    text += '\t';
    AppendItemText(text, percentage, consulted.base.objects[object]);
    text += '\n';
  });
  out << text;
  ReportNoneImportant(CountImportant(weights) > 0, err);
  return 0;
}

bool LoadConsultation(const fs::path& gridFile, const std::string& name, KnowledgeBase& base,
                      ConsultationTable& table, int& consultation, std::ostream& err) {
  Consulted<KnowledgeBase> consulted;
  if (!LoadConsulted(gridFile, name, consulted, err)) return false;
  base = std::move(consulted.base);
  table = std::move(consulted.table);
  consultation = consulted.consultation;
  return true;
}

void ReportNoImportantConstruct(bool anyImportant, std::ostream& err) { ReportNoneImportant(anyImportant, err); }

}  // namespace kelo
