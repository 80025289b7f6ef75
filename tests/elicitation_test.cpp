/*
 * Checks the rules for accepting object names, construct names and start entries into a knowledge
 * base, and the helpers that build triad text and default opposites. One parameterized table sends
 * each row to the acceptance function picked by its kind. Every row runs against a fresh
 * two-object base and expects either success or a message that begins with a given prefix.
 * Separate tests cover batch start entries, where the field order decides which spelling survives,
 * and the exact text that TriadText and DefaultOpposite produce.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

#include "elicitation/Naming.h"
#include "elicitation/StartEntries.h"

namespace kelo {
namespace {

using namespace std::string_view_literals;

// Objects Kočka and pes; constructs rychlý and, as an old file may hold them,
// both Velký and velký.
KnowledgeBase SmallBase() {
  KnowledgeBase base;
  for (const char* name : {"Kočka", "pes"}) EXPECT_TRUE(base.AddNewObject(name).ok());
  // Adding constructs directly, without the acceptance check, lets two names that differ only in
  // case sit side by side. The twin-rename rows need this, since renaming either twin to "VELKÝ"
  // must still clash with the other.
  for (const char* name : {"rychlý", "Velký", "velký"}) EXPECT_TRUE(base.AddNewConstruct(name, DefaultOpposite(name)).ok());
  return base;
}

// Case-sensitive linear search, so "velký" and "Velký" find different twins. Returns -1 when the
// name is absent, the same value the construct rows pass when nothing is being renamed.
int ExactPosition(const KnowledgeBase& base, const std::string& name) {
  for (int k = 0; k < base.ConstructCount(); ++k)
    if (base.K().name(k) == name) return k;
  return -1;
}

// Selects which acceptance function a table row exercises.
enum class Entered { kObject, kConstruct, kStartEntry };

struct AcceptCase {
  const char* label;
  Entered kind;
  std::string_view name;  // a view, so that a name may hold a NUL
  std::string_view opposite;  // constructs only
  const char* renamed;   // the construct being renamed, or nullptr
  const char* refusal;   // nullptr when accepted, else the start of the message
};

// Lets gtest show a failing row by its label alone, rather than by fields that may hold a NUL or
// non-ASCII bytes.
void PrintTo(const AcceptCase& c, std::ostream* out) { *out << c.label; }

class Acceptance : public ::testing::TestWithParam<AcceptCase> {};

TEST_P(Acceptance, RefusesClashesAndUnstorableNamesWithAMessage) {
  const auto& row = GetParam();
  // A fresh base per row keeps a start entry added by one row from turning a later row into a
  // duplicate.
  KnowledgeBase base = SmallBase();
  Status status = Status::Ok();
  switch (row.kind) {
    case Entered::kObject:
      status = AcceptObjectName(base, row.name);
      break;
    case Entered::kConstruct:
      // The rows expect the construct being renamed not to clash with its own name, in any case.
      // They also expect a clash with every other construct.
      status = AcceptConstructName(base, row.name, row.opposite,
                                   row.renamed ? ExactPosition(base, row.renamed) : -1);
      break;
    case Entered::kStartEntry: {
      // A start entry is checked and also stored. The base grows from 2 to 3 objects only on
      // kAdded, and a message appears exactly when the entry is not added.
      const auto result = AcceptStartEntry(base, row.name);
      EXPECT_EQ(result.outcome == StartEntryOutcome::kAdded, result.message.empty());
      EXPECT_EQ(base.ObjectCount(), result.outcome == StartEntryOutcome::kAdded ? 3 : 2);
      // Turning the message into a Status lets the start-entry rows share the refusal check below.
      status = result.message.empty() ? Status::Ok() : Status::Error(result.message);
      break;
    }
  }
  if (!row.refusal) {
    EXPECT_TRUE(status.ok()) << status.message();
  } else {
    ASSERT_FALSE(status.ok());
    // rfind with position 0 can only match at index 0, so this is a starts-with test. The prefix
    // "Název objektu" matches the whole refusal text, while any other start yields npos.
    EXPECT_EQ(status.message().rfind(row.refusal, 0), 0u) << status.message();
  }
}

// The name generator turns each label into the test name, so every label must be unique and made
// only of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, Acceptance,
    ::testing::Values(
        AcceptCase{"NewObject", Entered::kObject, "Pes velký", {}, nullptr, nullptr},
        // Every name follows one rule: not empty, no blanks (no-break
        // spaces too) at its ends; blanks inside stay.
        AcceptCase{"EmptyObject", Entered::kObject, "", {}, nullptr, "Název objektu je prázdný"},
        AcceptCase{"ObjectWithBlanksAtItsEnds", Entered::kObject, " pes ", {}, nullptr,
                   "Název objektu „ pes “ má mezery na začátku nebo na konci"},
        AcceptCase{"ObjectEndingInANoBreakSpace", Entered::kObject, "Bali\xc2\xa0", {}, nullptr,
                   "Název objektu „Bali\xc2\xa0“ má mezery"},
        AcceptCase{"ObjectWithBlanksInside", Entered::kObject, "Nové  Město", {}, nullptr, nullptr},
        AcceptCase{"EmptyConstruct", Entered::kConstruct, "", "ne", nullptr, "Název konstruktu je prázdný"},
        AcceptCase{"ConstructWithATrailingTab", Entered::kConstruct, "levný\t", "drahý", nullptr,
                   "Název konstruktu „levný"},
        AcceptCase{"OppositeMayBeEmpty", Entered::kConstruct, "levný", "", nullptr, nullptr},
        AcceptCase{"OppositeWithALeadingBlank", Entered::kConstruct, "levný", " drahý", nullptr,
                   "Opačná vlastnost „ drahý“ má mezery"},
        AcceptCase{"RenameToEmpty", Entered::kConstruct, "", "pomalý", "rychlý", "Název konstruktu je prázdný"},
        AcceptCase{"StartEntryNoBreakSpacesTrimmed", Entered::kStartEntry, "\xc2\xa0Pes z\xc2\xa0", {}, nullptr,
                   nullptr},
        AcceptCase{"ObjectInOtherCase", Entered::kObject, "KOČKA", {}, nullptr, "Objekt tohoto jména už v bázi je."},
        AcceptCase{"ObjectNamedLikeAConstruct", Entered::kObject, "rychlý", {}, nullptr, nullptr},
        AcceptCase{"ObjectWithTab", Entered::kObject, "a\tb", {}, nullptr, "Název objektu"},
        AcceptCase{"ObjectOutsideWindows1250", Entered::kObject, "λ", {}, nullptr, "Název objektu"},
        // A NUL would end the name early in the files.
        AcceptCase{"ObjectWithNul", Entered::kObject, "a\0b"sv, {}, nullptr, "Název objektu"},
        AcceptCase{"NewConstruct", Entered::kConstruct, "levný", "drahý", nullptr, nullptr},
        AcceptCase{"ConstructInOtherCase", Entered::kConstruct, "RYCHLÝ", "pomalý", nullptr,
                   "Konstrukt tohoto jména už v bázi je."},
        AcceptCase{"ConstructWithLineEnd", Entered::kConstruct, "a\nb", "ne", nullptr, "Název konstruktu"},
        AcceptCase{"OppositeWithCr", Entered::kConstruct, "levný", "dra\rhý", nullptr, "Opačná vlastnost"},
        AcceptCase{"ConstructWithNul", Entered::kConstruct, "le\0vný"sv, "drahý", nullptr,
                   "Název konstruktu"},
        AcceptCase{"OppositeWithNul", Entered::kConstruct, "levný", "dra\0hý"sv, nullptr,
                   "Opačná vlastnost"},
        AcceptCase{"RenameKeepingTheName", Entered::kConstruct, "rychlý", "loudavý", "rychlý", nullptr},
        AcceptCase{"RenameChangingOnlyCase", Entered::kConstruct, "Rychlý", "pomalý", "rychlý", nullptr},
        AcceptCase{"RenameOntoAnother", Entered::kConstruct, "VELKÝ", "malý", "rychlý",
                   "Konstrukt tohoto jména už v bázi je."},
        AcceptCase{"RenameOneOfTwinsOntoTheOtherFirst", Entered::kConstruct, "VELKÝ", "malý", "velký",
                   "Konstrukt tohoto jména už v bázi je."},
        AcceptCase{"RenameOneOfTwinsOntoTheOtherSecond", Entered::kConstruct, "VELKÝ", "malý", "Velký",
                   "Konstrukt tohoto jména už v bázi je."},
        AcceptCase{"StartEntryTrimmed", Entered::kStartEntry, "  Pes  z\t\r\n", {}, nullptr, nullptr},
        AcceptCase{"StartEntryBlank", Entered::kStartEntry, " \t ", {}, nullptr, "Zadejte název objektu."},
        AcceptCase{"StartEntryPresent", Entered::kStartEntry, " PES ", {}, nullptr,
                   "Objekt tohoto jména už v bázi je."},
        AcceptCase{"StartEntryUnstorable", Entered::kStartEntry, "a\tb", {}, nullptr, "Název objektu"},
        AcceptCase{"StartEntryWithNul", Entered::kStartEntry, "Pes\0z"sv, {}, nullptr,
                   "Název objektu"},
        AcceptCase{"StartEntryOutsideWindows1250", Entered::kStartEntry, "€ ok, ✓ ne", {}, nullptr,
                   "Název objektu"}),
    [](const auto& info) { return std::string(info.param.label); });

// Fields are taken from the last to the first. "kocka" at index 3 is added before "Kocka" at index
// 1, which then counts as a duplicate. The empty field yields kEmpty, and "  Myš " is stored
// trimmed. IndexOf finds names regardless of case.
TEST(StartEntries, AreTakenFromTheLastFieldUpSoTheLowerOfTwoSpellingsWins) {
  KnowledgeBase base;
  const auto results = AcceptStartEntries(base, {"Pes", "Kocka", "  Myš ", "kocka", ""});
  EXPECT_EQ(results[0].outcome, StartEntryOutcome::kAdded);
  EXPECT_EQ(results[1].outcome, StartEntryOutcome::kDuplicate);
  EXPECT_EQ(results[3].outcome, StartEntryOutcome::kAdded);
  EXPECT_EQ(results[4].outcome, StartEntryOutcome::kEmpty);
  ASSERT_EQ(base.ObjectCount(), 3);
  EXPECT_EQ(base.O().name(base.O().IndexOf("KOCKA")), "kocka");
  EXPECT_EQ(base.O().name(base.O().IndexOf("myš")), "Myš");
  EXPECT_EQ(base.O()[0].Values.size(), 3u);

  // Corrected and confirmed again: what is in the list is refused, the rest added.
  const auto again = AcceptStartEntries(base, {"Pes", "Kůň", "Myš", "kocka", "Osel"});
  EXPECT_EQ(again[1].outcome, StartEntryOutcome::kAdded);
  EXPECT_EQ(again[4].outcome, StartEntryOutcome::kAdded);
  EXPECT_EQ(again[0].outcome, StartEntryOutcome::kDuplicate);
  EXPECT_EQ(base.ObjectCount(), 5);
}

// Sorted without regard to case, the list is býk, koza, Kůň, Osel, pes. TriadText(i) joins up to
// three names from position i with ",\n". Starting at 3 leaves only two names, and starting at 5,
// one past the end, gives an empty string.
TEST(Naming, TheTriadsOfAStartAreConsecutiveObjectsOfTheSortedList) {
  KnowledgeBase base;
  AcceptStartEntries(base, {"pes", "Kůň", "koza", "Osel", "býk"});
  EXPECT_EQ(TriadText(base, 0), "býk,\nkoza,\nKůň");
  EXPECT_EQ(TriadText(base, 2), "Kůň,\nOsel,\npes");
  EXPECT_EQ(TriadText(base, 3), "Osel,\npes") << "the list ends first";
  EXPECT_EQ(TriadText(base, 5), "");
}

// "ne" is prepended with no trimming and no change of case. A leading blank stays, as in " Velký"
// becoming "ne Velký", and an empty name gives just "ne".
TEST(Naming, TheDefaultOppositeIsNeJoinedToTheNameAsTyped) {
  EXPECT_EQ(DefaultOpposite("rychlý"), "nerychlý");
  EXPECT_EQ(DefaultOpposite(" Velký"), "ne Velký");
  EXPECT_EQ(DefaultOpposite(""), "ne");
}

}  // namespace
}  // namespace kelo
