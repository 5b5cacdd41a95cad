/*
 * Exercises eng::files on the real file system, with a new temporary folder for each test. putRaw
 * and rawBytes bypass the code under test with plain binary streams, so byte-order marks and line
 * ends are compared byte for byte. The persistent data path is state of the whole process, so the
 * test for it sets the path before each check. The last test forks a writer and kills it, then
 * reads the result in the parent.
 */
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "engine/storage/storage.h"

namespace {

namespace files = eng::files;

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string rawBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The stream is a temporary, so it is flushed and closed by the end of the statement and the bytes
// are there for the next call. It replaces old content but makes no folders.
void putRaw(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

class Files : public ::testing::Test {
 protected:
  // Each test gets its own fixture object, so no files carry over from one test to the next.
  files::TemporaryFolder dir;
  std::string at(const std::string& name) const { return dir.path() + "/" + name; }
};

TEST_F(Files, ReadTextDropsTheByteOrderMarkAndReportsWhyItFails) {
  putRaw(at("bom.txt"), "\xEF\xBB\xBFhello");
  putRaw(at("plain.txt"), "hello\r\n");
  // Three bytes on disk and none in the text still count as a successful read.
  putRaw(at("only-bom.txt"), "\xEF\xBB\xBF");
  EXPECT_EQ(files::readText(at("bom.txt")).text, "hello");
  EXPECT_EQ(files::readText(at("plain.txt")).text, "hello\r\n");
  const auto onlyBom = files::readText(at("only-bom.txt"));
  EXPECT_TRUE(onlyBom.ok());
  EXPECT_EQ(onlyBom.text, "");

  const auto missing = files::readText(at("missing.txt"));
  EXPECT_EQ(missing.status.code, files::Status::Code::NotFound);
  EXPECT_NE(missing.status.error.find("missing.txt"), std::string::npos);
  EXPECT_EQ(files::readText(dir.path()).status.code, files::Status::Code::Failed);  // a folder

  // Exactly the limit is accepted, one byte more is not (sparse files, so cheap).
  for (auto [size, code] : {std::pair{files::kMaxReadBytes, files::Status::Code::Ok},
                            std::pair{files::kMaxReadBytes + 1, files::Status::Code::TooLarge}}) {
    const std::string path = at("big.bin");
    // truncate needs an existing file, so the comma expression first creates it empty and then
    // passes its path. On the second round putRaw cuts the file back to zero before it grows by
    // one byte more.
    ASSERT_EQ(truncate((putRaw(path, ""), path.c_str()), static_cast<off_t>(size)), 0);
    const auto r = files::readText(path);
    EXPECT_EQ(r.status.code, code) << size;
    // A refused file gives no text at all, not its first part.
    EXPECT_EQ(r.text.size(), code == files::Status::Code::Ok ? size : 0u);
  }
}

TEST_F(Files, AtomicWriteMakesFoldersAndLeavesNoTemporary) {
  const std::string path = at("a/b/save.json");
  ASSERT_TRUE(files::writeTextAtomic(path, "{}", files::Bom::With));
  // Three mark bytes plus the two characters make five bytes on disk.
  EXPECT_EQ(rawBytes(path), "\xEF\xBB\xBF{}");
  ASSERT_TRUE(files::writeTextAtomic(path, "second", files::Bom::Without));
  EXPECT_EQ(rawBytes(path), "second");
  EXPECT_FALSE(files::exists(path + ".tmp"));

  // A plain file stands where a folder is needed, so the write must fail, give a reason and leave
  // that file as it was.
  putRaw(at("blocker"), "x");
  const auto blocked = files::writeTextAtomic(at("blocker/save.json"), "x");
  EXPECT_FALSE(blocked);
  EXPECT_FALSE(blocked.error.empty());
  EXPECT_EQ(rawBytes(at("blocker")), "x");
}

TEST_F(Files, CreateEmptyAppendRemoveCopyRename) {
  const std::string path = at("f.txt");
  putRaw(path, "content");
  // An existing file is emptied; further down, a missing one is created together with its folder.
  ASSERT_TRUE(files::createEmpty(path));
  EXPECT_EQ(rawBytes(path), "");
  ASSERT_TRUE(files::createEmpty(at("new/empty.txt")));
  EXPECT_TRUE(files::exists(at("new/empty.txt")));

  putRaw(path, "v1");
  ASSERT_TRUE(files::copy(path, at("copy.txt")));
  putRaw(at("copy2.txt"), "old");
  ASSERT_TRUE(files::copy(path, at("copy2.txt")));  // replaces
  EXPECT_EQ(rawBytes(at("copy2.txt")), "v1");
  EXPECT_EQ(files::copy(at("nope"), at("x")).code, files::Status::Code::NotFound);

  ASSERT_TRUE(files::rename(at("copy.txt"), at("moved.txt")));
  EXPECT_FALSE(files::exists(at("copy.txt")));
  EXPECT_EQ(rawBytes(at("moved.txt")), "v1");
  EXPECT_EQ(files::rename(at("nope"), at("x")).code, files::Status::Code::NotFound);

  ASSERT_TRUE(files::remove(at("moved.txt")));
  EXPECT_FALSE(files::exists(at("moved.txt")));
  EXPECT_TRUE(files::remove(at("moved.txt")));  // already gone is fine
  EXPECT_FALSE(files::remove(dir.path()));      // a folder is not a file

  // The first call makes the folder and the file, the second adds at the end.
  ASSERT_TRUE(files::appendText(at("logs/a.log"), "one\n"));
  ASSERT_TRUE(files::appendText(at("logs/a.log"), "two\n"));
  EXPECT_EQ(rawBytes(at("logs/a.log")), "one\ntwo\n");

  EXPECT_TRUE(files::createDirectories(at("x/y/z")));
  EXPECT_TRUE(files::createDirectories(at("x/y/z")));
  // path is a regular file, so no folder can be made below it.
  EXPECT_FALSE(files::createDirectories(path + "/sub"));
}

TEST_F(Files, PersistentPathIsSettableWithoutTrailingSeparator) {
  // Both trailing slashes go, so a caller can add "/" and a name without doubling the separator.
  files::setPersistentDataPath(dir.path() + "/data//");
  EXPECT_EQ(files::persistentDataPath(), dir.path() + "/data");
  const std::string temp = files::useTemporaryPersistentDataPath();
  EXPECT_EQ(files::persistentDataPath(), temp);
  EXPECT_TRUE(files::exists(temp));
  EXPECT_NE(temp.back(), '/');
  files::setPersistentDataPath(dir.path());
  EXPECT_FALSE(files::exists(temp));  // the temporary folder went with it

  // The platform default: SDL's per-user folder, made on first use.
  setenv("XDG_DATA_HOME", (dir.path() + "/xdg").c_str(), 1);
  files::setPersistentDataPath("");
  // XDG_DATA_HOME points into the fixture's folder, so making the default path does not touch the
  // user's real data.
  EXPECT_EQ(files::persistentDataPath(), dir.path() + "/xdg/DiceBattle/DiceBattle");
  EXPECT_TRUE(files::exists(files::persistentDataPath()));
  files::setPersistentDataPath(dir.path());
}

TEST_F(Files, TemporaryFolderIsRemovedWithItsContent) {
  std::string path;
  {
    // The inner scope ends the folder's life before the check; path is a copy that outlasts it.
    files::TemporaryFolder t("probe");
    path = t.path();
    ASSERT_TRUE(files::writeTextAtomic(path + "/sub/x.txt", "x"));
  }
  EXPECT_FALSE(files::exists(path));
}

// A writer killed at an arbitrary moment leaves the old or the new file, never
// a torn one.
TEST_F(Files, WriteKilledMidwayLeavesOldOrNewContent) {
  const std::string path = at("save.json");
  // The three texts differ in length (300,000, 700,003 and 400,003 bytes), so the size printed on
  // failure tells which one was cut or mixed.
  const std::string oldText(300'000, 'o');
  const std::string versionA = std::string(700'000, 'a') + "end";
  const std::string versionB = std::string(400'000, 'b') + "end";
  for (int round = 0; round < 12; ++round) {
    ASSERT_TRUE(files::writeTextAtomic(path, oldText, files::Bom::With));
    const std::string ready = at("ready");
    // The flag of the previous round must go before the fork, or the parent would not wait for the
    // new child.
    files::remove(ready);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The child leaves this loop only by being killed, so it never runs the fixture's
      // destructor, which would delete the folder the parent still uses.
      for (int i = 0;; ++i) {
        files::writeTextAtomic(path, i % 2 ? versionB : versionA, files::Bom::With);
        // The flag appears after the first full write, so the old text is already replaced when
        // the kill comes. That is why only versionA and versionB are accepted below.
        if (i == 0) files::createEmpty(ready);
      }
    }
    // Let the child get going, then kill it at a point that varies per round.
    while (!files::exists(ready)) usleep(100);
    // The delay grows from 0 in round 0 to 3300 microseconds in round 11.
    usleep(static_cast<useconds_t>(300 * round));
    kill(child, SIGKILL);
    int status = 0;
    // Waiting reaps the child and ensures that it no longer writes when the file is read.
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));

    const auto r = files::readText(path);
    ASSERT_TRUE(r.ok()) << r.status.error;
    EXPECT_TRUE(r.text == versionA || r.text == versionB) << "round " << round << ": " << r.text.size() << " bytes";
  }
}

}  // namespace
