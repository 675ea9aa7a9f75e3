// The English words a failure is told in on standard error, one line for the run, in the form
// of the host's tools: "kovre: cannot create NODIR/PATHS.LST+new: path not found (error 76 at
// 0004:0007)". The tables behind them are here and nowhere else.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "failure/error_number.h"
#include "failure/fatal_error.h"
#include "failure/hint.h"
#include "failure/operation.h"
#include "failure/site.h"

namespace kovre::failure {

// What a call does to its file: "cannot <operation> <file>".
struct OperationWords {
  Operation operation;
  std::string_view words;
};
// The error in words, as the failure's reason.
struct ReasonWords {
  ErrorNumber number;
  std::string_view reason;
};
struct HintWords {
  Hint hint;
  std::string_view text;
};

std::span<const OperationWords> operation_words();
std::span<const ReasonWords> reason_words();
std::span<const HintWords> hint_words();

// The words of one operation, error or hint; a number without words of its own is an
// unprintable error's.
std::string_view words_of(Operation operation);
std::string_view reason_for(ErrorNumber number);
std::string_view hint_text(Hint hint);

// The hint the line gives: the raise's own, else the one the number is sure of.
Hint hint_of(const FatalError& error);

// Every line starts so, as the host's tools start theirs with their name.
inline constexpr std::string_view kProgramPrefix = "kovre: ";

// "kovre: cannot <operation> <file>[ to <target>]: <reason> (error N at SSSS:OOOO)[; <hint>]",
// without a line end; names are code page 850, as kovre.cnf writes them.
std::string fatal_line(const FatalError& error);

// The line of the error exit: "kovre: <file>: <refusal>[; <hint>]", the refusal in the words
// of the screen's line.
std::string refused_line(std::string_view file, std::string_view refusal, Hint hint);

// The line of a run that a signal ended, `cause` naming it ("SIGINT", "Ctrl-C").
std::string interrupted_line(std::string_view cause);

// What an interrupted run's screen and log end with, on a line of its own.
inline constexpr std::string_view kInterruptedScreenLine =
    "* Interrupted: the folder is as it was before the run.";

}  // namespace kovre::failure
