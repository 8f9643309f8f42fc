#include "catalogue/field_splitter.h"

#include <algorithm>

namespace trimdeck {

void SplitFields(std::u16string_view text, std::vector<std::u16string>& fields,
                 const char16_t* delimiter) {
  const char16_t cut = delimiter[0];
  std::u16string work(text);
  bool inDouble = false;
  bool inSingle = false;
  for (char16_t& c : work) {
    if (c == u'"') {
      if (inSingle) continue;
      inDouble = !inDouble;
      c = kDoubleQuoteMark;
    } else if (c == u'\'') {
      if (inDouble) continue;
      inSingle = !inSingle;
      c = kSingleQuoteMark;
    } else if (c == cut && (inDouble || inSingle)) {
      c = kDelimiterMark;
    }
  }

  if (inDouble || inSingle) {
    for (char16_t& c : work) {
      if (c == kDelimiterMark) {
        c = cut;
      } else if (c == kDoubleQuoteMark) {
        c = u'"';
      } else if (c == kSingleQuoteMark) {
        c = u'\'';
      }
    }
  } else {
    std::erase_if(work, [](char16_t c) { return c == kDoubleQuoteMark || c == kSingleQuoteMark; });
  }

  fields.clear();
  work.push_back(cut);
  std::size_t start = 0;
  std::size_t found;
  while ((found = work.find(cut, start)) != std::u16string::npos) {
    std::u16string& field = fields.emplace_back(work, start, found - start);
    std::replace(field.begin(), field.end(), kDelimiterMark, cut);
    start = found + 1;
  }
}

}  // namespace trimdeck
