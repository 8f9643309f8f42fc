#include "cli/unified_diff.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace trimdeck::cli {

namespace {

constexpr std::size_t kContext = 3;
constexpr std::size_t kPieceBytes = std::size_t{1} << 16;

struct Line {
  std::string text;
  bool terminated = false;  // followed by LF
  bool operator==(const Line&) const = default;
};

// The lines of a byte stream, one at a time.
class LineReader {
 public:
  explicit LineReader(ByteSource& source) : m_source(source), m_buffer(kPieceBytes) {}

  // The next line in `line`; false at the end of the stream.
  bool Next(Line& line) {
    line.text.clear();
    bool any = false;
    while (true) {
      if (m_position == m_end) {
        m_position = 0;
        m_end = m_source.Read(m_buffer.data(), m_buffer.size());
        if (m_end == 0) return line.terminated = false, any;
      }
      any = true;
      const char* from = m_buffer.data() + m_position;
      const auto* lf = static_cast<const char*>(std::memchr(from, '\n', m_end - m_position));
      const std::size_t count = lf ? static_cast<std::size_t>(lf - from) : m_end - m_position;
      line.text.append(from, count);
      m_position += count;
      if (lf) {
        ++m_position;
        line.terminated = true;
        return true;
      }
    }
  }

 private:
  ByteSource& m_source;
  std::vector<char> m_buffer;
  std::size_t m_position = 0, m_end = 0;
};

// Takes the text after a change as it is written, splits it into lines and hands each, with the
// line of the text before it at the same place, to `row`; Finish hands on the rest of both.
class RowPairs : public ByteSink {
 public:
  using Row = std::function<void(std::size_t, const Line*, const Line*)>;
  RowPairs(ByteSource& before, Row row) : m_before(before), m_row(std::move(row)) {}

  void Write(std::string_view bytes) override {
    while (!bytes.empty()) {
      const std::size_t lf = bytes.find('\n');
      m_after.text.append(bytes.substr(0, lf));
      if (lf == std::string_view::npos) return;
      m_after.terminated = true;
      Pair(&m_after);
      m_after = {};
      bytes.remove_prefix(lf + 1);
    }
  }

  // Answers how many lines the text before and the text after have.
  std::pair<std::size_t, std::size_t> Finish() {
    std::size_t afterRows = m_rows;
    if (!m_after.text.empty()) {
      Pair(&m_after);
      afterRows = m_rows;
    }
    Line old;
    while (m_before.Next(old)) m_row(m_rows++, &old, nullptr);
    return {m_rows, afterRows};
  }

 private:
  void Pair(const Line* after) {
    const bool hasOld = m_before.Next(m_old);
    m_row(m_rows++, hasOld ? &m_old : nullptr, after);
  }

  LineReader m_before;
  Row m_row;
  Line m_after;
  Line m_old;
  std::size_t m_rows = 0;
};

bool Differ(const Line* old, const Line* now) {
  return !old || !now || !(*old == *now);
}

// A hunk: the rows it shows, [first, end), and the changed rows in them.
struct Hunk {
  std::size_t first, end;
};

// "start,count" of a hunk side; an empty side names the line before it.
std::string Range(std::size_t first, std::size_t count) {
  return std::to_string(count == 0 ? first : first + 1) + "," + std::to_string(count);
}

}  // namespace

void WriteUnifiedDiff(const std::function<std::unique_ptr<ByteSource>()>& openBefore,
                      const std::function<void(ByteSink&)>& writeAfter, std::string_view name,
                      ByteSink& out) {
  // First pass: the hunks. One runs from the first change to the last change that is followed by
  // fewer than 2 * kContext equal rows before the next change, with kContext rows around it.
  std::vector<Hunk> hunks;
  std::size_t oldRows = 0, newRows = 0;
  {
    std::optional<std::size_t> last;  // the last changed row of the hunk being found
    const std::unique_ptr<ByteSource> before = openBefore();
    RowPairs rows(*before, [&](std::size_t row, const Line* old, const Line* now) {
      if (!Differ(old, now)) return;
      if (last && row <= *last + 2 * kContext) {
        last = row;
        return;
      }
      if (last) hunks.back().end = *last + 1 + kContext;
      hunks.push_back({row >= kContext ? row - kContext : 0, 0});
      last = row;
    });
    writeAfter(rows);
    std::tie(oldRows, newRows) = rows.Finish();
    if (last) hunks.back().end = *last + 1 + kContext;
  }
  if (hunks.empty()) return;
  const std::size_t rowCount = std::max(oldRows, newRows);
  for (Hunk& hunk : hunks) hunk.end = std::min(hunk.end, rowCount);

  // Second pass: the hunks' rows, written in pieces.
  std::string text = "--- a/" + std::string(name) + "\n+++ b/" + std::string(name) + "\n";
  const auto append = [&text](char mark, const Line& line) {
    text += mark;
    text += line.text;
    text += '\n';
    if (!line.terminated) text += "\\ No newline at end of file\n";
  };
  std::size_t next = 0;  // the hunk to come, or the one being written
  const std::unique_ptr<ByteSource> before = openBefore();
  RowPairs rows(*before, [&](std::size_t row, const Line* old, const Line* now) {
    if (next == hunks.size() || row < hunks[next].first) return;
    const Hunk& hunk = hunks[next];
    if (row == hunk.first) {
      const std::size_t oldCount = std::min(hunk.end, oldRows) - std::min(hunk.first, oldRows);
      const std::size_t newCount = std::min(hunk.end, newRows) - std::min(hunk.first, newRows);
      text += "@@ -" + Range(hunk.first, oldCount) + " +" + Range(hunk.first, newCount) + " @@\n";
    }
    if (!Differ(old, now)) {
      append(' ', *old);
    } else {
      if (old) append('-', *old);
      if (now) append('+', *now);
    }
    if (row + 1 == hunk.end) ++next;
    if (text.size() >= kPieceBytes) {
      out.Write(text);
      text.clear();
    }
  });
  writeAfter(rows);
  (void)rows.Finish();
  out.Write(text);
}

}  // namespace trimdeck::cli
