// A print-and-play PDF opened for taking its cards out: each page's size, where the
// page draws its images (qpdf reads the page's drawing commands), an image's own stream,
// and the page rendered by Qt PDF. Every method may be called from any thread.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <memory>

// Pixels an image or a rendered page may hold: a quarter of a gigabyte at four bytes
// each, far beyond any card or sheet at 600 DPI.
inline constexpr qint64 PDF_DECODE_MAX_PIXELS = qint64(1) << 26;

// One image drawn on a page.
struct TPlacedImage {
  QRectF RectMM;         // its bounds on the page as shown, from the top-left corner
  bool Upright = false;  // drawn unturned and unmirrored on an unturned page
  int ObjectId = 0;      // the image's object in the file
  int Generation = 0;
  int PxWidth = 0;  // the image's own pixels
  int PxHeight = 0;
};

// An image's own content, best form first.
struct TPdfImageContent {
  QByteArray Jpeg;  // a plain JPEG file, the stream as stored, when it can be copied
  QImage Pixels;    // otherwise its decoded pixels, when they are simple RGB or grey
  // Both empty: the image is of a kind only a renderer draws (CMYK, indexed, masks…).
};

class TPdfSource {
 public:
  // Opens the file; a French QuilloryError when it cannot be read, is protected by a
  // password, is damaged or has no page.
  explicit TPdfSource(const QString& path);
  ~TPdfSource();
  TPdfSource(const TPdfSource&) = delete;
  TPdfSource& operator=(const TPdfSource&) = delete;

  QString Path() const { return FPath; }
  int PageCount() const;
  // The page as shown (its crop box, turned by its /Rotate), in millimetres.
  QSizeF PageSizeMM(int page) const;
  // The images the page draws, forms followed, in drawing order; none when the page's
  // drawing commands cannot be read.
  QList<TPlacedImage> PlacedImages(int page) const;
  TPdfImageContent ImageContent(const TPlacedImage& image) const;
  // The page at `dpi` on white, Format_RGB32, or only the area `areaMM` of it. A render
  // beyond PDF_DECODE_MAX_PIXELS raises a French QuilloryError.
  QImage Render(int page, double dpi) const;
  QImage RenderArea(int page, const QRectF& areaMM, double dpi) const;

 private:
  struct TPrivate;
  QString FPath;
  std::unique_ptr<TPrivate> D;
};

// The French line of an image or render too large to decode.
QString TooLargeImageMessage(int page, qint64 width, qint64 height);
