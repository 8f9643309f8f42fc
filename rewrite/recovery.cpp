#include "rewrite/recovery.h"

#include "platform/errors.h"
#include "platform/file_system.h"
#include "rewrite/board_file_saver.h"

namespace trimdeck {
namespace {

// Writes the whole content of `from` into `to`, in place.
PutBackError PutBack(FileSystem& files, const std::filesystem::path& from,
                     const std::filesystem::path& to) {
  if (!files.Exists(from)) return "there is no " + from.string();
  if (!files.StampOf(from)) return from.string() + " is not a regular file";
  if (!files.StampOf(to) && files.Exists(to)) return to.string() + " is not a regular file";
  try {
    if (!CopyInto(files, from, to)) {
      return from.string() + " cannot be read, or " + to.string() + " cannot be written";
    }
  } catch (const PlatformError& error) {
    return error.what();
  }
  return {};
}

}  // namespace

std::string InterruptedSaveReport(const std::filesystem::path& file) {
  return "A Save of " + file.string() +
         " was interrupted: the file as it was before that Save is kept in " +
         WithSuffix(file, kTemporarySuffix).string();
}

bool HasInterruptedSave(FileSystem& files, const std::filesystem::path& file) {
  return files.Exists(WithSuffix(file, kTemporarySuffix));
}

PutBackError RecoverInterruptedSave(FileSystem& files, const std::filesystem::path& file) {
  const std::filesystem::path copy = WithSuffix(file, kTemporarySuffix);
  PutBackError error = PutBack(files, copy, file);
  // The copy goes only once the file holds its content on disk.
  if (error.empty()) files.Remove(copy);
  return error;
}

PutBackError RestoreOriginal(FileSystem& files, const std::filesystem::path& file) {
  return PutBack(files, WithSuffix(file, kBackupSuffix), file);
}

}  // namespace trimdeck
