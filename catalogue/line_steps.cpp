#include "catalogue/line_steps.h"

#include <algorithm>

#include "catalogue/field_splitter.h"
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
  const auto cut = FindFirstCut(line, u'=');
  if (!cut) return std::nullopt;
  return Trim(line.substr(*cut + 1));
}

namespace {

// The key parts of a key without quotes or marks, cut at every "." as views; false, leaving
// `shape` to the full split, when the key holds a character that can quote or mark. One pass, as
// the key is read up to the "=" that ends it: nothing after that "=" can change the key.
bool CutPlainKey(std::u16string_view line, std::size_t& equals, LineShape& shape) {
  shape.keyParts.clear();
  std::size_t start = 0;
  for (std::size_t i = NextKeyMark(line, 0); i != std::u16string_view::npos;
       i = NextKeyMark(line, i + 1)) {
    const char16_t c = line[i];
    if (c != u'.' && c != u'=') return false;  // a quote or a mark
    const std::u16string_view part = line.substr(start, i - start);
    shape.keyParts.push_back(c == u'=' ? TrimEnd(part) : part);
    start = i + 1;
    if (c == u'=') {
      equals = i;
      return true;
    }
  }
  equals = std::u16string_view::npos;
  return true;
}

}  // namespace

std::optional<std::u16string_view> TextAfterKey(std::u16string_view line, const LineShape& shape) {
  if (shape.plainKeyEnd != std::u16string_view::npos) {
    return Trim(line.substr(shape.plainKeyEnd + 1));
  }
  return TextAfterKey(line);
}

bool ReadLineShape(std::u16string_view line, LineShape& shape) {
  // Without a quote or a mark in the key, the key is the text before the first "=", cut at every
  // ".", as SplitFields cuts it: a stretch opened later cannot reach back over that "=", and when
  // one is left open every "=" cuts. The line's "." test is then the key's own: a key without "."
  // has one part.
  std::size_t equals;
  if (CutPlainKey(line, equals, shape)) {
    if (equals == std::u16string_view::npos || shape.keyParts.size() < 2) return false;
    shape.plainKeyEnd = equals;
  } else {
    shape.plainKeyEnd = std::u16string_view::npos;
    if (FindChar(line, u'=') == std::u16string_view::npos ||
        FindChar(line, u'.') == std::u16string_view::npos) {
      return false;
    }
    SplitFields(line, shape.fieldStorage, u"=");
    SplitFields(shape.fieldStorage[0], shape.keyStorage, u".");
    shape.keyParts.assign(shape.keyStorage.begin(), shape.keyStorage.end());
    if (shape.keyParts.size() < 2) return false;
    shape.keyParts.back() = TrimEnd(shape.keyParts.back());
  }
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
