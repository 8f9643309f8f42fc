#include "cli/unified_diff.h"

#include <algorithm>
#include <vector>

namespace trimdeck::cli {

namespace {

constexpr std::size_t kContext = 3;

struct Line {
  std::string_view text;
  bool terminated;  // followed by LF
  bool operator==(const Line&) const = default;
};

std::vector<Line> SplitLines(std::string_view text) {
  std::vector<Line> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) {
      lines.push_back({text.substr(start), false});
      break;
    }
    lines.push_back({text.substr(start, end - start), true});
    start = end + 1;
  }
  return lines;
}

void AppendLine(std::string& out, char mark, const Line& line) {
  out.push_back(mark);
  out.append(line.text);
  out.push_back('\n');
  if (!line.terminated) out.append("\\ No newline at end of file\n");
}

// "start,count" of a hunk side; an empty side names the line before it.
std::string Range(std::size_t first, std::size_t count) {
  return std::to_string(count == 0 ? first : first + 1) + "," + std::to_string(count);
}

}  // namespace

std::string UnifiedDiff(std::string_view before, std::string_view after, std::string_view name) {
  const std::vector<Line> old = SplitLines(before);
  const std::vector<Line> now = SplitLines(after);
  const std::size_t rows = std::max(old.size(), now.size());
  auto changed = [&](std::size_t row) {
    return row >= old.size() || row >= now.size() || !(old[row] == now[row]);
  };

  std::string out;
  std::size_t row = 0;
  while (row < rows) {
    while (row < rows && !changed(row)) ++row;
    if (row == rows) break;
    // A hunk runs from the first change to the last change that is followed by fewer than
    // 2 * kContext equal rows before the next change.
    const std::size_t first = row >= kContext ? row - kContext : 0;
    std::size_t last = row;  // the last changed row of the hunk
    for (std::size_t next = row + 1; next < rows && next <= last + 2 * kContext; ++next) {
      if (changed(next)) last = next;
    }
    const std::size_t end = std::min(rows, last + 1 + kContext);
    const std::size_t oldCount = std::min(end, old.size()) - std::min(first, old.size());
    const std::size_t newCount = std::min(end, now.size()) - std::min(first, now.size());
    if (out.empty()) {
      out.append("--- a/").append(name).append("\n+++ b/").append(name).append("\n");
    }
    out.append("@@ -" + Range(first, oldCount) + " +" + Range(first, newCount) + " @@\n");
    for (std::size_t r = first; r < end; ++r) {
      if (!changed(r)) {
        AppendLine(out, ' ', old[r]);
        continue;
      }
      if (r < old.size()) AppendLine(out, '-', old[r]);
      if (r < now.size()) AppendLine(out, '+', now[r]);
    }
    row = end;
  }
  return out;
}

}  // namespace trimdeck::cli
