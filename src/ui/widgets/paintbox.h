// A plain drawing surface whose paint and mouse events call the owning window's
// handlers, like a paint box of a form.
#pragma once

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <QWidget>
#include <functional>

// Each handler is optional: a box without handlers paints nothing and passes its mouse and wheel
// events on.
class TPaintBox : public QWidget {
 public:
  explicit TPaintBox(QWidget* parent = nullptr) : QWidget(parent) {}

  std::function<void(QPainter&)> OnPaint;
  std::function<void(QMouseEvent*)> OnMouseDown;
  std::function<void(QMouseEvent*)> OnMouseMove;
  std::function<void(QMouseEvent*)> OnMouseUp;
  std::function<void(QMouseEvent*)> OnDblClick;
  std::function<void(QWheelEvent*)> OnWheel;

 protected:
  // The painter lives only for this call, so OnPaint must not keep it.
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    if (OnPaint) OnPaint(painter);
  }
  void mousePressEvent(QMouseEvent* e) override { Call(OnMouseDown, e); }
  void mouseMoveEvent(QMouseEvent* e) override { Call(OnMouseMove, e); }
  void mouseReleaseEvent(QMouseEvent* e) override { Call(OnMouseUp, e); }
  void mouseDoubleClickEvent(QMouseEvent* e) override { Call(OnDblClick, e); }
  // With no handler, QWidget's default treats the wheel as unhandled, so it goes on to the parent,
  // as a scroll area would want.
  void wheelEvent(QWheelEvent* e) override {
    if (OnWheel)
      OnWheel(e);
    else
      QWidget::wheelEvent(e);
  }

 private:
  // An ignored mouse event is passed by Qt to the parent widget.
  static void Call(const std::function<void(QMouseEvent*)>& handler, QMouseEvent* e) {
    if (handler)
      handler(e);
    else
      e->ignore();
  }
};
