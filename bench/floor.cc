// The least a program can do for kovre's job with the same durability, the yardstick of
// bench/speed.py. It changes the same files with the same flushes: the old backup moved
// aside, the folder flushed (fsync), the path list renamed to the backup, the folder flushed,
// the new list written under a temporary name, its data flushed (fdatasync), the temporary
// name renamed to the path list, the folder flushed, and only then, the latest a run may, the
// older backup deleted: each rename on the disk before the next. In between,
// the listing is read in blocks of about a mebibyte, each record's path field trimmed of
// blanks and written with CR LF, the lines of a block handed to the file in one write. No
// screen, no checks beyond what keeps it honest: any failure ends it with status 1.
//
//   kovre_floor [--no-flush | --write-back | --flush-folder-once] LISTING PATH_LIST BACKUP
//
// --no-flush leaves out every flush, to show what they cost; --write-back also starts the
// write-back of each block as soon as it is written (sync_file_range), so that the final
// flush has less to wait for; --flush-folder-once flushes the folder only after the last
// rename, not after the two before it, to show what ordering the renames on the disk costs.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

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
// The names kovre gives the new list while it is written and the older backup until the new
// list has its name: both beside the path list.
constexpr const char* kTemporarySuffix = "+new";
constexpr const char* kOlderSuffix = "+bak";

enum class Flush { kNone, kAtEnd, kWriteBack, kFolderOnce };

int fail(const char* what, const std::string& name) {
  std::fprintf(stderr, "kovre_floor: %s %s: %s\n", what, name.c_str(), std::strerror(errno));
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

// Reads until the block is full or the file ends; returns the bytes read, or -1.
ssize_t read_block(int file, char* block) {
  std::size_t filled = 0;
  while (filled < kBlockSize) {
    const ssize_t got = ::read(file, block + filled, kBlockSize - filled);
    if (got < 0) return -1;
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  return static_cast<ssize_t>(filled);
}

bool write_all(int file, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t put = ::write(file, data, size);
    if (put < 0) return false;
    data += put;
    size -= static_cast<std::size_t>(put);
  }
  return true;
}

std::string folder_of(const std::string& name) {
  const std::size_t slash = name.rfind('/');
  return slash == std::string::npos ? "." : name.substr(0, slash + 1);
}

// Waits until the folder's entries are on the disk; false when that fails.
bool flush_folder(const std::string& folder_name) {
  const int folder = ::open(folder_name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return false;
  const bool flushed = ::fsync(folder) == 0;
  ::close(folder);
  return flushed;
}

// The flush an option asks for; none when the option is not one of them.
std::optional<Flush> flush_of(const std::string& option) {
  if (option.empty()) return Flush::kAtEnd;
  if (option == "--no-flush") return Flush::kNone;
  if (option == "--write-back") return Flush::kWriteBack;
  if (option == "--flush-folder-once") return Flush::kFolderOnce;
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<Flush> chosen = argc == 4 || argc == 5 ? flush_of(argc == 5 ? argv[1] : "")
                                                             : std::nullopt;
  if (!chosen) {
    std::fputs("usage: kovre_floor [--no-flush | --write-back | --flush-folder-once] LISTING"
               " PATH_LIST BACKUP\n",
               stderr);
    return 2;
  }
  const Flush flush = *chosen;
  const std::string listing_name = argv[argc - 3];
  const std::string path_list_name = argv[argc - 2];
  const std::string backup_name = argv[argc - 1];
  const std::string temporary_name = path_list_name + kTemporarySuffix;
  const std::string older_name = path_list_name + kOlderSuffix;

  const std::string folder_name = folder_of(path_list_name);
  const bool flushing = flush != Flush::kNone;
  // Whether the folder is flushed between the renames, so each reaches the disk before the next.
  const bool ordering = flushing && flush != Flush::kFolderOnce;

  // There may be no old backup; a path list that cannot be moved is a failure.
  const bool has_older = ::rename(backup_name.c_str(), older_name.c_str()) == 0;
  if (has_older && ordering && !flush_folder(folder_name)) return fail("flush", folder_name);
  if (::rename(path_list_name.c_str(), backup_name.c_str()) != 0) {
    return fail("rename", path_list_name);
  }
  if (ordering && !flush_folder(folder_name)) return fail("flush", folder_name);

  const int listing = ::open(listing_name.c_str(), O_RDONLY | O_CLOEXEC);
  if (listing < 0) return fail("open", listing_name);
  const int path_list =
      ::open(temporary_name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (path_list < 0) return fail("create", temporary_name);

  const auto block = std::make_unique_for_overwrite<char[]>(kBlockSize);
  const auto lines = std::make_unique_for_overwrite<char[]>(kLinesSize);
  off_t written = 0;
  for (;;) {
    const ssize_t filled = read_block(listing, block.get());
    if (filled < 0) return fail("read", listing_name);
    char* end = lines.get();
    const auto bytes = static_cast<std::size_t>(filled);
    for (std::size_t offset = 0; offset + kRecordSize <= bytes; offset += kRecordSize) {
      end = put_line(end, block.get() + offset);
    }
    const auto size = static_cast<std::size_t>(end - lines.get());
    if (!write_all(path_list, lines.get(), size)) return fail("write", temporary_name);
    if (flush == Flush::kWriteBack &&
        ::sync_file_range(path_list, written, static_cast<off_t>(size),
                          SYNC_FILE_RANGE_WRITE) != 0) {
      return fail("start the write-back of", temporary_name);
    }
    written += static_cast<off_t>(size);
    if (filled < static_cast<ssize_t>(kBlockSize)) break;
  }
  ::close(listing);
  if (flushing && ::fdatasync(path_list) != 0) return fail("flush", temporary_name);
  if (::close(path_list) != 0) return fail("close", temporary_name);

  if (::rename(temporary_name.c_str(), path_list_name.c_str()) != 0) {
    return fail("rename", temporary_name);
  }
  if (flushing && !flush_folder(folder_name)) return fail("flush", folder_name);
  if (has_older && ::unlink(older_name.c_str()) != 0) return fail("delete", older_name);
  return 0;
}
