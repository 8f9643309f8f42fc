// Saves onto a small filesystem that fills up at each step of a Save.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>

#include "platform/errors.h"
#include "platform/text.h"
#include "rewrite/board_file_saver.h"
#include "rewrite/recovery.h"
#include "tests/test_support.h"

namespace trimdeck {
namespace {

using test::ReadFile;

enum class FullAt { BackupCopy, TemporaryCopy, Rewrite };

struct FullDiskCase {
  const char* name;
  FullAt fullAt;
  DiskFileSystem::CopyStaging staging;
};

class FullDiskTest : public testing::TestWithParam<FullDiskCase> {
 protected:
  void SetUp() override {
    mountPoint = dir / "disk";
    std::filesystem::create_directory(mountPoint);
    if (::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=2m") != 0) {
      GTEST_SKIP() << "a tmpfs cannot be mounted here (" << std::strerror(errno)
                   << "); this test needs root with CAP_SYS_ADMIN";
    }
    mounted = true;
    file = mountPoint / "boards.txt";
    for (int i = 0; i < 20000; ++i) boards += "b1.x" + std::to_string(i) + "=v\n";
    boards = "b1.name=One\n" + boards;
    test::WriteFile(file, boards);
  }
  void TearDown() override {
    if (mounted) ::umount2(mountPoint.c_str(), MNT_DETACH);
  }
  // Takes all free space but `leave` bytes.
  void FillLeaving(std::size_t leave) {
    struct statvfs status {};
    ASSERT_EQ(::statvfs(mountPoint.c_str(), &status), 0);
    const std::size_t free = status.f_bavail * status.f_frsize;
    ASSERT_GT(free, leave);
    const int fd = ::open((mountPoint / "filler").c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::posix_fallocate(fd, 0, static_cast<off_t>(free - leave)), 0);
    ::close(fd);
  }

  test::TempDir dir;
  std::filesystem::path mountPoint, file;
  bool mounted = false;
  std::string boards;
};

TEST_P(FullDiskTest, LosesNothing) {
  const FullAt fullAt = GetParam().fullAt;
  const auto backup = WithSuffix(file, kBackupSuffix);
  const auto temporary = WithSuffix(file, kTemporarySuffix);
  test::Loaded loaded;
  loaded.files = DiskFileSystem(GetParam().staging);
  loaded.Load(file);
  ASSERT_EQ(loaded.filePath, file);
  loaded.Board(u"b1").state = Unchecked;  // the rewrite grows by one "#" a line

  // A backup of an earlier Save, small enough to leave the room that the test means.
  if (fullAt != FullAt::BackupCopy) test::WriteFile(backup, "kept\n");
  // Room for the backup or temporary copy to begin, not to end; for the rewrite, room for the
  // temporary copy and a little more than the board file had.
  const std::size_t room = fullAt == FullAt::Rewrite ? boards.size() + 8192 : boards.size() / 2;
  FillLeaving(room);

  std::string error;
  try {
    (void)SaveBoardFile(loaded.filePath, loaded.fileStamp, loaded.table, loaded.messages,
                        loaded.files);
  } catch (const FileError& e) {
    error = e.what();
  }
  EXPECT_EQ(ReadFile(file), boards);
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(mountPoint)) {
    left.push_back(entry.path().filename().string());
  }
  std::sort(left.begin(), left.end());
  std::vector<std::string> expected{"boards.txt", "filler"};
  if (fullAt != FullAt::BackupCopy) expected.insert(expected.begin() + 1, "boards.txt.original");
  if (fullAt == FullAt::Rewrite) expected.insert(expected.begin() + 2, "boards.txt.temp_file_");
  EXPECT_EQ(left, expected) << "nothing of a copy cut short may stay";
  switch (fullAt) {
    case FullAt::BackupCopy:
      EXPECT_EQ(loaded.MessageTexts(),
                std::vector<std::u16string>{
                    std::u16string(kErrorCreatingBackup) +
                    DecodedText(" " + backup.string() +
                                ": the disk is full (No space left on device). Nothing was "
                                "written.")});
      EXPECT_FALSE(std::filesystem::exists(backup)) << "no part of a backup may stay";
      EXPECT_FALSE(std::filesystem::exists(temporary));
      break;
    case FullAt::TemporaryCopy:
      EXPECT_EQ(loaded.MessageTexts(),
                std::vector<std::u16string>{
                    std::u16string(kErrorCreatingTemporary) +
                    DecodedText(" " + temporary.string() +
                                ": the disk is full (No space left on device). Nothing was "
                                "written.")});
      EXPECT_FALSE(std::filesystem::exists(temporary));
      break;
    case FullAt::Rewrite:
      EXPECT_TRUE(loaded.MessageTexts().empty());
      EXPECT_NE(error.find("No space left on device"), std::string::npos) << error;
      EXPECT_NE(error.find("restored"), std::string::npos) << error;
      EXPECT_EQ(ReadFile(temporary), boards);
      break;
  }
}

// A file written whole (a selection file, say) on a disk that fills: the old one stays as it was,
// and nothing of the new one is left beside it.
TEST_F(FullDiskTest, AFileWrittenWholeStaysAsItWasWhenTheDiskFills) {
  const auto selection = mountPoint / "rp2040.json";
  test::WriteFile(selection, "old");
  FillLeaving(8192);
  DiskFileSystem files;
  EXPECT_FALSE(files.WriteWhole(selection, std::string(256 * 1024, 'x')));
  EXPECT_EQ(ReadFile(selection), "old");
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(mountPoint)) {
    left.push_back(entry.path().filename().string());
  }
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"boards.txt", "filler", "rp2040.json"}));
  std::filesystem::remove(mountPoint / "filler");
  EXPECT_TRUE(files.WriteWhole(selection, "new"));
  EXPECT_EQ(ReadFile(selection), "new");
}

// recover and restore on a disk that fills while they write: the board file gets back what it
// held, byte for byte, and what it is put back from stays.
TEST_F(FullDiskTest, PuttingBackOnAFullDiskLeavesTheFileAsItWas) {
  const auto copy = WithSuffix(file, kTemporarySuffix);
  const auto backup = WithSuffix(file, kBackupSuffix);
  struct Case {
    const char* name;
    std::filesystem::path source;
    std::function<PutBackError(DiskFileSystem&)> run;
  };
  const std::string small = "b1.name=One\n";
  for (const Case& c :
       {Case{"recover", copy, [&](DiskFileSystem& f) { return RecoverInterruptedSave(f, file); }},
        Case{"restore", backup,
             [&](DiskFileSystem& f) { return RestoreOriginal(f, file, /*force=*/true); }}}) {
    SCOPED_TRACE(c.name);
    // The file cut short, as a kill leaves it, or small: what is put back does not fit.
    const std::string before = c.source == copy ? boards.substr(0, 1000) : small;
    test::WriteFile(file, before);
    test::WriteFile(c.source, boards);
    FillLeaving(boards.size() / 2);
    DiskFileSystem files;
    const PutBackError error = c.run(files);
    EXPECT_NE(error.find("No space left on device"), std::string::npos) << error;
    EXPECT_NE(error.find("holds what it held before again"), std::string::npos) << error;
    EXPECT_EQ(ReadFile(file), before);
    EXPECT_EQ(ReadFile(c.source), boards);
    EXPECT_EQ(std::filesystem::exists(copy), c.source == copy) << "the restore's copy stays";
    std::filesystem::remove(mountPoint / "filler");
    std::filesystem::remove(c.source);
  }
}

using Staging = DiskFileSystem::CopyStaging;
INSTANTIATE_TEST_SUITE_P(
    Cases, FullDiskTest,
    testing::Values(FullDiskCase{"backup_copy", FullAt::BackupCopy, Staging::Nameless},
                    FullDiskCase{"temporary_copy", FullAt::TemporaryCopy, Staging::Nameless},
                    FullDiskCase{"rewrite", FullAt::Rewrite, Staging::Nameless},
                    FullDiskCase{"backup_copy_named", FullAt::BackupCopy, Staging::NamedBeside},
                    FullDiskCase{"temporary_copy_named", FullAt::TemporaryCopy,
                                 Staging::NamedBeside},
                    FullDiskCase{"rewrite_named", FullAt::Rewrite, Staging::NamedBeside}),
    test::CaseName());

}  // namespace
}  // namespace trimdeck
