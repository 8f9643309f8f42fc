#pragma once

#include <QIcon>
#include <QString>
#include <utility>
#include <vector>

#include "dialog/dialog_templates.h"
#include "dialog/dialog_units.h"

class QDialog;
class QFont;
class QWidget;

namespace trimdeck {

// The base units of dialog units for a dialog that uses `font`.
[[nodiscard]] DialogBaseUnits BaseUnitsOf(const QFont& font);

// The object name of the control with this id, by which it can be found among the dialog's
// children.
[[nodiscard]] QString ControlObjectName(int id);

// A control made from a template, with its id.
struct TemplateControl {
  int id;
  QWidget* widget;
};

// Gives `dialog` the template's caption and fixed size and creates its controls, in template
// order, which Qt then follows as the tab order. An icon control shows `icon`.
std::vector<TemplateControl> CreateFromTemplate(const DialogTemplate& dialogTemplate,
                                                QDialog& dialog, const QIcon& icon);

// The widget of the control with this id, or null.
template <typename Widget>
[[nodiscard]] Widget* ControlById(const std::vector<TemplateControl>& controls, int id) {
  for (const TemplateControl& control : controls) {
    if (control.id == id) return qobject_cast<Widget*>(control.widget);
  }
  return nullptr;
}

}  // namespace trimdeck
