#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "cli/DrawingProgram.h"
#include "cli/ForeignCommands.h"
#include "foundation/Filled.h"
#include "foundation/MessageLanguage.h"

// kelo-cli's export and import: kelo-exchange, which links the exchange
// formats' libraries, takes the process over with the same words, so the
// process id, the exit code, the output and a kill -9 stay as they were.
// Here `out` and `err` are kelo-cli's own standard output and error.
namespace kelo {
namespace {

int ExecExchange(const std::string& command, const CliArgs& args, std::ostream& out, std::ostream& err) {
  const std::filesystem::path program = HelperProgramFile("kelo-exchange");
  std::vector<std::string> words = {"kelo-cli", command};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  out.flush();
  err.flush();
  if (!program.empty()) ::execv(program.c_str(), argv.data());
  Report(err, Filled(Translated("kelo-cli: příkaz %1 není v této sestavě k dispozici: chybí program %2."), command,
                     program.empty() ? std::string("kelo-exchange") : program.string()));
  return 1;
}

}  // namespace

int ExportAnyCommand(const CliArgs& args, std::ostream& out, std::ostream& err) {
  return ExecExchange("export", args, out, err);
}

int ImportAnyCommand(const CliArgs& args, std::ostream& out, std::ostream& err) {
  return ExecExchange("import", args, out, err);
}

}  // namespace kelo
