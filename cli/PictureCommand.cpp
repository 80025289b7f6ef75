/*
 * Runs the picture command: it reads the options and two file names, loads the base, starts a GUI
 * without a display, arranges the grid and saves the picture to the second file. Bad arguments
 * return kBadArguments after a message on err. A base that does not load, or a picture that is not
 * written, returns 1.
 */
#include "cli/PictureCommand.h"

#include "analysis/SimilarityOrder.h"
#include "drawing/GridPicture.h"
#include "drawing/HeadlessGui.h"
#include "foundation/Filled.h"
#include "foundation/MessageLanguage.h"

namespace kelo {

int PictureCommand(const CliArgs& args, std::ostream&, std::ostream& err) {
  bool similarity = false, map = false;
  std::vector<std::string> files;
  // A "--order" followed by anything other than "similarity" or "alphabet" falls through to the
  // unknown-option branch. For example, "--order size" is reported as an unknown "--order". When
  // "--order" is repeated, the last one wins.
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--map") {
      map = true;
    } else if (args[i] == "--order" && i + 1 < args.size() &&
               (args[i + 1] == "similarity" || args[i + 1] == "alphabet")) {
      similarity = args[++i] == "similarity";
    } else if (args[i].rfind("--", 0) == 0) {
      Report(err, Filled(Translated("kelo-cli picture: neznámá volba %1 (--order similarity, --map)"), args[i]));
      return kBadArguments;
    } else {
      files.push_back(args[i]);
    }
  }
  // The first plain argument is the base and the second is the output file; one, or three, is
  // refused.
  if (files.size() != 2) {
    Report(err, Translated("kelo-cli picture: potřebuje soubor .tab a výstupní soubor .png, .svg nebo .pdf"));
    return kBadArguments;
  }
  KnowledgeBase base;
  if (!LoadOrReport(files[0], base, err)) return 1;

  // Fonts and painting need a Gui application; without a display it runs on
  // the offscreen platform.
  const auto app = ui::StartHeadlessGui();
  const GridArrangement grid = ArrangeGrid(base, similarity);
  if (auto status = ui::SaveGridPicture(base, grid, map, QString::fromStdString(files[1])); !status) {
    Report(err, status.message());
    return 1;
  }
  return 0;
}

}  // namespace kelo
