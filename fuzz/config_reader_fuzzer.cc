// Reads arbitrary bytes as the configuration file: the two items, then their upper-casing.
// The items must be what a plain reading of the rules gives over the whole stream at once
// (error 62 or 14 at the item that raises it included), whatever the size of the reads, and
// upper-cased they hold no NUL and no small letter, keep their length, and stay as they are
// when upper-cased again.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "expect.h"
#include "failure/fatal_error.h"
#include "fake_file_system.h"
#include "cp850/cp850.h"
#include "run/config_reader.h"

namespace kovre::fuzz {
namespace {

using failure::ErrorNumber;
using failure::Site;
namespace error = failure::error;

// An item, or the error its reading raised.
using ItemOrError = std::variant<std::string, ErrorNumber>;

// The item rules written out plainly, each on the whole item at once.
class PlainReader {
 public:
  // A byte order mark at the very start is not part of the stream.
  explicit PlainReader(std::string_view file)
      : stream_(without_byte_order_mark(file.substr(0, file.find('\x1A')))) {}

  ItemOrError item() {
    skip_spaces();
    if (at_ == stream_.size()) return error::kInputPastEnd;
    std::string item = peek('"') ? quoted() : plain();
    std::erase(item, '\0');
    if (item.size() > run::kMaxItemSize) return error::kOutOfStringSpace;
    return item;
  }

 private:
  static std::string_view without_byte_order_mark(std::string_view text) {
    return text.starts_with("\xEF\xBB\xBF") ? text.substr(3) : text;
  }
  bool peek(char byte) const { return at_ < stream_.size() && stream_[at_] == byte; }
  void skip_spaces() {
    while (peek(' ')) ++at_;
  }
  // A comma, or a CR with any LF right after it.
  void consume_separator() {
    if (peek(',')) {
      ++at_;
    } else if (peek('\r')) {
      ++at_;
      if (peek('\n')) ++at_;
    }
  }

  // Up to the closing quote or the end, then spaces and a separator.
  std::string quoted() {
    ++at_;
    const std::size_t end = std::min(stream_.find('"', at_), stream_.size());
    std::string item(stream_.substr(at_, end - at_));
    at_ = std::min(end + 1, stream_.size());
    skip_spaces();
    consume_separator();
    return item;
  }

  // Up to a comma or a CR that does not come right after an LF of the item; the LFs and those
  // CRs dropped, then leading TABs and trailing spaces.
  std::string plain() {
    const std::size_t start = at_;
    std::size_t end = start;
    const auto ends_item = [&](std::size_t i) {
      return stream_[i] == ',' || (stream_[i] == '\r' && (i == start || stream_[i - 1] != '\n'));
    };
    while (end < stream_.size() && !ends_item(end)) ++end;
    at_ = end;
    consume_separator();
    std::string item;
    for (const char byte : stream_.substr(start, end - start)) {
      if (byte != '\n' && byte != '\r' && byte != '\0') item += byte;
    }
    item.erase(0, std::min(item.find_first_not_of('\t'), item.size()));
    item.erase(std::min(item.find_last_not_of(' ') + 1, item.size()));
    return item;
  }

  std::string_view stream_;
  std::size_t at_ = 0;
};

struct Reading {
  ItemOrError first;
  ItemOrError second;
  bool operator==(const Reading&) const = default;
};

Reading plain_reading(std::string_view file) {
  PlainReader reader(file);
  Reading reading{reader.item(), std::string()};
  if (std::holds_alternative<std::string>(reading.first)) reading.second = reader.item();
  return reading;
}

// The items as the program reads them, an error raised standing in for the item it ended.
Reading program_reading(std::string_view file, std::size_t chunk) {
  testing::StringInput input{std::string(file), chunk};
  run::ConfigReader reader(input);
  Reading reading{std::string(), std::string()};
  Site site = Site::kConfigFirstItem;
  try {
    reading.first = reader.read_item(run::kPathListItem);
    site = Site::kConfigSecondItem;
    reading.second = reader.read_item(run::kListingItem);
  } catch (const failure::FatalError& raised) {
    expect(raised.site == site, "an item raises at its own site");
    (site == Site::kConfigFirstItem ? reading.first : reading.second) = raised.number;
  }
  return reading;
}

void expect_upper_cased(const ItemOrError& item) {
  const auto* text = std::get_if<std::string>(&item);
  if (text == nullptr) return;
  const std::string upper = cp850::upper(*text);
  expect(upper.size() == text->size() && upper.size() <= run::kMaxItemSize,
         "an item within the cap keeps its length");
  expect(upper.find('\0') == std::string::npos, "no NUL in an item");
  for (const char byte : upper) {
    expect(byte < 'a' || byte > 'z', "no small letter once upper-cased");
  }
  expect(cp850::upper(upper) == upper, "upper-casing twice changes nothing more");
}

}  // namespace
}  // namespace kovre::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kovre::fuzz;
  const std::string_view file(reinterpret_cast<const char*>(data), size);
  const Reading expected = plain_reading(file);
  // Reads as large as the reader asks for, and short ones of a size the input picks.
  const Reading whole = program_reading(file, file.size() + 1);
  expect(whole == expected, "the items the rules give");
  expect(program_reading(file, 1 + size % 7) == expected, "the same items from short reads");
  expect_upper_cased(whole.first);
  expect_upper_cased(whole.second);
  return 0;
}
