#include "catalogue/line_steps.h"

#include <algorithm>

#include "catalogue/key_scan.h"

namespace trimdeck {

bool IsMenuTitleLine(const LineShape& shape) {
  return shape.keyParts.size() == 2 && shape.keyParts[0] == u"menu" && shape.lineState == Checked;
}

namespace {

// Blanks around the "=" that ends a key belong neither to the key nor to the value, as Arduino's
// own loader reads a line ("menu.cpu = Processor").
bool IsBlank(char16_t c) {
  return c == u' ' || c == u'\t' || c == u'\v' || c == u'\f' || c == u'\r';
}

std::u16string_view TrimEnd(std::u16string_view text) {
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

std::u16string_view TrimStart(std::u16string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  return text;
}

std::u16string_view Trim(std::u16string_view text) {
  return TrimEnd(TrimStart(text));
}

}  // namespace

std::optional<std::u16string_view> TextAfterKey(std::u16string_view line) {
  const std::size_t equals = line.find(u'=');
  if (equals == std::u16string_view::npos) return std::nullopt;
  return Trim(line.substr(equals + 1));
}

std::optional<std::u16string_view> TextAfterKey(std::u16string_view line, const LineShape& shape) {
  return Trim(line.substr(shape.keyEnd + 1));
}

bool ReadLineShape(std::u16string_view line, LineShape& shape) {
  // The key is the text before the first "=", cut at every ".", as Arduino's readers cut it; one
  // pass, as the key is read up to that "=": nothing after it can change the key.
  shape.keyParts.clear();
  std::size_t start = 0;
  std::size_t i = NextKeyMark(line, 0);
  for (; i != std::u16string_view::npos && line[i] == u'.'; i = NextKeyMark(line, i + 1)) {
    shape.keyParts.push_back(line.substr(start, i - start));
    start = i + 1;
  }
  if (i == std::u16string_view::npos || shape.keyParts.empty()) return false;
  shape.keyParts.push_back(TrimEnd(line.substr(start, i - start)));
  shape.keyEnd = i;
  // A name line's value is the board's name, as the IDE shows it: the text after the "=" that ends
  // the key, quotes and further "=" included.
  shape.value.reset();
  if (shape.IsNameLine()) shape.value = TextAfterKey(line, shape);

  shape.keyParts[0] = TrimStart(shape.keyParts[0]);
  bool commented = false;
  shape.boardId = BoardIdOf(shape.keyParts[0], shape.boardIdStorage, commented);
  shape.lineState = commented ? Unchecked : Checked;
  return true;
}

std::u16string_view BoardIdOf(std::u16string_view firstPart, std::u16string& storage,
                              bool& commented) {
  firstPart = TrimStart(firstPart);
  commented = !firstPart.empty() && firstPart.front() == u'#';
  if (!commented) return firstPart;
  storage.assign(firstPart);
  std::erase(storage, u'#');
  storage.erase(0, storage.size() - TrimStart(storage).size());
  return storage;
}

bool IsCommentLine(std::u16string_view line) {
  if (line.empty() || line.front() == u'#') return !line.empty();
  if (!IsBlank(line.front())) return false;  // most lines: one look
  const std::u16string_view rest = TrimStart(line);
  return !rest.empty() && rest.front() == u'#';
}

}  // namespace trimdeck
