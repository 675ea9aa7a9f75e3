/*
 * Words failures as single English lines for standard error. Constant tables map operations, error
 * numbers and hints to text, and the line builders join what the lookups return. Operations are
 * found by position, the rest by search, so the tables differ in what their order must keep;
 * static assertions check the order that matters. The lines carry no line end, which the writer
 * adds.
 */
#include "failure/diagnostic.h"

#include <algorithm>
#include <array>

#include "failure/report.h"

namespace kovre::failure {
namespace {

// Must list the operations in the order of their enumeration, since the value is used as the
// index. Each phrase has to read well after "cannot" and before a file name, if there is one.
constexpr auto kOperations = std::to_array<OperationWords>({
    {Operation::kLookUp, "look up"},
    {Operation::kOpen, "open"},
    {Operation::kRead, "read"},
    {Operation::kReadPathListName, "read the path list's name from"},
    {Operation::kReadListingName, "read the listing's name from"},
    {Operation::kCreate, "create"},
    {Operation::kWrite, "write"},
    {Operation::kClose, "close"},
    {Operation::kRename, "rename"},
    {Operation::kDelete, "delete"},
    {Operation::kLockFolder, "lock the folder of"},
    {Operation::kFlushFolder, "flush the folder of"},
    {Operation::kMakeBackupName, "make a backup's name from"},
    {Operation::kAllocate, "allocate memory"},
});

// Searched by number, so the order is free except for the last entry, which is the fallback for
// numbers not listed.
constexpr auto kReasons = std::to_array<ReasonWords>({
    {error::kIllegalFunctionCall, "illegal function call"},
    {error::kOutOfMemory, "out of memory"},
    {error::kOutOfStringSpace, "out of string space"},
    {error::kDeviceFault, "device fault"},
    {error::kFileNotFound, "file not found"},
    {error::kDeviceIoError, "device I/O error"},
    {error::kFileAlreadyExists, "file already exists"},
    {error::kDiskFull, "disk full"},
    {error::kInputPastEnd, "input past end of file"},
    {error::kBadFileName, "bad file name"},
    {error::kTooManyFiles, "too many files"},
    {error::kDeviceUnavailable, "device unavailable"},
    {error::kPermissionDenied, "permission denied"},
    {error::kDiskNotReady, "disk not ready"},
    {error::kDiskMediaError, "disk-media error"},
    {error::kRenameAcrossDisks, "rename across disks"},
    {error::kPathFileAccessError, "path/file access error"},
    {error::kPathNotFound, "path not found"},
    {error::kUnprintableError, "unprintable error"},
});
// reason_for takes back() for an unlisted number; an entry added after this one would otherwise
// become the fallback.
static_assert(kReasons.back().number == error::kUnprintableError);

// Searched by hint, so the order is free. An empty text means that the line gets no hint part, not
// even the semicolon.
constexpr auto kHints = std::to_array<HintWords>({
    {Hint::kNone, ""},
    {Hint::kLineFeedLineEnds,
     "its lines end in LF alone: end them with CR LF, or write both names on one line with a "
     "comma between"},
    {Hint::kReadOnlyBackup,
     "the backup is read-only or no regular file, so it cannot be replaced: make it writable "
     "or move it away"},
    {Hint::kPathListInUse, "another kovre run holds its lock: try again once that run has ended"},
    {Hint::kDiskFull, "the disk is full: free some space and run kovre again"},
});

// A cause the number alone is sure of.
struct NumberHint {
  ErrorNumber number;
  // Used only when the raise gave no hint of its own.
  Hint hint;
};
constexpr auto kNumberHints = std::to_array<NumberHint>({
    {error::kDiskFull, Hint::kDiskFull},
});

// Compares each entry's value with its index, so a swapped or skipped operation stops the build.
// The check on the last entry catches a table cut short at its end.
constexpr bool in_enumeration_order() {
  for (std::size_t i = 0; i < kOperations.size(); ++i) {
    if (static_cast<std::size_t>(kOperations[i].operation) != i) return false;
  }
  return kOperations.back().operation == Operation::kAllocate;
}
// words_of looks an operation up by its value; every one has its words.
static_assert(in_enumeration_order());

}  // namespace

// The spans view constant tables that live as long as the program, so a caller may keep them.
std::span<const OperationWords> operation_words() { return kOperations; }
std::span<const ReasonWords> reason_words() { return kReasons; }
std::span<const HintWords> hint_words() { return kHints; }

// The index is not checked at run time, so the operation must be one of the enumeration's own
// values.
std::string_view words_of(Operation operation) {
  return kOperations[static_cast<std::size_t>(operation)].words;
}

// Number 76 gives "path not found"; 99, not in the table, gives "unprintable error".
std::string_view reason_for(ErrorNumber number) {
  const auto found = std::ranges::find(kReasons, number, &ReasonWords::number);
  return found != kReasons.end() ? found->reason : kReasons.back().reason;
}

std::string_view hint_text(Hint hint) {
  const auto found = std::ranges::find(kHints, hint, &HintWords::hint);
  return found != kHints.end() ? found->text : "";
}

// The raise's hint goes first because it knows the case. A full disk raised with kNone still gets
// its hint from number 61, while most numbers yield kNone.
Hint hint_of(const FatalError& error) {
  if (error.hint != Hint::kNone) return error.hint;
  const auto found = std::ranges::find(kNumberHints, error.number, &NumberHint::number);
  return found != kNumberHints.end() ? found->hint : Hint::kNone;
}

// The file and the target are each left out when empty. A rename with both reads "cannot rename A
// to B", and a failed allocation, which has neither, "cannot allocate memory: out of memory".
std::string fatal_line(const FatalError& error) {
  std::string line(kProgramPrefix);
  line += "cannot ";
  line += words_of(error.operation);
  if (!error.file.empty()) line.append(" ").append(error.file);
  if (!error.target.empty()) line.append(" to ").append(error.target);
  line += ": ";
  line += reason_for(error.number);
  // The number is printed even when the reason is the fallback, so an unlisted error can still be
  // told from another.
  line += " (error " + std::to_string(int{error.number}) + " at " + address_of(error.site) + ")";
  // Tests the text rather than the hint, so a hint without words adds nothing.
  if (const std::string_view hint = hint_text(hint_of(error)); !hint.empty()) {
    line.append("; ").append(hint);
  }
  return line;
}

// There is no error number here to derive a hint from, so the caller's hint is used as given,
// without hint_of.
std::string refused_line(std::string_view file, std::string_view refusal, Hint hint) {
  std::string line(kProgramPrefix);
  line.append(file).append(": ").append(refusal);
  if (const std::string_view text = hint_text(hint); !text.empty()) line.append("; ").append(text);
  return line;
}

// With "SIGINT" the line reads "kovre: interrupted by SIGINT: the folder is as it was before the
// run".
std::string interrupted_line(std::string_view cause) {
  std::string line(kProgramPrefix);
  line.append("interrupted by ").append(cause).append(": the folder is as it was before the run");
  return line;
}

}  // namespace kovre::failure
