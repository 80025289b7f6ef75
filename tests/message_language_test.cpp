/*
 * Checks how the message language is chosen and applied. LanguageFrom picks English or Czech from
 * four locale environment values. Filled substitutes numbered %N placeholders. Translated and
 * TranslatedCount look Czech keys up in the built English catalogue. All tests share one
 * process-wide message language that starts as Czech: TranslatedTest switches it to English for
 * good, while TranslatedCountTest sets it for each case and restores the previous value.
 */
#include <gtest/gtest.h>

#include <string>

#include "foundation/Filled.h"
#include "foundation/MessageLanguage.h"

namespace kelo {
namespace {

// The fields go to LanguageFrom in this order. The cases use both null pointers and empty strings
// for values that say nothing, and both end in Czech when nothing else decides.
struct EnvironmentCase {
  const char* languageList;
  const char* lcAll;
  const char* lcMessages;
  const char* lang;
  Language expected;
};

class LanguageFromTest : public ::testing::TestWithParam<EnvironmentCase> {};

// The list is read left to right, and the first entry that is a whole en or cs code decides. So
// "de:en_GB:cs" gives English even with a Czech LANG, while "sk:cs:en" gives Czech with an English
// LANG. Without such an entry, the first set locale value decides, and any locale other than
// English, including C, yields Czech.
TEST_P(LanguageFromTest, EnglishOnlyWhenEnglishComesBeforeCzech) {
  const EnvironmentCase& c = GetParam();
  EXPECT_EQ(LanguageFrom(c.languageList, c.lcAll, c.lcMessages, c.lang), c.expected);
}

constexpr Language en = Language::English;
constexpr Language cs = Language::Czech;
// Each case sets only the values it needs. Entries such as en_GB, en_US.UTF-8 or en@quot still
// count as English because their language part is en, while eng does not.
INSTANTIATE_TEST_SUITE_P(
    Environments, LanguageFromTest,
    ::testing::Values(EnvironmentCase{nullptr, nullptr, nullptr, nullptr, cs},
                      EnvironmentCase{"", "", "", "", cs},
                      EnvironmentCase{"en", nullptr, nullptr, nullptr, en},
                      EnvironmentCase{nullptr, nullptr, nullptr, "en_US.UTF-8", en},
                      EnvironmentCase{nullptr, nullptr, nullptr, "cs_CZ.UTF-8", cs},
                      EnvironmentCase{nullptr, nullptr, nullptr, "C.UTF-8", cs},
                      EnvironmentCase{nullptr, nullptr, nullptr, "de_DE.UTF-8", cs},
                      EnvironmentCase{"de:en_GB:cs", nullptr, nullptr, "cs_CZ.UTF-8", en},
                      EnvironmentCase{"sk:cs:en", nullptr, nullptr, "en_US.UTF-8", cs},
                      // A list naming neither leaves the choice to the locale.
                      EnvironmentCase{"de:fr", nullptr, nullptr, "en_US.UTF-8", en},
                      // LC_ALL rules over LC_MESSAGES, and both over LANG.
                      EnvironmentCase{nullptr, "cs_CZ.UTF-8", "en_US.UTF-8", "en_US.UTF-8", cs},
                      EnvironmentCase{nullptr, nullptr, "en_GB", "cs_CZ.UTF-8", en},
                      EnvironmentCase{nullptr, "C", nullptr, "en_US.UTF-8", cs},
                      EnvironmentCase{nullptr, nullptr, nullptr, "en@quot", en},
                      // Only a whole language code counts.
                      EnvironmentCase{"eng:english", nullptr, nullptr, nullptr, cs}));

// Every case fills its pattern with the same three values: %1 is the text a.tab, %2 the number 7
// and %3 the text x%1.
struct FillCase {
  const char* pattern;
  std::string expected;
};

class FilledTest : public ::testing::TestWithParam<FillCase> {};

TEST_P(FilledTest, PutsEachValueAtItsNumber) {
  EXPECT_EQ(Filled(GetParam().pattern, std::string("a.tab"), 7, "x%1"), GetParam().expected);
}

// A % that is not followed by the number of a supplied value is copied as it stands. %4 has no
// fourth value and a lone % has no digit, so both stay. In %%1 only the second % starts a
// placeholder, which gives %a.tab.
INSTANTIATE_TEST_SUITE_P(
    Patterns, FilledTest,
    ::testing::Values(FillCase{"Soubor %1, řádek %2.", "Soubor a.tab, řádek 7."},
                      FillCase{"line %2 of %1", "line 7 of a.tab"},
                      // A value is put in once, never read again as a pattern.
                      FillCase{"%3 %3", "x%1 x%1"},
                      FillCase{"100 % a %4 a %", "100 % a %4 a %"},
                      FillCase{"%%1", "%a.tab"},
                      FillCase{"", ""}));

// English from here on: the process keeps it after this test.
TEST(TranslatedTest, CzechIsTheKeyAndEnglishComesFromTheBuiltCatalogue) {
  // ASSERT rather than EXPECT, since the pointer check below holds only while the language is
  // Czech. It requires that no earlier test in the process has switched to English.
  ASSERT_EQ(MessageLanguage(), Language::Czech);
  const char* czech = "Použití:";
  // EXPECT_EQ on two const char* compares addresses, so in Czech Translated must hand back the key
  // pointer itself. The English check below uses EXPECT_STREQ because the catalogue text is a
  // different string.
  EXPECT_EQ(Translated(czech), czech);
  SetMessageLanguage(Language::English);
  EXPECT_EQ(MessageLanguage(), Language::English);
  EXPECT_STREQ(Translated(czech), "Usage:");
  // A key missing from the catalogue falls back to the Czech key itself.
  EXPECT_STREQ(Translated("Zpráva, kterou katalog nezná."), "Zpráva, kterou katalog nezná.");
  // Messages change, numbers do not.
  EXPECT_EQ(std::to_string(1.5), "1.500000");
}

struct CountCase {
  Language language;
  const char* one;
  const char* many;
  unsigned long count;
  std::string expected;
};

// Gives googletest a readable label for a failing case by printing only the expected text instead
// of the struct's raw bytes.
void PrintTo(const CountCase& c, std::ostream* os) { *os << c.expected; }

class TranslatedCountTest : public ::testing::TestWithParam<CountCase> {};

// Czech takes three forms (1; 2 to 4; 0 and 5 on), English two (1; the
// rest), both from the catalogues' Plural-Forms.
TEST_P(TranslatedCountTest, EachLanguageTakesItsForm) {
  const CountCase& c = GetParam();
  // The language is saved and restored so each case leaves the process-wide setting as it found
  // it. This keeps the cases independent of their order and of TranslatedTest having switched to
  // English.
  const Language before = MessageLanguage();
  SetMessageLanguage(c.language);
  // %1 receives the count and %2 the fixed 4. For Czech the two keys give only a singular and a
  // plural, yet a count of 2 yields "další 2 problémy", a third form that can only come from the
  // catalogue, while 0 and 5 take the plural key.
  EXPECT_EQ(Filled(TranslatedCount(c.one, c.many, c.count), c.count, 4), c.expected);
  SetMessageLanguage(before);
}

// Pairs of Czech singular and plural keys passed to TranslatedCount. Every English expectation
// comes from the catalogue.
constexpr const char* kObjects[] = {"očekáváno hodnocení %1 objektu, řádek jich má %2",
                                    "očekáváno hodnocení %1 objektů, řádek jich má %2"};
constexpr const char* kProblems[] = {"… a další %1 problém", "… a dalších %1 problémů"};

INSTANTIATE_TEST_SUITE_P(
    Counts, TranslatedCountTest,
    ::testing::Values(CountCase{cs, kObjects[0], kObjects[1], 0, "očekáváno hodnocení 0 objektů, řádek jich má 4"},
                      CountCase{cs, kObjects[0], kObjects[1], 1, "očekáváno hodnocení 1 objektu, řádek jich má 4"},
                      CountCase{cs, kObjects[0], kObjects[1], 2, "očekáváno hodnocení 2 objektů, řádek jich má 4"},
                      CountCase{cs, kObjects[0], kObjects[1], 5, "očekáváno hodnocení 5 objektů, řádek jich má 4"},
                      CountCase{en, kObjects[0], kObjects[1], 0, "expected ratings of 0 objects, the line has 4"},
                      CountCase{en, kObjects[0], kObjects[1], 1, "expected ratings of 1 object, the line has 4"},
                      CountCase{en, kObjects[0], kObjects[1], 2, "expected ratings of 2 objects, the line has 4"},
                      CountCase{en, kObjects[0], kObjects[1], 5, "expected ratings of 5 objects, the line has 4"},
                      CountCase{cs, kProblems[0], kProblems[1], 0, "… a dalších 0 problémů"},
                      CountCase{cs, kProblems[0], kProblems[1], 1, "… a další 1 problém"},
                      CountCase{cs, kProblems[0], kProblems[1], 2, "… a další 2 problémy"},
                      CountCase{cs, kProblems[0], kProblems[1], 5, "… a dalších 5 problémů"},
                      CountCase{en, kProblems[0], kProblems[1], 0, "… and 0 more problems"},
                      CountCase{en, kProblems[0], kProblems[1], 1, "… and 1 more problem"},
                      CountCase{en, kProblems[0], kProblems[1], 2, "… and 2 more problems"},
                      CountCase{en, kProblems[0], kProblems[1], 5, "… and 5 more problems"}));

}  // namespace
}  // namespace kelo
