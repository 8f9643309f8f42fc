#include "dialog/dialog_templates.h"

#include "res/resource.h"
#include "trimdeck_version.h"

namespace trimdeck {
namespace {

constexpr ControlTemplate kMainControls[] = {
    {IDC_CANCEL, ControlKind::PushButton, u"Close", {282, 264, 54, 18}},
    {IDC_STATIC,
     ControlKind::StaticText,
     u"Drag drop boards.txt file. Original file will be backed up to boards.txt.original\n"
     u"Unchecking and checking back board will check all items under selected board.",
     {7, 4, 300, 17}},
    {IDC_FILTER_EDIT, ControlKind::SingleLineEdit, u"", {6, 24, 162, 12}},
    {IDC_BOARD_LIST, ControlKind::CheckListBox, u"", {6, 38, 162, 226}},
    {IDC_MENU_LIST, ControlKind::PlainListBox, u"", {174, 24, 162, 114}},
    {IDC_ITEM_LIST, ControlKind::CheckListBox, u"", {174, 138, 162, 126}},
    {IDC_SAVE_BUTTON, ControlKind::PushButton, u"Save", {228, 264, 54, 18}},
    {IDC_FOLDER_EDIT, ControlKind::SingleLineEdit, u"", {6, 270, 168, 12}},
    {IDC_FOLDER_BUTTON, ControlKind::PushButton, u"Folder", {174, 270, 42, 12}},
    // The status line: what the last Save or load did.
    {IDC_STATUS_TEXT, ControlKind::StaticText, u"", {6, 286, 330, 9}},
};

constexpr ControlTemplate kAboutControls[] = {
    {IDC_STATIC, ControlKind::Icon, u"", {14, 14, 21, 20}},
    {IDC_STATIC, ControlKind::StaticText, u"trimdeck, Version " TRIMDECK_VERSION, {42, 14, 140, 8}},
    {IDC_STATIC, ControlKind::StaticText, u"Trims the boards of a boards.txt", {42, 26, 140, 8}},
    {IDC_OK, ControlKind::DefaultPushButton, u"OK", {133, 41, 50, 14}},
};

constexpr DialogTemplate kMainDialog{IDD_MAIN_DIALOG, u"trimdeck", 339, 298, true, kMainControls};
constexpr DialogTemplate kAboutDialog{IDD_ABOUT_DIALOG, u"About trimdeck", 190, 62, false,
                                      kAboutControls};

}  // namespace

const DialogTemplate& MainDialogTemplate() {
  return kMainDialog;
}
const DialogTemplate& AboutDialogTemplate() {
  return kAboutDialog;
}

}  // namespace trimdeck
