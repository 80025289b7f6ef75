#include "cli/ConsultationCommands.h"

#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "cli/CliSupport.h"
#include "consultation/Consultations.h"
#include "consultation/Recommendation.h"
#include "consultation/ReportLayout.h"
#include "model/KnowledgeBase.h"
#include "foundation/Filled.h"
#include "foundation/MessageLanguage.h"

namespace kelo {
namespace {

namespace fs = std::filesystem;

// The base, read as a whole or by construct only where only scoring reads
// it, and the saved consultation NAME; reports why not when either cannot be
// had.
struct Consulted {
  BaseDocument document;
  ConsultationTable table;
  int consultation = -1;
};

bool LoadConsulted(const fs::path& gridFile, BaseParts grid, const std::string& name, Consulted& into,
                   std::ostream& err) {
  // The grid and its consultations as one save left them.
  if (!OpenOrReport(gridFile, grid | BaseParts::kConsultations, into.document, err)) return false;
  if (auto names = into.document.ConsultationsInto(into.table); !names) {
    Report(err, names.message());
    return false;
  }
  into.consultation = FindConsultation(into.table, name);
  if (into.consultation < 0) {
    Report(err, Filled(Translated("%1: konzultace „%2“ v souboru není."),
                       into.document.FileOf(BaseParts::kConsultations).string(), name));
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
  Consulted consulted;
  if (!LoadConsulted(args[0], BaseParts::kScoringGrid, args[1], consulted, err)) return 1;
  const ConstructGrid& grid = consulted.document.ScoringGrid();
  const Consultation& consultation = consulted.table.consultations()[consulted.consultation];
  const int columns = grid.constructs.size();
  const std::vector<int> weights = WeightsOf(consultation, columns);
  const std::vector<float> scores = ScoreObjects(grid.ratings, weights, WishesOf(consultation, columns));
  std::string text;
  text.reserve(scores.size() * 32);
  VisitLists(scores, [&](int list, int object, int percentage) {
    text.append(ListWord(list));
    text += '\t';
    AppendItemText(text, percentage, grid.objects[object]);
    text += '\n';
  });
  out << text;
  ReportNoneImportant(CountImportant(weights) > 0, err);
  return 0;
}

bool LoadConsultation(const fs::path& gridFile, const std::string& name, KnowledgeBase& base,
                      ConsultationTable& table, int& consultation, std::ostream& err) {
  Consulted consulted;
  if (!LoadConsulted(gridFile, BaseParts::kGrid, name, consulted, err)) return false;
  base = std::move(consulted.document.Base());
  table = std::move(consulted.table);
  consultation = consulted.consultation;
  return true;
}

void ReportNoImportantConstruct(bool anyImportant, std::ostream& err) { ReportNoneImportant(anyImportant, err); }

}  // namespace kelo
