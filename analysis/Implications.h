#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "analysis/Progress.h"
#include "model/FileSystem.h"
#include "model/KnowledgeBase.h"
#include "model/Status.h"

namespace kelo {

// An object is firmly at a pole of a construct from this rating on: at pole 0
// when rated kFirmRating or more, at pole 1 when rated -kFirmRating or less.
inline constexpr int kFirmRating = 20;

// Pole 0 of construct c is its name, pole 1 its opposite.
const std::string& PoleText(const KnowledgeBase& base, int c, int pole);

// One proposed implication: no object is firmly at pole FirstPole of
// construct FirstConstruct and at pole SecondPole of SecondConstruct
// (FirstConstruct < SecondConstruct) at once.
struct ImplicationProposal {
  int FirstConstruct = 0;
  int FirstPole = 0;
  int SecondConstruct = 0;
  int SecondPole = 0;
  std::string Text;
};

// "Když P(a,i), tedy P(b,1-n), a když P(b,n), tedy P(a,1-i)."
std::string ImplicationText(const KnowledgeBase& base, int a, int i, int b, int n);

// Every pole combination of every pair of constructs (a < b, in rising order;
// combinations (0,0), (0,1), (1,0), (1,1)) that no object shows firmly, except
// those whose text equals an accepted text without regard to letter case.
// Changes nothing. With `progress`, reports pairs done and stops early when
// cancelled (the result is then incomplete and is to be discarded).
std::vector<ImplicationProposal> FindImplications(const KnowledgeBase& base, const std::vector<std::string>& accepted,
                                                  Progress* progress = nullptr);

// The proposals of FindImplications in the same order, handed to `emit` one
// at a time as they are found, so a base of thousands of constructs needs no
// room for millions of texts at once. With `progress`, reports the pairs of
// constructs done and stops early when cancelled.
void ForEachImplication(const KnowledgeBase& base, const std::vector<std::string>& accepted,
                        const std::function<void(const ImplicationProposal&)>& emit, Progress* progress = nullptr);
// The same with the accepted texts given as their case-blind keys (MatchKey).
void ForEachImplication(const KnowledgeBase& base, const std::unordered_set<std::string>& acceptedKeys,
                        const std::function<void(const ImplicationProposal&)>& emit, Progress* progress = nullptr);
// The case-blind keys of the accepted implications in `file`, each once: a
// file of millions of repeated or empty lines takes no room for them.
Result<std::unordered_set<std::string>> LoadAcceptedKeys(const std::filesystem::path& file);

// The implications file of the base whose grid file is `currentFile`: its
// base name + ".imp", beside it (".imp" when never saved).
std::filesystem::path ImplicationsFileName(const std::filesystem::path& currentFile);

// The accepted implications, one per line of the file, in file order; an
// empty line is an empty entry. No file: no accepted implication. A file that
// cannot be read is an error naming it.
Result<std::vector<std::string>> LoadAcceptedImplications(const std::filesystem::path& file);

// Replaces the file by `accepted`, one line each ended by CR LF, atomically:
// on failure the file keeps its previous content and the message names it.
Status SaveAcceptedImplications(const std::filesystem::path& file, const std::vector<std::string>& accepted,
                                FileSystem& fs = RealFileSystem());

// Whether `text` equals one of `accepted` without regard to letter case.
bool IsAccepted(const std::vector<std::string>& accepted, std::string_view text);

}  // namespace kelo
