/*
 * Checks the French text of every error number from 0 to 255 and the complete report composed for
 * a handful of sample errors. Both tests walk a table and call one function per row, with no state
 * shared between them. The first compares message_for after conversion to UTF-8, then sweeps the
 * numbers its table leaves out. The second compares compose_report byte for byte, line ends
 * included.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cp850/cp850.h"
#include "failure/messages.h"
#include "failure/report.h"

namespace kovre::failure {
namespace {

// The messages spelled in UTF-8, so a wrong code page 850 escape in the table shows up as a
// wrong letter.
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
  // Marks the numbers the table covers, so that the sweep below can hold the remaining ones to the
  // fallback text.
  std::vector<bool> listed(256, false);
  for (const auto& c : kCases) {
    EXPECT_EQ(cp850::to_utf8(message_for(c.number)), c.utf8) << "error " << int{c.number};
    listed[c.number] = true;
  }
  // The counter is wider than the eight-bit number it is cast to: a std::uint8_t would wrap from
  // 255 to 0 and the loop would not end.
  for (std::size_t number = 0; number < 256; ++number) {
    if (listed[number]) continue;
    EXPECT_EQ(message_for(static_cast<std::uint8_t>(number)), "Erreur non imprimable")
        << "error " << number;
  }
}

TEST(ComposeReportTest, LineForEachError) {
  // The expected bytes are raw code page 850 here: \x82 is é, \x85 is à, \x8A is è. The first
  // literal is split after \x82 because a hex escape takes in every hex digit that follows, so the
  // "e" would join it.
  const struct {
    FatalError error;
    std::string_view expected;
  } kCases[] = {
      {{error::kInputPastEnd, Site::kConfigSecondItem, Operation::kReadListingName},
       "\r\nL'entr\x82" "e d\x82passe la fin de fichier. dans module KOVRE    \x85 l'adresse "
       "0002:0006\r\n"},
      {{error::kPathFileAccessError, Site::kBackupRemovable, Operation::kDelete},
       "\r\nErreur de chemin/d'acc\x8As au fichier dans module KOVRE    \x85 l'adresse "
       "0004:0005\r\n"},
      {{error::kOutOfMemory, Site::kMemory, Operation::kAllocate},
       "\r\nM\x82moire insuffisante dans module KOVRE    \x85 l'adresse 0007:0001\r\n"},
      // A number without a message is reported with the text of 255.
      {{100, Site::kListingRead, Operation::kRead},
       "\r\nErreur non imprimable dans module KOVRE    \x85 l'adresse 0005:0003\r\n"},
      // Each half in four upper-case digits, leading zeros kept.
      {{error::kDiskFull, static_cast<Site>(0xBEEF'0A1C), Operation::kWrite},
       "\r\nDisque satur\x82 dans module KOVRE    \x85 l'adresse BEEF:0A1C\r\n"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(compose_report(c.error), c.expected) << "error " << int{c.error.number};
  }
}

}  // namespace
}  // namespace kovre::failure
