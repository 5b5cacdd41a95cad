/*
 * Exercises a key-value store kept in a JSON file, using real files in a temporary folder. Most
 * checks open a second store on the same path, so they compare what reached the disk and not what
 * the first store holds in memory. Damage is made by writing bad text or by putting a folder where
 * the file belongs; failed writes come from a rename hook or from a plain file that blocks the
 * parent path. Log captures then count the warnings and errors that each situation has to raise.
 */
#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/storage/storage.h"

namespace {

namespace files = eng::files;
using eng::log::Level;

// Opens in binary so that no newline translation can hide a difference between the bytes written
// and the bytes kept. A path that cannot be opened gives an empty string.
std::string rawBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class Prefs : public ::testing::Test {
 protected:
  // Must stay declared before the path below, because members are initialised in declaration order
  // and that initialiser calls dir.path().
  files::TemporaryFolder dir;
  std::string file = dir.path() + "/prefs.json";
};

TEST_F(Prefs, EverySetIsOnDiskAtOnceAndReadsBack) {
  {
    eng::Preferences p(file);
    EXPECT_FALSE(p.hasKey("HasMusic"));
    EXPECT_EQ(p.getInt("HasMusic"), 0);
    EXPECT_EQ(p.getInt("HasMusic", 1), 1);
    EXPECT_EQ(p.getString("PlayerName", "Player"), "Player");
    p.setInt("HasMusic", 1);
    // Written through: a fresh store sees it without any flush.
    EXPECT_EQ(eng::Preferences(file).getInt("HasMusic"), 1);
    p.setInt("Score", -42);
    p.setString("PlayerName", "Zoë \"Z\"");
    p.setString("DateGap", "");
    p.setInt("HasMusic", 0);
    EXPECT_TRUE(p.flush());
  }
  eng::Preferences q(file);
  // The default 7 differs from both values ever stored, so a lost key would show as 7 and a lost
  // overwrite as 1.
  EXPECT_EQ(q.getInt("HasMusic", 7), 0);
  EXPECT_EQ(q.getInt("Score"), -42);
  EXPECT_EQ(q.getString("PlayerName"), "Zoë \"Z\"");
  EXPECT_TRUE(q.hasKey("DateGap"));
  // An empty string is a stored value and not an absence, so the default "x" must not replace it.
  EXPECT_EQ(q.getString("DateGap", "x"), "");

  // Deletions are written through like sets: a new store on the same file sees each one without a
  // flush.
  q.deleteKey("Score");
  EXPECT_FALSE(eng::Preferences(file).hasKey("Score"));
  EXPECT_TRUE(eng::Preferences(file).hasKey("PlayerName"));
  q.deleteAll();
  eng::Preferences empty(file);
  EXPECT_FALSE(empty.hasKey("PlayerName"));
  EXPECT_FALSE(empty.hasKey("HasMusic"));
}

TEST_F(Prefs, WrongTypeWarnsAndReadsTheDefault) {
  ASSERT_TRUE(files::writeTextAtomic(
      file, R"({"Name": 5, "Volume": "loud", "Ratio": 0.5, "Big": 4294967296, "Flag": true})"));
  eng::Preferences p(file);
  // The capture starts after the store has loaded, so the five warnings come from the five reads
  // below, one each.
  eng::log::Capture capture;
  EXPECT_EQ(p.getString("Name", "def"), "def");
  EXPECT_EQ(p.getInt("Volume", 3), 3);
  EXPECT_EQ(p.getInt("Ratio", 1), 1);
  // 4294967296 is 2^32; cut down to 32 bits it would read as 0, so getting 2 shows that the range
  // is checked before converting.
  EXPECT_EQ(p.getInt("Big", 2), 2);
  EXPECT_EQ(p.getInt("Flag", 4), 4);
  EXPECT_EQ(capture.count(Level::Warning), 5u);
  EXPECT_TRUE(capture.contains("\"Volume\""));
  // A read of the wrong type leaves the stored entry in place.
  EXPECT_TRUE(p.hasKey("Volume"));
  p.setInt("Volume", 2);  // a set replaces the value and its type
  EXPECT_EQ(eng::Preferences(file).getInt("Volume"), 2);
}

// The files kept aside next to the store, oldest name first.
std::vector<std::string> keptFiles(const std::string& file) {
  std::vector<std::string> kept;
  const auto dir = [&] { return std::filesystem::path(file).parent_path().string(); };
  const std::string prefix = std::filesystem::path(file).filename().string() + ".unreadable-";
  for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(file).parent_path()))
    if (e.path().filename().string().rfind(prefix, 0) == 0) kept.push_back(e.path().string());
  // By time stamp ("yyyyMMdd-HHmmss"), then by the "-n" added to a taken name.
  const size_t stampEnd = dir().size() + 1 + prefix.size() + 15;
  // A plain string sort would put "-10" before "-2". Names that agree up to the end of the stamp
  // are therefore ordered by length first, which puts "-2" ahead of "-10".
  std::sort(kept.begin(), kept.end(), [stampEnd](const std::string& a, const std::string& b) {
    const int byStamp = a.compare(0, stampEnd, b, 0, stampEnd);
    if (byStamp != 0) return byStamp < 0;
    return a.size() != b.size() ? a.size() < b.size() : a < b;
  });
  return kept;
}

TEST_F(Prefs, UnreadableFilesAreEachKeptAsideAndTheStoreStartsEmpty) {
  // A cut-off object, two valid JSON values whose root is not an object, and plain text: all four
  // count as unreadable.
  std::vector<std::string> bad = {"{\"HasMusic\": 1,", "[1, 2]", "\"text\"", "garbage"};
  for (size_t i = 0; i < bad.size(); ++i) {
    ASSERT_TRUE(files::writeTextAtomic(file, bad[i]));
    eng::log::Capture capture;
    eng::Preferences p(file);
    EXPECT_EQ(capture.count(Level::Warning, ".unreadable-"), 1u) << bad[i];
    EXPECT_FALSE(p.hasKey("HasMusic"));
    // The constructor has already moved the bad file away, and nothing takes its place until the
    // first set.
    EXPECT_FALSE(files::exists(file));
    p.setInt("HasSFX", 1);
    EXPECT_EQ(eng::Preferences(file).getInt("HasSFX"), 1);
    // Every bad file so far is kept under its own name, none written over.
    const auto kept = keptFiles(file);
    ASSERT_EQ(kept.size(), i + 1);
    for (size_t k = 0; k <= i; ++k) EXPECT_EQ(rawBytes(kept[k]), bad[k]);
  }
  // A file that cannot be read at all (here a folder in its place) is kept aside too.
  ASSERT_TRUE(files::remove(file));
  // Creating the inner folder turns the store's own path into a folder, with content that shows
  // later that it was moved whole.
  std::filesystem::create_directories(file + "/inner");
  {
    eng::log::Capture capture;
    eng::Preferences p(file);
    EXPECT_EQ(capture.count(Level::Warning, "unreadable"), 1u);
    p.setInt("HasSFX", 0);
    EXPECT_EQ(eng::Preferences(file).getInt("HasSFX", -1), 0);
    ASSERT_EQ(keptFiles(file).size(), bad.size() + 1);
    EXPECT_TRUE(std::filesystem::is_directory(keptFiles(file).back() + "/inner"));
  }
  // An empty file is simply an empty store.
  ASSERT_TRUE(files::createEmpty(file));
  eng::log::Capture capture;
  EXPECT_FALSE(eng::Preferences(file).hasKey("HasSFX"));
  EXPECT_EQ(capture.count(Level::Warning), 0u);
}

// A file that can be neither read nor moved aside is never written over.
TEST_F(Prefs, AnUnreadableFileThatCannotBeKeptIsLeftAlone) {
  std::filesystem::create_directories(file);  // unreadable as a store
  files::setChangeHook([](files::Change change, const std::string&) { return change == files::Change::Rename ? EACCES : 0; });
  eng::log::Capture capture;
  eng::Preferences p(file);
  // The hook is in force only while the constructor runs, so the failed save below is not the
  // hook's doing.
  files::setChangeHook({});
  EXPECT_EQ(capture.count(Level::Error, "could not be moved aside"), 1u);
  p.setInt("HasMusic", 1);
  EXPECT_EQ(p.getInt("HasMusic"), 1);  // for this run
  EXPECT_EQ(capture.count(Level::Error, "Preferences not saved"), 1u);
  EXPECT_FALSE(p.flush());
  EXPECT_TRUE(std::filesystem::is_directory(file));
  EXPECT_TRUE(keptFiles(file).empty());
}

TEST_F(Prefs, FailedWriteIsReportedAndRetriedByFlush) {
  // A plain file stands where a folder is needed, so nothing can be written beneath it until it is
  // removed.
  const std::string blocker = dir.path() + "/blocked";
  ASSERT_TRUE(files::writeTextAtomic(blocker, "x"));
  eng::Preferences p(blocker + "/prefs.json");
  eng::log::Capture capture;
  p.setInt("HasHaptic", 1);
  EXPECT_EQ(capture.count(Level::Error, "Preferences not saved"), 1u);
  EXPECT_EQ(p.getInt("HasHaptic"), 1);  // kept in memory
  EXPECT_FALSE(p.flush());
  ASSERT_TRUE(files::remove(blocker));
  // The value set earlier is still pending. Nothing in the test creates the missing folder, so
  // this flush has to do that as well.
  EXPECT_TRUE(p.flush());
  EXPECT_EQ(eng::Preferences(blocker + "/prefs.json").getInt("HasHaptic"), 1);
}

TEST_F(Prefs, GlobalStoreFollowsThePersistentFolder) {
  files::setPersistentDataPath(dir.path() + "/one");
  eng::prefs().setInt("Score", 10);
  EXPECT_EQ(eng::prefs().filePath(), dir.path() + "/one/prefs.json");
  EXPECT_TRUE(files::exists(dir.path() + "/one/prefs.json"));
  // The path is changed between calls to prefs(), and the next call has to follow it: 10 is found
  // under "one", is absent under "two", and is read again on going back.
  files::setPersistentDataPath(dir.path() + "/two");
  EXPECT_FALSE(eng::prefs().hasKey("Score"));
  files::setPersistentDataPath(dir.path() + "/one");
  EXPECT_EQ(eng::prefs().getInt("Score"), 10);
}

}  // namespace
