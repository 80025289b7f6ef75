#pragma once

#include <filesystem>
#include <ostream>
#include <string>

#include "cli/CliSupport.h"
#include "consultation/Consultations.h"

namespace kelo {

// recommend FILE.tab NAME: the three lists of the recommendation for the
// saved consultation NAME (found without regard to letter case), one item per
// line: the list's word, TAB, the item text as the window shows it.
int RecommendCommand(const CliArgs& args, std::ostream& out, std::ostream& err);

// report FILE.tab NAME OUT.pdf: the printed report of that recommendation as
// a PDF file. Drawn by kelo-draw (cli/DrawingProgram.h).
int ReportCommand(const CliArgs& args, std::ostream& out, std::ostream& err);

// The base and its saved consultation NAME (found without regard to letter
// case); false, having said why, when either cannot be had.
bool LoadConsultation(const std::filesystem::path& gridFile, const std::string& name, KnowledgeBase& base,
                      ConsultationTable& table, int& consultation, std::ostream& err);

// Says that no object can be decided when no construct weighs over 20.
void ReportNoImportantConstruct(bool anyImportant, std::ostream& err);

}  // namespace kelo
