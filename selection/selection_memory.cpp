#include "selection/selection_memory.h"

#include <system_error>

#include "platform/errors.h"
#include "platform/file_system.h"
#include "platform/path_text.h"
#include "platform/text.h"
#include "platform/user_folders.h"
#include "selection/json_writer.h"
#include "selection/selection_file.h"

namespace trimdeck {
namespace {

// A name that can stand as one folder or file name in the selections folder.
bool IsPlainName(const std::filesystem::path& name) {
  return !name.empty() && name != "." && name != ".." && name == name.filename();
}

std::string Counted(int count, const char* one, const char* many) {
  return GroupedCount(count) + " " + (count == 1 ? one : many);
}

// The file's absolute path, or the path as given where the current folder is not known.
std::filesystem::path Absolute(const std::filesystem::path& file) {
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(file, error);
  return error ? file : absolute;
}

}  // namespace

SelectionMemory::SelectionMemory(std::filesystem::path folder, FileSystem& files)
    : m_folder(std::move(folder)), m_files(files) {}

std::filesystem::path SelectionMemory::UserFolder() {
  const std::filesystem::path config = ConfigFolder(CurrentHostSystem(), CurrentUserEnvironment());
  return config.empty() ? config : config / "selections";
}

std::optional<PackagePlace> SelectionMemory::PlaceOf(
    const std::filesystem::path& boardsFile) const {
  return PackageOf(Absolute(boardsFile));
}

std::optional<std::filesystem::path> SelectionMemory::FileFor(const PackagePlace& place) const {
  if (m_folder.empty() || !IsPlainName(place.vendor) || !IsPlainName(place.architecture)) {
    return std::nullopt;
  }
  std::filesystem::path name = place.architecture;
  name += ".json";
  return m_folder / place.vendor / name;
}

std::string SelectionMemory::Remember(const std::filesystem::path& boardsFile,
                                      const BoardTable& table) {
  const std::filesystem::path absolute = Absolute(boardsFile);
  const std::optional<PackagePlace> place = PackageOf(absolute);
  if (!place) return {};
  const std::optional<std::filesystem::path> file = FileFor(*place);
  if (!file) {
    return m_folder.empty() ? "the folder for trimdeck's settings is not known" : std::string();
  }
  std::error_code error;
  std::filesystem::create_directories(file->parent_path(), error);
  if (error)
    return "cannot make the folder " + file->parent_path().string() + ": " + error.message();

  const std::vector<std::pair<std::string, std::string>> package = {
      {"vendor", Utf8OrLatin1(place->vendor.string())},
      {"architecture", Utf8OrLatin1(place->architecture.string())},
      {"release", Utf8OrLatin1(place->version.string())}};
  const bool written = m_files.WriteWhole(*file, [&](ByteSink& sink) {
    JsonWriter json(sink);
    WriteSelectionJson(json, table, absolute.string(), package);
    json.Finish();
  });
  if (!written) return "cannot write " + file->string();
  return {};
}

std::optional<RememberedSelection> SelectionMemory::Recall(const PackagePlace& place) {
  const std::optional<std::filesystem::path> file = FileFor(place);
  if (!file || !m_files.Exists(*file)) return std::nullopt;
  try {
    SelectionFileContent content = ReadSelectionFile(m_files, *file);
    return RememberedSelection{std::move(content.selection), std::move(content.release), *file};
  } catch (const SelectionError& error) {
    throw SelectionError("the remembered selection " + file->string() +
                         " cannot be used: " + error.what());
  } catch (const FileError& error) {
    throw SelectionError("the remembered selection " + file->string() +
                         " cannot be read: " + error.what());
  }
}

std::optional<std::string> SelectionMemory::RecallRelease(const PackagePlace& place) {
  const std::optional<std::filesystem::path> file = FileFor(place);
  if (!file || !m_files.Exists(*file)) return std::nullopt;
  // The release stands before the boards, in the first few hundred bytes.
  constexpr std::size_t kStartBytes = 4096;
  std::string start(kStartBytes, '\0');
  if (const std::unique_ptr<ByteSource> source = m_files.OpenRead(*file)) {
    std::size_t read = 0;
    try {
      while (read < start.size()) {
        const std::size_t got = source->Read(start.data() + read, start.size() - read);
        if (got == 0) break;
        read += got;
      }
    } catch (const FileError&) {
      read = 0;  // Recall says why
    }
    start.resize(read);
    if (std::optional<std::string> release = ReleaseOfSelectionStart(start)) return release;
  }
  const std::optional<RememberedSelection> remembered = Recall(place);
  if (!remembered) return std::nullopt;
  return remembered->release;
}

std::string SetSummary(const SelectionCounts& counts, const std::string& fromRelease,
                       bool newBoardsUnchecked) {
  std::string summary = "set " + Counted(counts.boardsSet, "board", "boards") + " and " +
                        Counted(counts.itemsSet, "item", "items");
  if (!fromRelease.empty()) summary += " from " + fromRelease;
  if (counts.boardsNew > 0) {
    summary += "; " + Counted(counts.boardsNew, "new board", "new boards") +
               (newBoardsUnchecked ? " unchecked" : " kept as loaded");
  }
  if (counts.boardsSkipped > 0 || counts.itemsSkipped > 0) {
    std::string skipped;
    if (counts.boardsSkipped > 0) skipped = Counted(counts.boardsSkipped, "board", "boards");
    if (counts.itemsSkipped > 0) {
      if (!skipped.empty()) skipped += " and ";
      skipped += Counted(counts.itemsSkipped, "item", "items");
    }
    summary += "; " + skipped + " of " +
               (fromRelease.empty() ? std::string("the selection") : fromRelease) +
               " not in this file";
  }
  return summary;
}

std::string PackageName(const PackagePlace& place) {
  // As the Arduino tools name a platform: two packages of one architecture (arduino:avr,
  // MiniCore:avr) stay apart.
  std::string name =
      Utf8OrLatin1(PathText(place.vendor)) + ":" + Utf8OrLatin1(PathText(place.architecture));
  if (!place.version.empty()) name += " " + Utf8OrLatin1(PathText(place.version));
  return name;
}

}  // namespace trimdeck
