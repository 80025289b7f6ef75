/*
 * Writes a consultation report as a PDF. It loads the base and the consultation named by args[1],
 * builds the recommendation, and fills the report with its entries and three lists. It then writes
 * the PDF to args[2] and, only after that succeeds, warns when no construct was important.
 */
#include "cli/ConsultationCommands.h"

#include "consultation/Recommendation.h"
#include "consultation/ReportLayout.h"
#include "drawing/ReportPdf.h"

namespace kelo {

int ReportCommand(const CliArgs& args, std::ostream&, std::ostream& err) {
  KnowledgeBase base;
  ConsultationTable table;
  int found = -1;
  // On success, `found` holds the consultation's index in the table.
  if (!LoadConsultation(args[0], args[1], base, table, found, err)) return 1;
  const Consultation& consultation = table.consultations()[found];
  const Recommendation recommendation = BuildRecommendation(base, consultation);
  ReportContent content;
  // The name as given, as the window shows the name as typed.
  content.name = args[1];
  content.entries = ReportEntries(base, consultation);
  for (int list = 0; list < 3; ++list)
    for (const auto& item : recommendation.lists[list])
      content.lists[list].push_back(ReportItemLine(item.text, UnratedWished(base, consultation, item.object)));
  if (auto status = ui::WriteReportPdf(content, args[2]); !status) {
    Report(err, status.message());
    return 1;
  }
  // The warning does not change the exit code, which stays 0.
  ReportNoImportantConstruct(recommendation.anyImportant, err);
  return 0;
}

}  // namespace kelo
