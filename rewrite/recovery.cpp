#include "rewrite/recovery.h"

#include <array>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "catalogue/board_file_loader.h"
#include "catalogue/board_table.h"
#include "platform/errors.h"
#include "platform/file_system.h"
#include "platform/message_sink.h"
#include "platform/path_text.h"
#include "rewrite/board_file_saver.h"

namespace trimdeck {
namespace {

// Drops every report: only whether the load went to its end matters here.
class QuietSink : public MessageSink {
 public:
  using MessageSink::Show;
  void Show(std::u16string_view, MessageKind) override {}
};

// Why the file at `path` cannot be a board file to put back (it holds no board, or does not load
// to its end: empty, cut, binary, JSON); empty when it can.
std::string WhyNoBoardFile(FileSystem& files, const std::filesystem::path& path) {
  if (!files.OpenRead(path)) return PathText(path) + " cannot be read: " + files.LastFailure();
  BoardTable table;
  QuietSink quiet;
  try {
    if (LoadBoardFile(path, table, quiet, files).path.empty()) {
      return PathText(path) + " cannot be read as a board file to its end (it is not 8-bit text)";
    }
  } catch (const PlatformError& error) {
    return PathText(path) + " cannot be read as a board file to its end: " + error.what();
  }
  if (table.boardCount() == 0) return PathText(path) + " holds no board";
  return {};
}

// The bytes of a text, with every line's leading "#"s left out where `hashless`: what a Save's
// rewrite never changes. Read as they are compared, so that no text is held whole.
class ComparedBytes {
 public:
  ComparedBytes(ByteSource& source, bool hashless) : m_source(source), m_hashless(hashless) {}

  // The next byte, or none at the end.
  std::optional<char> Next() {
    for (;;) {
      if (m_at == m_count) {
        m_count = m_source.Read(m_buffer.data(), m_buffer.size());
        m_at = 0;
        if (m_count == 0) return std::nullopt;
      }
      const char c = m_buffer[m_at++];
      if (m_hashless && m_lineStart && c == '#') continue;
      m_lineStart = c == '\n';
      return c;
    }
  }

 private:
  ByteSource& m_source;
  bool m_hashless;
  std::array<char, 1 << 16> m_buffer{};
  std::size_t m_at = 0, m_count = 0;
  bool m_lineStart = true;
};

// How one text stands to another, byte for byte or once every line's leading "#"s are left out
// of both.
enum class Likeness { Same, ProperBeginning, Other };
enum class Hashes { Compared, LeftOut };

Likeness Compare(ByteSource& first, ByteSource& second, Hashes hashes) {
  ComparedBytes a(first, hashes == Hashes::LeftOut), b(second, hashes == Hashes::LeftOut);
  for (;;) {
    const std::optional<char> x = a.Next(), y = b.Next();
    if (!x) return y ? Likeness::ProperBeginning : Likeness::Same;
    if (!y || *x != *y) return Likeness::Other;
  }
}

// How the files at `first` and `second` compare; none when either cannot be read. Each is open
// only while they are compared: on Windows a file that is open is held without sharing.
std::optional<Likeness> CompareFiles(FileSystem& files, const std::filesystem::path& first,
                                     const std::filesystem::path& second, Hashes hashes) {
  const std::unique_ptr<ByteSource> a = files.OpenRead(first);
  if (!a) return std::nullopt;
  const std::unique_ptr<ByteSource> b = files.OpenRead(second);
  if (!b) return std::nullopt;
  return Compare(*a, *b, hashes);
}

std::string OneFileMessage(const std::filesystem::path& from, const std::filesystem::path& to) {
  return PathText(from) + " and " + PathText(to) +
         " are one file under two names (a hard link, or a symbolic link of one to the other), "
         "so it keeps no copy of the file: writing it onto itself would empty both. " +
         PathText(to) + " is left as it is";
}

// What the source and the target of a put-back are, once each is seen to be there.
struct PutBackFiles {
  FileStamp from, to;
};

// Checks what every put-back needs: `from` is a regular file, `to` one or nothing, and the two
// are not one file. Their stamps, or why not.
std::optional<PutBackFiles> LookAt(FileSystem& files, const std::filesystem::path& from,
                                   const std::filesystem::path& to, PutBackError& error) {
  if (!files.Exists(from)) {
    // Nothing seen there may also be a folder that cannot be entered: say which.
    if (files.OpenRead(from) == nullptr && !files.LastFailureWasMissing()) {
      error = PathText(from) + " cannot be read: " + files.LastFailure();
    } else {
      error = "there is no " + PathText(from);
    }
    return std::nullopt;
  }
  const std::optional<FileStamp> fromStamp = files.StampOf(from);
  if (!fromStamp) {
    error = PathText(from) + " is not a regular file";
    return std::nullopt;
  }
  const std::optional<FileStamp> toStamp = files.StampOf(to);
  if (!toStamp && files.Exists(to)) {
    error = PathText(to) + " is not a regular file";
    return std::nullopt;
  }
  if (toStamp && fromStamp->SameFileAs(*toStamp)) {
    error = OneFileMessage(from, to);
    return std::nullopt;
  }
  return PutBackFiles{*fromStamp, toStamp.value_or(FileStamp{})};
}

// What a write over the board file did: empty `error` when it wrote, else why not, and whether
// the file holds what it held before (it was not written, or was given its content back).
struct WriteOutcome {
  PutBackError error;
  bool asBefore = true;
};

// Writes the whole content of `from` into the board file `to`, which must still have `stamp`,
// through the file itself. When that fails after the file was emptied, the file gets back what
// `previous` gives; `previousKept` says where that content stays when even that fails.
WriteOutcome WriteOver(FileSystem& files, const std::filesystem::path& from,
                       const std::filesystem::path& to, const FileStamp& stamp,
                       const std::function<std::unique_ptr<ByteSource>()>& previous,
                       const std::string& previousKept) {
  const std::string name = PathText(to);
  RewriteRefusal refusal = RewriteRefusal::CannotOpen;
  const std::unique_ptr<RewriteTarget> target = files.OpenRewrite(to, stamp, refusal);
  if (!target) {
    if (refusal == RewriteRefusal::NotTheLoadedFile) {
      return {name + " was changed or replaced by another program just now, and is left as it is"};
    }
    return {name + " cannot be written: " + files.LastFailure() + "; it is left as it is"};
  }
  try {
    if (!target->Empty()) {
      return {name + " was changed by another program just now, and is left as it is"};
    }
  } catch (const PlatformError& error) {
    return {std::string(error.what()) + "; " + name + " is left as it is"};
  }
  std::string failure;
  try {
    const std::unique_ptr<ByteSource> source = files.OpenRead(from);
    if (!source) {
      throw FileError(from, PathText(from) + " cannot be read: " + files.LastFailure());
    }
    CopyStream(*source, *target);
    target->Commit();
    return {};
  } catch (const FileChangedError&) {
    failure = name + " was changed by another program while it was written";
  } catch (const std::exception& error) {
    failure = error.what();
  }
  try {
    if (const std::unique_ptr<ByteSource> old = previous()) {
      target->PutBack(*old);
      return {failure + "; " + name + " holds what it held before again"};
    }
  } catch (const PlatformError&) {
  }
  return {failure + "; " + name + " could not be given back what it held: " + previousKept, false};
}

}  // namespace

std::string InterruptedSaveReport(const std::filesystem::path& file) {
  // The same copy stands beside the file while another Save of it runs.
  return "A Save of " + PathText(file) +
         " was interrupted (or another Save of this file is under way): the file as it was before "
         "that Save is kept in " +
         PathText(WithSuffix(file, kTemporarySuffix));
}

bool HasInterruptedSave(FileSystem& files, const std::filesystem::path& file) {
  return files.Exists(WithSuffix(file, kTemporarySuffix));
}

PutBackError RecoverInterruptedSave(FileSystem& files, const std::filesystem::path& file,
                                    bool force) {
  const std::filesystem::path copy = WithSuffix(file, kTemporarySuffix);
  PutBackError error;
  const std::optional<PutBackFiles> stamps = LookAt(files, copy, file, error);
  if (!stamps) return error;
  const bool fileThere = stamps->to.size >= 0;
  if (!force && fileThere) {
    try {
      const std::optional<Likeness> raw = CompareFiles(files, file, copy, Hashes::Compared);
      if (!raw) return PathText(file) + " cannot be read: " + files.LastFailure();
      if (*raw == Likeness::Same) {
        files.Remove(copy);  // the Save stopped before its rewrite: nothing to put back
        return {};
      }
      // A Save killed during its rewrite leaves a part of the copy's lines, each with a "#" more
      // or a character less at its start; anything else is not what the copy is for.
      if (CompareFiles(files, file, copy, Hashes::LeftOut) != Likeness::ProperBeginning) {
        return "the copy " + PathText(copy) + " looks stale: " + PathText(file) +
               " is not a rewrite of it cut short (it is whole, or was edited after the Save was "
               "interrupted), so writing the copy over it would lose what it holds now. Remove "
               "the copy to keep the file as it is, or give --force to write the copy over it";
      }
    } catch (const PlatformError& failure) {
      return failure.what();
    }
  }
  if (std::string why = WhyNoBoardFile(files, copy); !why.empty()) return why;

  if (!fileThere) {
    // Nothing to write through: the file is made whole from the copy, or not at all.
    if (!files.WriteWhole(file, [&](ByteSink& sink) {
          const std::unique_ptr<ByteSource> source = files.OpenRead(copy);
          if (!source) throw FileError(copy, PathText(copy) + " cannot be read");
          CopyStream(*source, sink);
        })) {
      return PathText(file) + " cannot be written: " + files.LastFailure();
    }
  } else {
    // What the file holds now is what it gets back if the write fails: the copy is its source.
    std::string held;
    try {
      held = ReadWhole(files, file).value_or("");
    } catch (const PlatformError& failure) {
      return failure.what();
    }
    const WriteOutcome written = WriteOver(
        files, copy, file, stamps->to, [&] { return std::make_unique<MemorySource>(held); },
        "the copy " + PathText(copy) +
            " stays, with the file as it was before the interrupted Save; run recover again");
    if (!written.error.empty()) return written.error;
  }
  // The copy goes only once the file holds its content on disk.
  files.Remove(copy);
  return {};
}

PutBackError RestoreOriginal(FileSystem& files, const std::filesystem::path& file, bool force) {
  const std::filesystem::path backup = WithSuffix(file, kBackupSuffix);
  const std::filesystem::path copy = WithSuffix(file, kTemporarySuffix);
  PutBackError error;
  const std::optional<PutBackFiles> stamps = LookAt(files, backup, file, error);
  if (!stamps) return error;
  if (std::string why = WhyNoBoardFile(files, backup); !why.empty()) return why;
  if (stamps->to.size < 0) return "there is no " + PathText(file);
  if (!force) {
    try {
      const std::optional<Likeness> likeness = CompareFiles(files, backup, file, Hashes::LeftOut);
      if (!likeness) return PathText(file) + " cannot be read: " + files.LastFailure();
      if (*likeness != Likeness::Same) {
        return "the backup " + PathText(backup) + " does not match " + PathText(file) +
               " line for line but for leading \"#\"s, as a Save leaves them: it is cut short, "
               "or of another file, or the file was edited since. " +
               PathText(file) +
               " is left as it is (trimdeck-cli restore --force writes the backup over it)";
      }
    } catch (const PlatformError& failure) {
      return failure.what();
    }
  }
  // As a Save does: a copy of the file as it is first, which a kill leaves for recover.
  if (!files.CopyFileExclusive(file, copy)) {
    std::string why = files.LastFailure();
    if (files.Exists(copy)) {
      why =
          "a Save of this file was interrupted or is under way (trimdeck-cli recover puts its "
          "copy back)";
    }
    return "the copy " + PathText(copy) + " of the file as it is cannot be made: " + why + "; " +
           PathText(file) + " is left as it is";
  }
  const WriteOutcome written = WriteOver(
      files, backup, file, stamps->to, [&] { return files.OpenRead(copy); },
      "it is kept in " + PathText(copy) + ", which trimdeck-cli recover puts back");
  // The copy stays only while the file needs it.
  if (written.asBefore) files.Remove(copy);
  return written.error;
}

}  // namespace trimdeck
