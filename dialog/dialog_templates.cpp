#include "dialog/dialog_templates.h"

#include "dialog/start_page.h"
#include "res/resource.h"
#include "trimdeck_version.h"

namespace trimdeck {
namespace {

// In tab order, which is the order of the layout; each label stands right before what it names,
// so that screen readers name the control by it (and its access key moves the focus there).
constexpr ControlTemplate kMainControls[] = {
    {IDC_INSTRUCTION,
     ControlKind::StaticText,
     u"Click an installed package, use File > Open, or drop a boards.txt here.",
     {6, 3, 330, 8}},
    {IDC_FILTER_LABEL, ControlKind::StaticText, u"Fi&lter:", {6, 14, 26, 8}},
    {IDC_FILTER_EDIT, ControlKind::SingleLineEdit, u"", {34, 12, 134, 12}},
    // In the lists' place while no file is open (start_page.h).
    {IDC_START_LABEL, ControlKind::StaticText, kStartListLabel, {6, 27, 330, 8}},
    {IDC_START_LIST, ControlKind::OpenList, u"", {6, 36, 330, 226}},
    {IDC_BOARD_LABEL, ControlKind::StaticText, u"&Boards:", {6, 27, 162, 8}},
    {IDC_BOARD_LIST, ControlKind::CheckListBox, u"", {6, 36, 162, 226}},
    {IDC_MENU_LABEL, ControlKind::StaticText, u"&Menus:", {174, 14, 162, 8}},
    {IDC_MENU_LIST, ControlKind::PlainListBox, u"", {174, 23, 162, 106}},
    // The gap above is the splitter between the menu and item lists.
    {IDC_ITEM_LABEL, ControlKind::StaticText, u"&Items:", {174, 134, 162, 8}},
    {IDC_ITEM_LIST, ControlKind::CheckListBox, u"", {174, 142, 162, 120}},
    {IDC_FOLDER_LABEL, ControlKind::StaticText, u"Packages f&older:", {6, 270, 62, 8}},
    {IDC_FOLDER_EDIT, ControlKind::SingleLineEdit, u"", {70, 268, 104, 12}},
    {IDC_FOLDER_BUTTON, ControlKind::PushButton, u"Folder", {174, 268, 42, 12}},
    {IDC_SAVE_BUTTON, ControlKind::PushButton, u"Save", {228, 265, 54, 18}},
    {IDC_CANCEL, ControlKind::PushButton, u"Close", {282, 265, 54, 18}},
    // The status line: what the last Save or load did, what is kept.
    {IDC_STATUS_TEXT, ControlKind::StaticText, u"", {6, 286, 330, 9}},
};

constexpr ControlTemplate kAboutControls[] = {
    {IDC_STATIC, ControlKind::Icon, u"", {14, 14, 21, 20}},
    {IDC_STATIC, ControlKind::StaticText, u"trimdeck, Version " TRIMDECK_VERSION, {42, 14, 140, 8}},
    {IDC_STATIC, ControlKind::StaticText, u"Trims the boards of a boards.txt", {42, 26, 140, 8}},
    {IDC_OK, ControlKind::DefaultPushButton, u"OK", {133, 41, 50, 14}},
};

constexpr DialogTemplate kMainDialog{IDD_MAIN_DIALOG, u"trimdeck", 339, 298, true,
                                     kMainControls,   560,         330};
constexpr DialogTemplate kAboutDialog{IDD_ABOUT_DIALOG, u"About trimdeck", 190, 62, false,
                                      kAboutControls};

}  // namespace

std::u16string AccessibleNameOf(std::u16string_view label) {
  std::u16string name;
  for (std::size_t i = 0; i < label.size(); ++i) {
    if (label[i] == u'&' && i + 1 < label.size()) ++i;  // "&&" is one "&"
    name += label[i];
  }
  if (!name.empty() && name.back() == u':') name.pop_back();
  return name;
}

const DialogTemplate& MainDialogTemplate() {
  return kMainDialog;
}
const DialogTemplate& AboutDialogTemplate() {
  return kAboutDialog;
}

}  // namespace trimdeck
