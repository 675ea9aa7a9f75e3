// The built program on the rotation's edges: names that would lose the only list (a path list
// that is its own backup by a link, kovre.cnf as the path list), names at the limit, a folder
// that cannot be listed, a run that waits for the lock, and a lock that cannot be had.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "cp850/cp850.h"
#include "eventually.h"
#include "listing_fixture.h"
#include "mounts.h"
#include "program_run.h"
#include "scratch_folder.h"

namespace kovre {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::exited;
using testing::read_file;
using testing::write_file;

constexpr const char* kOldList = "\\OLD\r\n";
constexpr const char* kOlderBackup = "\\OLDER\r\n";
constexpr const char* kConfig = "PATHS.LST\r\nAREAS.LST\r\n";

class TransactionTest : public ::testing::Test {
 protected:
  void put(const std::string& name, const std::string& bytes) {
    write_file(folder_.work / name, bytes);
  }
  testing::Ending run(const testing::Command& command = testing::kovre_command()) {
    return testing::run_program(folder_.work, folder_.root / ("run" + std::to_string(++runs_)),
                                {}, command);
  }
  std::map<std::string, std::string> snapshot() const { return testing::snapshot(folder_.work); }

  testing::RunFolder folder_;
  int runs_ = 0;
};

// Each refusal takes the error exit before anything is renamed or deleted, and nothing is made
// for the lock.
TEST_F(TransactionTest, NamesThatWouldLoseTheOnlyListAreRefused) {
  const std::function<void(const fs::path&)> kNothing = [](const fs::path&) {};
  const struct {
    const char* what;
    const char* config;
    std::function<void(const fs::path&)> prepare;
    const char* message;
  } kCases[] = {
      {"a path list that is a symbolic link to its backup", kConfig,
       [](const fs::path& work) { fs::create_symlink("PATHS.BAK", work / "PATHS.LST"); },
       "* ERROR: path list is its own backup!!! (PATHS.LST)"},
      {"a backup that is a symbolic link to the path list", kConfig,
       [](const fs::path& work) {
         fs::rename(work / "PATHS.BAK", work / "PATHS.LST");
         fs::create_symlink("PATHS.LST", work / "PATHS.BAK");
       },
       "* ERROR: path list is its own backup!!! (PATHS.LST)"},
      {"a backup that is a hard link to the path list", kConfig,
       [](const fs::path& work) {
         fs::rename(work / "PATHS.BAK", work / "PATHS.LST");
         fs::create_hard_link(work / "PATHS.LST", work / "PATHS.BAK");
       },
       "* ERROR: path list is its own backup!!! (PATHS.LST)"},
      {"kovre.cnf as the path list", "kovre.cnf,AREAS.LST", kNothing,
       "* ERROR: config file is the path list!!! (KOVRE.CNF)"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    for (const auto& entry : fs::directory_iterator(folder_.work)) fs::remove(entry.path());
    put("kovre.cnf", c.config);
    put("AREAS.LST", testing::listing_record("\\A"));
    put("PATHS.BAK", kOldList);
    c.prepare(folder_.work);
    const auto before = snapshot();
    const testing::Ending ending = run();
    EXPECT_EQ(ending.exit, exited(1));
    EXPECT_TRUE(ending.output.ends_with(std::string("* Open AREAS.LST... Ok!\n") + c.message +
                                        "\n"))
        << ending.output;
    EXPECT_EQ(snapshot(), before);
  }
}

// What stands at the new list's name is a killed run's leftover or another hand's, never a
// file to write: it goes by that name, and the new list is made anew. A second name there of
// the listing, the path list or the backup, a hard link or a symbolic one (a user's, or a
// rename that stopped between its link and its unlink), never lets the run write to that file:
// its bytes, seen through a name of the test's own outside the folder, stay as they were.
TEST_F(TransactionTest, WhatStandsAtTheNewListsNameGoesAndNothingIsWrittenThroughIt) {
  const std::string listing = testing::listing_of({"\\A", "\\B"});
  using Make = std::function<void(const fs::path& target, const fs::path& at)>;
  const Make hard_link = [](const fs::path& target, const fs::path& at) {
    fs::create_hard_link(target, at);
  };
  // Relative, as a user makes one in the folder.
  const Make symbolic_link = [](const fs::path& target, const fs::path& at) {
    fs::create_symlink(target.filename(), at);
  };
  const struct {
    const char* what;
    const char* target;
    Make make;
  } kCases[] = {
      {"a leftover", nullptr, [](const fs::path&, const fs::path& at) { write_file(at, "\\HALF"); }},
      {"an empty folder", nullptr,
       [](const fs::path&, const fs::path& at) { fs::create_directory(at); }},
      {"a hard link to the listing", "AREAS.LST", hard_link},
      {"a hard link to the path list", "PATHS.LST", hard_link},
      {"a hard link to the backup", "PATHS.BAK", hard_link},
      {"a symbolic link to the listing", "AREAS.LST", symbolic_link},
      {"a symbolic link to the path list", "PATHS.LST", symbolic_link},
      {"a symbolic link to the backup", "PATHS.BAK", symbolic_link},
  };
  const fs::path witness = folder_.root / "witness";
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    for (const auto& entry : fs::directory_iterator(folder_.work)) fs::remove_all(entry.path());
    fs::remove(witness);
    put("kovre.cnf", kConfig);
    put("AREAS.LST", listing);
    put("PATHS.LST", kOldList);
    put("PATHS.BAK", kOlderBackup);
    std::string before;
    if (c.target != nullptr) {
      fs::create_hard_link(folder_.work / c.target, witness);
      before = read_file(witness);
    }
    c.make(folder_.work / (c.target != nullptr ? c.target : ""), folder_.work / "PATHS.LST+new");
    const testing::Ending ending = run();
    EXPECT_EQ(ending.exit, exited(0)) << ending.output;
    EXPECT_EQ(snapshot(), (std::map<std::string, std::string>{{"AREAS.LST", listing},
                                                               {"PATHS.BAK", kOldList},
                                                               {"PATHS.LST", "\\A\r\n\\B\r\n"},
                                                               {"kovre.cnf", kConfig}}));
    if (c.target != nullptr) {
      EXPECT_EQ(read_file(witness), before);
    }
  }
}

// What is no leftover of the program's, a read-only file or a folder that holds something,
// stops the run when the new list is to be made, and the folder ends as it was, the older
// backup included.
TEST_F(TransactionTest, AnUnusableNewListNameLeavesTheFolderAsItWas) {
  const struct {
    const char* what;
    std::function<void(const fs::path&)> make;
  } kCases[] = {
      {"a folder that holds a file", [](const fs::path& at) { write_file(at / "kept", "kept"); }},
      {"a read-only file",
       [](const fs::path& at) {
         write_file(at, "");
         fs::permissions(at, fs::perms(0444));
       }},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    for (const auto& entry : fs::directory_iterator(folder_.work)) fs::remove_all(entry.path());
    put("kovre.cnf", kConfig);
    put("AREAS.LST", testing::listing_record("\\A"));
    put("PATHS.LST", kOldList);
    put("PATHS.BAK", kOlderBackup);
    c.make(folder_.work / "PATHS.LST+new");
    const auto before = snapshot();
    const testing::Ending ending = run();
    EXPECT_EQ(ending.exit, exited(255));
    EXPECT_TRUE(ending.output.ends_with(
        "Erreur de chemin/d'accès au fichier dans module KOVRE    à l'adresse 0005:0002\n"))
        << ending.output;
    EXPECT_EQ(snapshot(), before);
  }
}

// The names made beside the path list are its name and 4 bytes more, in bytes on disk: a path
// list of 251 bytes is rebuilt, one of 252 refused at the lock, before anything is touched,
// also where its upper-cased new list's name would be shorter (ª upper-cases to A).
TEST_F(TransactionTest, APathListNameAtTheLimitIsRebuiltOrRefusedBeforeAnything) {
  const struct {
    std::string name;
    bool rebuilt;
  } kCases[] = {
      {std::string(247, 'P') + ".LST", true},
      {std::string(248, 'P') + ".LST", false},
      {std::string(251, 'P') + ".LST", false},
      // 128 characters, 252 bytes in UTF-8.
      {std::string(124, '\xA6') + ".lst", false},
  };
  for (const auto& c : kCases) {
    const std::string name = cp850::to_utf8(c.name);
    SCOPED_TRACE(std::to_string(name.size()) + " bytes");
    for (const auto& entry : fs::directory_iterator(folder_.work)) fs::remove(entry.path());
    put("kovre.cnf", c.name + "\r\nAREAS.LST\r\n");
    put("AREAS.LST", testing::listing_record("\\A"));
    put(name, kOldList);
    const auto before = snapshot();
    const testing::Ending ending = run();
    if (c.rebuilt) {
      EXPECT_EQ(ending.exit, exited(0)) << ending.output;
      EXPECT_EQ(read_file(folder_.work / name), "\\A\r\n");
      EXPECT_EQ(read_file(folder_.work / (name.substr(0, name.size() - 3) + "BAK")), kOldList);
    } else {
      EXPECT_EQ(ending.exit, exited(255));
      EXPECT_TRUE(ending.output.ends_with(
          "Nom de fichier incorrect dans module KOVRE    à l'adresse 0004:0007\n"))
          << ending.output;
      EXPECT_EQ(snapshot(), before);
    }
  }
}

// A folder its user may enter but not list cannot be opened, and so not locked: the run ends
// with error 75 at the lock, before anything is looked up or touched there.
TEST_F(TransactionTest, AFolderThatCannotBeListedCannotBeLocked) {
  if (::geteuid() != 0) GTEST_SKIP() << "running the program as another user needs root";
  constexpr uid_t kNobody = 65534;
  const fs::path data = folder_.work / "data";
  testing::Command as_nobody = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534",
                                "--clear-groups"};
  for (const std::string& word : testing::kovre_command()) as_nobody.push_back(word);
  if (::access(as_nobody[0].c_str(), X_OK) != 0) GTEST_SKIP() << "setpriv is not installed";
  // An emulator opens the program itself, as nobody, so a build in a folder closed to other
  // users (a clone in mktemp -d's folder) cannot be started that way.
  testing::Command version = as_nobody;
  version.push_back("--version");
  if (testing::run_program(folder_.root, folder_.root / "version.txt", {}, version).exit !=
      exited(0)) {
    GTEST_SKIP() << "the program cannot be started as nobody from its build folder";
  }
  put("kovre.cnf", "DATA\\paths.lst\r\nAREAS.LST\r\n");
  put("AREAS.LST", testing::listing_record("\\A"));
  put("data/paths.lst", kOldList);
  put("data/paths.bak", kOlderBackup);
  for (const auto& entry : fs::recursive_directory_iterator(folder_.work)) {
    ASSERT_EQ(::chown(entry.path().c_str(), kNobody, kNobody), 0) << entry.path();
  }
  ASSERT_EQ(::chown(folder_.work.c_str(), kNobody, kNobody), 0);
  const auto before = snapshot();
  // Its owner may enter and write, but not list.
  fs::permissions(data, fs::perms(0300));
  const testing::Ending ending = run(as_nobody);
  fs::permissions(data, fs::perms(0700));
  EXPECT_EQ(ending.exit, exited(255)) << ending.output;
  EXPECT_TRUE(ending.output.ends_with(
      "Erreur de chemin/d'accès au fichier dans module KOVRE    à l'adresse 0004:0007\n"))
      << ending.output;
  EXPECT_EQ(snapshot(), before);
}

// A lock the system refuses, for whatever reason, ends the run with error 75 at the lock, at
// once and before anything is touched. A lock that is never asked to wait cannot have been
// interrupted waiting, so EINTR is a refusal like the others, not a reason to ask again.
TEST_F(TransactionTest, ALockTheSystemRefusesEndsTheRunAtOnceTouchingNothing) {
  if (::access(testing::kStrace, X_OK) != 0) GTEST_SKIP() << "strace is not installed";
  put("kovre.cnf", kConfig);
  put("AREAS.LST", testing::listing_record("\\A"));
  put("PATHS.LST", kOldList);
  put("PATHS.BAK", kOlderBackup);
  const auto before = snapshot();
  for (const char* error : {"ENOLCK", "EINVAL", "EINTR"}) {
    SCOPED_TRACE(error);
    const fs::path log = folder_.root / (std::string("lock-") + error + ".txt");
    const int output = testing::new_file(log);
    testing::Program program(
        folder_.work, output, testing::Limits{},
        testing::traced_kovre_command(
            {"-f", "-qq", "-o", "/dev/null", "-e", std::string("inject=flock:error=") + error}));
    ::close(output);
    ASSERT_TRUE(program.ends_within(30s)) << "the run went on asking for the lock";
    EXPECT_EQ(program.wait(), exited(255));
    EXPECT_TRUE(read_file(log).ends_with(
        "Erreur de chemin/d'accès au fichier dans module KOVRE    à l'adresse 0004:0007\n"))
        << read_file(log);
    EXPECT_EQ(snapshot(), before);
  }
}

// Run A is held just before its new list takes its name (the old one set aside, no path list
// there); run B, started meanwhile, is held at its lock until A has ended. B looks at the
// folder only once it holds the lock, so it finds A's paths.lst and rotates it, rather than
// making a PATHS.LST of kovre.cnf's spelling beside it.
TEST_F(TransactionTest, ARunThatWaitedForTheLockSeesTheFolderAsTheRunBeforeLeftIt) {
  if (::access(testing::kStrace, X_OK) != 0) GTEST_SKIP() << "strace is not installed";
  put("kovre.cnf", kConfig);
  put("AREAS.LST", testing::listing_record("\\A"));
  put("paths.lst", kOldList);
  const auto started = [&](const char* inject) {
    const int output = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    auto program = std::make_unique<testing::Program>(
        folder_.work, output, testing::Limits{},
        testing::traced_kovre_command({"-f", "-o", "/dev/null", "-e", inject}));
    ::close(output);
    return program;
  };
  // A's renames: the list set aside, then the new list into place (held 1 s), then the old
  // list to the backup. B starts once A's list is set aside, and its lock waits long enough
  // for A to end on a loaded machine.
  const auto a = started("inject=renameat2:delay_enter=1000000:when=2");
  ASSERT_TRUE(testing::eventually([&] { return !fs::exists(folder_.work / "paths.lst"); }, 30s,
                                  1ms));
  const auto b = started("inject=flock:delay_enter=4000000:when=1");
  ASSERT_TRUE(a->ends_within(30s));
  ASSERT_TRUE(b->ends_within(30s));
  EXPECT_EQ(a->wait(), exited(0));
  EXPECT_EQ(b->wait(), exited(0));
  const std::string list = "\\A\r\n";
  EXPECT_EQ(snapshot(), (std::map<std::string, std::string>{{"AREAS.LST", testing::listing_record("\\A")},
                                                             {"kovre.cnf", kConfig},
                                                             {"paths.bak", list},
                                                             {"paths.lst", list}}));
}

// On a file system with no free inode the lock needs none, but the new list cannot be made:
// of two runs started together each ends in use (1) or with that fatal error, and both lists
// stay.
TEST_F(TransactionTest, WithNoFreeInodeTwoRunsAtOnceLeaveBothLists) {
  if (::geteuid() != 0) GTEST_SKIP() << "mounting a small tmpfs needs root";
  testing::Mounts mounts;
  const fs::path disk = folder_.work / "DISK";
  if (!mounts.tmpfs(disk, "1m,nr_inodes=16")) GTEST_SKIP() << "no tmpfs: " << mounts.error();
  put("kovre.cnf", "DISK\\PATHS.LST\r\nAREAS.LST\r\n");
  put("AREAS.LST", testing::listing_of({"\\A", "\\B"}));
  put("DISK/PATHS.LST", kOldList);
  put("DISK/PATHS.BAK", kOlderBackup);
  // Every inode left is taken.
  for (int file = 0;; ++file) {
    const fs::path filler = disk / ("filler" + std::to_string(file));
    const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) break;
    ::close(fd);
  }
  const auto before = snapshot();
  for (int pair = 0; pair < 10; ++pair) {
    const int output = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    testing::Program first(folder_.work, output);
    testing::Program second(folder_.work, output);
    ::close(output);
    for (testing::Program* program : {&first, &second}) {
      const auto ending = program->wait();
      EXPECT_TRUE(ending == exited(1) || ending == exited(255));
    }
  }
  const testing::Ending one_more = run();
  EXPECT_TRUE(
      one_more.output.ends_with("Disque saturé dans module KOVRE    à l'adresse 0005:0002\n"))
      << one_more.output;
  EXPECT_EQ(snapshot(), before);
}

// An empty path list is set aside like a full one, so one that goes back after a failed run is
// the same file: its owner and mode stay, where one made again would be the run's.
TEST_F(TransactionTest, AnEmptyPathListThatGoesBackKeepsItsOwnerAndMode) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving the path list another owner needs root";
  constexpr uid_t kNobody = 65534;
  put("kovre.cnf", kConfig);
  put("AREAS.LST", testing::listing_record("\\A"));
  put("PATHS.LST", "");
  ASSERT_EQ(::chown((folder_.work / "PATHS.LST").c_str(), kNobody, kNobody), 0);
  fs::permissions(folder_.work / "PATHS.LST", fs::perms(0600));
  const auto before = snapshot();
  // No byte may be written: the new list fails, after the empty list was set aside.
  const testing::Ending ending = testing::run_program(
      folder_.work, folder_.root / "run.txt", testing::Limits{.file_size = 0});
  EXPECT_EQ(ending.exit, exited(255)) << ending.output;
  EXPECT_EQ(snapshot(), before);
  struct stat info;
  ASSERT_EQ(::stat((folder_.work / "PATHS.LST").c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, kNobody);
  EXPECT_EQ(info.st_gid, kNobody);
  EXPECT_EQ(info.st_mode & 07777, 0600u);
}

// The list a killed run set aside (no older backup) is the last whole list, whatever another
// program put back meanwhile at the backup's name: the next run puts it back and rotates it,
// so it is the backup afterwards and nothing of it is lost.
TEST_F(TransactionTest, AListSetAsideOutlivesABackupPutBackMeanwhile) {
  put("kovre.cnf", kConfig);
  put("AREAS.LST", testing::listing_record("\\A"));
  put("paths.lst+old", kOldList);
  put("paths.bak", "\\OTHER\r\n");
  const testing::Ending ending = run();
  EXPECT_EQ(ending.exit, exited(0)) << ending.output;
  EXPECT_EQ(snapshot(), (std::map<std::string, std::string>{
                            {"AREAS.LST", testing::listing_record("\\A")},
                            {"kovre.cnf", kConfig},
                            {"paths.bak", kOldList},
                            {"paths.lst", "\\A\r\n"}}));
}

}  // namespace
}  // namespace kovre
