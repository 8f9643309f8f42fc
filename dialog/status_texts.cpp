#include "dialog/status_texts.h"

#include "catalogue/ide_offer.h"
#include "platform/text.h"

namespace trimdeck {

namespace {

std::u16string KeptText(const BoardTable& table) {
  const KeptBoards counts = CountKeptBoards(table);
  return DecodedText(std::to_string(counts.kept) + " of " + std::to_string(counts.offered) +
                     (counts.offered == 1 ? " board kept." : " boards kept."));
}

}  // namespace

std::u16string SavedStatus(const BoardTable& table) {
  return u"Saved: " + KeptText(table) + u" The Arduino IDE shows the change at its next start.";
}

std::u16string LoadedStatus(const BoardTable& table) {
  return u"Loaded: " + KeptText(table);
}

}  // namespace trimdeck
