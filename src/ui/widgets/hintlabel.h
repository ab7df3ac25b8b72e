// A one-line hint that wraps onto a second line when the column is narrow, and is
// cut with "…" at its end only beyond that, so its start always stays readable.
#pragma once

#include <QLabel>

class THintLabel : public QLabel {
 public:
  explicit THintLabel(const QString& hint, QWidget* parent = nullptr);
  QString Hint() const { return FHint; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void FitText();
  QString FHint;
};

// `text` broken at spaces into at most two lines of `width` pixels in `metrics`; the
// second line ends in "…" when the text needs more.
QString WrapToTwoLines(const QString& text, const QFontMetrics& metrics, int width);
