/*
 * Sets the message language, refuses to run without text support, and passes the arguments after
 * the program name to RunCli. Standard output goes through a DescriptorOutput, and FinishOutput
 * turns any write failure into exit code 1.
 */
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "cli/StandardOutput.h"
#include "foundation/MessageLanguage.h"
#include "foundation/TextSupport.h"

int main(int argc, char** argv) {
  kelo::SetMessageLanguage(kelo::LanguageFromEnvironment());
  if (const auto support = kelo::CheckTextSupport(); !support) {
    std::cerr << "kelo-cli: " << support.message() << '\n';
    return 1;
  }
  // With argc 0 there is no program name to skip, and the list is empty.
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  kelo::DescriptorOutput output(STDOUT_FILENO);
  std::ostream out(&output);
  // RunCli finishes before FinishOutput closes the output, so everything written is flushed and
  // checked.
  return kelo::FinishOutput(output, std::cerr, kelo::RunCli(args, out, std::cerr));
}
