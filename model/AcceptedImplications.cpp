/*
 * Builds the sentence shown for an implication between two construct poles, and keeps the list of
 * accepted sentences in the base's .imp companion file. Loading treats a missing file as an empty
 * list and reads either from disk or from bytes already in memory. Saving encodes the lines and
 * hands them to the atomic multi-file writer. IsAccepted ignores letter case, so a sentence
 * matches its stored entry however its letters were cased.
 */
#include "model/AcceptedImplications.h"

#include <algorithm>
#include <system_error>

#include "foundation/CzechCollation.h"
#include "foundation/TextFile.h"
#include "model/BaseFileNames.h"

namespace kelo {

const std::string& PoleText(const KnowledgeBase& base, int c, int pole) {
  return pole == 0 ? base.K().name(c) : base.K()[c].Opposite;
}

std::string ImplicationText(const KnowledgeBase& base, int a, int i, int b, int n) {
  std::string text = "Když ";
  text += PoleText(base, a, i);
  text += ", tedy ";
  // The consequent takes the other pole of b, and the contrapositive below swaps the roles: pole n
  // of b implies the other pole of a.
  text += PoleText(base, b, 1 - n);
  text += ", a když ";
  text += PoleText(base, b, n);
  text += ", tedy ";
  text += PoleText(base, a, 1 - i);
  text += '.';
  return text;
}

bool IsAccepted(const std::vector<std::string>& accepted, std::string_view text) {
  return std::any_of(accepted.begin(), accepted.end(),
                     [&](const std::string& entry) { return SameNameIgnoringCase(entry, text); });
}

std::filesystem::path ImplicationsFileName(const std::filesystem::path& currentFile) {
  return CompanionFileName(currentFile, kImplicationsSuffix);
}

Result<std::vector<std::string>> LoadAcceptedImplications(const std::filesystem::path& file) {
  std::error_code error;
  if (!std::filesystem::exists(file, error) && !error) return std::vector<std::string>{};
  return ReadTextLines(file);
}

Result<std::vector<std::string>> LoadAcceptedImplicationsFromBytes(std::string_view bytes,
                                                                   const std::filesystem::path& file) {
  auto reader = LineReader::FromBytes(bytes, file);
  if (!reader) return reader.status();
  return ReadTextLines(*reader);
}

Status SaveAcceptedImplications(const std::filesystem::path& file, const std::vector<std::string>& accepted,
                                FileSystem& fs) {
  auto bytes = EncodeTextLines(file, accepted);
  if (!bytes) return bytes.status();
  return WriteFilesAtomically({CompanionContent(file, std::move(*bytes))}, fs);
}

}  // namespace kelo
