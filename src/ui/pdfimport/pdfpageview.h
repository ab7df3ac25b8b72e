// The PDF page shown large in the import dialog, with the cards found on it drawn over
// it, numbered; a backs page is tinted.
#pragma once

#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QWidget>

class TPdfPageView : public QWidget {
 public:
  explicit TPdfPageView(QWidget* parent = nullptr);
  // `page` is the page rendered, `pageMM` its size; `cards` in mm from its top-left corner.
  void ShowPage(const QImage& page, QSizeF pageMM, const QList<QRectF>& cards, bool backs);
  QSize sizeHint() const override { return {420, 540}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage FPage;
  QSizeF FPageMM;
  QList<QRectF> FCards;
  bool FBacks = false;
};
