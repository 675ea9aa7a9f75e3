#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/glyphs.h"
#include "failure/messages.h"
#include "failure/report.h"
#include "host/interrupt.h"

namespace kovre::failure {
namespace {

std::string as_utf8(std::string_view cp850) {
  std::string out;
  console::append_glyphs(out, cp850);
  return out;
}

// The messages spelled in UTF-8, so a wrong code page 850 escape in the table shows up as a
// wrong glyph.
TEST(MessagesTest, EveryNumberHasItsFrenchText) {
  const struct {
    ErrorNumber number;
    std::string_view utf8;
  } kCases[] = {
      {5, "Appel de fonction interdit"},
      {7, "Mémoire insuffisante"},
      {14, "Espace de chaîne saturé."},
      {25, "Défaillance du périphérique"},
      {53, "Fichier introuvable"},
      {57, "Erreur d'E/S du périphérique"},
      {58, "Ce fichier existe déjà."},
      {61, "Disque saturé"},
      {62, "L'entrée dépasse la fin de fichier."},
      {64, "Nom de fichier incorrect"},
      {67, "Trop de fichiers"},
      {68, "Périphérique non disponible"},
      {70, "Accès refusé"},
      {71, "Disque non prêt"},
      {72, "Disque défectueux"},
      {74, "Renommer sur disques différents"},
      {75, "Erreur de chemin/d'accès au fichier"},
      {76, "Chemin d'accès introuvable"},
      {255, "Erreur non imprimable"},
  };
  std::vector<bool> listed(256, false);
  for (const auto& c : kCases) {
    EXPECT_EQ(as_utf8(message_for(c.number)), c.utf8) << "error " << int{c.number};
    listed[c.number] = true;
  }
  for (int number = 0; number < 256; ++number) {
    if (listed[number]) continue;
    EXPECT_EQ(message_for(static_cast<ErrorNumber>(number)), "Erreur non imprimable")
        << "error " << number;
  }
}

TEST(ComposeReportTest, LineForEachError) {
  const struct {
    FatalError error;
    std::string_view expected;
  } kCases[] = {
      {{error::kInputPastEnd, Site::kConfigSecondItem},
       "\r\nL'entr\x82" "e d\x82passe la fin de fichier. dans module KOVRE    \x85 l'adresse "
       "0002:0006\r\n"},
      {{error::kPathFileAccessError, Site::kBackupDelete},
       "\r\nErreur de chemin/d'acc\x8As au fichier dans module KOVRE    \x85 l'adresse "
       "0004:0005\r\n"},
      {{error::kOutOfMemory, Site::kMemory},
       "\r\nM\x82moire insuffisante dans module KOVRE    \x85 l'adresse 0007:0001\r\n"},
      // A number without a message is reported with the text of 255.
      {{100, Site::kListingRead},
       "\r\nErreur non imprimable dans module KOVRE    \x85 l'adresse 0005:0003\r\n"},
      // Each half in four upper-case digits, leading zeros kept.
      {{error::kDiskFull, static_cast<Site>(0xBEEF'0A1C)},
       "\r\nDisque satur\x82 dans module KOVRE    \x85 l'adresse BEEF:0A1C\r\n"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(compose_report(c.error), c.expected) << "error " << int{c.error.number};
  }
}

// Records what the report does, in order, on the display and the keyboard alike.
using Log = std::vector<std::string>;

class RecordingDisplay : public console::Display {
 public:
  explicit RecordingDisplay(Log& log) : log_(log) {}
  void row_scrolled_off(const console::Row&) override {}
  void changed(const console::Screen&) override {}
  void beep(const console::Screen&) override {}
  void finish(const console::Screen&) override { log_.push_back("finish"); }
  void write_through(std::string_view text) override {
    log_.push_back("write " + std::string(text));
  }

 private:
  Log& log_;
};

class RecordingKeyboard : public host::Keyboard {
 public:
  RecordingKeyboard(Log& log, bool interactive) : log_(log), interactive_(interactive) {}
  bool interactive() const override { return interactive_; }
  void pause(std::chrono::milliseconds duration) override {
    pause_ = duration;
    log_.push_back("pause");
  }
  void discard_pending() override { log_.push_back("discard"); }
  void wait_key() override {
    log_.push_back("wait");
    if (interrupt_ != 0) throw host::Interrupted{interrupt_};
  }
  std::chrono::milliseconds pause_{0};
  // The signal that interrupts the wait, or 0.
  int interrupt_ = 0;

 private:
  Log& log_;
  bool interactive_;
};

class ReportFatalTest : public ::testing::Test {
 protected:
  int report(bool interactive, int interrupt = 0) {
    RecordingKeyboard keyboard(log_, interactive);
    keyboard.interrupt_ = interrupt;
    const int status = report_fatal(kError, console_, keyboard);
    pause_ = keyboard.pause_;
    return status;
  }

  const FatalError kError{error::kInputPastEnd, Site::kConfigSecondItem};
  Log log_;
  console::Screen screen_{25};
  RecordingDisplay display_{log_};
  console::Console console_{screen_, display_};
  std::chrono::milliseconds pause_{0};
};

TEST_F(ReportFatalTest, InteractiveConsolePromptsAndWaitsForOneKey) {
  EXPECT_EQ(report(true), 255);
  const Log expected = {
      "finish",
      "write " + compose_report(kError),
      "write \r\nAppuyez sur une touche pour retourner au syst\x8Ame",
      "pause",
      "discard",
      "wait",
      "discard",
      "write \r\n",
  };
  EXPECT_EQ(log_, expected);
  // Long enough for a key already down to be flushed, short enough not to feel like a hang.
  EXPECT_GE(pause_.count(), 200);
  EXPECT_LE(pause_.count(), 2000);
}

// The interrupt goes on to the entry point, the prompt's line ended; the screen, already
// shown, is not shown again when the entry point finishes the console.
TEST_F(ReportFatalTest, InterruptedKeyWaitEndsThePromptLineAndPropagates) {
  try {
    report(true, SIGTERM);
    ADD_FAILURE() << "the interrupt did not propagate";
  } catch (const host::Interrupted& interrupted) {
    EXPECT_EQ(interrupted.signal, SIGTERM);
  }
  console_.finish();
  const Log expected = {
      "finish",
      "write " + compose_report(kError),
      "write \r\nAppuyez sur une touche pour retourner au syst\x8Ame",
      "pause",
      "discard",
      "wait",
      "write \r\n",
  };
  EXPECT_EQ(log_, expected);
}

TEST_F(ReportFatalTest, RedirectedConsoleGetsOnlyTheReport) {
  EXPECT_EQ(report(false), 255);
  const Log expected = {"finish", "write " + compose_report(kError)};
  EXPECT_EQ(log_, expected);
}

}  // namespace
}  // namespace kovre::failure
