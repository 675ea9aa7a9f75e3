#include "run/config_reader.h"

#include <span>
#include <string_view>
#include <utility>

#include "failure/fatal_error.h"

namespace kovre::run {

using failure::Site;

namespace {

constexpr int kEndOfText = 0x1A;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

// An item as it is gathered. Trailing spaces are only counted until a byte follows them, so
// they never take memory and an item is measured as it will be returned.
class ConfigReader::Item {
 public:
  explicit Item(const ConfigItem& which) : which_(which) {}

  // Inside quotes: every byte but NUL.
  void add_quoted(char byte) {
    if (byte != '\0') append(1, byte);
  }

  // Outside quotes: NUL and leading TABs dropped, trailing spaces held back.
  void add_plain(char byte) {
    if (byte == '\0') return;
    if (byte == ' ') {
      ++held_spaces_;
      return;
    }
    if (byte == '\t' && text_.empty() && held_spaces_ == 0) return;
    append(held_spaces_, ' ');
    held_spaces_ = 0;
    append(1, byte);
  }

  std::string text() && { return std::move(text_); }

 private:
  void append(std::size_t count, char byte) {
    if (count > kMaxItemSize - text_.size()) {
      failure::raise(which_.site, failure::error::kOutOfStringSpace,
                     {which_.operation, kConfigFileName});
    }
    text_.append(count, byte);
  }

  ConfigItem which_;
  std::string text_;
  std::size_t held_spaces_ = 0;
};

std::string ConfigReader::read_item(const ConfigItem& which) {
  while (peek() == ' ') take();
  if (peek() == kEnd) {
    failure::raise(which.site, failure::error::kInputPastEnd,
                   {which.operation, kConfigFileName, {},
                    line_feed_alone_ ? failure::Hint::kLineFeedLineEnds : failure::Hint::kNone});
  }
  Item item(which);
  if (peek() == '"') {
    take();
    read_quoted(item);
  } else {
    read_plain(item);
  }
  return std::move(item).text();
}

void ConfigReader::read_quoted(Item& item) {
  for (int byte = take(); byte != kEnd && byte != '"'; byte = take()) {
    item.add_quoted(static_cast<char>(byte));
  }
  while (peek() == ' ') take();
  if (peek() == ',') {
    take();
  } else if (peek() == '\r') {
    take();
    if (peek() == '\n') take();
  }
}

void ConfigReader::read_plain(Item& item) {
  // An LF is dropped, and so is a CR right after it: the item goes on on the next line.
  bool after_line_feed = false;
  for (int byte = peek(); byte != kEnd; byte = peek()) {
    take();
    if (byte == ',') return;
    if (byte == '\r' && !after_line_feed) {
      if (peek() == '\n') take();
      return;
    }
    after_line_feed = byte == '\n';
    // A CR LF's LF is taken with its CR above.
    line_feed_alone_ = line_feed_alone_ || after_line_feed;
    if (byte != '\n' && byte != '\r') item.add_plain(static_cast<char>(byte));
  }
}

// The first fill reads on until it holds as many bytes as a byte order mark, so that one is
// seen whole however the reads are cut.
void ConfigReader::fill() {
  next_ = 0;
  filled_ = 0;
  do {
    const std::size_t read =
        file_.read(std::span(block_).subspan(filled_))
            .or_raise(Site::kConfigRead, {failure::Operation::kRead, kConfigFileName});
    if (read == 0) break;
    filled_ += read;
  } while (at_start_ && filled_ < kByteOrderMark.size());
  ended_ = filled_ == 0;
  if (at_start_ && std::string_view(block_.data(), filled_).starts_with(kByteOrderMark)) {
    next_ = kByteOrderMark.size();
  }
  at_start_ = false;
}

int ConfigReader::peek() {
  while (next_ == filled_ && !ended_) fill();
  if (ended_) return kEnd;
  const int byte = static_cast<unsigned char>(block_[next_]);
  if (byte == kEndOfText) {
    ended_ = true;
    return kEnd;
  }
  return byte;
}

int ConfigReader::take() {
  const int byte = peek();
  if (byte != kEnd) ++next_;
  return byte;
}

}  // namespace kovre::run
