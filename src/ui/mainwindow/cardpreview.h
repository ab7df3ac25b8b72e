// The card preview's picture of one image: cropped, shaped and numbered as the printed
// card is, PREVIEW_WIDTH pixels wide. The main window's preview and its hover zoom
// show it.
#pragma once

#include <QImage>
#include <QString>

#include "DeckDataModel.h"

inline constexpr int PREVIEW_WIDTH = 320;

// `imgPath` as card `cardIndex` of `project` (numbered when the deck is; -1: no
// number), or as a back. Null when the file is missing or unreadable.
QImage CardPreviewPicture(const TDeckProject& project, const QString& imgPath, int cardIndex,
                          bool isBack);
