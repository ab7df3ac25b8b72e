// The hover zoom: a small window beside the card list that shows, large, the half of the
// card under the mouse (its face or its back) or the shared back. A timer looks where
// the mouse is; the picture is rebuilt only when that changes.
#pragma once

#include <QColor>
#include <QImage>
#include <QObject>
#include <QRect>
#include <functional>

class QTimer;
class QWidget;
class TPaintBox;

class THoverZoom : public QObject {
 public:
  // A card's face or back (`Card` ≥ 0), or the shared back (`Card` −1, `Back` true).
  struct TTarget {
    int Card = -1;
    bool Back = false;
    bool operator==(const TTarget&) const = default;
  };
  // What the zoom asks of the window it serves.
  struct THooks {
    // Whether the mouse (in screen coordinates) is over something to zoom, and what.
    std::function<bool(QPoint mouse, TTarget& under)> Under;
    // The picture of a target; null when there is none.
    std::function<QImage(const TTarget&)> Picture;
    // The screen rectangle the zoom sits beside: the card list column.
    std::function<QRect()> Beside;
    std::function<QColor()> Frame;
  };
  static constexpr int INTERVAL_MS = 120;

  THoverZoom(QWidget* owner, THooks hooks);

  // Looks at the mouse once, as the timer does.
  void Tick();
  // Nothing shown, nothing remembered.
  void Hide();
  // While a card of the list is dragged the zoom stays away: shown over the list, it
  // would be the window under the mouse and take the drop.
  void SetPaused(bool paused) { FPaused = paused; }

  // What is shown: nothing (Card −1, Back false), a card's half or the shared back.
  TTarget Shown() const { return FShown; }
  const QImage& Bitmap() const { return FBitmap; }
  QWidget* Popup() const { return FPopup; }

 private:
  void Show(QImage bitmap);
  void Paint(QPainter& canvas);

  THooks FHooks;
  QWidget* FOwner;
  QWidget* FPopup = nullptr;
  TPaintBox* FBox = nullptr;
  QTimer* FTimer = nullptr;
  QImage FBitmap;
  TTarget FShown;
  bool FPaused = false;
};
