// Placeholder while this part of the window is being written.
#include "unit1.h"
void TForm1::AfterImageListChanged() {}
void TForm1::RefreshImageList() {}
void TForm1::AppendImageThumbnail(int idx) {}
void TForm1::SwapImageThumbnails(int idxA, int idxB) {}
// Returns a null QImage whatever the path, size or badges.
QImage TForm1::MakeThumbBitmap(const QString& imgPath, int size, bool showCropBadge, bool showBackBadge) { return {};}
// An empty list for every call.
QStringList TForm1::GetSelectedFrontPaths() const { return {};}
void TForm1::ImportClick() {}
void TForm1::RemoveClick() {}
void TForm1::DuplicateClick() {}
void TForm1::MoveUpClick() {}
void TForm1::MoveDownClick() {}
void TForm1::ImagesSelectionChange() {}
void TForm1::LstImagesKeyUp(int key) {}
void TForm1::EdtSearchChange() {}
void TForm1::FormDropFiles(const QStringList& fileNames) {}
// {} is false for bool, so every drag over the list is answered with false.
bool TForm1::LstImagesDragOver(QObject* source) { return {};}
void TForm1::LstImagesDragDrop(QObject* source, QPoint pos) {}
// Returns f as it is, whatever the int.
QString ShortFileCaption(const QString& f, int) { return f; }
