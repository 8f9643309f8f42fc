#include "dialog/qt/template_widgets.h"

#include <QDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "dialog/qt/list_box.h"
#include "dialog/qt/qt_text.h"
#include "res/resource.h"

namespace trimdeck {
namespace {

QRect ToQRect(PixelRect rect) {
  return {rect.x, rect.y, rect.width, rect.height};
}

QWidget* CreateControl(const ControlTemplate& control, QWidget& parent, const QIcon& icon) {
  const QString text = ToQString(control.text);
  switch (control.kind) {
    case ControlKind::PushButton:
    case ControlKind::DefaultPushButton: {
      auto* button = new QPushButton(text, &parent);
      // Only a default button of the template is one: a dialog without one has no button that
      // Enter presses but the one with the focus.
      button->setAutoDefault(control.kind == ControlKind::DefaultPushButton);
      button->setDefault(control.kind == ControlKind::DefaultPushButton);
      return button;
    }
    case ControlKind::StaticText: {
      auto* label = new QLabel(text, &parent);
      label->setTextFormat(Qt::PlainText);
      label->setWordWrap(true);
      label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      return label;
    }
    case ControlKind::PlainListBox:
    case ControlKind::OpenList:
      return new ListBox(ListBox::Checks::None, &parent);
    case ControlKind::CheckListBox:
      return new ListBox(ListBox::Checks::CheckBoxes, &parent);
    case ControlKind::SingleLineEdit: {
      auto* edit = new QLineEdit(text, &parent);
      // Files dropped on the box are the dialog's to load, not text to insert.
      edit->setAcceptDrops(false);
      return edit;
    }
    case ControlKind::Icon: {
      auto* label = new QLabel(&parent);
      label->setPixmap(icon.pixmap(32, 32));
      label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      return label;
    }
  }
  return nullptr;
}

}  // namespace

QString ControlObjectName(int id) {
  return QStringLiteral("control-%1").arg(id);
}

DialogBaseUnits BaseUnitsOf(const QFont& font) {
  const QFontMetrics metrics(font);
  return {AverageCharWidth(metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                                                    "abcdefghijklmnopqrstuvwxyz"))),
          metrics.height()};
}

std::vector<TemplateControl> CreateFromTemplate(const DialogTemplate& dialogTemplate,
                                                QDialog& dialog, const QIcon& icon) {
  const DialogBaseUnits units = BaseUnitsOf(dialog.font());
  dialog.setWindowTitle(ToQString(dialogTemplate.caption));
  const PixelRect size = ToPixels({0, 0, dialogTemplate.width, dialogTemplate.height}, units);
  dialog.setFixedSize(size.width, size.height);

  std::vector<TemplateControl> controls;
  controls.reserve(dialogTemplate.controls.size());
  for (const ControlTemplate& control : dialogTemplate.controls) {
    QWidget* widget = CreateControl(control, dialog, icon);
    widget->setGeometry(ToQRect(ToPixels(control.rect, units)));
    if (control.id != IDC_STATIC) widget->setObjectName(ControlObjectName(control.id));
    controls.push_back({control.id, widget});
  }
  // A label with an access key names the control after it: its key moves the focus there, and
  // screen readers call the control by the label's words.
  for (std::size_t i = 0; i + 1 < controls.size(); ++i) {
    auto* label = qobject_cast<QLabel*>(controls[i].widget);
    const std::u16string_view text = dialogTemplate.controls[i].text;
    if (label == nullptr || text.find(u'&') == std::u16string_view::npos) continue;
    label->setTextFormat(Qt::AutoText);
    label->setWordWrap(false);  // a label is one line
    label->setBuddy(controls[i + 1].widget);
    controls[i + 1].widget->setAccessibleName(ToQString(AccessibleNameOf(text)));
  }
  return controls;
}

}  // namespace trimdeck
