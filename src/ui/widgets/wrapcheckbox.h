// A check box whose caption wraps onto more lines when the column is narrower than it,
// instead of being cut: a long caption in a larger font stays whole.
#pragma once

#include <QCheckBox>

class TWrapCheckBox : public QCheckBox {
 public:
  explicit TWrapCheckBox(const QString& text, QWidget* parent = nullptr);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  // The whole box answers clicks, caption included, on every line.
  bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

 private:
  // Where the caption goes: right of the indicator and its spacing.
  int TextLeft() const;
  QRect TextRect(int width) const;
};
