#include "Widgets.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>

#include "Keyboard.h"

namespace tirm {

ArrowSpinBox::ArrowSpinBox(QWidget* parent) : QSpinBox(parent) {
  lineEdit()->setReadOnly(true);
  setContextMenuPolicy(Qt::NoContextMenu);
}

QValidator::State FilterValidator::validate(QString& input, int& pos) const {
  if (auto filtered = filter_.changed(input.toStdString())) {
    input = QString::fromStdString(*filtered).left(maxLength_);
    pos = static_cast<int>(input.size());
    return Acceptable;
  }
  return input.size() > maxLength_ ? Invalid : Acceptable;
}

QPushButton* makeButton(const QString& caption, const QString& tooltip, QWidget* parent) {
  auto* button = new PushButton(caption, parent);
  button->setToolTip(tooltip);
  return button;
}

QLineEdit* makeLineEdit(int maxLength, const QString& tooltip, QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  edit->setMaxLength(maxLength);
  edit->setProperty("typingLimit", maxLength);
  edit->setToolTip(tooltip);
  QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
    const int limit = edit->property("typingLimit").toInt();
    if (text.size() <= limit) edit->setMaxLength(limit);
  });
  return edit;
}

void setFieldText(QLineEdit* field, const QString& text) {
  const QVariant limit = field->property("typingLimit");
  if (limit.isValid()) field->setMaxLength(std::max(limit.toInt(), static_cast<int>(text.size())));
  field->setText(text);
}

QGroupBox* makeButtonBox(const QString& caption, QPushButton* first, QPushButton* second,
                         QWidget* parent) {
  auto* box = new QGroupBox(caption, parent);
  box->setAlignment(Qt::AlignHCenter);
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(2, 2, 2, 2);
  row->setSpacing(0);
  first->setFixedWidth(second ? 98 : 196);
  row->addWidget(first);
  if (second) {
    second->setFixedWidth(98);
    row->addWidget(second);
  }
  box->setFixedWidth(202);
  return box;
}

QGroupBox* makeEmptyBox(QWidget* parent) {
  auto* box = new QGroupBox(parent);
  box->setFixedWidth(202);
  return box;
}

QTreeWidget* makeListView(std::initializer_list<ListColumn> columns, QWidget* parent) {
  auto* view = new QTreeWidget(parent);
  view->setRootIsDecorated(false);
  view->setUniformRowHeights(true);
  view->setSelectionBehavior(QAbstractItemView::SelectRows);
  view->setSelectionMode(QAbstractItemView::SingleSelection);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->setColumnCount(static_cast<int>(columns.size()));
  QStringList headers;
  for (const auto& c : columns) headers << QString::fromUtf8(c.caption);
  view->setHeaderLabels(headers);
  int i = 0;
  for (const auto& c : columns) view->setColumnWidth(i++, c.width);
  view->header()->setStretchLastSection(false);
  view->setFixedSize(684, 340);
  return view;
}

QVBoxLayout* twoColumns(QWidget* tab, QWidget* left) {
  auto* row = new QHBoxLayout(tab);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  row->addWidget(left, 0, Qt::AlignTop);
  auto* column = new QVBoxLayout;
  column->setSpacing(1);
  row->addLayout(column);
  return column;
}

void selectButton(QButtonGroup* group, int id) {
  QAbstractButton* target = group->button(id);
  if (target) {
    target->setChecked(true);
    return;
  }
  // An exclusive group keeps one button checked; lift that for a moment.
  group->setExclusive(false);
  for (QAbstractButton* b : group->buttons()) b->setChecked(false);
  group->setExclusive(true);
}

void setColoredText(QLabel* label, const QString& text, const QColor& color) {
  label->setTextFormat(Qt::PlainText);
  label->setText(text);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, color);
  label->setPalette(palette);
}

void HeldValue::show(QSpinBox* box, int value) {
  if (watched_ != box) {
    watched_ = box;
    QObject::connect(box, &QSpinBox::valueChanged, box, [this] {
      if (!showing_) touched_ = true;
    });
  }
  showing_ = true;
  stored_ = value;
  touched_ = false;
  box->setValue(value);
  showing_ = false;
}

}  // namespace tirm
