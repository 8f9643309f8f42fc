#include "catalogue/line_steps.h"

#include <algorithm>

#include "catalogue/field_splitter.h"
#include "catalogue/key_scan.h"

namespace trimdeck {

bool IsMenuTitleLine(const LineShape& shape) {
  return shape.keyParts.size() == 2 && shape.keyParts[0] == u"menu" && shape.lineState == Checked;
}

std::optional<std::u16string_view> TextAfterKey(std::u16string_view line) {
  const auto cut = FindFirstCut(line, u'=');
  if (!cut) return std::nullopt;
  return line.substr(*cut + 1);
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
    shape.keyParts.push_back(line.substr(start, i - start));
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
  if (shape.plainKeyEnd != std::u16string_view::npos) return line.substr(shape.plainKeyEnd + 1);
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
    shape.value.reset();
    if (shape.IsNameLine()) {
      // Only a name line's value is ever used: field 1, up to the next "=" that cuts.
      const std::u16string_view rest = line.substr(equals + 1);
      bool mayQuote = false;
      for (const char16_t c : rest) mayQuote |= MayBeQuoteOrMark(c);
      if (!mayQuote) {
        shape.value = rest.substr(0, FindChar(rest, u'='));
      } else {
        SplitFields(line, shape.fieldStorage, u"=");
        if (shape.fieldStorage.size() >= 2) shape.value = shape.fieldStorage[1];
      }
    }
  } else {
    shape.plainKeyEnd = std::u16string_view::npos;
    if (FindChar(line, u'=') == std::u16string_view::npos ||
        FindChar(line, u'.') == std::u16string_view::npos) {
      return false;
    }
    SplitFields(line, shape.fieldStorage, u"=");
    SplitFields(shape.fieldStorage[0], shape.keyStorage, u".");
    shape.keyParts.assign(shape.keyStorage.begin(), shape.keyStorage.end());
    shape.value.reset();
    if (shape.fieldStorage.size() >= 2) shape.value = shape.fieldStorage[1];
    if (shape.keyParts.size() < 2) return false;
  }

  const std::u16string_view first = shape.keyParts[0];
  if (!first.empty() && first.front() == u'#') {
    shape.boardIdStorage.assign(first);
    std::erase(shape.boardIdStorage, u'#');
    shape.boardId = shape.boardIdStorage;
    shape.lineState = Unchecked;
  } else {
    shape.boardId = first;
    shape.lineState = Checked;
  }
  return true;
}

}  // namespace trimdeck
