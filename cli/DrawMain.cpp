#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "cli/ConsultationCommands.h"
#include "cli/PictureCommand.h"
#include "cli/StandardOutput.h"
#include "foundation/MessageLanguage.h"
#include "foundation/TextSupport.h"

constexpr const char* kUsage =
    kelo::Translatable("kelo-draw: kreslí pro kelo-cli; spouštějte kelo-cli picture nebo kelo-cli report");

// kelo-draw: the commands of kelo-cli that draw with Qt, started by kelo-cli
// with the command's words; kelo-cli has checked the arguments it counts and
// prints the usage line when this returns 2.
int main(int argc, char** argv) {
  kelo::SetMessageLanguage(kelo::LanguageFromEnvironment());
  if (const auto support = kelo::CheckTextSupport(); !support) {
    std::cerr << "kelo-cli: " << support.message() << '\n';
    return 1;
  }
  const std::vector<std::string> words(argv + (argc > 0 ? 1 : 0), argv + argc);
  if (words.empty()) {
    std::cerr << kelo::Translated(kUsage) << '\n';
    return 2;
  }
  const kelo::CliArgs args(words.begin() + 1, words.end());
  kelo::DescriptorOutput output(STDOUT_FILENO);
  std::ostream out(&output);
  int code = 2;
  if (words[0] == "picture")
    code = kelo::PictureCommand(args, out, std::cerr);
  else if (words[0] == "report" && args.size() == 3)
    code = kelo::ReportCommand(args, out, std::cerr);
  else
    std::cerr << kelo::Translated(kUsage) << '\n';
  return kelo::FinishOutput(output, std::cerr, code);
}
