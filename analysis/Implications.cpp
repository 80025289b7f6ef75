#include "analysis/Implications.h"

#include <array>
#include <unordered_set>

#include "analysis/PairKernels.h"
#include "foundation/CzechCollation.h"

namespace kelo {
namespace {

// Each construct's objects firmly at pole 0 and at pole 1, as bit sets, so a
// pair of constructs is four ANDs over words instead of a pass over ratings.
std::array<pairs::BitRows, 2> FirmPoles(const KnowledgeBase& base) {
  const int m = base.ConstructCount();
  const int n = base.ObjectCount();
  std::array<pairs::BitRows, 2> pole{pairs::MakeBitRows(m, n), pairs::MakeBitRows(m, n)};
  for (int k = 0; k < m; ++k) {
    std::uint64_t* p0 = pole[0].row(k);
    std::uint64_t* p1 = pole[1].row(k);
    const auto small = base.Ratings().SmallRow(k);
    for (int o = 0; o < n; ++o) {
      // An unrated cell reads as 0 (its byte is no rating), so it is never firm.
      const int x = small ? ((*small)[o] == RatingGrid::kUnrated ? 0 : (*small)[o]) : base.ConstructValue(o, k);
      const std::uint64_t bit = std::uint64_t{1} << (o % 64);
      if (x >= kFirmRating) p0[o / 64] |= bit;
      if (x <= -kFirmRating) p1[o / 64] |= bit;
    }
  }
  return pole;
}

// The four-bit masks of combinations no object shows, for construct `a`
// against every later one.
void FillUnseenRow(const std::array<pairs::BitRows, 2>& pole, int a, int m, std::vector<std::uint8_t>& row) {
  row.resize(static_cast<std::size_t>(m - a - 1));
  for (int b = a + 1; b < m; ++b)
    row[static_cast<std::size_t>(b - a - 1)] = static_cast<std::uint8_t>(~pairs::SeenCombinations(pole.data(), a, b) & 0xF);
}

// The proposals of one row of masks, in pair order, the accepted ones left out.
template <typename Emit>
void NameRow(const KnowledgeBase& base, int a, const std::vector<std::uint8_t>& row,
             const std::unordered_set<std::string>& acceptedKeys, Emit&& emit) {
  const int m = a + 1 + static_cast<int>(row.size());
  for (int b = a + 1; b < m; ++b) {
    const unsigned mask = row[static_cast<std::size_t>(b - a - 1)];
    if (mask == 0) continue;
    for (int i = 0; i < 2; ++i)
      for (int n = 0; n < 2; ++n) {
        if (!(mask & (1u << (2 * i + n)))) continue;
        ImplicationProposal proposal{a, i, b, n, ImplicationText(base, a, i, b, n)};
        if (!acceptedKeys.empty() && acceptedKeys.count(MatchKey(proposal.Text))) continue;
        emit(std::move(proposal));
      }
  }
}

}  // namespace

std::vector<ImplicationProposal> FindImplications(const KnowledgeBase& base, const std::vector<std::string>& accepted,
                                                  Progress* progress) {
  const int m = base.ConstructCount();
  std::vector<ImplicationProposal> result;
  if (m < 2) return result;
  const auto pole = FirmPoles(base);
  if (progress) progress->total = static_cast<std::int64_t>(m) * (m - 1) / 2;

  // unseen[a] holds, for each b > a, the four-bit mask of combinations no
  // object shows; the texts are made afterwards, in pair order.
  std::vector<std::vector<std::uint8_t>> unseen(static_cast<std::size_t>(m));
  const std::int64_t steps = static_cast<std::int64_t>(m) * (m - 1) / 2 * base.ObjectCount();
  pairs::ParallelFor(m - 1, pairs::WorkersFor(steps), [&](int a, int) {
    if (progress && progress->Cancelled()) return;
    FillUnseenRow(pole, a, m, unseen[static_cast<std::size_t>(a)]);
    if (progress) progress->Add(m - a - 1);
  });
  if (progress && progress->Cancelled()) return result;

  // Case-blind keys of the accepted texts, made once rather than per proposal.
  std::unordered_set<std::string> acceptedKeys;
  for (const auto& text : accepted) acceptedKeys.insert(MatchKey(text));
  for (int a = 0; a + 1 < m; ++a)
    NameRow(base, a, unseen[static_cast<std::size_t>(a)], acceptedKeys,
            [&](ImplicationProposal&& proposal) { result.push_back(std::move(proposal)); });
  return result;
}

void ForEachImplication(const KnowledgeBase& base, const std::vector<std::string>& accepted,
                        const std::function<void(const ImplicationProposal&)>& emit, Progress* progress) {
  std::unordered_set<std::string> acceptedKeys;
  for (const auto& text : accepted) acceptedKeys.insert(MatchKey(text));
  ForEachImplication(base, acceptedKeys, emit, progress);
}

void ForEachImplication(const KnowledgeBase& base, const std::unordered_set<std::string>& acceptedKeys,
                        const std::function<void(const ImplicationProposal&)>& emit, Progress* progress) {
  const int m = base.ConstructCount();
  if (m < 2) return;
  const auto pole = FirmPoles(base);
  if (progress) progress->total = static_cast<std::int64_t>(m) * (m - 1) / 2;
  // Rows of masks are found a block at a time on every core, about this many
  // masks a block, and named before the next block.
  constexpr std::size_t kMasksPerBlock = std::size_t{16} << 20;
  for (int from = 0; from + 1 < m;) {
    int to = from;
    std::size_t masks = 0;
    while (to + 1 < m && (to == from || masks + static_cast<std::size_t>(m - to - 1) <= kMasksPerBlock))
      masks += static_cast<std::size_t>(m - 1 - to++);
    std::vector<std::vector<std::uint8_t>> unseen(static_cast<std::size_t>(to - from));
    const auto steps = static_cast<std::int64_t>(masks) * base.ObjectCount();
    pairs::ParallelFor(to - from, pairs::WorkersFor(steps), [&](int i, int) {
      FillUnseenRow(pole, from + i, m, unseen[static_cast<std::size_t>(i)]);
    });
    for (int a = from; a < to; ++a) {
      if (progress && progress->Cancelled()) return;
      NameRow(base, a, unseen[static_cast<std::size_t>(a - from)], acceptedKeys,
              [&](ImplicationProposal&& proposal) { emit(proposal); });
      if (progress) progress->Add(m - a - 1);
    }
    from = to;
  }
}

}  // namespace kelo
