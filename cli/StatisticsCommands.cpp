/*
 * Holds the stats and distances commands, which print grid statistics as TSV lines with four
 * decimals. Stats prints one line per construct spread and one per construct pair as
 * GridStatistics reports the correlations. It then prints the intensity accumulated from those
 * correlations, the first axis's share, and the unrated count. Distances streams a line per object
 * pair. Each command shows a terminal bar fed by a shared Progress.
 */
#include "cli/StatisticsCommands.h"

#include <string>

#include "analysis/GridStatistics.h"
#include "analysis/PrincipalMap.h"
#include "cli/CliSupport.h"
#include "cli/DecimalText.h"
#include "cli/TerminalProgress.h"

namespace kelo {
namespace {

constexpr int kDecimals = 4;

// The newline is appended to the caller's string, and the whole line goes out in a single write.
void WriteLine(std::ostream& out, std::string& line) {
  line += '\n';
  out.write(line.data(), static_cast<std::streamsize>(line.size()));
}

}  // namespace

int StatsCommand(const CliArgs& args, std::ostream& out, std::ostream& err) {
  KnowledgeBase base;
  if (!LoadOrReport(args[0], base, err)) return 1;
  const GridStatistics statistics(base);
  for (int k = 0; k < statistics.Constructs(); ++k) {
    const ConstructSpread& spread = statistics.Spreads()[static_cast<std::size_t>(k)];
    std::string line = "K\t" + base.K().name(k) + '\t' + Fixed(spread.Mean, kDecimals) + '\t' +
                       Fixed(spread.Deviation, kDecimals) + '\t' + Fixed(spread.Share, kDecimals);
    WriteLine(out, line);
  }
  IntensityMean intensity;
  Progress progress;
  progress.total = statistics.Constructs();
  {
    const TerminalProgress bar(progress);
    // Each pair's r, present or not, is both printed and added to the intensity mean. The bar's
    // total is the construct count, which ForEachCorrelation advances.
    statistics.ForEachCorrelation(
        [&](int a, int b, std::optional<double> r) {
          intensity.Add(r);
          std::string line = "R\t" + base.K().name(a) + '\t' + base.K().name(b) + '\t' + Fixed(r, kDecimals);
          WriteLine(out, line);
        },
        &progress);
  }
  std::string line = "I\tintensity\t" + Fixed(intensity.Value(), kDecimals);
  WriteLine(out, line);
  // A grid without variation has no axis, hence no share.
  const PrincipalMap map = ComputePrincipalMap(base);
  // With no axes, the share is absent and its field is left empty.
  line = "I\tfirst-axis\t" + Fixed(map.Axes > 0 ? std::optional<double>(map.Explained[0] * 100) : std::nullopt, kDecimals);
  WriteLine(out, line);
  PrintUnratedCount(base, out);
  return 0;
}

int DistancesCommand(const CliArgs& args, std::ostream& out, std::ostream& err) {
  KnowledgeBase base;
  if (!LoadOrReport(args[0], base, err)) return 1;
  const GridStatistics statistics(base);
  // When the unit is absent, every slater field is empty.
  const std::optional<double> unit = statistics.SlaterUnit();
  std::string line;
  Progress progress;
  progress.total = statistics.Objects();
  const TerminalProgress bar(progress);
  // Each unordered pair is printed once, and progress advances per outer object: 4 objects give 6
  // lines and 4 steps.
  for (int o = 0; o < statistics.Objects(); ++o, progress.Add(1))
    for (int p = o + 1; p < statistics.Objects(); ++p) {
      const std::optional<double> distance = statistics.ObjectDistance(o, p);
      line = "D\t" + base.O().name(o) + '\t' + base.O().name(p) + '\t' + Fixed(distance, kDecimals) + '\t' +
             Fixed(unit && distance ? std::optional<double>(*distance / *unit) : std::nullopt, kDecimals);
      WriteLine(out, line);
    }
  return 0;
}

}  // namespace kelo
