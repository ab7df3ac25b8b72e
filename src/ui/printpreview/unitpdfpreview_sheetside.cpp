// The print preview's sheet side: the bar over the sheet (the side shown, the page field,
// the zoom), the sheet zoomed and scrolled, the keys that turn pages, and the keys of the
// history, which belong to the project whatever control has the focus.
#include <QApplication>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "paintbox.h"
#include "pdfexport_layout.h"
#include "quilloryerror.h"
#include "sheetselection.h"
#include "unitpdfpreview.h"
#include "unitpdfpreview_panel.h"

namespace {
constexpr double ZOOM_MAX = 8;
constexpr double WHEEL_STEP = 1.25;  // one notch of the wheel
}  // namespace

QWidget* TFormPdfPreview::BuildSheetSide(QWidget* parent) {
  auto* side = new QWidget(parent);
  auto* column = new QVBoxLayout(side);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* bar = new QWidget(side);
  bar->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(8, 6, 8, 6);
  row->setSpacing(4);
  BtnRecto = PreviewButton(QStringLiteral("Recto"), bar, {70, 30});
  BtnVerso = PreviewButton(QStringLiteral("Verso"), bar, {70, 30});
  // The side shown stays pressed.
  auto* sides = new QButtonGroup(this);
  for (QPushButton* button : {BtnRecto, BtnVerso}) {
    button->setCheckable(true);
    sides->addButton(button);
  }
  BtnRecto->setChecked(true);
  BtnRecto->setToolTip(QStringLiteral("Les faces (touche R sur la feuille)"));
  BtnVerso->setToolTip(QStringLiteral("Les dos (touche V sur la feuille)"));
  BtnPrevPage = PreviewButton(QStringLiteral("<"), bar, {34, 30});
  BtnNextPage = PreviewButton(QStringLiteral(">"), bar, {34, 30});
  BtnPrevPage->setAccessibleName(QStringLiteral("Page précédente"));
  BtnNextPage->setAccessibleName(QStringLiteral("Page suivante"));
  // The arrows keep their narrow buttons (a text button's usual width is far wider).
  for (QPushButton* arrow : {BtnPrevPage, BtnNextPage})
    arrow->setFixedWidth(std::max(34, arrow->fontMetrics().horizontalAdvance(QChar('>')) + 20));
  auto* pageCaption = new QLabel(QStringLiteral("Page"), bar);
  SpnPage = new QSpinBox(bar);
  SpnPage->setAccessibleName(QStringLiteral("Page"));
  pageCaption->setBuddy(SpnPage);
  // A page typed is shown once typed (Enter or leaving the field), not digit by digit.
  SpnPage->setKeyboardTracking(false);
  SpnPage->setRange(1, 1);
  LblPage = new QLabel(QStringLiteral("/ 1"), bar);
  // Room for the longest page count, so the buttons after it stay put.
  LblPage->setMinimumWidth(std::max(LblPage->fontMetrics().horizontalAdvance("/ 88888"),
                                    LblPage->fontMetrics().horizontalAdvance("Aucune carte")));
  BtnFitZoom = PreviewButton(QStringLiteral("Ajuster"), bar, {70, 30});
  BtnFitZoom->setToolTip(QStringLiteral("Toute la page dans la fenêtre (Ctrl + molette : zoom)"));
  row->addWidget(BtnRecto);
  row->addWidget(BtnVerso);
  row->addSpacing(16);
  row->addWidget(BtnPrevPage);
  row->addSpacing(4);
  row->addWidget(pageCaption);
  row->addWidget(SpnPage);
  row->addWidget(LblPage);
  row->addWidget(BtnNextPage);
  row->addStretch(1);
  row->addWidget(BtnFitZoom);
  column->addWidget(bar);

  SbSheet = new QScrollArea(side);
  SbSheet->setFrameShape(QFrame::NoFrame);
  SbSheet->setWidgetResizable(true);
  SbSheet->setAlignment(Qt::AlignCenter);
  PbCanvas = new TPaintBox;
  PbCanvas->setAccessibleName(QStringLiteral("Aperçu de la feuille"));
  // The sheet takes the keys that turn its pages.
  PbCanvas->setFocusPolicy(Qt::StrongFocus);
  PbCanvas->OnPaint = [this](QPainter& canvas) { PbCanvasPaint(canvas); };
  PbCanvas->OnMouseDown = [this](QMouseEvent*) { PbCanvas->setFocus(Qt::MouseFocusReason); };
  PbCanvas->OnWheel = [this](QWheelEvent* e) {
    if (!(e->modifiers() & Qt::ControlModifier)) return e->ignore();  // the area scrolls
    const int notches = e->angleDelta().y() / 120;
    if (notches != 0) ZoomBy(std::pow(WHEEL_STEP, notches), e->position());
    e->accept();
  };
  SbSheet->setWidget(PbCanvas);
  column->addWidget(SbSheet, 1);
  return side;
}

void TFormPdfPreview::ZoomBy(double factor, QPointF at) {
  const double zoom = std::clamp(FZoom * factor, 1.0, ZOOM_MAX);
  if (zoom == FZoom) return;
  // The point under the mouse stays under it.
  const QPointF inView = PbCanvas->mapTo(SbSheet->viewport(), at);
  const QPointF share(at.x() / std::max(1, PbCanvas->width()), at.y() / std::max(1, PbCanvas->height()));
  FZoom = zoom;
  ApplyZoom();
  SbSheet->horizontalScrollBar()->setValue(int(share.x() * PbCanvas->width() - inView.x()));
  SbSheet->verticalScrollBar()->setValue(int(share.y() * PbCanvas->height() - inView.y()));
}

void TFormPdfPreview::FitZoomClick() {
  FZoom = 1;
  ApplyZoom();
}

void TFormPdfPreview::ApplyZoom() {
  // At 1 the sheet follows the area's size; zoomed, it is that many times the area.
  const bool fits = FZoom <= 1;
  SbSheet->setWidgetResizable(fits);
  SbSheet->setHorizontalScrollBarPolicy(fits ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
  SbSheet->setVerticalScrollBarPolicy(fits ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
  if (!fits) PbCanvas->resize((QSizeF(SbSheet->viewport()->size()) * FZoom).toSize());
  BtnFitZoom->setEnabled(!fits);
  PbCanvas->update();
}

void TFormPdfPreview::GoToPage(int page) {
  FCurPage = std::max(0, page);
  RebuildPageCards();
}

void TFormPdfPreview::UpdatePageLabel() {
  int cols = 0, rows = 0, perPage = 0;
  CalcLayout(FProject, cols, rows, perPage);
  const int totalCards = int(FProject.FrontImages.size());
  const QSignalBlocker quiet(SpnPage);
  if (perPage != 0 && totalCards > 0) {
    const int totalPages = int((qint64(totalCards) + perPage - 1) / perPage);
    SpnPage->setRange(1, totalPages);
    SpnPage->setValue(FCurPage + 1);
    SpnPage->setVisible(true);
    LblPage->setText(QStringLiteral("/ %1").arg(totalPages));
    BtnPrevPage->setEnabled(FCurPage > 0);
    BtnNextPage->setEnabled(FCurPage < totalPages - 1);
  } else {
    SpnPage->setVisible(false);
    LblPage->setText(QStringLiteral("Aucune carte"));
    BtnPrevPage->setEnabled(false);
    BtnNextPage->setEnabled(false);
  }
  SpnPage->setEnabled(SpnPage->maximum() > 1);
  // The sheets typed for the export may be past the deck's end now.
  SheetsChanged();
}

bool TFormPdfPreview::SheetKey(int key) {
  switch (key) {
    case Qt::Key_Home:
      GoToPage(0);
      return true;
    case Qt::Key_End:
      GoToPage(SpnPage->maximum() - 1);
      return true;
    case Qt::Key_PageUp:
    case Qt::Key_Left:
    case Qt::Key_Up:
      PrevPageClick();
      return true;
    case Qt::Key_PageDown:
    case Qt::Key_Right:
    case Qt::Key_Down:
      NextPageClick();
      return true;
    case Qt::Key_R:
      RectoClick();
      return true;
    case Qt::Key_V:
      if (BtnVerso->isEnabled()) VersoClick();
      return true;
    default:
      return false;
  }
}

bool TFormPdfPreview::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress)
    return QDialog::eventFilter(watched, event);
  auto* target = qobject_cast<QWidget*>(watched);
  // Only this window's own keys, not those of a box it opened.
  const QWidget* modal = QApplication::activeModalWidget();
  if (!target || target->window() != this || (modal && modal != this))
    return QDialog::eventFilter(watched, event);
  const auto* key = static_cast<QKeyEvent*>(event);
  // Ctrl+Z undoes the last change to the project, not the last letters typed in a box.
  // Ctrl+Y redoes on every desktop, as in the main window, beside the platform's key.
  const bool undo = key->matches(QKeySequence::Undo);
  const bool redo = key->matches(QKeySequence::Redo) ||
                    QKeySequence(key->keyCombination()) == QKeySequence(Qt::CTRL | Qt::Key_Y);
  if (undo || redo) {
    if (type == QEvent::ShortcutOverride) {
      event->accept();  // the key press comes to this filter, not to the text box
      return true;
    }
    undo ? UndoClick() : RedoClick();
    return true;
  }
  if (type == QEvent::KeyPress && watched == PbCanvas && key->modifiers() == Qt::NoModifier)
    return SheetKey(key->key());
  return QDialog::eventFilter(watched, event);
}

void TFormPdfPreview::UndoClick() {
  if (OnUndoRedo && OnUndoRedo(false)) ProjectReloaded();
}

void TFormPdfPreview::RedoClick() {
  if (OnUndoRedo && OnUndoRedo(true)) ProjectReloaded();
}

void TFormPdfPreview::SheetsChanged() {
  // Checked as typed: the export is offered only for sheets the deck has.
  QString problem;
  ExportSheets.clear();
  if (!EdtSheets->text().trimmed().isEmpty()) {
    try {
      ExportSheets = ParseSheetList(EdtSheets->text(), SpnPage->isVisible() ? SpnPage->maximum() : 0);
    } catch (...) {
      problem = CurrentErrorMessage();
    }
  }
  LblSheetsNote->setText(problem);
  LblSheetsNote->setVisible(!problem.isEmpty());
  BtnExport->setEnabled(problem.isEmpty());
}
