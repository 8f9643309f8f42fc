#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <vector>

#include "dialog/installed_packages_menu.h"

namespace trimdeck {

// The installed packages being found on another thread, so that the window stays usable while a
// home of many packages is searched: the window asks for the packages, and takes them once they
// are found. One search runs at a time.
class PackageSearch {
 public:
  // Finds the packages, giving up early (with any packages) once `stop` is set.
  using Find = std::function<std::vector<InstalledPackageState>(const std::atomic<bool>& stop)>;

  PackageSearch() = default;
  // Stops the search that runs and waits for it: what it reads must stay until then.
  ~PackageSearch();
  PackageSearch(const PackageSearch&) = delete;
  PackageSearch& operator=(const PackageSearch&) = delete;

  // Starts `find` on another thread. Where a search runs already, it is told to stop, its packages
  // are never given, and `find` starts once it has ended: the last search asked for is the one
  // whose packages come. Where no thread can be had, `find` runs here, at once.
  void Start(Find find);
  // The packages of the last search started, once it has ended; nullopt while it runs, where none
  // was started, and once they were taken. A search that failed (no memory) found none.
  [[nodiscard]] std::optional<std::vector<InstalledPackageState>> TakeFound();
  // TakeFound once the search that runs has ended, or once `most` has passed.
  [[nodiscard]] std::optional<std::vector<InstalledPackageState>> TakeFound(
      std::chrono::milliseconds most);
  // Whether a search runs whose packages were not taken yet.
  [[nodiscard]] bool Running() const { return m_run != nullptr; }
  // Stops the search that runs and forgets the one asked for after it, waiting for its end.
  void Stop();

 private:
  struct Run {
    std::atomic<bool> stop{false};
    std::future<std::vector<InstalledPackageState>> found;
  };
  // Starts `find` on a thread; false where there is none for it.
  bool Launch(Find find);

  std::unique_ptr<Run> m_run;
  Find m_next;                                                    // asked for while m_run ran
  std::optional<std::vector<InstalledPackageState>> m_foundHere;  // of a search run at once
};

// The packages of the menus that list them (File, the right-click menu), which must open at once
// however many packages a home holds: each menu starts a search, waits a moment for it, and where
// it takes longer shows the packages found last for the same folder box while the search goes on
// for the next menu.
class MenuPackages {
 public:
  // Finds the packages of a folder box, giving up early once `stop` is set.
  using Find = std::function<std::vector<InstalledPackageState>(
      const std::filesystem::path& folderBox, const std::atomic<bool>& stop)>;

  // `wait`: how long a menu waits for a search before it shows what was found last.
  MenuPackages(Find find, std::chrono::milliseconds wait);

  // The packages for a menu that opens now, for `folderBox`; none while none were found yet for
  // it (StillLooking).
  [[nodiscard]] const std::vector<InstalledPackageState>& For(
      const std::filesystem::path& folderBox);
  // Whether the last For found nothing yet: its search still runs and none ended for that folder.
  [[nodiscard]] bool StillLooking() const { return m_stillLooking; }
  // Packages found elsewhere (the start page's search), for the menus until theirs end.
  void Found(const std::filesystem::path& folderBox, std::vector<InstalledPackageState> packages);
  // The packages found last, for whatever folder box; valid until the next For or Found.
  [[nodiscard]] const std::vector<InstalledPackageState>& Known() const { return m_packages; }

 private:
  Find m_find;
  std::chrono::milliseconds m_wait;
  std::filesystem::path m_known;  // the folder box of m_packages
  bool m_anyKnown = false;
  std::vector<InstalledPackageState> m_packages;
  std::filesystem::path m_searched;  // the folder box of the search that runs
  bool m_stillLooking = false;
  std::vector<InstalledPackageState> m_none;
  // Last: the search stops, and is waited for, before what it finds for goes.
  PackageSearch m_search;
};

}  // namespace trimdeck
