// kovre.exe under Wine, standard output to a file, against the Linux build on the same
// folders: the same exit status, the same transcript byte for byte but for its CR LF line
// ends, and the same files left;
// then what only the Windows build does (drive letters, device names) and the failures both
// builds meet for real, each read as its error number.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "cp850/cp850.h"
#include "host/buffered_output_file.h"
#include "listing_fixture.h"
#include "mounts.h"
#include "program_run.h"
#include "scratch_folder.h"
#include "wine.h"

namespace kovre {
namespace {

using testing::read_file;
using testing::write_file;
namespace fs = std::filesystem;
using Files = std::map<std::string, std::string>;

constexpr std::string_view kOldPathList = "\\OLD\\ONE\r\n";

struct Outcome {
  testing::Ending ending;
  Files files;
};

class WineTest : public ::testing::Test {
 protected:
  void SetUp() override { KOVRE_SKIP_WITHOUT_WINE(); }

  // Runs the build the command starts in a folder holding the files, `prepare` done.
  Outcome run(const std::string& name, const Files& files, const testing::Command& command,
              const std::function<void(const fs::path&)>& prepare = nullptr) {
    const fs::path work = folder_.root / name;
    fs::create_directories(work);
    for (const auto& [file, bytes] : files) write_file(work / file, bytes);
    if (prepare) prepare(work);
    Outcome outcome;
    outcome.ending = testing::run_program(work, folder_.root / (name + ".log"), {}, command);
    outcome.files = testing::snapshot(work);
    if (command != testing::kovre_command()) {
      outcome.ending.output = with_line_feeds(outcome.ending.output);
    }
    return outcome;
  }

  // The Windows build's log ends every line in CR LF, as Notepad and type read it; with LF
  // in their place it is the Linux build's.
  static std::string with_line_feeds(const std::string& log) {
    std::string lines;
    for (std::size_t i = 0; i < log.size(); ++i) {
      if (log[i] == '\r' && i + 1 < log.size() && log[i + 1] == '\n') {
        lines += '\n';
        ++i;
        continue;
      }
      EXPECT_NE(log[i], '\n') << "a line ended by LF alone at byte " << i << ":\n" << log;
      lines += log[i];
    }
    return lines;
  }

  // Runs both builds on copies of the same files and expects the same ending.
  Outcome expect_same_as_linux(const std::string& name, const Files& files,
                               const std::function<void(const fs::path&)>& prepare = nullptr) {
    const Outcome linux_run = run(name + "-linux", files, testing::kovre_command(), prepare);
    const Outcome windows_run = run(name + "-windows", files, testing::windows_command(), prepare);
    EXPECT_EQ(windows_run.ending.exit, linux_run.ending.exit);
    EXPECT_EQ(windows_run.ending.output, linux_run.ending.output);
    EXPECT_EQ(windows_run.files, linux_run.files);
    return windows_run;
  }

  testing::RunFolder folder_;
};

class WineRun : public WineTest {};
class WineFaults : public WineTest {};

const std::string kListing =
    testing::listing_of({"\\FILES\\A", "  \\FILES\\B  ", "C:\\CAF\x90\\\x01\x1b[2J\x07"}) +
    testing::listing_record("\\PARTIAL").substr(0, 50);

// Folders that take a name past 260 characters, each part followed by the separator. Wine takes
// such names as Windows does for a program whose manifest says it is long-path aware, so
// nothing in kovre.exe may stop at 260.
std::string deep_folder(char separator) {
  std::string folder;
  for (const char letter : {'d', 'e', 'f'}) folder += std::string(90, letter) + separator;
  return folder;
}

TEST_F(WineRun, FilesAndTranscriptMatchTheLinuxBuild) {
  const struct {
    const char* what;
    Files files;
    int status;
  } kCases[] = {
      {"a rotation and a conversion; names found whatever their case",
       {{"kovre.cnf", "data\\paths.lst\r\ndata\\areas.lst\r\n"},
        {"data/Areas.Lst", kListing},
        {"data/paths.lst", std::string(kOldPathList)},
        {"data/PATHS.BAK", "\\OLDER\r\n"}},
       0},
      {"both names on one line, the listing named in code page 850",
       {{"KOVRE.CNF", "paths.lst,caf\x82.dir"}, {"caf\u00e9.dir", kListing}},
       0},
      {"names past 260 characters",
       {{"kovre.cnf",
         deep_folder('\\') + "PATHS.LST\r\n" + deep_folder('\\') + "AREAS.LST\r\n"},
        {deep_folder('/') + "AREAS.LST", kListing},
        {deep_folder('/') + "PATHS.LST", std::string(kOldPathList)},
        {deep_folder('/') + "PATHS.BAK", "\\OLDER\r\n"}},
       0},
      {"a missing listing is the error exit",
       {{"kovre.cnf", "PATHS.LST\r\nAREAS.LST\r\n"}, {"PATHS.LST", std::string(kOldPathList)}},
       1},
      {"a configuration file with one item is a fatal error",
       {{"kovre.cnf", "PATHS.LST\nAREAS.LST\n"}},
       255},
  };
  int number = 0;
  for (const auto& [what, files, status] : kCases) {
    SCOPED_TRACE(what);
    const Outcome windows_run = expect_same_as_linux("case" + std::to_string(++number), files);
    EXPECT_EQ(windows_run.ending.exit, testing::exited(status)) << windows_run.ending.output;
  }
}

// Wine's drive Z: is the Linux root, so a name with a drive letter reaches the work folder.
TEST_F(WineRun, DriveLetterNames) {
  const fs::path data = folder_.root / "data";
  fs::create_directories(data);
  std::string with_backslashes = "Z:" + data.string();
  for (char& byte : with_backslashes) byte = byte == '/' ? '\\' : byte;
  const std::string listing_name = "z:" + data.string() + "/areas.lst";
  const Files files = {
      {"kovre.cnf", with_backslashes + "\\PATHS.LST\r\n" + listing_name + "\r\n"}};
  write_file(data / "AREAS.LST", kListing);
  write_file(data / "paths.lst", kOldPathList);
  const Outcome windows_run = run("work", files, testing::windows_command());
  EXPECT_EQ(windows_run.ending.exit, testing::exited(0)) << windows_run.ending.output;
  EXPECT_NE(windows_run.ending.output.find("* Open " + cp850::upper(listing_name) + "... Ok!\n"),
            std::string::npos)
      << windows_run.ending.output;
  // The backup is named after the path list as the disk spells it, as on Linux.
  const Files expected = {
      {"AREAS.LST", kListing},
      {"paths.bak", std::string(kOldPathList)},
      {"paths.lst", "\\FILES\\A\r\n\\FILES\\B\r\nC:\\CAF\x90\\\x01\x1b[2J\x07\r\n"}};
  EXPECT_EQ(testing::snapshot(data), expected);
}

// The failures both builds meet the same way: the same report, the same files.
TEST_F(WineFaults, ReadAsTheSameNumbersAsOnLinux) {
  const std::string listing = testing::listing_record("\\A");
  const struct {
    const char* what;
    std::string config;
    std::function<void(const fs::path&)> prepare;
    std::string_view message;
  } kCases[] = {
      {"a missing folder", "NOWHERE\\PATHS.LST\r\nAREAS.LST\r\n", nullptr,
       "Chemin d'accès introuvable"},
      {"a forbidden character", "PATHS.LST\r\nAREAS;1.LST\r\n", nullptr,
       "Nom de fichier incorrect"},
      {"a missing drive", "PATHS.LST\r\nQ:\\DATA\\AREAS.LST\r\n", nullptr,
       "Périphérique non disponible"},
      {"a read-only old backup", "PATHS.LST\r\nAREAS.LST\r\n",
       [](const fs::path& work) { fs::permissions(work / "PATHS.BAK", fs::perms(0444)); },
       "Erreur de chemin/d'accès au fichier"},
  };
  int number = 0;
  for (const auto& [what, config, prepare, message] : kCases) {
    SCOPED_TRACE(what);
    const Outcome windows_run = expect_same_as_linux(
        "fault" + std::to_string(++number),
        {{"kovre.cnf", config}, {"AREAS.LST", listing}, {"PATHS.LST", std::string(kOldPathList)},
         {"PATHS.BAK", "\\OLDER\r\n"}},
        prepare);
    EXPECT_EQ(windows_run.ending.exit, testing::exited(255));
    EXPECT_NE(windows_run.ending.output.find(message), std::string::npos)
        << windows_run.ending.output;
  }
}

// A device name is never opened, in any folder and with any extension: the path list's lock
// is refused before anything is touched. On Linux these are plain file names.
// The failure's line on standard error, a file of its own there, as Windows text ends its
// lines; the log is the screen alone. (Standard error on the log's own file cannot be tried
// here: Wine tells no file identity of the handles a Linux parent hands over.)
TEST_F(WineFaults, AFailureHasItsLineOnStandardError) {
  const fs::path work = folder_.root / "stderr";
  fs::create_directories(work);
  write_file(work / "kovre.cnf", "PATHS.LST\nAREAS.LST\n");
  write_file(work / "AREAS.LST", testing::listing_record("\\A"));
  const fs::path log = folder_.root / "stderr.log";
  const fs::path error_file = folder_.root / "stderr.txt";
  const int output = testing::new_file(log);
  const int error = testing::new_file(error_file);
  ASSERT_GE(output, 0);
  ASSERT_GE(error, 0);
  testing::Exit exit;
  {
    testing::Program program(work, output, {.error = error}, testing::windows_command());
    ::close(output);
    ::close(error);
    exit = program.wait();
  }
  EXPECT_EQ(exit, testing::exited(255));
  const std::string logged = read_file(log);
  EXPECT_NE(logged.find("L'entrée dépasse la fin de fichier."), std::string::npos) << logged;
  EXPECT_EQ(logged.find("kovre:"), std::string::npos) << logged;
  EXPECT_EQ(read_file(error_file),
            "kovre: cannot read the listing's name from kovre.cnf: input past end of file (error "
            "62 at 0002:0006); its lines end in LF alone: end them with CR LF, or write both "
            "names on one line with a comma between\r\n");
}

TEST_F(WineFaults, DeviceNamesAreAccessErrors) {
  for (const char* name : {"NUL", "con.lst", "data\\AUX.TXT", "COM1"}) {
    SCOPED_TRACE(name);
    const Outcome windows_run =
        run(std::string("device-") + (name[0] == 'd' ? "sub" : name),
            {{"kovre.cnf", std::string(name) + "\r\nAREAS.LST\r\n"},
             {"AREAS.LST", testing::listing_record("\\A")},
             {"data/x", ""}},
            testing::windows_command());
    EXPECT_EQ(windows_run.ending.exit, testing::exited(255));
    EXPECT_TRUE(windows_run.ending.output.ends_with(
        "\nErreur de chemin/d'accès au fichier dans module KOVRE    à l'adresse 0004:0007\n"))
        << windows_run.ending.output;
    EXPECT_EQ(windows_run.files.size(), 4u) << "a file was made for the device";
  }
}

TEST_F(WineFaults, FullDiskEndsTheConversion) {
  if (::geteuid() != 0) GTEST_SKIP() << "mounting a small tmpfs needs root";
  // Enough lines that the path list is written out while the conversion runs.
  const testing::NumberedListing listing =
      testing::numbered_listing(static_cast<int>(host::kOutputBufferSize / 32) + 100);
  testing::Mounts mounts;
  const auto mount_disk = [&mounts](const fs::path& work) {
    ASSERT_TRUE(mounts.tmpfs(work / "DISK", "64k")) << mounts.error();
    write_file(work / "DISK/PATHS.LST", kOldPathList);
  };
  const Outcome windows_run = expect_same_as_linux(
      "disk", {{"kovre.cnf", "DISK\\PATHS.LST\r\nAREAS.LST\r\n"}, {"AREAS.LST", listing.listing}},
      mount_disk);
  EXPECT_TRUE(windows_run.ending.output.ends_with(
      "Disque saturé dans module KOVRE    à l'adresse 0005:0004\n"))
      << windows_run.ending.output;
  // The old path list is back in its place, and nothing else is left on the disk.
  EXPECT_EQ(windows_run.files.at("DISK/PATHS.LST"), kOldPathList);
  EXPECT_EQ(windows_run.files.size(), 4u);
}

// A folder that holds a name twice, in two cases (a case-sensitive folder; here two Linux
// files): the name could not be taken again while its twin is there, so a file of such a name
// is never moved. The run stops before it moves, anything moved before is put back, and the
// folder is as it was.
TEST_F(WineFaults, ANameHeldTwiceInTwoCasesIsNeverMoved) {
  const struct {
    const char* what;
    Files twins;
  } kFolders[] = {
      {"the path list's twin, and an older backup",
       {{"PATHS.LST", "\\UPPER\r\n"}, {"paths.lst", "\\LOWER\r\n"}, {"PATHS.BAK", "\\OLDER\r\n"}}},
      {"the path list's twin", {{"PATHS.LST", "\\UPPER\r\n"}, {"paths.lst", "\\LOWER\r\n"}}},
      {"the older backup's twin",
       {{"PATHS.LST", std::string(kOldPathList)},
        {"PATHS.BAK", "\\OLDER\r\n"},
        {"paths.bak", "\\OTHER\r\n"}}},
  };
  int number = 0;
  for (const auto& [what, twins] : kFolders) {
    SCOPED_TRACE(what);
    Files files = twins;
    files["kovre.cnf"] = "PATHS.LST\r\nAREAS.LST\r\n";
    files["AREAS.LST"] = testing::listing_record("\\NEW");
    const Outcome windows_run =
        run("twins" + std::to_string(++number), files, testing::windows_command());
    EXPECT_EQ(windows_run.ending.exit, testing::exited(255));
    EXPECT_NE(windows_run.ending.output.find("\nCe fichier existe déjà. dans module KOVRE"),
              std::string::npos)
        << windows_run.ending.output;
    EXPECT_EQ(windows_run.files, files);
  }
}

// Another Windows program reading the file, started under Wine with the sharing given (r, w, d
// for the accesses it leaves to others; "-" for none): it holds the file until this goes.
class Reader {
 public:
  Reader(const fs::path& folder, const std::string& file, const std::string& sharing) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
      ADD_FAILURE() << "no pipe";
      return;
    }
    testing::Command command = testing::wine_command(testing::environment("KOVRE_HOLD_FILE"));
    command.insert(command.end(), {file, sharing});
    program_ = std::make_unique<testing::Program>(folder, ends[1], testing::Limits{}, command);
    ::close(ends[1]);
    said_ = said_within(ends[0], std::chrono::seconds(60));
    ::close(ends[0]);
  }

  // What it said once the file was open, or why not: "held".
  const std::string& said() const { return said_; }

 private:
  static std::string said_within(int from, std::chrono::milliseconds timeout) {
    std::string said;
    pollfd ready{from, POLLIN, 0};
    while (!said.ends_with('\n') && ::poll(&ready, 1, static_cast<int>(timeout.count())) > 0) {
      char byte;
      if (::read(from, &byte, 1) != 1) break;
      said += byte;
    }
    return said;
  }

  std::unique_ptr<testing::Program> program_;
  std::string said_;
};

// The program only reads kovre.cnf and the listing, so another program reading them, and
// sharing reading, is no obstacle (a check opens what it measures with the access left to it);
// one that shares nothing keeps the check from opening the file at all.
TEST_F(WineRun, ConfigFileAndListingHeldByAReader) {
  if (testing::environment("KOVRE_HOLD_FILE").empty()) {
    GTEST_SKIP() << "KOVRE_HOLD_FILE is not set (ctest --preset windows sets it)";
  }
  const Files files = {{"kovre.cnf", "PATHS.LST\r\nAREAS.LST\r\n"},
                       {"AREAS.LST", kListing},
                       {"PATHS.LST", std::string(kOldPathList)}};
  const struct {
    const char* file;
    const char* sharing;
  } kShared[] = {{"kovre.cnf", "r"}, {"AREAS.LST", "r"}, {"AREAS.LST", "rd"}, {"kovre.cnf", "rw"}};
  int number = 0;
  for (const auto& shared : kShared) {
    SCOPED_TRACE(std::string(shared.file) + " shared " + shared.sharing);
    std::vector<std::unique_ptr<Reader>> readers;
    const auto hold = [&](const fs::path& work) {
      readers.push_back(std::make_unique<Reader>(work, shared.file, shared.sharing));
      EXPECT_EQ(readers.back()->said(), "held\n");
    };
    const Outcome windows_run =
        expect_same_as_linux("held" + std::to_string(++number), files, hold);
    EXPECT_EQ(windows_run.ending.exit, testing::exited(0)) << windows_run.ending.output;
  }

  std::unique_ptr<Reader> reader;
  const auto hold_config = [&reader](const fs::path& work) {
    reader = std::make_unique<Reader>(work, "kovre.cnf", "-");
    EXPECT_EQ(reader->said(), "held\n");
  };
  const Outcome windows_run = run("unshared", files, testing::windows_command(), hold_config);
  EXPECT_EQ(windows_run.ending.exit, testing::exited(255));
  EXPECT_TRUE(windows_run.ending.output.ends_with(
      "\nAccès refusé dans module KOVRE    à l'adresse 0002:0001\n"))
      << windows_run.ending.output;
  EXPECT_EQ(windows_run.files, files);
}

// A reader that holds the path list without letting it be renamed stops the rotation half way:
// the older backup, already set aside, goes back, and the folder is as before the run.
TEST_F(WineRun, APathListHeldWithoutDeleteSharingLeavesTheFolderAsItWas) {
  if (testing::environment("KOVRE_HOLD_FILE").empty()) {
    GTEST_SKIP() << "KOVRE_HOLD_FILE is not set (ctest --preset windows sets it)";
  }
  const Files files = {{"kovre.cnf", "PATHS.LST\r\nAREAS.LST\r\n"},
                       {"AREAS.LST", kListing},
                       {"PATHS.LST", std::string(kOldPathList)},
                       {"PATHS.BAK", "\\OLDER\r\n"}};
  std::unique_ptr<Reader> reader;
  const auto hold = [&reader](const fs::path& work) {
    reader = std::make_unique<Reader>(work, "PATHS.LST", "r");
    EXPECT_EQ(reader->said(), "held\n");
  };
  const Outcome windows_run = run("held-list", files, testing::windows_command(), hold);
  EXPECT_EQ(windows_run.ending.exit, testing::exited(255));
  EXPECT_TRUE(windows_run.ending.output.ends_with(
      "\nAccès refusé dans module KOVRE    à l'adresse 0004:0006\n"))
      << windows_run.ending.output;
  EXPECT_EQ(windows_run.files, files);
}

// The folder is flushed for real: under Wine, FlushFileBuffers on a folder's handle is an fsync
// of the Linux folder, which the run makes after the new list's own flush.
TEST_F(WineRun, TheFolderIsFlushedAfterTheNewList) {
  if (::access(testing::kStrace, X_OK) != 0) GTEST_SKIP() << "strace is not installed";
  const fs::path trace = folder_.root / "flushes.txt";
  // Each descriptor traced with its path: "fsync(13</tmp/.../flushed>) = 0".
  testing::Command command = {testing::kStrace, "-f", "-qq", "-y", "-o", trace.string(),
                              "-e", "trace=fsync,fdatasync"};
  const testing::Command wine = testing::windows_command();
  command.insert(command.end(), wine.begin(), wine.end());
  const Outcome windows_run = run("flushed",
                                  {{"kovre.cnf", "PATHS.LST\r\nAREAS.LST\r\n"},
                                   {"AREAS.LST", kListing},
                                   {"PATHS.LST", std::string(kOldPathList)}},
                                  command);
  EXPECT_EQ(windows_run.ending.exit, testing::exited(0)) << windows_run.ending.output;
  std::vector<std::string> flushed;
  std::istringstream calls(read_file(trace));
  for (std::string line; std::getline(calls, line);) {
    const std::size_t from = line.find("sync(");
    const std::size_t path = line.find('<', from);
    const std::size_t end = line.find(">) = 0", path);
    if (from != std::string::npos && path != std::string::npos && end != std::string::npos) {
      flushed.push_back(line.substr(path + 1, end - path - 1));
    }
  }
  const fs::path work = fs::canonical(folder_.root / "flushed");
  const auto new_list = std::ranges::find(flushed, (work / "PATHS.LST+new").string());
  ASSERT_NE(new_list, flushed.end()) << read_file(trace);
  EXPECT_NE(std::find(new_list, flushed.end(), work.string()), flushed.end()) << read_file(trace);
}

// An older backup that another program holds open, sharing its deletion (as scanners and
// indexers do), is deleted all the same with its name free at once: three runs in a row each
// end as they should, the file held waiting under a name of its own (Wine deletes no other
// way) until the holder closes it.
TEST_F(WineRun, AnOlderBackupHeldOpenStopsNoRun) {
  if (testing::environment("KOVRE_HOLD_FILE").empty()) {
    GTEST_SKIP() << "KOVRE_HOLD_FILE is not set (ctest --preset windows sets it)";
  }
  const fs::path work = folder_.root / "held-backup";
  fs::create_directories(work);
  write_file(work / "kovre.cnf", "PATHS.LST\r\nAREAS.LST\r\n");
  write_file(work / "PATHS.LST", kOldPathList);
  write_file(work / "PATHS.BAK", "\\OLDER\r\n");
  auto holder = std::make_unique<Reader>(work, "PATHS.BAK", "rd");
  ASSERT_EQ(holder->said(), "held\n");
  // The files but the one held, and how many files wait for their deletion.
  const auto files_kept = [&work](int& waiting) {
    Files files = testing::snapshot(work);
    waiting = static_cast<int>(std::erase_if(
        files, [](const auto& file) { return file.first.starts_with("kovre+deleted-"); }));
    return files;
  };
  std::string previous(kOldPathList);
  for (const std::string run : {"1", "2", "3"}) {
    SCOPED_TRACE("run " + run);
    const std::string listing = testing::listing_record("\\RUN" + run);
    write_file(work / "AREAS.LST", listing);
    const testing::Ending ending = testing::run_program(
        work, folder_.root / ("held-backup" + run + ".log"), {}, testing::windows_command());
    EXPECT_EQ(ending.exit, testing::exited(0)) << ending.output;
    int waiting = 0;
    const Files expected = {{"kovre.cnf", "PATHS.LST\r\nAREAS.LST\r\n"},
                            {"AREAS.LST", listing},
                            {"PATHS.LST", "\\RUN" + run + "\r\n"},
                            {"PATHS.BAK", previous}};
    EXPECT_EQ(files_kept(waiting), expected);
    EXPECT_EQ(waiting, 1);
    previous = expected.at("PATHS.LST");
  }
  holder.reset();
  // The server closes the holder's handle once it sees the holder gone.
  int waiting = 1;
  for (int tries = 0; tries < 100 && waiting != 0; ++tries) {
    files_kept(waiting);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_EQ(waiting, 0) << "the held file stayed once its holder ended";
}

// What a run killed in the middle of its rotation leaves is finished or undone as on Linux,
// the path list keeping its spelling on disk; a state no row of the manual's table knows is
// left as found, and a refusal changes nothing.
TEST_F(WineRun, AKilledRotationIsTakenUpAsOnLinux) {
  const std::string listing = testing::listing_record("\\NEXT");
  constexpr const char* kRotated = "PATHS.LST\r\nAREAS.LST\r\n";
  const struct {
    const char* what;
    const char* config;
    Files files;
    int status;
  } kStates[] = {
      {"the older backup set aside", kRotated,
       {{"paths.lst", "\\OLD\r\n"}, {"paths.lst+bak", "\\OLDER\r\n"}}, 0},
      {"the list the backup, the new one cut short", kRotated,
       {{"paths.bak", "\\OLD\r\n"}, {"paths.lst+bak", "\\OLDER\r\n"}, {"PATHS.LST+new", "\\NE"}},
       0},
      {"the list set aside", kRotated, {{"paths.lst+old", "\\OLD\r\n"}}, 0},
      // Whatever another program put back meanwhile, the list set aside is the last whole one.
      {"the list set aside, and a backup put back meanwhile", kRotated,
       {{"paths.lst+old", "\\OLD\r\n"}, {"paths.bak", "\\OTHER\r\n"}}, 0},
      {"the new list in place, the older backup not yet deleted", kRotated,
       {{"paths.lst", "\\NEW\r\n"}, {"paths.bak", "\\OLD\r\n"}, {"paths.lst+bak", "\\OLDER\r\n"}},
       0},
      {"left as found: the path list beside a full list set aside", kRotated,
       {{"paths.lst", "\\NEW\r\n"}, {"paths.lst+old", "\\OLD\r\n"}}, 1},
      {"left as found: the older backup set aside alone", kRotated,
       {{"paths.lst+bak", "\\OLDER\r\n"}}, 1},
      {"a refusal: kovre.cnf named as the path list", "kovre.cnf,AREAS.LST",
       {{"paths.lst", "\\OLD\r\n"}}, 1},
  };
  int number = 0;
  for (const auto& [what, config, state, status] : kStates) {
    SCOPED_TRACE(what);
    Files files = state;
    files["AREAS.LST"] = listing;
    files["kovre.cnf"] = config;
    const Outcome windows_run = expect_same_as_linux("killed" + std::to_string(++number), files);
    EXPECT_EQ(windows_run.ending.exit, testing::exited(status)) << windows_run.ending.output;
  }
}

}  // namespace
}  // namespace kovre
