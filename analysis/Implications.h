#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "analysis/Progress.h"
#include "foundation/FileSystem.h"
#include "foundation/Status.h"
#include "model/AcceptedImplications.h"
#include "model/KnowledgeBase.h"

namespace kelo {

// An object is firmly at a pole of a construct from this rating on: at pole 0
// when rated kFirmRating or more, at pole 1 when rated -kFirmRating or less.
inline constexpr int kFirmRating = 20;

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

}  // namespace kelo
