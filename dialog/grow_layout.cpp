#include "dialog/grow_layout.h"

#include "res/resource.h"

namespace trimdeck {

PixelRect GrownRect(int controlId, PixelRect base, int dx, int dy) {
  const int left = dx / 2;      // the extra width of the left column
  const int right = dx - left;  // and of the right one
  const int top = dy / 2;       // the extra height of the menu list
  PixelRect r = base;
  switch (controlId) {
    case IDC_INSTRUCTION:
    case IDC_START_LABEL:
      r.width += dx;
      break;
    case IDC_START_LIST:
      r.width += dx;
      r.height += dy;
      break;
    case IDC_FILTER_EDIT:
    case IDC_BOARD_LABEL:
      r.width += left;
      break;
    case IDC_MENU_LABEL:
      r.x += left;
      r.width += right;
      break;
    case IDC_ITEM_LABEL:
      r.x += left;
      r.y += top;
      r.width += right;
      break;
    case IDC_FOLDER_LABEL:
      r.y += dy;
      break;
    case IDC_BOARD_LIST:
      r.width += left;
      r.height += dy;
      break;
    case IDC_MENU_LIST:
      r.x += left;
      r.width += right;
      r.height += top;
      break;
    case IDC_ITEM_LIST:
      r.x += left;
      r.y += top;
      r.width += right;
      r.height += dy - top;
      break;
    case IDC_SAVE_BUTTON:
    case IDC_CANCEL:
      r.x += dx;
      r.y += dy;
      break;
    // The folder box grows with the left column; where the window is less than the template's
    // size, it gives up the whole width, so that Folder keeps clear of Save.
    case IDC_FOLDER_EDIT:
      r.y += dy;
      r.width += dx < 0 ? dx : left;
      break;
    case IDC_FOLDER_BUTTON:
      r.x += dx < 0 ? dx : left;
      r.y += dy;
      break;
    case IDC_STATUS_TEXT:
      r.y += dy;
      r.width += dx;
      break;
    default:
      break;
  }
  return r;
}

}  // namespace trimdeck
