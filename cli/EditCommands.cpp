/*
 * These are the command-line edits of a knowledge base: rename an object, remove an object or
 * remove a construct. Each command goes through OpenForEdit, which takes the base's editing lock
 * and then loads every part of the base. It then finds the named entry with Find, changes the base
 * in memory and saves. The confirmation goes to `out` only after the save succeeds. Any failure
 * reports on `err` and returns 1, with nothing printed to `out`. TakeForEdit and OpenForEdit are
 * also used by the import commands.
 */
#include "cli/EditCommands.h"

#include <chrono>

#include "editing/GridEdits.h"
#include "analysis/Implications.h"
#include "cli/CliSupport.h"
#include "elicitation/Naming.h"
#include "foundation/Filled.h"
#include "foundation/MessageLanguage.h"

namespace kelo {
namespace {

namespace fs = std::filesystem;

// Turns a failed Status into exit code 1 after reporting its message.
int Fail(std::ostream& err, const Status& status) {
  Report(err, status.message());
  return 1;
}

// Opens the base and finds `name` in list `which`; -1 after reporting why not.
template <typename List>
int Find(const BaseDocument& edited, const List& list, const std::string& name, const char* absent,
         std::ostream& err) {
  // A negative position means the name was not found; the message is filled with the grid file's
  // path and the name asked for.
  const int position = list.IndexOf(name);
  if (position < 0) Report(err, Filled(Translated(absent), edited.GridFile().string(), name));
  return position;
}

// Stays untranslated here; Find translates it when it reports.
constexpr const char* kObjectAbsent = Translatable("%1: objekt „%2“ v bázi není.");

int SaveOrReport(BaseDocument& edited, std::ostream& err) {
  if (auto status = edited.Save(); !status) return Fail(err, status);
  return 0;
}

// An edit waits this long for another program's edit of the base to end.
constexpr std::chrono::seconds kEditWait{10};

}  // namespace

bool TakeForEdit(const fs::path& gridFile, BaseDocument& document, std::ostream& err) {
  // Waits up to kEditWait, ten seconds, for another holder of the lock to finish.
  if (document.TakeEditingLock(gridFile, kEditWait)) return true;
  Report(err, Filled(Translated("%1: bázi právě upravuje jiný program (je otevřena v okně programu KELO, nebo ji "
                                "mění jiný příkaz kelo-cli). Nic se nezměnilo; zkuste to znovu, až skončí."),
                     gridFile.string()));
  return false;
}

bool OpenForEdit(const fs::path& gridFile, BaseDocument& into, std::ostream& err) {
  // The lock is taken before the base is read, so no other change can land between this load and
  // the save.
  return TakeForEdit(gridFile, into, err) && OpenOrReport(gridFile, BaseParts::kAll, into, err);
}

int RenameObjectCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  BaseDocument edited;
  if (!OpenForEdit(args[0], edited, err)) return 1;
  const int o = Find(edited, edited.Base().O(), args[1], kObjectAbsent, err);
  if (o < 0) return 1;
  const std::string& name = args[2];
  // The new name is checked against the base before anything changes, with the renamed object's
  // position passed along.
  if (auto accepted = AcceptObjectName(edited.Base(), name, o); !accepted) return Fail(err, accepted);
  // Copied before the rename so that the message can show the name the object had.
  const std::string old = edited.Base().O().name(o);
  if (auto renamed = edited.Base().RenameObject(o, name); !renamed) return Fail(err, renamed.status());
  if (SaveOrReport(edited, err) != 0) return 1;
  out << Filled(Translated("Objekt „%1“ přejmenován na „%2“."), old, name) << '\n';
  return 0;
}

int RemoveObjectCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  BaseDocument edited;
  if (!OpenForEdit(args[0], edited, err)) return 1;
  const int o = Find(edited, edited.Base().O(), args[1], kObjectAbsent, err);
  if (o < 0) return 1;
  // Copied before removal, since position o no longer names this object afterwards.
  const std::string name = edited.Base().O().name(o);
  edited.Base().RemoveObject(o);
  if (SaveOrReport(edited, err) != 0) return 1;
  out << Filled(Translated("Objekt „%1“ odstraněn."), name) << '\n';
  return 0;
}

int RemoveConstructCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  BaseDocument edited;
  if (!OpenForEdit(args[0], edited, err)) return 1;
  const int k = Find(edited, edited.Base().K(), args[1], Translatable("%1: konstrukt „%2“ v bázi není."), err);
  if (k < 0) return 1;
  const std::string name = edited.Base().K().name(k);
  // The consultations and accepted implications are loaded too, because removing a construct also
  // removes its ratings and may remove implications.
  ConsultationTable consultations;
  auto names = edited.ConsultationsInto(consultations);
  auto accepted = edited.Implications();
  if (!names || !accepted) return Fail(err, !names ? names.status() : accepted.status());
  // Kept to report how many implications went and to tell whether they changed at all.
  const auto acceptedBefore = accepted->size();
  RemoveConstructWithCompanions(edited.Base(), consultations, *accepted, k);
  // Consultations are always passed, implications only when some were removed; for example, 5
  // before and 3 after passes them, and the message reports 2.
  if (auto changed =
          edited.ChangeCompanions(&consultations, accepted->size() != acceptedBefore ? &*accepted : nullptr);
      !changed)
    return Fail(err, changed);
  if (SaveOrReport(edited, err) != 0) return 1;
  out << Filled(Translated("Konstrukt „%1“ odstraněn i s jeho hodnocením. Odebrané přijaté implikace: %2."), name,
                acceptedBefore - accepted->size())
      << '\n';
  return 0;
}

}  // namespace kelo
