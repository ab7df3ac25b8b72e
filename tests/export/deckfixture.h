// Shared by the card and deck export tests: solid-colour source images in a temporary
// folder, a default project, a fresh image cache, and helpers to look inside the PDF
// files written.
#pragma once

#include <QByteArray>
#include <QTransform>

#include "DeckDataModel.h"
#include "imagefoldertest.h"
#include "pdftools.h"

class DeckTest : public ImageFolderTest {
 protected:
  TDeckProject FProject;
};

// Number of times `needle` occurs in `haystack`.
int Occurrences(const QByteArray& haystack, const QByteArray& needle);
// The content stream of the n-th page (from 1), as the writer lays it out.
QByteArray PageContent(const QByteArray& pdf, int page);
// The matrices a page's content opens with ("q ... cm" before anything is drawn), made
// into one: what the page as a whole does to what it draws.
QTransform PageMatrix(const QByteArray& content);
