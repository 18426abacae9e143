#include "shell/window/radio_group.h"

#include <QButtonGroup>
#include <QFontMetrics>
#include <QRadioButton>

namespace q470 {

TRadioGroup::TRadioGroup(const QString& caption, const QStringList& items, int columns, QWidget* parent)
    : QGroupBox(caption, parent), columns_(columns > 0 ? columns : 1), group_(new QButtonGroup(this)) {
  for (int i = 0; i < items.size(); ++i) {
    auto* button = new QRadioButton(items[i], this);
    group_->addButton(button, i);
    buttons_.push_back(button);
  }
  ArrangeButtons();
}

int TRadioGroup::ItemIndex() const { return group_->checkedId(); }

void TRadioGroup::SetItemIndex(int index) {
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

// Items fill the columns top to bottom; the rows share the height below
// the caption.
void TRadioGroup::ArrangeButtons() {
  if (buttons_.isEmpty()) return;
  const int count = static_cast<int>(buttons_.size());
  const int perColumn = (count + columns_ - 1) / columns_;
  const int captionHeight = QFontMetrics(font()).height();
  const int buttonWidth = (width() - 10) / columns_;
  const int free = height() - captionHeight - 5;
  const int buttonHeight = free / perColumn;
  const int topMargin = captionHeight + 1 + (free % perColumn) / 2;
  for (int i = 0; i < count; ++i) {
    buttons_[i]->setGeometry((i / perColumn) * buttonWidth + 8, (i % perColumn) * buttonHeight + topMargin,
                             buttonWidth, buttonHeight);
  }
}

}  // namespace q470
