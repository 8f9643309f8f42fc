#include "dialog/package_search.h"

#include <chrono>
#include <system_error>
#include <utility>

namespace trimdeck {

PackageSearch::~PackageSearch() {
  Stop();
}

void PackageSearch::Start(Find find) {
  m_foundHere.reset();
  if (m_run) {
    m_run->stop = true;
    m_next = std::move(find);
    return;
  }
  if (!Launch(find)) m_foundHere = find(std::atomic<bool>{false});
}

bool PackageSearch::Launch(Find find) {
  auto run = std::make_unique<Run>();
  try {
    run->found = std::async(std::launch::async,
                            [find = std::move(find), stop = &run->stop] { return find(*stop); });
  } catch (const std::system_error&) {
    return false;
  }
  m_run = std::move(run);
  return true;
}

std::optional<std::vector<InstalledPackageState>> PackageSearch::TakeFound() {
  if (m_foundHere) return std::exchange(m_foundHere, std::nullopt);
  if (!m_run || m_run->found.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
    return std::nullopt;
  }
  std::vector<InstalledPackageState> found;
  try {
    found = m_run->found.get();
  } catch (const std::exception&) {
    // Nothing found: the start page says so, and File > Open still works.
  }
  m_run.reset();
  if (m_next) {
    Start(std::exchange(m_next, {}));
    return TakeFound();  // a search that could not have a thread has its packages already
  }
  return found;
}

std::optional<std::vector<InstalledPackageState>> PackageSearch::TakeFound(
    std::chrono::milliseconds most) {
  if (m_run && m_run->found.valid()) m_run->found.wait_for(most);
  return TakeFound();
}

void PackageSearch::Stop() {
  m_next = {};
  m_foundHere.reset();
  if (!m_run) return;
  m_run->stop = true;
  if (m_run->found.valid()) m_run->found.wait();
  m_run.reset();
}

MenuPackages::MenuPackages(Find find, std::chrono::milliseconds wait)
    : m_find(std::move(find)), m_wait(wait) {}

const std::vector<InstalledPackageState>& MenuPackages::For(
    const std::filesystem::path& folderBox) {
  // What a search found since the last menu stands until a newer one ends.
  if (std::optional<std::vector<InstalledPackageState>> found = m_search.TakeFound()) {
    Found(m_searched, std::move(*found));
  }
  // Each menu searches afresh: a package installed meanwhile, or trimmed by another program,
  // shows in the next menu.
  if (!m_search.Running() || m_searched != folderBox) {
    m_searched = folderBox;
    m_search.Start([find = m_find, folderBox](const std::atomic<bool>& stop) {
      return find(folderBox, stop);
    });
  }
  if (std::optional<std::vector<InstalledPackageState>> found = m_search.TakeFound(m_wait)) {
    Found(folderBox, std::move(*found));
  }
  m_stillLooking = !m_anyKnown || m_known != folderBox;
  return m_stillLooking ? m_none : m_packages;
}

void MenuPackages::Found(const std::filesystem::path& folderBox,
                         std::vector<InstalledPackageState> packages) {
  m_known = folderBox;
  m_anyKnown = true;
  m_packages = std::move(packages);
}

}  // namespace trimdeck
