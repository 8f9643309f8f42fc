#include "catalogue/board_file_loader.h"

#include <cstring>

#include "catalogue/board_file_paths.h"
#include "catalogue/board_table.h"
#include "catalogue/line_steps.h"
#include "platform/errors.h"
#include "platform/file_system.h"
#include "platform/message_sink.h"
#include "platform/path_text.h"
#include "platform/text.h"
#include "platform/text_reader.h"

namespace trimdeck {

namespace {

constexpr char kEndMark = 0x1A;

// Whether each line of `reader`'s text is commented out, by place.
std::vector<bool> CommentedLines(TextReader& reader) {
  std::vector<bool> commented;
  std::u16string line;
  while (reader.ReadString(line)) commented.push_back(IsCommentLine(line));
  return commented;
}

// The author's commented lines: the backup's where it has the file's lines, else `inFile`.
std::vector<bool> AuthorCommentedLines(const std::filesystem::path& path, std::vector<bool> inFile,
                                       MessageSink& messages, FileSystem& files) {
  const std::filesystem::path backupPath = WithSuffix(path, kBackupSuffix);
  const std::unique_ptr<ByteSource> backup = files.OpenRead(backupPath);
  if (!backup)
    return inFile;  // no backup (or none that is a file): the file is as the author left it
  std::string reason;
  try {
    TextReader reader(*backup, backupPath);
    reader.SetLimits(kMaxLineBytes, kMaxBoardFileBytes);
    std::vector<bool> inBackup = CommentedLines(reader);
    if (inBackup.size() == inFile.size()) return inBackup;
    reason = PathText(backupPath) + " has " +
             GroupedCount(static_cast<long long>(inBackup.size())) + " lines and the file " +
             GroupedCount(static_cast<long long>(inFile.size())) +
             ", so the file was edited since its first Save";
  } catch (const PlatformError& error) {
    reason = "the backup cannot be read: " + std::string(error.what());
  }
  messages.Show(std::u16string(kBackupLinesDiffer) +
                DecodedText(": " + reason +
                            ". The lines commented out in the file as it is now are taken as the "
                            "package author's, which no check makes active again"));
  return inFile;
}

void ReadNameLine(const LineShape& shape, std::size_t lineNumber, BoardTable& table) {
  if (!shape.value) {
    throw InvalidArgumentError("Invalid argument: the name line of board \"" +
                                   ToBytes(shape.boardId) + "\" has no value outside quotes",
                               lineNumber);
  }
  table.AppendBoard(*shape.value, shape.boardId, shape.lineState, lineNumber);
}

// Whether key part `at` of the line is the last one, and the suffix of `system`: Arduino's readers
// take KEY.linux as KEY on Linux (KEY.windows on Windows, KEY.macosx on macOS), and drop it on the
// other systems.
bool EndsInSuffixOf(const LineShape& shape, std::size_t at, HostSystem system) {
  return shape.keyParts.size() == at + 1 && shape.keyParts[at] == SystemSuffix(system);
}

// An active menu.MENU=title line, or one with the suffix of `system` (menu.MENU.linux=title).
bool IsTitleLineOn(const LineShape& shape, HostSystem system) {
  return IsMenuTitleLine(shape) || (shape.keyParts.size() == 3 && shape.keyParts[0] == u"menu" &&
                                    shape.lineState == Checked && EndsInSuffixOf(shape, 2, system));
}

void ReadMenuItemLine(std::u16string_view line, const LineShape& shape, std::size_t lineNumber,
                      BoardTable& table, MessageSink& messages, HostSystem system) {
  const auto at = table.AddMenuItem(shape.boardId, shape.keyParts[2], shape.keyParts[3],
                                    shape.lineState, messages, lineNumber);
  // BOARD.menu.MENU.ITEM=label, or with this system's suffix; the lines with further parts set
  // the item's properties. The last one counts, as the IDE reads a key given twice.
  if (!at || (shape.keyParts.size() != 4 && !EndsInSuffixOf(shape, 4, system))) return;
  if (const auto label = TextAfterKey(line, shape)) {
    table.SetItemLabel(*at, *label,
                       shape.lineState == Checked ? LabelLine::Active : LabelLine::Commented);
  }
}

// That line `lineNumber` goes beyond what any board file holds.
TooLargeError TooMany(const std::filesystem::path& path, std::size_t lineNumber,
                      const std::string& what, std::size_t limit) {
  return TooLargeError(path, "Line " + std::to_string(lineNumber) + " of " + PathText(path) +
                                 " makes the file hold more than " +
                                 GroupedCount(static_cast<long long>(limit)) + " " + what +
                                 ", which no board package's file does; the file is not read");
}

}  // namespace

std::optional<OpenedBoardFile> OpenBoardFile(const std::filesystem::path& path,
                                             MessageSink& messages, FileSystem& files,
                                             ZeroBytes zeroBytes) {
  // Taken before the file is opened: whatever happens to it afterwards shows at the Save.
  const FileStamp stampAtOpen = files.StampOf(path).value_or(FileStamp{});
  if (stampAtOpen.size > static_cast<std::int64_t>(kMaxBoardFileBytes)) {
    messages.Show(DecodedText(DescribeFailure(
        ToBytes(kFailedToOpenFile), path,
        "it is larger than " + std::to_string(kMaxBoardFileBytes >> 20) + " MiB (" +
            std::to_string(stampAtOpen.size) + " bytes), which no board package's file is")));
    return std::nullopt;
  }
  const auto open = [&]() -> std::unique_ptr<ByteSource> {
    std::unique_ptr<ByteSource> source = files.OpenRead(path);
    if (!source) {
      messages.Show(
          DecodedText(DescribeFailure(ToBytes(kFailedToOpenFile), path, files.LastFailure())));
    }
    return source;
  };
  // A file with a zero byte is refused whole; looked through for one before it is read, it is
  // refused before anything of it is read.
  if (zeroBytes == ZeroBytes::RefusedBeforeReading) {
    const std::unique_ptr<ByteSource> scanned = open();
    if (!scanned) return std::nullopt;
    std::vector<char> buffer(BufferedFileWriter::kBufferBytes);
    std::uint64_t total = 0;
    for (std::size_t count; (count = scanned->Read(buffer.data(), buffer.size())) != 0;) {
      // What follows the end mark is carried through unread, zero bytes and all.
      const void* mark = std::memchr(buffer.data(), kEndMark, count);
      const std::size_t text =
          mark ? static_cast<std::size_t>(static_cast<const char*>(mark) - buffer.data()) : count;
      if (std::memchr(buffer.data(), 0, text) != nullptr) {
        messages.Show(std::u16string(kNotEightBitText) + DecodedText(": " + PathText(path)));
        return std::nullopt;
      }
      if (mark) break;
      // A file that grows while it is looked through is read, and refused, by the limits.
      total += count;
      if (total > kMaxBoardFileBytes) break;
    }
  }
  std::unique_ptr<ByteSource> source = open();
  if (!source) return std::nullopt;
  return OpenedBoardFile{path, stampAtOpen, std::move(source)};
}

LoadResult ReadBoardFile(OpenedBoardFile& opened, BoardTable& table, MessageSink& messages,
                         FileSystem& files, HostSystem system) {
  table.Clear();
  const std::filesystem::path& path = opened.path;
  TextReader reader(*opened.source, path);
  reader.SetLimits(kMaxLineBytes, kMaxBoardFileBytes);
  std::u16string line;
  LineShape shape;
  std::size_t lineNumber = 0;
  std::vector<bool> commented;
  try {
    while (reader.ReadString(line)) {
      ++lineNumber;
      commented.push_back(IsCommentLine(line));
      if (!ReadLineShape(line, shape)) continue;
      if (shape.IsNameLine()) {
        ReadNameLine(shape, lineNumber, table);
        if (static_cast<std::size_t>(table.boardCount()) > kMaxBoards) {
          throw TooMany(path, lineNumber, "boards", kMaxBoards);
        }
      } else if (shape.IsMenuItemLine()) {
        ReadMenuItemLine(line, shape, lineNumber, table, messages, system);
        if (table.menuCount() > kMaxBoardMenus) {
          throw TooMany(path, lineNumber, "menus of its boards (each board's counted apart)",
                        kMaxBoardMenus);
        }
      }
      if (IsTitleLineOn(shape, system)) {
        if (const auto title = TextAfterKey(line, shape)) {
          table.RecordMenuTitle(shape.keyParts[1], *title);
        }
      }
    }
  } catch (const NotTextError&) {
    table.Clear();
    messages.Show(std::u16string(kNotEightBitText) + DecodedText(": " + PathText(path)));
    return {};
  }
  opened.source.reset();
  table.SetAuthorCommentedLines(AuthorCommentedLines(path, std::move(commented), messages, files));
  return {path, opened.stamp};
}

LoadResult LoadBoardFile(const std::filesystem::path& path, BoardTable& table,
                         MessageSink& messages, FileSystem& files, HostSystem system) {
  std::optional<OpenedBoardFile> opened =
      OpenBoardFile(path, messages, files, ZeroBytes::RefusedWhileReading);
  if (!opened) {
    table.Clear();
    return {};
  }
  return ReadBoardFile(*opened, table, messages, files, system);
}

}  // namespace trimdeck
