/*
 * Pins the exact wording of the line a run leaves on standard error when it fails, is refused or
 * is interrupted, and checks the tables that supply the words. The first three tests compare whole
 * strings, so a change to one word, separator or site number shows up here. The expected strings
 * carry no line end, while the end-to-end test expects one after the same text. The last two tests
 * walk the tables and the error numbers themselves, so an entry added later is checked without a
 * new case.
 */
#include "failure/diagnostic.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "failure/messages.h"
#include "failure/report.h"

namespace kovre::failure {
namespace {

TEST(FatalLine, NamesTheOperationTheFileTheReasonTheNumberAndTheSite) {
  // Trailing members left out of an error keep their defaults. The hint case passes an empty
  // second name only to reach the hint's position, and no "to" appears in its line.
  const struct {
    const char* what;
    FatalError error;
    std::string line;
  } kCases[] = {
      {"a file",
       {error::kPathNotFound, Site::kPathListCreate, Operation::kCreate, "NODIR/PATHS.LST+new"},
       "kovre: cannot create NODIR/PATHS.LST+new: path not found (error 76 at 0005:0002)"},
      {"a rename names both names",
       {error::kFileAlreadyExists, Site::kPathListRename, Operation::kRename, "PATHS.LST+new",
        "PATHS.LST"},
       "kovre: cannot rename PATHS.LST+new to PATHS.LST: file already exists (error 58 at "
       "0005:0006)"},
      {"memory names no file",
       {error::kOutOfMemory, Site::kMemory, Operation::kAllocate},
       "kovre: cannot allocate memory: out of memory (error 7 at 0007:0001)"},
      {"a full disk is sure of its hint",
       {error::kDiskFull, Site::kPathListWrite, Operation::kWrite, "PATHS.LST+new"},
       "kovre: cannot write PATHS.LST+new: disk full (error 61 at 0005:0004); the disk is full: "
       "free some space and run kovre again"},
      {"the raise's own hint",
       {error::kInputPastEnd, Site::kConfigSecondItem, Operation::kReadListingName, "kovre.cnf",
        "", Hint::kLineFeedLineEnds},
       "kovre: cannot read the listing's name from kovre.cnf: input past end of file (error 62 "
       "at 0002:0006); its lines end in LF alone: end them with CR LF, or write both names on "
       "one line with a comma between"},
      {"a number without words is an unprintable error",
       {ErrorNumber(99), Site::kListingRead, Operation::kRead, "AREAS.LST"},
       "kovre: cannot read AREAS.LST: unprintable error (error 99 at 0005:0003)"},
  };
  for (const auto& c : kCases) EXPECT_EQ(fatal_line(c.error), c.line) << c.what;
}

TEST(RefusedLine, NamesTheFileAsWrittenThenTheRefusalAndItsHint) {
  EXPECT_EQ(refused_line("data/paths.lst", "path list in use by another run", Hint::kPathListInUse),
            "kovre: data/paths.lst: path list in use by another run; another kovre run holds its "
            "lock: try again once that run has ended");
  // With no hint, the line stops after the refusal, without the semicolon that otherwise joins the
  // two.
  EXPECT_EQ(refused_line("kovre.cnf", "config file not found or access denied", Hint::kNone),
            "kovre: kovre.cnf: config file not found or access denied");
}

TEST(InterruptedLine, SaysTheFolderIsAsBefore) {
  EXPECT_EQ(interrupted_line("SIGTERM"),
            "kovre: interrupted by SIGTERM: the folder is as it was before the run");
}

// Each entry is looked up by its key, so a key given twice hides the second's words.
TEST(DiagnosticTables, NoKeyTwiceAndNoWordsEmpty) {
  for (const OperationWords& words : operation_words()) {
    EXPECT_FALSE(words.words.empty()) << static_cast<int>(words.operation);
  }
  std::set<int> numbers;
  for (const ReasonWords& words : reason_words()) {
    EXPECT_TRUE(numbers.insert(words.number).second) << int{words.number};
    EXPECT_FALSE(words.reason.empty()) << int{words.number};
  }
  std::set<Hint> hints;
  for (const HintWords& words : hint_words()) {
    EXPECT_TRUE(hints.insert(words.hint).second);
    // Holds in both directions: a hint without text fails, and so does text given to kNone.
    EXPECT_EQ(words.text.empty(), words.hint == Hint::kNone);
  }
}

// The English reasons and the French messages cover the same numbers.
TEST(DiagnosticTables, EveryNumberWithAFrenchMessageHasItsReason) {
  for (unsigned value = 1; value < 256; ++value) {
    const ErrorNumber number = static_cast<std::uint8_t>(value);
    // A number counts as having no words when its lookup equals that of kUnprintableError. Error
    // 99 reads "unprintable error", so its French message must be the fallback too; 76 has its own
    // reason, "path not found", so it needs its own message.
    EXPECT_EQ(message_for(number) == message_for(error::kUnprintableError),
              reason_for(number) == reason_for(error::kUnprintableError))
        << "error " << value;
  }
}

}  // namespace
}  // namespace kovre::failure
