#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/FileSystem.h"
#include "foundation/Status.h"
#include "model/KnowledgeBase.h"

// The accepted implications: their texts and the base's file that keeps them.

namespace kelo {

// Pole 0 of construct c is its name, pole 1 its opposite.
const std::string& PoleText(const KnowledgeBase& base, int c, int pole);

// "Když P(a,i), tedy P(b,1-n), a když P(b,n), tedy P(a,1-i)."
std::string ImplicationText(const KnowledgeBase& base, int a, int i, int b, int n);

// The implications file of the base whose grid file is `currentFile`: its
// base name + ".imp", beside it (".imp" when never saved).
std::filesystem::path ImplicationsFileName(const std::filesystem::path& currentFile);

// The accepted implications, one per line of the file, in file order; an
// empty line is an empty entry. No file: no accepted implication. A file that
// cannot be read is an error naming it.
Result<std::vector<std::string>> LoadAcceptedImplications(const std::filesystem::path& file);
// The same reading of the file's bytes already in memory, naming `file`.
Result<std::vector<std::string>> LoadAcceptedImplicationsFromBytes(std::string_view bytes,
                                                                   const std::filesystem::path& file);

// Replaces the file by `accepted`, one line each ended by CR LF, atomically:
// on failure the file keeps its previous content and the message names it.
Status SaveAcceptedImplications(const std::filesystem::path& file, const std::vector<std::string>& accepted,
                                FileSystem& fs = RealFileSystem());

// Whether `text` equals one of `accepted` without regard to letter case.
bool IsAccepted(const std::vector<std::string>& accepted, std::string_view text);

}  // namespace kelo
