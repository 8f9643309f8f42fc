#include "selection/selection_file.h"

#include <cstddef>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/board_table.h"
#include "platform/file_system.h"
#include "platform/text.h"
#include "selection/board_json.h"
#include "selection/json_writer.h"

namespace trimdeck {
namespace {

// Reads a selection file as the parser goes through it, into the selection itself: what a
// file of the largest size holds never stands in memory as a document as well. Values that the
// format does not use are passed over whatever they hold. A fault in the boards is kept and
// reported once the whole file is read, after what the file says of its format and version: a
// file of another format or version is said to be that, not to have a bad board.
class SelectionReader final : public nlohmann::json_sax<nlohmann::json> {
 public:
  SelectionFileContent Finish() {
    if (!m_document || !m_formatKnown) {
      throw SelectionError("it is not a trimdeck selection file (no \"format\": \"" +
                           std::string(kSelectionFormat) + "\")");
    }
    if (!m_version) throw SelectionError("the selection has no \"version\"");
    if (m_version->text.empty()) throw SelectionError("its format version is not a number");
    if (m_version->value != kSelectionVersion) {
      throw SelectionError("it has format version " + m_version->text +
                           ", which this trimdeck-cli does not know; it reads version " +
                           std::to_string(kSelectionVersion));
    }
    if (m_releaseFault) throw SelectionError("the selection: \"release\" is not text");
    if (!m_boardsSeen) throw SelectionError("the selection has no \"boards\"");
    if (!m_fault.empty()) throw SelectionError(m_fault);
    return std::move(m_content);
  }

  bool null() override { return Scalar(Value::Other); }
  bool boolean(bool value) override {
    m_bool = value;
    return Scalar(Value::Bool);
  }
  bool number_integer(number_integer_t value) override {
    m_number = {std::to_string(value), static_cast<double>(value)};
    return Scalar(Value::Number);
  }
  bool number_unsigned(number_unsigned_t value) override {
    m_number = {std::to_string(value), static_cast<double>(value)};
    return Scalar(Value::Number);
  }
  bool number_float(number_float_t value, const string_t& text) override {
    m_number = {text, value};
    return Scalar(Value::Number);
  }
  bool string(string_t& value) override {
    m_string = std::move(value);
    return Scalar(Value::String);
  }
  bool binary(binary_t&) override { return Scalar(Value::Other); }

  bool start_object(std::size_t) override { return Open(true); }
  bool end_object() override { return Close(); }
  bool start_array(std::size_t) override { return Open(false); }
  bool end_array() override { return Close(); }

  bool key(string_t& key) override {
    m_frames.back().key = std::move(key);
    return true;
  }

  bool parse_error(std::size_t, const std::string&,
                   const nlohmann::json::exception& error) override {
    throw SelectionError(std::string("it is not JSON that trimdeck can read (") + error.what() +
                         ")");
  }

 private:
  // What an open object or list is in the format.
  enum class Role { Document, Boards, Board, Menus, Menu, Items, Item, Unused };
  enum class Value { Bool, Number, String, Object, Array, Other };
  // The members that a board, a menu or an item must have, as bits of `seen`.
  enum Member : unsigned { kId = 1, kChecked = 2, kMenus = 4, kName = 8, kItems = 16 };
  struct Frame {
    Role role;
    std::string key;  // of an object: the member whose value comes next
    unsigned seen = 0;
  };

  bool Scalar(Value value) { return Place(value), true; }

  bool Open(bool object) {
    // A selection nests seven deep (the file, its boards, a board, its menus, a menu, its items, an
    // item); anything deeper is refused while it is read, so that no input, however deep, makes
    // the reading recurse without end or fills memory with levels.
    if (m_frames.size() >= static_cast<std::size_t>(kSelectionDepthLimit)) {
      throw SelectionError("it nests lists and objects deeper than a selection file does (" +
                           std::to_string(kSelectionDepthLimit) + " levels)");
    }
    m_frames.push_back({Place(object ? Value::Object : Value::Array), {}, 0});
    return true;
  }

  bool Close() {
    const Frame frame = std::move(m_frames.back());
    m_frames.pop_back();
    const auto lacks = [&](unsigned member) { return (frame.seen & member) == 0; };
    switch (frame.role) {
      case Role::Board:
        if (lacks(kId)) Fault("a board has no \"id\"");
        if (lacks(kChecked)) Fault("a board has no \"checked\"");
        if (lacks(kMenus)) Fault("a board has no \"menus\"");
        break;
      case Role::Menu:
        if (lacks(kName)) Fault("a menu has no \"name\"");
        if (lacks(kItems)) Fault("a menu has no \"items\"");
        break;
      case Role::Item:
        if (lacks(kName)) Fault("an item has no \"name\"");
        if (lacks(kChecked)) Fault("an item has no \"checked\"");
        break;
      default:
        break;
    }
    return true;
  }

  // Takes a value where it stands; answers the role of the object or list that it opens.
  Role Place(Value value) {
    if (m_frames.empty()) {
      m_document = value == Value::Object;
      return m_document ? Role::Document : Role::Unused;
    }
    Frame& parent = m_frames.back();
    switch (parent.role) {
      case Role::Document:
        return InDocument(parent.key, value);
      case Role::Boards:
        if (value != Value::Object) return Fault("a board has no \"id\""), Role::Unused;
        if (m_fault.empty()) m_content.selection.boards.push_back({});
        return Role::Board;
      case Role::Board:
        return InBoard(parent, value);
      case Role::Menus:
        if (value != Value::Object) return Fault("a menu has no \"name\""), Role::Unused;
        if (m_fault.empty()) Board().menus.push_back({});
        return Role::Menu;
      case Role::Menu:
        return InMenu(parent, value);
      case Role::Items:
        if (value != Value::Object) return Fault("an item has no \"name\""), Role::Unused;
        if (m_fault.empty()) Menu().items.push_back({});
        return Role::Item;
      case Role::Item:
        return InItem(parent, value);
      case Role::Unused:
        return Role::Unused;
    }
    return Role::Unused;
  }

  // A member of the file's object. As with any JSON reader, a member given twice counts as given
  // last.
  Role InDocument(const std::string& key, Value value) {
    if (key == "format") {
      m_formatKnown = value == Value::String && m_string == kSelectionFormat;
    } else if (key == "version") {
      m_version = value == Value::Number ? m_number : Number{};
    } else if (key == "release") {
      m_releaseFault = value != Value::String;
      if (!m_releaseFault) m_content.release = std::move(m_string);
    } else if (key == "boards") {
      m_boardsSeen = true;
      m_content.selection.boards.clear();
      m_fault.clear();
      if (value == Value::Array) return Role::Boards;
      Fault("the selection: \"boards\" is not a list");
    }
    return Role::Unused;
  }

  // Marks `member` of `frame` as given, and answers whether it is to be taken: its value is of
  // the kind the format wants (a fault says so where it is not), and no fault came before it.
  bool Given(Frame& frame, unsigned member, Value value, Value kind, const char* fault) {
    frame.seen |= member;
    if (value != kind) Fault(fault);
    return m_fault.empty();
  }
  SelectedBoard& Board() { return m_content.selection.boards.back(); }
  SelectedMenu& Menu() { return Board().menus.back(); }

  Role InBoard(Frame& board, Value value) {
    if (board.key == "id") {
      if (Given(board, kId, value, Value::String, "a board: \"id\" is not text")) {
        Board().id = std::move(m_string);
      }
    } else if (board.key == "checked") {
      if (Given(board, kChecked, value, Value::Bool, "a board: \"checked\" is not true or false")) {
        Board().checked = m_bool;
      }
    } else if (board.key == "menus") {
      if (!Given(board, kMenus, value, Value::Array, "a board: \"menus\" is not a list")) {
        return Role::Unused;
      }
      Board().menus.clear();
      return Role::Menus;
    }
    return Role::Unused;
  }

  Role InMenu(Frame& menu, Value value) {
    if (menu.key == "name") {
      if (Given(menu, kName, value, Value::String, "a menu: \"name\" is not text")) {
        Menu().name = std::move(m_string);
      }
    } else if (menu.key == "items") {
      if (!Given(menu, kItems, value, Value::Array, "a menu: \"items\" is not a list")) {
        return Role::Unused;
      }
      Menu().items.clear();
      return Role::Items;
    }
    return Role::Unused;
  }

  Role InItem(Frame& item, Value value) {
    if (item.key == "name") {
      if (Given(item, kName, value, Value::String, "an item: \"name\" is not text")) {
        Menu().items.back().name = std::move(m_string);
      }
    } else if (item.key == "checked") {
      if (Given(item, kChecked, value, Value::Bool, "an item: \"checked\" is not true or false")) {
        Menu().items.back().checked = m_bool;
      }
    }
    return Role::Unused;
  }

  // The first fault in the boards stands; what was read of them no longer matters.
  void Fault(const char* what) {
    if (!m_fault.empty()) return;
    m_fault = what;
    m_content.selection.boards.clear();
    m_content.selection.boards.shrink_to_fit();
  }

  SelectionFileContent m_content;
  std::vector<Frame> m_frames;
  bool m_document = false;
  bool m_formatKnown = false;
  // A number as the file writes it, and its value.
  struct Number {
    std::string text;  // empty for what is not a number
    double value = 0;
  };
  std::optional<Number> m_version;
  bool m_releaseFault = false;
  bool m_boardsSeen = false;
  std::string m_fault;
  // The last scalar read.
  bool m_bool = false;
  Number m_number;
  std::string m_string;
};

}  // namespace

namespace {

[[noreturn]] void ThrowTooLarge(std::uint64_t bytes) {
  throw SelectionError("it is larger than " + std::to_string(kMaxSelectionFileBytes >> 20) +
                       " MiB (" + std::to_string(bytes) + " bytes), which no selection file is");
}

// Refuses a file that says it is larger than any selection file before it is read.
void RefuseTooLarge(FileSystem& files, const std::filesystem::path& path) {
  if (const std::optional<FileStamp> stamp = files.StampOf(path);
      stamp && static_cast<std::uint64_t>(stamp->size) > kMaxSelectionFileBytes) {
    ThrowTooLarge(static_cast<std::uint64_t>(stamp->size));
  }
}

[[noreturn]] void ThrowCannotOpen(FileSystem& files) {
  const std::string why = files.LastFailure();
  throw SelectionError("it cannot be opened" + (why.empty() ? std::string() : ": " + why));
}

// A source's bytes, a buffer at a time, as the parser takes them one by one (a selection file is
// parsed as it is read, so that its text never stands whole in memory beside the boards read from
// it) or a buffer at once. A file that grows past kMaxSelectionFileBytes while it is read is
// refused there, whatever its size read as.
class SourceBytes {
 public:
  explicit SourceBytes(ByteSource& source)
      : m_source(source), m_buffer(std::make_unique_for_overwrite<char[]>(kBufferBytes)) {}

  [[nodiscard]] bool AtEnd() {
    if (m_at == m_count && !m_ended) {
      m_count = m_source.Read(m_buffer.get(), kBufferBytes);
      m_at = 0;
      m_ended = m_count == 0;
      m_read += m_count;
      if (m_read > kMaxSelectionFileBytes) ThrowTooLarge(m_read);
    }
    return m_at == m_count;
  }
  [[nodiscard]] char Current() const { return m_buffer[m_at]; }
  void Next() { ++m_at; }
  // The bytes read and not yet taken, which TakeBuffered takes.
  [[nodiscard]] std::string_view Buffered() const {
    return {m_buffer.get() + m_at, m_count - m_at};
  }
  void TakeBuffered() { m_at = m_count; }

  // What the parser walks: one iterator over the bytes, and the end.
  class Iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = char;

    Iterator() = default;  // the end
    explicit Iterator(SourceBytes& bytes) : m_bytes(&bytes) {}
    char operator*() const { return m_bytes->Current(); }
    Iterator& operator++() {
      m_bytes->Next();
      return *this;
    }
    Iterator operator++(int) {
      Iterator before = *this;
      ++*this;
      return before;
    }
    bool operator==(const Iterator& other) const { return AtEnd() == other.AtEnd(); }

   private:
    [[nodiscard]] bool AtEnd() const { return m_bytes == nullptr || m_bytes->AtEnd(); }
    SourceBytes* m_bytes = nullptr;
  };

 private:
  static constexpr std::size_t kBufferBytes = std::size_t{1} << 16;
  ByteSource& m_source;
  std::unique_ptr<char[]> m_buffer;
  std::size_t m_at = 0;
  std::size_t m_count = 0;
  std::uint64_t m_read = 0;
  bool m_ended = false;
};

}  // namespace

std::string ReadSelectionText(FileSystem& files, const std::filesystem::path& path) {
  RefuseTooLarge(files, path);
  const std::unique_ptr<ByteSource> source = files.OpenRead(path);
  if (!source) ThrowCannotOpen(files);
  SourceBytes bytes(*source);
  std::string text;
  while (!bytes.AtEnd()) {
    text.append(bytes.Buffered());
    bytes.TakeBuffered();
  }
  return text;
}

void WriteSelectionJson(JsonWriter& json, const BoardTable& table, const std::string& sourceFile,
                        const std::vector<std::pair<std::string, std::string>>& afterFile) {
  json.BeginObject();
  json.Member("format", kSelectionFormat);
  json.Key("version");
  json.Integer(kSelectionVersion);
  json.Member("file", Utf8OrLatin1(sourceFile));
  for (const auto& [key, value] : afterFile) json.Member(key, value);
  json.Key("boards");
  WriteSelectionBoards(json, table);
  json.EndObject();
}

void WriteSelectionBoards(JsonWriter& json, const BoardTable& table) {
  json.BeginArray();
  for (std::int32_t b = 0; b < table.boardCount(); ++b) {
    const BoardRecord& board = table.board(b);
    // The file's lines follow the first board with an id; a later one with the same id is not
    // one the selection could set.
    if (table.FindBoardById(board.boardId) != b) continue;
    WriteBoardJson(json, table, board);
  }
  json.EndArray();
}

Selection ParseSelection(const std::string& text) {
  return ParseSelectionFile(text).selection;
}

namespace {

// Takes the top level's "format" and "release" and stops at its "boards", or at anything else
// than a string, a number or a key at the top level before them.
class ReleaseReader final : public nlohmann::json_sax<nlohmann::json> {
 public:
  std::optional<std::string> release;
  std::string format;
  bool reachedBoards = false;

  bool null() override { return m_depth == 1 && !m_inRelease; }
  bool boolean(bool) override { return m_depth == 1 && !m_inRelease; }
  bool number_integer(number_integer_t) override { return m_depth == 1 && !m_inRelease; }
  bool number_unsigned(number_unsigned_t) override { return m_depth == 1 && !m_inRelease; }
  bool number_float(number_float_t, const string_t&) override {
    return m_depth == 1 && !m_inRelease;
  }
  bool string(string_t& value) override {
    if (m_depth != 1) return false;
    if (m_inRelease) release = value;
    if (m_inFormat) format = value;
    m_inRelease = m_inFormat = false;
    return true;
  }
  bool binary(binary_t&) override { return false; }
  bool start_object(std::size_t) override { return ++m_depth == 1; }
  bool key(string_t& key) override {
    m_inRelease = key == "release";
    m_inFormat = key == "format";
    reachedBoards = key == "boards";
    return !reachedBoards;
  }
  bool end_object() override { return false; }
  bool start_array(std::size_t) override { return false; }
  bool end_array() override { return false; }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    return false;
  }

 private:
  int m_depth = 0;
  bool m_inRelease = false;
  bool m_inFormat = false;
};

}  // namespace

std::optional<std::string> ReleaseOfSelectionStart(std::string_view start) {
  ReleaseReader reader;
  try {
    (void)nlohmann::json::sax_parse(start, &reader);
  } catch (const nlohmann::json::exception&) {
    return std::nullopt;
  }
  // A selection file that names no release before its boards names none (a sketchbook's core,
  // an exported selection).
  if (!reader.reachedBoards || reader.format != kSelectionFormat) return std::nullopt;
  return reader.release.value_or("");
}

namespace {

// The selection file that the parser reads from `input` (a text, or the two ends of its bytes).
template <typename... Input>
SelectionFileContent ParseSelectionFrom(Input&&... input) {
  SelectionReader reader;
  try {
    nlohmann::json::sax_parse(std::forward<Input>(input)..., &reader);
  } catch (const nlohmann::json::exception& error) {
    throw SelectionError(std::string("it is not JSON that trimdeck can read (") + error.what() +
                         ")");
  }
  return reader.Finish();
}

}  // namespace

SelectionFileContent ParseSelectionFile(const std::string& text) {
  return ParseSelectionFrom(text);
}

SelectionFileContent ReadSelectionFile(FileSystem& files, const std::filesystem::path& path) {
  RefuseTooLarge(files, path);
  const std::unique_ptr<ByteSource> source = files.OpenRead(path);
  if (!source) ThrowCannotOpen(files);
  SourceBytes bytes(*source);
  return ParseSelectionFrom(SourceBytes::Iterator(bytes), SourceBytes::Iterator());
}

}  // namespace trimdeck
