// The error exit's lines, one per refusal: "* ERROR: <what>!!! (<file>)". The texts are here as
// data, in one table, so the manual's list of them can be checked against the program's.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "failure/hint.h"

namespace kovre::run {

enum class Refusal {
  kConfigMissing,
  kListingMissing,
  kPathListInUse,
  kPathListIsOwnBackup,
  kConfigIsPathList,
  kPathListEndsInBak,
  kListingIsPathList,
  kListingIsBackup,
  kKilledRunUnsettled,
};

struct RefusalText {
  Refusal refusal;
  std::string_view text;
  // What the line on standard error adds, where the cause is common and certain.
  failure::Hint hint = failure::Hint::kNone;
};

// In the order of the enumeration, which refusal_line looks the text up by.
inline constexpr auto kRefusalTexts = std::to_array<RefusalText>({
    {Refusal::kConfigMissing, "config file not found or access denied"},
    {Refusal::kListingMissing, "listing file not found or access denied"},
    {Refusal::kPathListInUse, "path list in use by another run", failure::Hint::kPathListInUse},
    {Refusal::kPathListIsOwnBackup, "path list is its own backup"},
    {Refusal::kConfigIsPathList, "config file is the path list"},
    {Refusal::kPathListEndsInBak, "path list name ends in BAK"},
    {Refusal::kListingIsPathList, "listing file is the path list"},
    {Refusal::kListingIsBackup, "listing file is the path list backup"},
    {Refusal::kKilledRunUnsettled, "files of a killed run left as found"},
});

constexpr bool in_enumeration_order() {
  for (std::size_t i = 0; i < kRefusalTexts.size(); ++i) {
    if (static_cast<std::size_t>(kRefusalTexts[i].refusal) != i) return false;
  }
  return true;
}
static_assert(in_enumeration_order());

// The text and hint of the refusal.
constexpr const RefusalText& refusal_text(Refusal refusal) {
  return kRefusalTexts[static_cast<std::size_t>(refusal)];
}

// The line the error exit writes for the refusal of the file shown as name.
std::string refusal_line(Refusal refusal, std::string_view name);

}  // namespace kovre::run
