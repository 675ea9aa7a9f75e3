#include "failure/messages.h"

#include <algorithm>
#include <array>

namespace kovre::failure {
namespace {

struct Message {
  ErrorNumber number;
  std::string_view text;
};

// Code page 850: 82h is é, 85h à, 88h ê, 8Ah è, 8Ch î. A literal is split where a hex digit
// follows an escape, so the escape ends there.
constexpr auto kMessages = std::to_array<Message>({
    {error::kIllegalFunctionCall, "Appel de fonction interdit"},
    {error::kOutOfMemory, "M\x82moire insuffisante"},
    {error::kOutOfStringSpace, "Espace de cha\x8Cne satur\x82."},
    {error::kDeviceFault, "D\x82" "faillance du p\x82riph\x82rique"},
    {error::kFileNotFound, "Fichier introuvable"},
    {error::kDeviceIoError, "Erreur d'E/S du p\x82riph\x82rique"},
    {error::kFileAlreadyExists, "Ce fichier existe d\x82j\x85."},
    {error::kDiskFull, "Disque satur\x82"},
    {error::kInputPastEnd, "L'entr\x82" "e d\x82passe la fin de fichier."},
    {error::kBadFileName, "Nom de fichier incorrect"},
    {error::kTooManyFiles, "Trop de fichiers"},
    {error::kDeviceUnavailable, "P\x82riph\x82rique non disponible"},
    {error::kPermissionDenied, "Acc\x8As refus\x82"},
    {error::kDiskNotReady, "Disque non pr\x88t"},
    {error::kDiskMediaError, "Disque d\x82" "fectueux"},
    {error::kRenameAcrossDisks, "Renommer sur disques diff\x82rents"},
    {error::kPathFileAccessError, "Erreur de chemin/d'acc\x8As au fichier"},
    {error::kPathNotFound, "Chemin d'acc\x8As introuvable"},
    {error::kUnprintableError, "Erreur non imprimable"},
});

// Numbers without a message fall back on the last entry.
static_assert(kMessages.back().number == error::kUnprintableError);

}  // namespace

std::string_view message_for(ErrorNumber number) {
  const auto found = std::ranges::find(kMessages, number, &Message::number);
  return found != kMessages.end() ? found->text : kMessages.back().text;
}

}  // namespace kovre::failure
