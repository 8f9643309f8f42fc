#include "catalogue/line_steps.h"

#include <algorithm>

#include "catalogue/field_splitter.h"

namespace trimdeck {

bool LineShape::IsNameLine() const {
  return keyParts.size() == 2 && keyParts[1] == u"name";
}

bool LineShape::IsMenuItemLine() const {
  return keyParts.size() >= 4 && keyParts[1] == u"menu";
}

bool ReadLineShape(std::u16string_view line, LineShape& shape) {
  const std::size_t equals = line.find(u'=');
  if (equals == std::u16string_view::npos) return false;
  // One pass, without branches so that it vectorises, for the "." test and for whether quoting
  // can play a part in the line.
  unsigned dot = 0;
  unsigned mayQuote = 0;
  for (const char16_t c : line) {
    dot |= c == u'.';
    mayQuote |= MayBeQuoteOrMark(c);
  }
  if (dot == 0) return false;

  if (!mayQuote) {
    // Without quotes SplitFields cuts at every delimiter: the same fields, taken as views.
    shape.keyParts.clear();
    ForEachPlainField(line.substr(0, equals), u'.',
                      [&shape](std::u16string_view part) { shape.keyParts.push_back(part); });
    const std::u16string_view rest = line.substr(equals + 1);
    shape.value = rest.substr(0, rest.find(u'='));
  } else {
    SplitFields(line, shape.fieldStorage, u"=");
    SplitFields(shape.fieldStorage[0], shape.keyStorage, u".");
    shape.keyParts.assign(shape.keyStorage.begin(), shape.keyStorage.end());
    shape.value.reset();
    if (shape.fieldStorage.size() >= 2) shape.value = shape.fieldStorage[1];
  }
  if (shape.keyParts.size() < 2) return false;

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
