// The conversion writes its status item once a record but folds the screen work between the
// display's looks. Whatever the display is shown must be what writing every item in turn
// gives: the screen and cursor at every look, the rows that scroll off (all of them, or the
// last ones a terminal keeps), the log of the plain display and the path list. The reference
// here is the screen written record by record, the display told of each write, with the
// summary after it.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/plain_display.h"
#include "console/screen.h"
#include "fake_file_system.h"
#include "listing/conversion.h"
#include "listing_fixture.h"
#include "string_output.h"

namespace kovre {
namespace {

using console::Row;
using console::Screen;

constexpr std::uint64_t kAll = std::numeric_limits<std::uint64_t>::max();

// A row's cells as bytes, to hash: a byte and a colour each, with nothing between them.
std::string_view bytes_of(const Row& row) {
  static_assert(sizeof(Row) == 2 * console::kColumns);
  return {reinterpret_cast<const char*>(row.data()), sizeof(Row)};
}

// Looks at the screen every `interval` writes (kAll: only at the end) and notes what it saw.
// Of the rows that scroll off it keeps the last `kept`, as a terminal keeps a scrollback.
class LookingDisplay final : public console::Display {
 public:
  LookingDisplay(std::uint64_t interval, std::uint64_t kept) : interval_(interval), kept_(kept) {}

  void row_scrolled_off(const Row& row) override {
    ++scrolled_off;
    scrolled.push_back(row);
    if (scrolled.size() > kept_) scrolled.pop_front();
  }
  std::uint64_t rows_wanted() const override { return kept_; }
  void changed(const Screen& screen) override { changed_by(screen, 1); }
  std::uint64_t writes_unlooked() const override { return interval_ - 1 - writes_; }
  void changed_by(const Screen& screen, std::uint64_t writes) override {
    writes_ += writes;
    ASSERT_LE(writes_, interval_) << "writes folded past a look";
    if (writes_ == interval_) look(screen);
  }
  void beep(const Screen& screen) override { look(screen); }
  void finish(const Screen& screen) override { look(screen); }
  void write_through(std::string_view) override {}

  // What each look saw: the screen, the cursor and the rows kept, as one string each, hashed
  // (a look on every record of a long listing would otherwise fill the memory).
  std::vector<std::size_t> looks;
  std::deque<Row> scrolled;
  // Every row that scrolled off and reached this display.
  std::uint64_t scrolled_off = 0;

 private:
  void look(const Screen& screen) {
    writes_ = 0;
    std::string seen = std::to_string(screen.cursor_row()) + ',' +
                       std::to_string(screen.cursor_column()) + ':';
    for (int number = 1; number <= screen.rows(); ++number) seen += bytes_of(screen.row(number));
    for (const Row& row : scrolled) seen += bytes_of(row);
    looks.push_back(std::hash<std::string>{}(seen));
  }

  std::uint64_t interval_;
  std::uint64_t kept_;
  std::uint64_t writes_ = 0;
};

// Paths of every kind a listing holds: numbered, blank, full, with blanks around them, with
// control bytes.
std::vector<std::string> fields(int records) {
  std::vector<std::string> made;
  for (int number = 1; number <= records; ++number) {
    switch (number % 7) {
      case 0: made.push_back(""); break;
      case 1: made.push_back(std::string(listing::kPathFieldSize, 'F')); break;
      case 2: made.push_back(std::string("\0\t\x1b[2J\a", 7) + std::to_string(number)); break;
      case 3: made.push_back("   C:\\PADDED\\" + std::to_string(number) + "   "); break;
      default: made.push_back("C:\\FILES\\AREA" + std::to_string(number)); break;
    }
  }
  return made;
}

std::string trimmed(const std::string& field) {
  std::string path = field.substr(0, listing::kPathFieldSize);
  path.erase(0, path.find_first_not_of(' ') == std::string::npos ? path.size()
                                                                  : path.find_first_not_of(' '));
  path.erase(path.find_last_not_of(' ') + 1);
  return path;
}

struct Case {
  int rows;
  int status_row;
  int status_column;
  std::uint64_t interval;
  std::uint64_t kept;
  int records;
};

// Writes the run's last rows above the status row, then calls `write_status` with the console
// and its screen.
template <typename WriteStatus>
void run(const Case& item, console::Display& display, WriteStatus write_status) {
  Screen screen(item.rows);
  console::Console console(screen, display);
  for (int number = 1; number < item.status_row; ++number) {
    console.write_line("* line " + std::to_string(number));
  }
  console.set_colour(console::kBrightWhite);
  console.move_to(item.status_row, item.status_column);
  write_status(console, screen);
  console.finish();
}

TEST(StatusFolding, EveryLookTheLogAndThePathListAreThoseOfEveryItemWrittenInTurn) {
  const std::vector<Case> cases = {
      // The status row in the middle, on the last row, on the row before it.
      {25, 14, 1, 1, kAll, 3'000},
      {25, 14, 1, 1'000, kAll, 25'000},
      {12, 12, 1, 1, kAll, 3'000},
      {12, 12, 1, 1'000, kAll, 25'000},
      {12, 11, 1, 1'000, kAll, 25'000},
      {12, 11, 1, 1, kAll, 3'000},
      // A display that keeps only the last rows that scrolled off, as a terminal does.
      {12, 12, 1, 7, 5, 3'000},
      {12, 12, 1, 1'000, 100, 25'000},
      {12, 12, 1, 22'000, 3, 25'000},
      // Looked at only at the end.
      {12, 12, 1, kAll, kAll, 25'000},
      {25, 14, 1, kAll, kAll, 25'000},
      // An item that scrolls twice, from the middle of the last row.
      {12, 12, 30, 1'000, kAll, 5'000},
      // A screen of one row.
      {1, 1, 1, 3, kAll, 2'000},
  };
  for (const Case& item : cases) {
    const std::vector<std::string> listing_fields = fields(item.records);
    const std::string listing = testing::listing_of(listing_fields);
    std::string path_list;
    for (const std::string& field : listing_fields) path_list += trimmed(field) + "\r\n";
    const std::string where = std::to_string(item.rows) + " rows, status row " +
                              std::to_string(item.status_row) + ", a look every " +
                              std::to_string(item.interval) + " writes, keeping " +
                              std::to_string(item.kept) + " rows";

    const auto folded = [&](console::Display& display) {
      testing::FakeFileSystem files;
      files.files["LISTING"] = listing;
      run(item, display, [&](console::Console& console, Screen&) {
        const auto input = files.open_input(host::FileName("LISTING")).value;
        const auto output = files.create_output(host::FileName("PATHS")).value;
        const listing::Converted converted = listing::convert(console, *input, *output, {"LISTING", "PATHS"});
        EXPECT_EQ(converted.records, static_cast<std::uint64_t>(item.records));
        listing::summarise(console, converted);
      });
      EXPECT_EQ(files.file("PATHS"), path_list) << where;
    };
    const auto record_by_record = [&](console::Display& display) {
      run(item, display, [&](console::Console& console, Screen& screen) {
        for (const std::string& field : listing_fields) {
          std::string status = "* " + trimmed(field);
          status.resize(84, ' ');
          screen.move_to(item.status_row, item.status_column);
          screen.write(status);
          display.changed(screen);
        }
        console.move_to(item.status_row, item.status_column);
        console.write("*");
        console.write_number(static_cast<std::uint64_t>(item.records));
        console.write_line("directory... Ok!");
      });
    };

    LookingDisplay shown(item.interval, item.kept);
    LookingDisplay expected(item.interval, item.kept);
    folded(shown);
    record_by_record(expected);
    ASSERT_EQ(shown.looks.size(), expected.looks.size()) << where;
    for (std::size_t look = 0; look < shown.looks.size(); ++look) {
      ASSERT_EQ(shown.looks[look], expected.looks[look]) << where << ": look " << look;
    }
    if (item.kept == kAll) {
      EXPECT_EQ(shown.scrolled, expected.scrolled) << where;
    } else {
      EXPECT_LT(shown.scrolled_off, expected.scrolled_off) << where << ": rows left out";
    }

    testing::StringOutput folded_log;
    testing::StringOutput expected_log;
    console::PlainDisplay folded_plain(folded_log);
    console::PlainDisplay expected_plain(expected_log);
    folded(folded_plain);
    record_by_record(expected_plain);
    EXPECT_EQ(folded_log.text, expected_log.text) << where;
  }
}

}  // namespace
}  // namespace kovre
