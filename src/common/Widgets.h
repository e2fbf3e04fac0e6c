#pragma once
// Small widget helpers shared by the tabs and windows.
#include <QAbstractButton>
#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QString>
#include <QTreeWidget>
#include <QValidator>
#include <QVBoxLayout>

#include "RegexFilter.h"

namespace tirm {

// A spin box changed by its arrows only: its text cannot be typed.
class ArrowSpinBox : public QSpinBox {
 public:
  explicit ArrowSpinBox(QWidget* parent = nullptr);
};

// A stored value shown in a spin box. A value outside the box's range is
// shown as near as the box allows, and it is given back unchanged unless
// the user touched the box, so merely showing a value never alters it;
// once touched, the box's value is the value, also when the user has moved
// it back to where it started: what is shown is what is written.
class HeldValue {
 public:
  void show(QSpinBox* box, int value);
  int read(const QSpinBox* box) const { return touched_ ? box->value() : stored_; }

 private:
  const QSpinBox* watched_ = nullptr;
  bool showing_ = false;
  bool touched_ = false;
  int stored_ = 0;
};

// Runs a removal filter on every change of a field's text, before the
// length limit applies (so a pasted number is cleaned, not cut). When the
// filter removed something, the field takes the result (cut to `maxLength`)
// with the caret after its last character. An unfiltered text longer than
// `maxLength` is refused when typed, but kept when the program sets it.
class FilterValidator : public QValidator {
 public:
  FilterValidator(const RegexFilter& filter, int maxLength, QObject* parent = nullptr)
      : QValidator(parent), filter_(filter), maxLength_(maxLength) {}
  State validate(QString& input, int& pos) const override;

 private:
  const RegexFilter& filter_;
  int maxLength_;
};

// A push button that Enter presses as Space does (see PushButton).
QPushButton* makeButton(const QString& caption, const QString& tooltip, QWidget* parent);
// A field that limits typing to `maxLength` characters.
QLineEdit* makeLineEdit(int maxLength, const QString& tooltip, QWidget* parent);
// Sets a limited field's text; a text from a panel or a file may be longer
// than what can be typed and is shown whole until the user shortens it.
void setFieldText(QLineEdit* field, const QString& text);

// A framed box with a centred caption line above one or two buttons of equal
// width (98 pixels each, or one 196-pixel button).
QGroupBox* makeButtonBox(const QString& caption, QPushButton* first, QPushButton* second,
                         QWidget* parent);
QGroupBox* makeEmptyBox(QWidget* parent);

struct ListColumn {
  const char* caption;
  int width;
};
// A list view with full-row selection and the given columns.
QTreeWidget* makeListView(std::initializer_list<ListColumn> columns, QWidget* parent);

// Lays a tab out in its two columns: `left` in the 684-pixel working area,
// and a column of 202-pixel boxes, which is returned for the boxes.
QVBoxLayout* twoColumns(QWidget* tab, QWidget* left);

// Selects the button with `id` in an exclusive group, or none for an id that
// no button has.
void selectButton(QButtonGroup* group, int id);

// Writes `text` into a label or field as plain text in `color`.
void setColoredText(QLabel* label, const QString& text, const QColor& color);

}  // namespace tirm
