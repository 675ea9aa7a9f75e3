// The least a program can do for kovre's job, the yardstick of bench/speed.py: the same
// rotation (the old backup deleted, the path list renamed to it), then the listing read in
// blocks of about a mebibyte, each record's path field trimmed of blanks and written with
// CR LF, the lines of a block handed to the file in one write. No screen, no checks beyond
// what keeps it honest: any failure ends it with status 1.
//
//   kovre_floor LISTING PATH_LIST BACKUP
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

constexpr std::size_t kRecordSize = 96;
constexpr std::size_t kFieldOffset = 30;
constexpr std::size_t kFieldSize = 30;
constexpr std::size_t kRecordsPerBlock = 10'922;
constexpr std::size_t kBlockSize = kRecordsPerBlock * kRecordSize;
// A line is at most the field and CR LF; every path is copied as a fixed 32 bytes and cut,
// which stays inside its record (the field ends 36 bytes before it does).
constexpr std::size_t kCopySize = 32;
constexpr std::size_t kLinesSize = kRecordsPerBlock * (kFieldSize + 2) + kCopySize;

int fail(const char* what, const char* name) {
  std::fprintf(stderr, "kovre_floor: %s %s: ", what, name);
  std::perror(nullptr);
  return 1;
}

// Appends the trimmed path of one record and CR LF at out; returns the end of the line.
char* put_line(char* out, const char* record) {
  const char* first = record + kFieldOffset;
  const char* last = first + kFieldSize;
  while (first < last && *first == ' ') ++first;
  while (last > first && last[-1] == ' ') --last;
  std::memcpy(out, first, kCopySize);
  out += last - first;
  out[0] = '\r';
  out[1] = '\n';
  return out + 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fputs("usage: kovre_floor LISTING PATH_LIST BACKUP\n", stderr);
    return 2;
  }
  const char* listing_name = argv[1];
  const char* path_list_name = argv[2];
  const char* backup_name = argv[3];

  // There may be no old backup; a path list that cannot be moved is a failure.
  std::remove(backup_name);
  if (std::rename(path_list_name, backup_name) != 0) return fail("rename", path_list_name);

  std::FILE* listing = std::fopen(listing_name, "rb");
  if (listing == nullptr) return fail("open", listing_name);
  std::FILE* path_list = std::fopen(path_list_name, "wb");
  if (path_list == nullptr) return fail("create", path_list_name);
  // Unbuffered: each block goes between the kernel and these buffers in one call.
  std::setvbuf(listing, nullptr, _IONBF, 0);
  std::setvbuf(path_list, nullptr, _IONBF, 0);

  const auto block = std::make_unique_for_overwrite<char[]>(kBlockSize);
  const auto lines = std::make_unique_for_overwrite<char[]>(kLinesSize);
  for (;;) {
    const std::size_t filled = std::fread(block.get(), 1, kBlockSize, listing);
    if (std::ferror(listing)) return fail("read", listing_name);
    char* end = lines.get();
    for (std::size_t offset = 0; offset + kRecordSize <= filled; offset += kRecordSize) {
      end = put_line(end, block.get() + offset);
    }
    const auto size = static_cast<std::size_t>(end - lines.get());
    if (std::fwrite(lines.get(), 1, size, path_list) != size) return fail("write", path_list_name);
    if (filled < kBlockSize) break;
  }
  std::fclose(listing);
  if (std::fclose(path_list) != 0) return fail("close", path_list_name);
  return 0;
}
