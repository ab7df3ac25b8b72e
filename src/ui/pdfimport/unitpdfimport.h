// "Importer un PDF de cartes": the PDF's pages listed, the chosen one shown large with
// the cards found on it, the grid's values (found, editable, the drawing following), the
// backs and the pages to take; "Importer" writes the cards into a folder with progress
// and "Annuler", leaving nothing when cancelled.
#pragma once

#include <QDialog>
#include <QMap>

#include "pdfimport.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class TDialogs;
class TNumberBox;
class TPdfPageView;

class TFormPdfImport : public QDialog {
 public:
  // The cards are written into `folder`, made when it does not exist.
  TFormPdfImport(QWidget* owner, TDialogs& dialogs, const TPdfSource& source,
                 QList<TCardTemplate> templates, QString folder);

  // Once accepted: the cards written and how they pair.
  const TPdfImportResult& Result() const { return FResult; }
  const QString& Folder() const { return FFolder; }

 private:
  void BuildUI();
  void ShowPage(int page);
  // The grid values of the page shown, as detection or the user left them.
  void FillGridFields(const TCardGrid& grid);
  void GridEdited();
  void BacksChanged();
  void RefreshPageNames();
  void ImportClick();
  TPdfImportOptions ChosenOptions() const;
  const TPageFinding& FindingOf(int page);
  QList<QRectF> CardsOf(int page);
  bool IsBacksPage(int page) const;

  TDialogs& FDialogs;
  const TPdfSource& FSource;
  QList<TCardTemplate> FTemplates;
  QString FFolder;
  TPdfImportResult FResult;
  QMap<int, TPageFinding> FFindings;  // pages looked at so far
  QMap<int, TCardGrid> FEdited;       // grids the user changed
  int FPage = -1;
  bool FFilling = false;

  QListWidget* LstPages = nullptr;
  TPdfPageView* PageView = nullptr;
  QSpinBox* SpnColumns = nullptr;
  QSpinBox* SpnRows = nullptr;
  TNumberBox* EdtCardWidth = nullptr;
  TNumberBox* EdtCardHeight = nullptr;
  TNumberBox* EdtOriginX = nullptr;
  TNumberBox* EdtOriginY = nullptr;
  TNumberBox* EdtGapX = nullptr;
  TNumberBox* EdtGapY = nullptr;
  QComboBox* CmbBacks = nullptr;
  QSpinBox* SpnBackPage = nullptr;
  QLineEdit* EdtPages = nullptr;
  QLabel* LblFound = nullptr;
  QPushButton* BtnImport = nullptr;
};
