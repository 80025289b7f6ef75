#include "cli/EditCommands.h"

#include <chrono>
#include <optional>
#include <system_error>

#include "editing/GridEdits.h"
#include "analysis/Implications.h"
#include "cli/CliSupport.h"
#include "elicitation/Naming.h"
#include "model/BaseFiles.h"
#include "model/BaseLock.h"
#include "foundation/TextFile.h"
#include "foundation/Filled.h"
#include "foundation/MessageLanguage.h"

namespace kelo {
namespace {

namespace fs = std::filesystem;

bool Exists(const fs::path& file) {
  std::error_code error;
  return fs::exists(file, error);
}

int Fail(std::ostream& err, const Status& status) {
  Report(err, status.message());
  return 1;
}

// Opens the base and finds `name` in list `which`; -1 after reporting why not.
template <typename List>
int Find(const EditedBase& edited, const List& list, const std::string& name, const char* absent, std::ostream& err) {
  const int position = list.IndexOf(name);
  if (position < 0) Report(err, Filled(Translated(absent), edited.gridFile.string(), name));
  return position;
}

constexpr const char* kObjectAbsent = Translatable("%1: objekt „%2“ v bázi není.");

int SaveOrReport(EditedBase& edited, std::ostream& err) {
  if (auto status = SaveEditedBase(edited); !status) return Fail(err, status);
  return 0;
}

// An edit waits this long for another program's edit of the base to end.
constexpr std::chrono::seconds kEditWait{10};

}  // namespace

bool TakeForEdit(const fs::path& gridFile, EditingLock& editing, std::ostream& err) {
  if (editing.TakeWaiting(gridFile, kEditWait)) return true;
  Report(err, Filled(Translated("%1: bázi právě upravuje jiný program (je otevřena v okně programu KELO, nebo ji "
                                "mění jiný příkaz kelo-cli). Nic se nezměnilo; zkuste to znovu, až skončí."),
                     gridFile.string()));
  return false;
}

Status OpenEditedBase(const fs::path& gridFile, EditedBase& into) {
  into.gridFile = gridFile;
  const BaseReadLock reading(gridFile);
  if (!reading.status()) return reading.status();
  if (auto status = LoadBase(gridFile, into.base); !status) return status;
  const fs::path consultations = ConsultationsFileName(gridFile);
  if (Exists(consultations)) {
    auto names = into.consultations.LoadConsultations(consultations, into.base.ConstructCount(), into.base.FileOrder());
    if (!names) return names.status();
  } else {
    into.consultations.AssignConsultations({}, into.base.ConstructCount());
  }
  auto accepted = LoadAcceptedImplications(ImplicationsFileName(gridFile));
  if (!accepted) return accepted.status();
  into.accepted = std::move(*accepted);
  return Status::Ok();
}

Status SaveEditedBase(EditedBase& edited, FileSystem& fs) {
  const fs::path consultations = ConsultationsFileName(edited.gridFile);
  const fs::path implications = ImplicationsFileName(edited.gridFile);
  // The grid is written sorted, so consultations read through its line
  // order are written in list order with it.
  const bool writeConsultations =
      Exists(consultations) && (edited.consultationsChanged || !edited.base.FileOrder().empty());
  const bool writeImplications = edited.acceptedChanged && Exists(implications);
  std::vector<FileContent> companions;
  if (writeConsultations) {
    auto bytes = edited.consultations.FileBytes(consultations);
    if (!bytes) return bytes.status();
    companions.push_back(CompanionContent(consultations, std::move(*bytes)));
  }
  if (writeImplications) {
    auto bytes = EncodeTextLines(implications, edited.accepted);
    if (!bytes) return bytes.status();
    companions.push_back(CompanionContent(implications, std::move(*bytes)));
  }
  if (auto status = SaveBaseFiles(edited.gridFile, &edited.base, std::move(companions), fs); !status) return status;
  edited.base.FilesInListOrder();
  edited.consultationsChanged = edited.acceptedChanged = false;
  return Status::Ok();
}

int RenameObjectCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  EditingLock editing;
  if (!TakeForEdit(args[0], editing, err)) return 1;
  EditedBase edited;
  if (auto status = OpenEditedBase(args[0], edited); !status) return Fail(err, status);
  const int o = Find(edited, edited.base.O(), args[1], kObjectAbsent, err);
  if (o < 0) return 1;
  const std::string& name = args[2];
  if (auto accepted = AcceptObjectName(edited.base, name, o); !accepted) return Fail(err, accepted);
  const std::string old = edited.base.O().name(o);
  if (auto renamed = edited.base.RenameObject(o, name); !renamed) return Fail(err, renamed.status());
  if (SaveOrReport(edited, err) != 0) return 1;
  out << Filled(Translated("Objekt „%1“ přejmenován na „%2“."), old, name) << '\n';
  return 0;
}

int RemoveObjectCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  EditingLock editing;
  if (!TakeForEdit(args[0], editing, err)) return 1;
  EditedBase edited;
  if (auto status = OpenEditedBase(args[0], edited); !status) return Fail(err, status);
  const int o = Find(edited, edited.base.O(), args[1], kObjectAbsent, err);
  if (o < 0) return 1;
  const std::string name = edited.base.O().name(o);
  edited.base.RemoveObject(o);
  if (SaveOrReport(edited, err) != 0) return 1;
  out << Filled(Translated("Objekt „%1“ odstraněn."), name) << '\n';
  return 0;
}

int RemoveConstructCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  EditingLock editing;
  if (!TakeForEdit(args[0], editing, err)) return 1;
  EditedBase edited;
  if (auto status = OpenEditedBase(args[0], edited); !status) return Fail(err, status);
  const int k = Find(edited, edited.base.K(), args[1], Translatable("%1: konstrukt „%2“ v bázi není."), err);
  if (k < 0) return 1;
  const std::string name = edited.base.K().name(k);
  const auto acceptedBefore = edited.accepted.size();
  RemoveConstructWithCompanions(edited.base, edited.consultations, edited.accepted, k);
  edited.consultationsChanged = true;
  edited.acceptedChanged = edited.accepted.size() != acceptedBefore;
  if (SaveOrReport(edited, err) != 0) return 1;
  out << Filled(Translated("Konstrukt „%1“ odstraněn i s jeho hodnocením. Odebrané přijaté implikace: %2."), name,
                acceptedBefore - edited.accepted.size())
      << '\n';
  return 0;
}

}  // namespace kelo
