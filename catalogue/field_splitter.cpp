#include "catalogue/field_splitter.h"

#include <algorithm>

namespace trimdeck {

namespace {

// Fills `fields` from the front, reusing the strings (and their memory) that it already holds.
class FieldWriter {
 public:
  explicit FieldWriter(std::vector<std::u16string>& fields) : m_fields(fields) {}
  std::u16string& Put(std::u16string_view field) {
    if (m_count < m_fields.size()) {
      m_fields[m_count].assign(field);
    } else {
      m_fields.emplace_back(field);
    }
    return m_fields[m_count++];
  }
  ~FieldWriter() { m_fields.resize(m_count); }

 private:
  std::vector<std::u16string>& m_fields;
  std::size_t m_count = 0;
};

// False only for a text without quotes and marks, in which every delimiter cuts.
bool MayHoldQuoteOrMark(std::u16string_view text) {
  bool found = false;
  for (const char16_t c : text) found |= MayBeQuoteOrMark(c);
  return found;
}

}  // namespace

std::optional<std::size_t> FindFirstCut(std::u16string_view text, char16_t cut) {
  bool inDouble = false;
  bool inSingle = false;
  std::optional<std::size_t> outsideQuotes;  // the first delimiter outside every stretch
  std::optional<std::size_t> anywhere;       // the first that cuts when quoting counts for nothing
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c == u'"') {
      if (!inSingle) inDouble = !inDouble;
    } else if (c == u'\'') {
      if (!inDouble) inSingle = !inSingle;
    } else if (c == cut) {
      if (!anywhere) anywhere = i;
      if (!inDouble && !inSingle && !outsideQuotes) outsideQuotes = i;
    } else if (c == kDelimiterMark && !anywhere) {
      anywhere = i;  // with a stretch left open, a mark in the text turns into a delimiter
    }
  }
  return inDouble || inSingle ? anywhere : outsideQuotes;
}

void SplitFields(std::u16string_view text, std::vector<std::u16string>& fields,
                 const char16_t* delimiter) {
  const char16_t cut = delimiter[0];
  FieldWriter out(fields);
  if (!MayHoldQuoteOrMark(text)) {
    ForEachPlainField(text, cut, [&out](std::u16string_view field) { out.Put(field); });
    return;
  }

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
    // A stretch was left open: quoting counts for nothing in this text.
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

  std::size_t start = 0;
  std::size_t found;
  work.push_back(cut);
  while ((found = work.find(cut, start)) != std::u16string::npos) {
    std::u16string& field = out.Put(std::u16string_view(work).substr(start, found - start));
    std::replace(field.begin(), field.end(), kDelimiterMark, cut);
    start = found + 1;
  }
}

}  // namespace trimdeck
