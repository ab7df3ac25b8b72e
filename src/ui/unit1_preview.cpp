// Placeholder while this part of the window is being written.
#include "unit1.h"
// Returns a null QImage for any path, card or side.
QImage TForm1::BuildCardPreview(const QString& imgPath, int cardIndex, bool isBack) { return {};}
void TForm1::UpdatePreview() {}
// Gives -1 on every call, a value no list row (0 or more) takes.
int TForm1::CurrentFrontIndex() const { return -1; }
void TForm1::PbPreviewPaint(QPainter& canvas) {}
void TForm1::PbPreviewMouseWheel(int wheelDelta) {}
void TForm1::PbPreviewMouseDown(Qt::MouseButton button, QPoint pos) {}
void TForm1::PbPreviewMouseMove(QPoint pos) {}
void TForm1::PbPreviewMouseUp() {}
void TForm1::PbPreviewDblClick() {}
void TForm1::CreateHoverPopup() {}
void TForm1::HoverPopupPaint(QPainter& canvas) {}
void TForm1::ShowHoverZoom(QImage bitmap) {}
void TForm1::HideHoverZoom() {}
void TForm1::HoverTimerTick() {}
