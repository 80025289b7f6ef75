/*
 * Builds a pseudo-random knowledge base for the benchmarks, together with helpers to hold its
 * files. A Mersenne Twister seeded by the caller draws the names and ratings in a fixed order, so
 * equal seeds and sizes give the same base. TemporaryFolder creates a unique directory and deletes
 * it with all its contents when destroyed. BaseFileBytes sizes a saved base as its grid file plus
 * its ".O" companion.
 */
#include "bench/GeneratedBase.h"

#include <stdlib.h>

#include <array>
#include <cerrno>
#include <random>
#include <string>

#include "model/BaseFiles.h"

namespace kelo::bench {
namespace {

// An object's name is one word from each 16-entry list plus its index, for example "Horní Lhota
// 0". The index makes every name distinct even when the words repeat.
constexpr std::array kPlaceFirst = {"Horní", "Dolní", "Velké", "Malé", "Nové", "Staré", "Zadní", "Přední",
                                    "Černá", "Bílá", "Zlatá", "Česká", "Moravská", "Hluboká", "Říční", "Žďárská"};
constexpr std::array kPlaceSecond = {"Lhota", "Újezd", "Ves", "Hora", "Lázně", "Třebová", "Bystřice", "Chata",
                                     "Kotlina", "Pláň", "Říčka", "Skála", "Zátoka", "Šumava", "Čistá", "Ždánice"};
// Construct k uses kProperties[k % 12] with k appended, so construct 12 becomes "přívětivé 12".
// Its opposite pole is the same text prefixed with "ne".
constexpr std::array kProperties = {"přívětivé", "levné",   "klidné",    "čisté",     "dostupné", "zelené",
                                    "rušné",     "horské",  "přímořské", "historické", "teplé",   "dětské"};

}  // namespace

KnowledgeBase GenerateBase(int objects, int constructs, std::uint32_t seed) {
  std::mt19937 random(seed);
  // Ratings are uniform over -100..100 inclusive.
  std::uniform_int_distribution<int> rating(-100, 100);
  std::uniform_int_distribution<std::size_t> first(0, kPlaceFirst.size() - 1);
  std::uniform_int_distribution<std::size_t> second(0, kPlaceSecond.size() - 1);

  // Objects before constructs: adding an object inserts a column into every
  // construct, so this order keeps generation linear.
  KnowledgeBase base;
  // The generated names are all storable, so nothing is refused.
  for (int i = 0; i < objects; ++i)
    (void)base.AddNewObject(std::string(kPlaceFirst[first(random)]) + " " + kPlaceSecond[second(random)] + " " +
                            std::to_string(i));
  for (int k = 0; k < constructs; ++k) {
    const std::string property = std::string(kProperties[k % kProperties.size()]) + " " + std::to_string(k);
    (void)base.AddNewConstruct(property, "ne" + property);
  }
  // Each cell takes one draw, object by object. Reordering these loops, or the name draws above,
  // changes every value produced for a given seed.
  for (int o = 0; o < objects; ++o)
    for (int k = 0; k < constructs; ++k) base.SetValue(rating(random), o, k);
  return base;
}

TemporaryFolder::TemporaryFolder() {
  // mkdtemp replaces the trailing XXXXXX in place, which is why it needs the string's mutable
  // buffer. A failure is raised with its errno.
  std::string pattern = (std::filesystem::temp_directory_path() / "kelo-bench-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::filesystem::filesystem_error(
      "mkdtemp", std::error_code(errno, std::generic_category()));
  path_ = pattern;
}

TemporaryFolder::~TemporaryFolder() {
  // The error_code overload keeps the destructor from throwing when removal fails.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::uintmax_t BaseFileBytes(const std::filesystem::path& gridFile) {
  // file_size throws if either file is missing.
  return std::filesystem::file_size(gridFile) + std::filesystem::file_size(CompanionFileName(gridFile, ".O"));
}

}  // namespace kelo::bench
