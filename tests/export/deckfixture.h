// Shared by the export tests: solid-colour source images in a temporary folder, a
// fresh image cache, and helpers to look inside the PDF files written.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QStringList>

#include "DeckDataModel.h"
#include "imagefoldertest.h"

class DeckTest : public ImageFolderTest {
 protected:
  TDeckProject FProject;
};

// Runs a program and returns its exit code; -1 if it could not run or crashed.
int RunTool(const QString& program, const QStringList& args, QByteArray* out = nullptr);
// `qpdf --check` accepts the file.
bool QpdfAccepts(const QString& pdf);
// The page of the PDF rendered by pdftoppm at `dpi`.
QImage RenderPdfPage(const QString& pdf, int page, int dpi);
// Number of times `needle` occurs in `haystack`.
int Occurrences(const QByteArray& haystack, const QByteArray& needle);
// The content stream of the n-th page (from 1), as the writer lays it out.
QByteArray PageContent(const QByteArray& pdf, int page);
