// The search for the installed packages on another thread: its packages come once it has ended,
// once; a search asked for while one runs stops that one, whose packages never come. The menus'
// packages: fresh where the search ends within the wait, else the last found for the folder.
#include "dialog/package_search.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace trimdeck {
namespace {

using namespace std::chrono_literals;

// A search that finds one package named `name`, after `released` is set where it is given.
PackageSearch::Find Finding(std::u16string name, const std::atomic<bool>* released = nullptr,
                            std::atomic<bool>* sawStop = nullptr) {
  return [name, released, sawStop](const std::atomic<bool>& stop) {
    while (released != nullptr && !*released) std::this_thread::sleep_for(1ms);
    if (sawStop != nullptr) *sawStop = stop.load();
    InstalledPackageState state;
    state.name = name;
    return std::vector<InstalledPackageState>{state};
  };
}

// The names of what the search found once it has ended, waiting for that a few seconds.
std::optional<std::vector<std::u16string>> NamesFound(PackageSearch& search) {
  for (int waited = 0; waited < 5000; ++waited) {
    if (const auto found = search.TakeFound()) {
      std::vector<std::u16string> names;
      for (const InstalledPackageState& state : *found) names.push_back(state.name);
      return names;
    }
    std::this_thread::sleep_for(1ms);
  }
  return std::nullopt;
}

TEST(PackageSearchTest, ItsPackagesComeOnceAfterItEnded) {
  PackageSearch search;
  EXPECT_FALSE(search.TakeFound()) << "nothing was asked for";
  std::atomic<bool> released{false};
  search.Start(Finding(u"a", &released));
  std::this_thread::sleep_for(20ms);
  EXPECT_FALSE(search.TakeFound()) << "it still runs";
  released = true;
  EXPECT_EQ(NamesFound(search), std::vector<std::u16string>{u"a"});
  EXPECT_FALSE(search.TakeFound()) << "taken already";
}

TEST(PackageSearchTest, ASearchAskedForWhileOneRunsReplacesIt) {
  PackageSearch search;
  std::atomic<bool> released{false}, firstSawStop{false};
  search.Start(Finding(u"first", &released, &firstSawStop));
  search.Start(Finding(u"second"));
  std::this_thread::sleep_for(20ms);
  EXPECT_FALSE(search.TakeFound()) << "the first still runs, and the second waits for it";
  released = true;
  EXPECT_EQ(NamesFound(search), std::vector<std::u16string>{u"second"});
  EXPECT_TRUE(firstSawStop) << "the first was told to stop";
}

TEST(PackageSearchTest, ItsEndStopsTheSearchThatRuns) {
  std::atomic<bool> sawStop{false};
  {
    PackageSearch search;
    search.Start([&sawStop](const std::atomic<bool>& stop) {
      while (!stop) std::this_thread::sleep_for(1ms);
      sawStop = true;
      return std::vector<InstalledPackageState>{};
    });
  }
  EXPECT_TRUE(sawStop) << "the end waited for the search, which it told to stop";
}

std::vector<std::u16string> NamesOf(const std::vector<InstalledPackageState>& packages) {
  std::vector<std::u16string> names;
  for (const InstalledPackageState& state : packages) names.push_back(state.name);
  return names;
}

// Menus whose searches find the folder's name and the number of the search ("home 1"), each
// search ending only once `released` is set, where it is false.
struct MenuSearches {
  std::atomic<bool> released{true};
  std::atomic<int> searches{0};
  MenuPackages menus{[this](const std::filesystem::path& folder, const std::atomic<bool>& stop) {
                       const int number = ++searches;
                       while (!released && !stop) std::this_thread::sleep_for(1ms);
                       InstalledPackageState state;
                       state.name = folder.u16string() + u" " +
                                    std::u16string(1, static_cast<char16_t>(u'0' + number));
                       return std::vector<InstalledPackageState>{state};
                     },
                     50ms};
};

TEST(MenuPackagesTest, AQuickSearchGivesEachMenuItsOwnPackages) {
  MenuSearches home;
  EXPECT_EQ(NamesOf(home.menus.For("home")), std::vector<std::u16string>{u"home 1"});
  EXPECT_FALSE(home.menus.StillLooking());
  EXPECT_EQ(NamesOf(home.menus.For("home")), std::vector<std::u16string>{u"home 2"})
      << "each menu looks again: what was installed meanwhile shows";
}

TEST(MenuPackagesTest, ASlowSearchHoldsNoMenuUpAndServesTheNextOne) {
  MenuSearches home;
  home.released = false;
  const auto asked = std::chrono::steady_clock::now();
  EXPECT_TRUE(home.menus.For("home").empty());
  EXPECT_LT(std::chrono::steady_clock::now() - asked, 2s) << "the menu waited for the search";
  EXPECT_TRUE(home.menus.StillLooking()) << "nothing was found yet: the menu says it looks";

  // What the start page's search found stands in while the menus' own search runs.
  home.menus.Found("home", {InstalledPackageState{{}, u"start page"}});
  EXPECT_EQ(NamesOf(home.menus.For("home")), std::vector<std::u16string>{u"start page"});
  EXPECT_FALSE(home.menus.StillLooking());
  EXPECT_EQ(home.searches, 1) << "a menu does not start a search while one runs for its folder";

  home.released = true;
  std::this_thread::sleep_for(20ms);
  // The search that ended after its menu serves the next, which also looks again.
  const std::vector<std::u16string> next = NamesOf(home.menus.For("home"));
  EXPECT_TRUE(next == std::vector<std::u16string>{u"home 2"} ||
              next == std::vector<std::u16string>{u"home 1"});
}

TEST(MenuPackagesTest, PackagesOfAnotherFolderAreNeverShown) {
  MenuSearches home;
  home.menus.Found("old", {InstalledPackageState{{}, u"old"}});
  home.released = false;
  EXPECT_TRUE(home.menus.For("new").empty());
  EXPECT_TRUE(home.menus.StillLooking());
  home.released = true;
  EXPECT_EQ(NamesOf(home.menus.For("new")).front().substr(0, 3), u"new");
}

}  // namespace
}  // namespace trimdeck
