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

// The commented lines of the backup FILE.original, by place: nothing without a backup, and
// nothing, with the reason, for one that cannot be read.
struct BackupLines {
  std::optional<std::vector<bool>> commented;
  std::string unreadable;
};

BackupLines ReadBackupLines(const std::filesystem::path& path, FileSystem& files) {
  const std::filesystem::path backupPath = WithSuffix(path, kBackupSuffix);
  const std::unique_ptr<ByteSource> backup = files.OpenRead(backupPath);
  if (!backup) return {};  // no backup (or none that is a file): the file is as the author left it
  try {
    TextReader reader(*backup, backupPath);
    reader.SetLimits(kMaxLineBytes, kMaxBoardFileBytes);
    return {CommentedLines(reader), {}};
  } catch (const PlatformError& error) {
    return {std::nullopt, "the backup cannot be read: " + std::string(error.what())};
  }
}

void SayBackupNotTaken(const std::string& reason, MessageSink& messages) {
  messages.Show(std::u16string(kBackupLinesDiffer) +
                DecodedText(": " + reason +
                            ". The lines commented out in the file as it is now are taken as the "
                            "package author's, which no check makes active again"));
}

void ReadNameLine(const LineShape& shape, std::size_t lineNumber, BoardTable& table) {
  // One board per id, as the IDE lists them, named by the last of its name lines.
  if (const auto named = table.FindBoardById(shape.boardId)) {
    table.NameBoardAgain(*named, *shape.value, shape.lineState);
  } else {
    table.AppendBoard(*shape.value, shape.boardId, shape.lineState, lineNumber);
  }
}

// Whether key part `at` of the line is the last one, and the suffix of `system`: Arduino's readers
// take KEY.linux as KEY on Linux (KEY.windows on Windows, KEY.macosx on macOS), and drop it on the
// other systems.
bool EndsInSuffixOf(const LineShape& shape, std::size_t at, HostSystem system) {
  return shape.keyParts.size() == at + 1 && shape.keyParts[at] == SystemSuffix(system);
}

// KEY itself as `parts` key parts, or KEY with the suffix of `system` as one part more.
bool IsKeyOn(const LineShape& shape, std::size_t parts, HostSystem system) {
  return shape.keyParts.size() == parts || EndsInSuffixOf(shape, parts, system);
}

// An active menu.MENU=title line, or one with the suffix of `system` (menu.MENU.linux=title).
bool IsTitleLineOn(const LineShape& shape, HostSystem system) {
  return IsMenuTitleLine(shape) || (shape.keyParts.size() == 3 && shape.keyParts[0] == u"menu" &&
                                    shape.lineState == Checked && EndsInSuffixOf(shape, 2, system));
}

// Reads the lines of a file into a table. Which lines the package's author left active is known
// from the backup's commented lines where they are given, else from the file's own: what the IDE
// offers is decided by those lines, whatever the user has unchecked since.
class LineReader {
 public:
  LineReader(BoardTable& table, MessageSink& messages, HostSystem system,
             const std::vector<bool>* authorsComments)
      : m_table(table), m_messages(messages), m_system(system), m_authors(authorsComments) {}

  void Read(std::u16string_view line, const LineShape& shape, std::size_t lineNumber) {
    if (shape.IsNameLine()) {
      ReadNameLine(shape, lineNumber, m_table);
    } else if (shape.IsMenuItemLine()) {
      ReadMenuItemLine(line, shape, lineNumber);
    } else if (shape.keyParts[1] == u"hide" && IsKeyOn(shape, 2, m_system)) {
      ReadHideLine(line, shape, lineNumber);
    }
    if (IsTitleLineOn(shape, m_system)) {
      if (const auto title = TextAfterKey(line, shape)) {
        m_table.RecordMenuTitle(shape.keyParts[1], *title);
      }
    }
  }

 private:
  // Active in the file, or commented by a Save only: a line that the IDE reads once the checks
  // of its board and item are back.
  [[nodiscard]] bool LeftActive(const LineShape& shape, std::size_t lineNumber) const {
    if (shape.lineState == Checked) return true;
    return m_authors != nullptr && lineNumber <= m_authors->size() && !(*m_authors)[lineNumber - 1];
  }

  void ReadMenuItemLine(std::u16string_view line, const LineShape& shape, std::size_t lineNumber) {
    const auto at = m_table.AddMenuItem(shape.boardId, shape.keyParts[2], shape.keyParts[3],
                                        shape.lineState, m_messages, lineNumber);
    if (!at) return;
    // BOARD.menu.MENU.ITEM=label, or with a system's suffix; the lines with further parts set the
    // item's properties. The last one counts, as the IDE reads a key given twice.
    if (shape.keyParts.size() == 5 && !EndsInSuffixOf(shape, 4, m_system)) {
      for (const HostSystem other : kAllHostSystems) {
        if (EndsInSuffixOf(shape, 4, other) && LeftActive(shape, lineNumber)) {
          MenuItemRecord& item = m_table.item(*at);
          item.labelledFor = static_cast<std::uint8_t>(item.labelledFor | SystemBit(other)) & 7U;
        }
      }
      return;
    }
    if (!IsKeyOn(shape, 4, m_system)) return;
    if (const auto label = TextAfterKey(line, shape)) {
      m_table.SetItemLabel(*at, *label,
                           shape.lineState == Checked ? LabelLine::Active : LabelLine::Commented);
      if (LeftActive(shape, lineNumber)) m_table.item(*at).labelledHere = true;
    }
  }

  // BOARD.hide=true hides the board, as arduino-cli reads it; the last line counts.
  void ReadHideLine(std::u16string_view line, const LineShape& shape, std::size_t lineNumber) {
    if (!LeftActive(shape, lineNumber)) return;
    const auto board = m_table.FindBoardById(shape.boardId);
    const auto value = TextAfterKey(line, shape);
    if (board && value) m_table.board(*board).hidden = *value == u"true";
  }

  BoardTable& m_table;
  MessageSink& m_messages;
  const HostSystem m_system;
  const std::vector<bool>* const m_authors;
};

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

namespace {

// Reads every line of `source` into `table` (emptied first) and answers whether each line is
// commented out, by place. A zero byte throws NotTextError.
std::vector<bool> ReadLines(ByteSource& source, const std::filesystem::path& path,
                            BoardTable& table, MessageSink& messages, HostSystem system,
                            const std::vector<bool>* authorsComments) {
  table.Clear();
  TextReader reader(source, path);
  reader.SetLimits(kMaxLineBytes, kMaxBoardFileBytes);
  LineReader lines(table, messages, system, authorsComments);
  std::u16string line;
  LineShape shape;
  std::size_t lineNumber = 0;
  std::vector<bool> commented;
  while (reader.ReadString(line)) {
    ++lineNumber;
    commented.push_back(IsCommentLine(line));
    if (!ReadLineShape(line, shape)) continue;
    lines.Read(line, shape, lineNumber);
    if (static_cast<std::size_t>(table.boardCount()) > kMaxBoards) {
      throw TooMany(path, lineNumber, "boards", kMaxBoards);
    }
    if (table.menuCount() > kMaxBoardMenus) {
      throw TooMany(path, lineNumber, "menus of its boards (each board's counted apart)",
                    kMaxBoardMenus);
    }
  }
  return commented;
}

// Takes every report but keeps none: a second reading of a file gives those of the first.
class DroppedMessages : public MessageSink {
 public:
  using MessageSink::Show;
  void Show(std::u16string_view, MessageKind) override {}
};

}  // namespace

LoadResult ReadBoardFile(OpenedBoardFile& opened, BoardTable& table, MessageSink& messages,
                         FileSystem& files, HostSystem system) {
  const std::filesystem::path& path = opened.path;
  // The backup is read first, so that the file's lines are read knowing which of them the
  // package's author left active.
  BackupLines backup = ReadBackupLines(path, files);
  const std::vector<bool>* authors = backup.commented ? &*backup.commented : nullptr;
  std::vector<bool> commented;
  try {
    commented = ReadLines(*opened.source, path, table, messages, system, authors);
    opened.source.reset();
    if (authors != nullptr && authors->size() != commented.size()) {
      backup.unreadable = PathText(WithSuffix(path, kBackupSuffix)) + " has " +
                          GroupedCount(static_cast<long long>(authors->size())) +
                          " lines and the file " +
                          GroupedCount(static_cast<long long>(commented.size())) +
                          ", so the file was edited since its first Save";
      // The file's own commented lines are the author's then, and what the IDE offers is read
      // again from them.
      backup.commented.reset();
      if (const std::unique_ptr<ByteSource> again = files.OpenRead(path)) {
        DroppedMessages seenBefore;
        commented = ReadLines(*again, path, table, seenBefore, system, nullptr);
      }
    }
  } catch (const NotTextError&) {
    table.Clear();
    messages.Show(std::u16string(kNotEightBitText) + DecodedText(": " + PathText(path)));
    return {};
  }
  if (!backup.unreadable.empty()) SayBackupNotTaken(backup.unreadable, messages);
  table.SetAuthorCommentedLines(backup.commented ? std::move(*backup.commented)
                                                 : std::move(commented));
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
