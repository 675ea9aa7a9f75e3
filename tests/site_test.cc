// Each report address traces back to one call: every site of failure/site.h is raised at one
// place in the program and at no other, and the manual's table of addresses lists each.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

namespace kovre {
namespace {

namespace fs = std::filesystem;

std::string read(const fs::path& path) {
  std::ifstream file(path);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

// Each site's name and its address as a report shows it ("0004:0007").
std::map<std::string, std::string> sites() {
  const std::string table = read(fs::path(KOVRE_SOURCE_DIR) / "failure" / "site.h");
  const std::regex entry(R"((k\w+) = 0x([0-9A-F]{4})'([0-9A-F]{4}))");
  std::map<std::string, std::string> found;
  for (std::sregex_iterator at(table.begin(), table.end(), entry), end; at != end; ++at) {
    found[(*at)[1]] = (*at)[2].str() + ":" + (*at)[3].str();
  }
  return found;
}

TEST(SiteTest, EachSiteIsRaisedAtOneCall) {
  const std::map<std::string, std::string> table = sites();
  ASSERT_FALSE(table.empty());
  std::map<std::string, int> uses;
  const std::regex use(R"(Site::(k\w+))");
  for (const char* layer : {"entry", "run", "listing", "host", "console", "failure", "cp850"}) {
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(KOVRE_SOURCE_DIR) / layer)) {
      const fs::path& path = entry.path();
      if (path.extension() != ".cc" && path.extension() != ".h") continue;
      if (path.filename() == "site.h") continue;
      const std::string text = read(path);
      for (std::sregex_iterator at(text.begin(), text.end(), use), end; at != end; ++at) {
        ++uses[(*at)[1]];
      }
    }
  }
  for (const auto& [name, address] : table) {
    EXPECT_EQ(uses[name], 1) << name << " (" << address << ") is named at " << uses[name]
                             << " places in the program";
  }
  for (const auto& [name, count] : uses) {
    EXPECT_TRUE(table.contains(name)) << name << " is not in failure/site.h";
  }
}

TEST(SiteTest, TheManualListsEachAddress) {
  const std::string manual = read(fs::path(KOVRE_SOURCE_DIR) / "doc" / "kovre.1.in");
  for (const auto& [name, address] : sites()) {
    EXPECT_NE(manual.find(".B " + address + "\n"), std::string::npos)
        << name << ": the manual has no entry for " << address;
  }
}

}  // namespace
}  // namespace kovre
