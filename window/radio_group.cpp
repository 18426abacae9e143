/*
 * A group box of radio buttons in an exclusive QButtonGroup whose ids are the items' positions.
 * ArrangeButtons places the buttons when the group is built and again on every resize.
 */
#include "window/radio_group.h"

#include <QButtonGroup>
#include <QRadioButton>

namespace q470 {

TRadioGroup::TRadioGroup(const QString& caption, const QStringList& items, int columns,
                         QWidget* parent)
    : QGroupBox(caption, parent),
      columns_(columns > 0 ? columns : 1),
      group_(new QButtonGroup(this)) {
  for (int i = 0; i < items.size(); ++i) {
    auto* button = new QRadioButton(items[i], this);
    group_->addButton(button, i);
    buttons_.push_back(button);
  }
  ArrangeButtons();
}

int TRadioGroup::ItemIndex() const { return group_->checkedId(); }

void TRadioGroup::SetItemIndex(int index) {
  // button() gives nullptr for an id that does not exist, such as -1.
  if (QAbstractButton* button = group_->button(index)) {
    button->setChecked(true);
    return;
  }
  // No item: uncheck all, which an exclusive group refuses otherwise.
  group_->setExclusive(false);
  for (QRadioButton* b : buttons_) b->setChecked(false);
  group_->setExclusive(true);
}

void TRadioGroup::resizeEvent(QResizeEvent* event) {
  QGroupBox::resizeEvent(event);
  ArrangeButtons();
}

// Items fill the columns top to bottom; the rows share the height inside
// the frame, below the caption.
void TRadioGroup::ArrangeButtons() {
  if (buttons_.isEmpty()) return;
  const int count = static_cast<int>(buttons_.size());
  // The count is rounded up: 5 items in 2 columns give 3 per column, with items 0–2 in the first
  // column and 3–4 in the second.
  const int perColumn = (count + columns_ - 1) / columns_;
  const QRect inside = contentsRect();
  const int buttonWidth = (inside.width() - 10) / columns_;
  const int buttonHeight = inside.height() / perColumn;
  // The height's remainder is split above and below: 50 px for 3 rows gives 16 px each, starting 1
  // px lower.
  const int top = inside.top() + (inside.height() % perColumn) / 2;
  for (int i = 0; i < count; ++i) {
    buttons_[i]->setGeometry(inside.left() + 8 + (i / perColumn) * buttonWidth,
                             top + (i % perColumn) * buttonHeight, buttonWidth, buttonHeight);
  }
}

}  // namespace q470
