// The handlers of the main dialog for the view of every installed package: showing it, its Save,
// and the board sets that it opens and saves. The handlers that both views share are in
// dialog_logic.cpp.
#include <algorithm>
#include <future>
#include <system_error>
#include <thread>
#include <utility>

#include "catalogue/board_file_paths.h"
#include "catalogue/board_table.h"
#include "catalogue/selection.h"
#include "dialog/all_packages.h"
#include "dialog/all_packages_preload.h"
#include "dialog/dialog_logic.h"
#include "dialog/list_rows.h"
#include "dialog/login_run.h"
#include "dialog/questions.h"
#include "dialog/selection_sync.h"
#include "dialog/status_texts.h"
#include "installations/package_names.h"
#include "installations/package_places.h"
#include "platform/file_system.h"
#include "platform/handler_end.h"
#include "platform/path_text.h"
#include "platform/text.h"
#include "rewrite/board_file_saver.h"
#include "rewrite/recovery.h"
#include "selection/board_set_file.h"
#include "selection/json_writer.h"
#include "selection/selection_file.h"
#include "selection/selection_memory.h"

namespace trimdeck {

namespace {

std::vector<std::filesystem::path> FilesOf(const std::vector<InstalledPackageState>& packages) {
  std::vector<std::filesystem::path> files;
  for (const InstalledPackageState& state : packages) files.push_back(state.package.boardsFile);
  return files;
}

// "A, B and C", or "N packages" beyond a few: what a question or a status line names.
std::u16string NamesOf(const std::vector<std::u16string>& names) {
  constexpr std::size_t kMostNamed = 3;
  if (names.size() > kMostNamed) {
    return DecodedText(std::to_string(names.size())) + u" packages";
  }
  std::u16string joined;
  for (std::size_t at = 0; at < names.size(); ++at) {
    if (at > 0) joined += at + 1 == names.size() ? u" and " : u", ";
    joined += names[at];
  }
  return joined;
}

MessageKind Graver(MessageKind a, MessageKind b) {
  const auto rank = [](MessageKind kind) {
    return kind == MessageKind::Error ? 2 : kind == MessageKind::Warning ? 1 : 0;
  };
  return rank(a) >= rank(b) ? a : b;
}

}  // namespace

void DialogLogic::OnShowAllPackages() {
  if (!m_boards || !ConfirmLeavingFile()) return;
  ShowAllPackagesAnyway();
}

void DialogLogic::ShowAllPackagesAnyway() {
  if (!m_boards) return;
  const std::vector<InstalledPackageState> states =
      InstalledPackages(m_folderBox ? m_folderBox() : std::filesystem::path());
  std::vector<InstalledPackage> installed;
  for (const InstalledPackageState& state : states) {
    OfferPuttingBack(state.package.boardsFile);
    installed.push_back(state.package);
  }
  RunHandler([&] {
    std::unique_ptr<AllPackages> view = TakePreloaded(states);
    if (!view) {
      view = std::make_unique<AllPackages>(m_files);
      view->LoadInstalled(WithReleases(installed, m_files, CurrentHostSystem()));
    }
    m_history.Clear();
    m_lists.menus.ResetContent();
    m_lists.items.ResetContent();
    m_filePath.clear();
    m_fileStamp = {};
    m_readOnlyReason.clear();
    m_packageName.clear();
    m_all = std::move(view);
    RelistBoards();
    // The packages that no Save can write are said from the start, as a read-only file is.
    std::vector<std::u16string> readOnly;
    for (std::size_t p = 0; p < m_all->packageCount(); ++p) {
      if (!m_all->package(p).readOnlyReason.empty())
        readOnly.push_back(m_all->package(p).shownName);
    }
    std::u16string status = u"Loaded: " + m_all->StatusText() + u".";
    if (!readOnly.empty()) status += u" Read-only: " + NamesOf(readOnly) + u".";
    ShowStatus(status);
  });
  if (m_loaded) m_loaded();
  // What the loads reported, in one box for every package rather than a box each.
  RunHandler([&] {
    if (!m_all) return;
    std::u16string said;
    MessageKind kind = MessageKind::Information;
    for (std::size_t p = 0; p < m_all->packageCount(); ++p) {
      for (const Message& message : m_all->package(p).reports) {
        if (!said.empty()) said += u"\n\n";
        said += m_all->package(p).shownName + u": " + message.text;
        kind = Graver(kind, message.kind);
      }
    }
    if (!said.empty()) m_reports.Show(said, kind);
  });
}

void DialogLogic::PreloadAllPackages(const std::vector<InstalledPackageState>& packages) {
  auto preload = std::make_unique<AllPackagesPreload>();
  preload->files = FilesOf(packages);
  std::vector<InstalledPackage> installed;
  installed.reserve(packages.size());
  for (const InstalledPackageState& state : packages) installed.push_back(state.package);
  try {
    preload->view = std::async(std::launch::async, [this, installed = std::move(installed),
                                                    cancelled = &preload->cancelled] {
      const auto start = std::chrono::steady_clock::now();
      // The files' sizes are looked at here too: a home of thousands of packages would hold the
      // window up while each is.
      std::uintmax_t bytes = 0;
      for (const InstalledPackage& package : installed) {
        if (cancelled->load()) return std::unique_ptr<AllPackages>();
        if (const std::optional<FileStamp> stamp = m_files.StampOf(package.boardsFile)) {
          bytes += static_cast<std::uintmax_t>(stamp->size);
        }
      }
      // Too big to stand beside a file that the user opens: loaded when the view is shown.
      if (bytes > kMostLoadAheadBytes) return std::unique_ptr<AllPackages>();
      // Waited out in steps, so that a file opened meanwhile ends the wait at once.
      while (std::chrono::steady_clock::now() - start < kLoadAheadDelay) {
        if (cancelled->load()) return std::unique_ptr<AllPackages>();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      auto view = std::make_unique<AllPackages>(m_files);
      view->LoadInstalled(WithReleases(installed, m_files, CurrentHostSystem()), cancelled);
      return view;
    });
  } catch (const std::system_error&) {
    return;  // no thread for it: the view loads when it is shown
  }
  m_preload = std::move(preload);
}

std::unique_ptr<AllPackages> DialogLogic::TakePreloaded(
    const std::vector<InstalledPackageState>& packages) {
  if (!m_preload) return nullptr;
  const std::unique_ptr<AllPackagesPreload> preload = std::move(m_preload);
  if (preload->files != FilesOf(packages) || !preload->view.valid()) return nullptr;
  std::unique_ptr<AllPackages> view;
  try {
    view = preload->view.get();
  } catch (const std::exception&) {
    return nullptr;  // loaded again, where what went wrong is said
  }
  if (!view || !view->StillAsLoaded()) return nullptr;
  return view;
}

std::u16string DialogLogic::UnsavedPackageNames() const {
  std::vector<std::u16string> names;
  for (std::size_t p = 0; m_all && p < m_all->packageCount(); ++p) {
    if (m_all->HasUnsavedChanges(p)) names.push_back(m_all->package(p).shownName);
  }
  return NamesOf(names);
}

bool DialogLogic::SaveAllPackages() {
  bool saved = false;
  RunHandler([&] {
    if (!m_all->HasUnsavedChanges()) {
      ShowStatus(kNothingToSave);
      saved = true;
      return;
    }
    // The questions of a Save come once for every package.
    if (const std::u16string question = m_all->NoBoardLeftQuestion(); !question.empty()) {
      if (m_questions.Ask(ActOrNot(question, kSaveAnywayButton)) != Answer::Yes) return;
    }
    if (const std::u16string question = m_all->EmptyMenusQuestion(); !question.empty()) {
      if (m_questions.Ask(ActOrNot(question, kSaveAnywayButton)) != Answer::Yes) return;
    }
    // What the user's tools have selected, over every package that the Save writes; and the boards
    // whose options it changes, taken before the Save makes the checks the files' own.
    std::vector<std::pair<const BoardTable*, std::filesystem::path>> saves;
    std::vector<std::vector<std::string>> optionsChanged(m_all->packageCount());
    for (std::size_t p = 0; p < m_all->packageCount(); ++p) {
      if (!m_all->HasUnsavedChanges(p)) continue;
      saves.emplace_back(m_all->package(p).table.get(), m_all->package(p).savePath);
      optionsChanged[p] = BoardsWithChangedOptions(*m_all->package(p).table);
    }
    if (!AskAboutBrokenSelections(BrokenSelections(saves))) return;
    const std::vector<std::size_t> leftWithNone = m_all->PackagesLeftWithNoBoard();
    std::u16string notRemembered;
    bool remembered = false;
    const std::vector<PackageSaveResult> results = m_all->Save([&](const ViewPackage& package) {
      if (m_memory == nullptr) return;
      const std::string failure = m_memory->Remember(package.savePath, *package.table);
      if (!failure.empty()) {
        notRemembered += u"\n" + package.shownName + u": " + DecodedText(failure);
      } else if (m_memory->PlaceOf(package.savePath)) {
        remembered = true;
      }
    });
    std::vector<std::u16string> savedNames;
    std::vector<std::string> boardsSaved;
    std::u16string failures;
    std::size_t failed = 0;
    for (const PackageSaveResult& result : results) {
      const std::u16string& name = m_all->package(result.package).shownName;
      if (result.outcome == SaveOutcome::Saved) {
        savedNames.push_back(name);
        for (std::string& board : optionsChanged[result.package]) {
          boardsSaved.push_back(std::move(board));
        }
      }
      if (result.outcome != SaveOutcome::NotSaved) continue;
      ++failed;
      failures += u"\n\n" + name + u": " + result.reason;
    }
    std::u16string status =
        savedNames.empty()
            ? std::u16string(failed > 0 ? u"Nothing saved" : kNothingToSave)
            : u"Saved: " + NamesOf(savedNames) + u". " + TellWhatTheIdesNeed(boardsSaved);
    if (failed > 0) {
      std::vector<std::u16string> failedNames;
      for (const PackageSaveResult& result : results) {
        if (result.outcome == SaveOutcome::NotSaved) {
          failedNames.push_back(m_all->package(result.package).shownName);
        }
      }
      status += u" Not saved: " + NamesOf(failedNames) + u".";
    }
    status += u" \u00B7 " + m_all->StatusText();
    if (!leftWithNone.empty() && failed == 0) {
      status += u" \u00B7 " + m_all->NoBoardLeftNote(leftWithNone);
    }
    ShowStatus(status);
    saved = failed == 0;
    if (saved) m_history.Clear();
    if (failed > 0) {
      m_reports.Show(
          std::u16string(failed == 1 ? u"One package could not be saved, and nothing was written "
                                       u"to it; its checks stay unsaved."
                                     : u"These packages could not be saved, and nothing was "
                                       u"written to them; their checks stay unsaved.") +
              failures +
              (savedNames.empty() ? std::u16string() : u"\n\nSaved: " + NamesOf(savedNames) + u"."),
          MessageKind::Error);
    }
    if (!notRemembered.empty()) {
      m_reports.Show(
          u"The checks are saved, but trimdeck cannot remember them for the packages' next "
          u"releases:" +
              notRemembered,
          MessageKind::Warning);
    }
    if (remembered) OfferLoginRun();
  });
  return saved;
}

void DialogLogic::OnOpenBoardSet(const std::filesystem::path& file) {
  if (!m_boards) return;
  std::vector<BoardSetPackage> set;
  bool readable = false;
  RunHandler([&] {
    try {
      set = ParseBoardSet(ReadSelectionText(m_files, file));
      readable = true;
    } catch (const SelectionError& error) {
      m_reports.Show(u"The board set " + ShownPath(file) + u" cannot be used: " +
                         DecodedText(error.what()) + u". Nothing was set.",
                     MessageKind::Error);
    }
  });
  if (!readable) return;
  if (!m_all) {
    if (!ConfirmLeavingFile()) return;
    ShowAllPackagesAnyway();
  }
  if (!m_all) return;
  RunCheckChange(u"Open Board Set", [&] {
    std::vector<std::u16string> setNames;
    std::vector<std::u16string> notHere;
    for (const BoardSetPackage& package : set) {
      bool found = false;
      // A room's machines may hold other releases: a package is matched by VENDOR:ARCH alone.
      for (std::size_t p = 0; p < m_all->packageCount(); ++p) {
        const ViewPackage& held = m_all->package(p);
        if (held.vendor != package.vendor || held.architecture != package.architecture) continue;
        std::vector<std::string> notInFile;
        ApplySelection(package.selection, *held.table, false, notInFile);
        if (!found) setNames.push_back(held.shownName);
        found = true;
      }
      if (!found) notHere.push_back(DecodedText(package.Name()));
    }
    for (int row = 0; row < m_lists.boards.RowCount(); ++row) {
      if (const std::optional<RowBoard> board = BoardOfRow(row)) {
        m_lists.boards.SetCheck(row, board->record().state == Checked ? 1 : 0);
      }
    }
    ApplyFilter();
    RelistShownItems();
    if (const std::optional<RowBoard> board = SelectedBoard()) {
      MarkAvailableRows(*board->table, board->board, m_lists.menus, m_lists.items);
    }
    std::u16string said = u"The board set " + ShownPath(file.filename());
    said += setNames.empty() ? u" names no package installed here."
                             : u" set the checks of " + NamesOf(setNames) +
                                   u". Save writes them into their files.";
    if (!notHere.empty()) {
      std::u16string names;
      for (const std::u16string& name : notHere) names += (names.empty() ? u"" : u", ") + name;
      said += u"\nNot installed here, so not set: " + names + u".";
    }
    m_reports.Show(said, MessageKind::Information);
  });
}

bool DialogLogic::CanSaveBoardSet() const {
  if (m_all) return m_all->packageCount() > 0;
  return m_boards && !m_filePath.empty() && PackageOf(m_filePath).has_value();
}

void DialogLogic::OnSaveBoardSet(const std::filesystem::path& file) {
  RunHandler([&] {
    if (!CanSaveBoardSet()) return;
    // The packages and their files: a board set written over one of them would lose it.
    struct Entry {
      std::string vendor, architecture, release;
      std::filesystem::path file;
      const BoardTable* table;
    };
    std::vector<Entry> entries;
    if (m_all) {
      for (std::size_t p = 0; p < m_all->packageCount(); ++p) {
        const ViewPackage& package = m_all->package(p);
        if (package.vendor.empty() || package.savePath.empty()) continue;
        entries.push_back({package.vendor, package.architecture, package.release, package.file,
                           package.table.get()});
      }
    } else {
      const PackagePlace place = *PackageOf(m_filePath);
      entries.push_back({Utf8OrLatin1(place.vendor.string()),
                         Utf8OrLatin1(place.architecture.string()),
                         Utf8OrLatin1(place.version.string()), m_filePath, m_boards.get()});
    }
    for (const Entry& entry : entries) {
      for (const char* suffix : {"", kBackupSuffix, kTemporarySuffix}) {
        const std::filesystem::path guarded = WithSuffix(entry.file, suffix);
        if (IsSameFile(m_files, file, guarded)) {
          m_reports.Show(u"The board set " + ShownPath(file) + u" would replace " +
                             ShownPath(guarded) +
                             u", a package's file or what keeps it. Nothing was written.",
                         MessageKind::Error);
          return;
        }
      }
    }
    const auto write = [&](ByteSink& sink) {
      JsonWriter json(sink);
      BeginBoardSetJson(json);
      for (const Entry& entry : entries) {
        WriteBoardSetPackage(json, entry.vendor, entry.architecture, entry.release,
                             PathText(entry.file), *entry.table);
      }
      EndBoardSetJson(json);
      json.Finish();
    };
    if (!m_files.WriteWhole(file, write)) {
      m_reports.Show(u"Error writing the board set " + ShownPath(file) + u". Nothing was written.",
                     MessageKind::Error);
      return;
    }
    ShowStatus(u"Board set saved: " + ShownPath(file));
  });
}

}  // namespace trimdeck
