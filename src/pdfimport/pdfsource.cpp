/*
 * Reads a PDF for card import with two engines side by side. qpdf, through a pool of readers lent
 * out one per call, follows each page's drawing commands to find where images are drawn, and pulls
 * an image's own stream out either as a JPEG to copy or as decoded pixels. A single Qt PDF
 * document, used under a lock, renders pages or areas of them on white. Page frames are read once
 * in the constructor, so sizes need no reader. Placements are in millimetres from the shown page's
 * top-left corner, the same frame RenderArea takes, so an image whose content cannot be used can
 * have its rectangle rendered instead.
 */
#include "pdfsource.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <QFileInfo>
#include <QPdfDocument>
#include <QTransform>
#include <cmath>
#include <mutex>
#include <set>
#include <vector>

#include "fileio.h"
#include "jpegturbo.h"
#include "quilloryerror.h"

namespace {
// PDF user space is in points of 1/72 inch, so 612 pt is 612 × 25.4 / 72 = 215.9 mm.
constexpr double MM_PER_PT = 25.4 / 72;

// A page's shown frame: its crop box (within the media box) turned by /Rotate.
struct TPageFrame {
  // Defaults are a US Letter page in points, kept when neither box is a usable four-number array.
  double Llx = 0, Lly = 0, Urx = 612, Ury = 792;
  int Rotate = 0;  // 0, 90, 180 or 270, clockwise as shown
  // User space (points, y up) to the shown page (points from the top-left corner).
  QTransform ToShown() const {
    // Maps user space into shown space so that the page's visible top-left corner lands at (0, 0).
    // QTransform applies the m21·y term to x and the m12·x term to y.
    switch (Rotate) {
      case 90: return QTransform(0, 1, 1, 0, -Lly, -Llx);
      case 180: return QTransform(-1, 0, 0, 1, Urx, -Lly);
      case 270: return QTransform(0, -1, -1, 0, Ury, Urx);
      // Unturned: x' = x − Llx and y' = Ury − y. With a 0 0 612 792 box, (0, 792) maps to (0, 0)
      // and (612, 0) maps to (612, 792).
      default: return QTransform(1, 0, 0, -1, -Llx, Ury);
    }
  }
  // A quarter turn swaps the sides, so a 612 × 792 pt page turned by 90 is shown 279.4 × 215.9 mm.
  QSizeF ShownMM() const {
    const double w = (Urx - Llx) * MM_PER_PT, h = (Ury - Lly) * MM_PER_PT;
    return (Rotate == 90 || Rotate == 270) ? QSizeF(h, w) : QSizeF(w, h);
  }
};

// Used wherever a key may be missing or of the wrong type; the fallback then stands in for the
// value.
double Number(QPDFObjectHandle o, double fallback) {
  return o.isNumber() ? o.getNumericValue() : fallback;
}

TPageFrame FrameOf(QPDFPageObjectHelper page) {
  TPageFrame f;
  QPDFObjectHandle box = page.getCropBox();
  // A crop box that is absent or malformed falls back to the media box. If that fails too, the
  // Letter defaults stay.
  if (!box.isArray() || box.getArrayNItems() != 4) box = page.getMediaBox();
  if (box.isArray() && box.getArrayNItems() == 4) {
    const double x1 = Number(box.getArrayItem(0), 0), y1 = Number(box.getArrayItem(1), 0);
    const double x2 = Number(box.getArrayItem(2), 612), y2 = Number(box.getArrayItem(3), 792);
    // Corners may be given in any order, so each axis is normalised to a min and a max.
    f.Llx = std::min(x1, x2), f.Urx = std::max(x1, x2);
    f.Lly = std::min(y1, y2), f.Ury = std::max(y1, y2);
  }
  // Keeps each side at least one point wide, so sizes and the transforms built from them never
  // collapse to zero.
  if (f.Urx - f.Llx < 1) f.Urx = f.Llx + 1;
  if (f.Ury - f.Lly < 1) f.Ury = f.Lly + 1;
  QPDFObjectHandle rotate = page.getAttribute("/Rotate", false);
  // Normalises to 0..359 and rounds down to a quarter turn. For example −90 gives 270, and 100
  // gives 90. A non-integer /Rotate leaves 0.
  if (rotate.isInteger()) f.Rotate = ((rotate.getIntValueAsInt() % 360) + 360) % 360 / 90 * 90;
  return f;
}

// Follows a content stream's graphics state (q, Q, cm) and reports each image it draws
// (Do), entering forms with their own matrix and resources.
class TImageFinder : public QPDFObjectHandle::ParserCallbacks {
 public:
  // open is shared by every nested finder to track the forms being entered, and found collects
  // each image with the matrix in force when it was drawn.
  TImageFinder(QTransform ctm, QPDFObjectHandle resources, std::set<QPDFObjGen>& open,
               std::vector<std::pair<QTransform, QPDFObjectHandle>>& found)
      : FCtm(ctm), FResources(resources), FOpen(open), FFound(found) {}

  void handleObject(QPDFObjectHandle obj) override {
    if (!obj.isOperator()) {
      // Operators here take at most six operands; keeping eight at most bounds memory on malformed
      // streams.
      if (FOperands.size() < 8) FOperands.push_back(obj);
      return;
    }
    const std::string op = obj.getOperatorValue();
    if (op == "q") {
      // The saved-state stack is capped at 256. Deeper q operators are ignored rather than growing
      // without limit.
      if (FStack.size() < 256) FStack.push_back(FCtm);
    } else if (op == "Q") {
      // A Q with nothing saved is ignored, so unbalanced streams cannot underflow.
      if (!FStack.empty()) FCtm = FStack.back(), FStack.pop_back();
    } else if (op == "cm" && FOperands.size() == 6) {
      double m[6];
      bool ok = true;
      for (int i = 0; i < 6; ++i) {
        ok = ok && FOperands[i].isNumber();
        m[i] = ok ? FOperands[i].getNumericValue() : 0;
      }
      // The new matrix is premultiplied, so it applies before the current one, as cm concatenation
      // requires. A cm with any non-numeric operand is skipped.
      if (ok) FCtm = QTransform(m[0], m[1], m[2], m[3], m[4], m[5]) * FCtm;
    } else if (op == "Do" && FOperands.size() == 1 && FOperands[0].isName()) {
      Draw(FOperands[0].getName());
    }
    // Operands belong to exactly one operator, so they are dropped after each one, even an
    // unhandled one.
    FOperands.clear();
  }
  void handleEOF() override {}

 private:
  // Looks the name up in the current resources only. An unknown name, or one that is not an image
  // or form stream, is ignored.
  void Draw(const std::string& name) {
    if (!FResources.isDictionary()) return;
    QPDFObjectHandle xobjects = FResources.getKey("/XObject");
    if (!xobjects.isDictionary()) return;
    QPDFObjectHandle x = xobjects.getKey(name);
    if (!x.isStream()) return;
    QPDFObjectHandle dict = x.getDict();
    QPDFObjectHandle subtype = dict.getKey("/Subtype");
    if (!subtype.isName()) return;
    // The stored matrix maps the image's unit square into user space.
    if (subtype.getName() == "/Image") {
      FFound.emplace_back(FCtm, x);
    } else if (subtype.getName() == "/Form" && FOpen.size() < 16 &&
               FOpen.insert(x.getObjGen()).second) {
      // A form without a valid /Matrix keeps the identity. Its matrix applies before the current
      // CTM, like cm.
      QTransform matrix;
      QPDFObjectHandle m = dict.getKey("/Matrix");
      if (m.isArray() && m.getArrayNItems() == 6)
        matrix = QTransform(Number(m.getArrayItem(0), 1), Number(m.getArrayItem(1), 0),
                            Number(m.getArrayItem(2), 0), Number(m.getArrayItem(3), 1),
                            Number(m.getArrayItem(4), 0), Number(m.getArrayItem(5), 0));
      QPDFObjectHandle resources = dict.getKey("/Resources");
      // A form lacking its own /Resources reuses the caller's. Images found inside go into the
      // same shared list, in drawing order.
      TImageFinder inner(matrix * FCtm, resources.isDictionary() ? resources : FResources, FOpen,
                         FFound);
      x.parseAsContents(&inner);
      // Removed once parsed, so the open set only blocks a form that draws itself, at most 16
      // deep. The same form drawn twice in sequence is still followed both times.
      FOpen.erase(x.getObjGen());
    }
  }

  QTransform FCtm;
  QPDFObjectHandle FResources;
  std::set<QPDFObjGen>& FOpen;
  std::vector<std::pair<QTransform, QPDFObjectHandle>>& FFound;
  std::vector<QTransform> FStack;
  std::vector<QPDFObjectHandle> FOperands;
};

// One reader of the file; qpdf's objects belong to one thread at a time.
struct TReader {
  // A whole parsed copy of the file per reader, so concurrent calls each work on their own
  // objects.
  QPDF Pdf;
  std::vector<QPDFPageObjectHelper> Pages;
};

// processFile throws for a damaged or protected file. Callers decide how to report that.
std::unique_ptr<TReader> OpenReader(const QString& path) {
  auto reader = std::make_unique<TReader>();
  reader->Pdf.setSuppressWarnings(true);
  reader->Pdf.processFile(QFile::encodeName(path).constData());
  reader->Pages = QPDFPageDocumentHelper(reader->Pdf).getAllPages();
  return reader;
}

// Accepts only colour spaces whose samples map directly to grey or RGB: the device spaces, or ICC
// profiles with 1 or 3 components. The count is written to *components only on success.
bool IsSimpleColourSpace(QPDFObjectHandle cs, int* components) {
  if (cs.isName()) {
    if (cs.getName() == "/DeviceRGB") return *components = 3, true;
    if (cs.getName() == "/DeviceGray") return *components = 1, true;
    return false;
  }
  if (cs.isArray() && cs.getArrayNItems() == 2 && cs.getArrayItem(0).isName() &&
      cs.getArrayItem(0).getName() == "/ICCBased" && cs.getArrayItem(1).isStream()) {
    QPDFObjectHandle n = cs.getArrayItem(1).getDict().getKey("/N");
    if (n.isInteger() && (n.getIntValueAsInt() == 1 || n.getIntValueAsInt() == 3))
      return *components = n.getIntValueAsInt(), true;
  }
  return false;
}

// The one filter of a stream, or "" for none or a chain.
std::string SoleFilter(QPDFObjectHandle dict) {
  // qpdf names keep their leading slash, so the "none" returned below for a missing /Filter cannot
  // collide with a real filter. An empty string means a chain or a malformed entry.
  QPDFObjectHandle f = dict.getKey("/Filter");
  if (f.isName()) return f.getName();
  if (f.isArray() && f.getArrayNItems() == 1 && f.getArrayItem(0).isName())
    return f.getArrayItem(0).getName();
  return f.isNull() ? std::string("none") : std::string();
}

// Copies the buffer's bytes into a QByteArray owned by Qt.
QByteArray BytesOf(const std::shared_ptr<Buffer>& buffer) {
  return QByteArray(reinterpret_cast<const char*>(buffer->getBuffer()), qsizetype(buffer->getSize()));
}

// 8-bit samples of one or three components as an image; null when they do not fill it.
QImage SamplesImage(const QByteArray& samples, int width, int height, int components) {
  // Rows are tightly packed. For example 100 px of RGB need 300 bytes a row, so 50 rows need 15000
  // bytes; fewer gives a null image, and extra bytes are ignored.
  const qsizetype row = qsizetype(width) * components;
  if (samples.size() < row * height) return {};
  QImage image(width, height, components == 3 ? QImage::Format_RGB888 : QImage::Format_Grayscale8);
  // A null QImage here means allocation failed, reported as such rather than as an unusable image.
  if (image.isNull()) throw std::bad_alloc();
  for (int y = 0; y < height; ++y)
    memcpy(image.scanLine(y), samples.constData() + row * y, size_t(row));
  // Grey and RGB both end as RGB32, so callers handle a single format. For grey, r, g and b are
  // equal.
  return image.convertToFormat(QImage::Format_RGB32);
}
}  // namespace

// Pages are numbered from 1 in the message, while page is the 0-based index.
QString TooLargeImageMessage(int page, qint64 width, qint64 height) {
  return QStringLiteral("page %1 : image de %2 x %3 pixels, trop grande pour être décodée")
      .arg(page + 1)
      .arg(width)
      .arg(height);
}

// Frames is filled once in the constructor and only read afterwards. The readers and the renderer
// each have their own mutex.
struct TPdfSource::TPrivate {
  std::vector<TPageFrame> Frames;
  std::mutex ReadersLock;
  std::vector<std::unique_ptr<TReader>> Readers;  // idle ones
  // The one QPdfDocument is shared by every thread, so each render holds this lock.
  std::mutex RenderLock;
  QPdfDocument Renderer;

  // A reader lent to one thread for one call.
  struct TLease {
    TPrivate& Owner;
    std::unique_ptr<TReader> Reader;
    // Returns the reader to the idle pool when the call ends, whether it returns or throws.
    ~TLease() {
      if (!Reader) return;
      const std::lock_guard lock(Owner.ReadersLock);
      Owner.Readers.push_back(std::move(Reader));
    }
  };
  // Reuses an idle reader if one exists, otherwise opens a new one outside the lock. The pool
  // therefore grows to the greatest number of concurrent calls.
  TLease Lease(const QString& path) {
    std::unique_ptr<TReader> reader;
    {
      const std::lock_guard lock(ReadersLock);
      if (!Readers.empty()) {
        reader = std::move(Readers.back());
        Readers.pop_back();
      }
    }
    if (!reader) reader = OpenReader(path);
    return TLease{*this, std::move(reader)};
  }
};

// Reads the file once with qpdf to get every page's frame, then checks that Qt PDF sees the same
// number of pages, so one index names the same page in both.
TPdfSource::TPdfSource(const QString& path) : FPath(path), D(std::make_unique<TPrivate>()) {
  if (!FileExists(path))
    throw QuilloryError(QStringLiteral("Fichier introuvable : %1").arg(path));
  std::unique_ptr<TReader> reader;
  try {
    reader = OpenReader(path);
    for (QPDFPageObjectHelper& page : reader->Pages) D->Frames.push_back(FrameOf(page));
  } catch (const QPDFExc& e) {
    // The only error with its own message. Every other qpdf or standard exception reports the file
    // as damaged.
    if (e.getErrorCode() == qpdf_e_password)
      throw QuilloryError(
          QStringLiteral("%1 est protégé par un mot de passe : enregistrez-en une copie sans "
                         "mot de passe pour l'importer")
              .arg(QuotedPath(path)));
    throw QuilloryError(
        QStringLiteral("%1 est endommagé ou n'est pas un PDF").arg(QuotedPath(path)));
  } catch (const std::bad_alloc&) {
    // Running out of memory propagates unchanged, rather than being mistaken for a damaged file.
    throw;
  } catch (const std::exception&) {
    throw QuilloryError(
        QStringLiteral("%1 est endommagé ou n'est pas un PDF").arg(QuotedPath(path)));
  }
  if (D->Frames.empty())
    throw QuilloryError(QStringLiteral("%1 ne contient aucune page").arg(QuotedPath(path)));
  // The reader used to read the frames becomes the first idle one, so the first lease needs no
  // second parse.
  D->Readers.push_back(std::move(reader));
  if (D->Renderer.load(path) != QPdfDocument::Error::None ||
      D->Renderer.pageCount() != int(D->Frames.size()))
    throw QuilloryError(
        QStringLiteral("%1 est endommagé ou n'est pas un PDF").arg(QuotedPath(path)));
}

TPdfSource::~TPdfSource() = default;

int TPdfSource::PageCount() const { return int(D->Frames.size()); }

QSizeF TPdfSource::PageSizeMM(int page) const { return D->Frames.at(size_t(page)).ShownMM(); }

// The frame lookup and the lease happen before the try, so an out-of-range page or a failure to
// open a reader reaches the caller.
QList<TPlacedImage> TPdfSource::PlacedImages(int page) const {
  const TPageFrame& frame = D->Frames.at(size_t(page));
  auto lease = D->Lease(FPath);
  QList<TPlacedImage> placed;
  try {
    QPDFPageObjectHelper helper = lease.Reader->Pages.at(size_t(page));
    std::vector<std::pair<QTransform, QPDFObjectHandle>> found;
    std::set<QPDFObjGen> open;
    // Starts at the identity matrix with the page's own resources. Inherited resources are not
    // looked up here.
    TImageFinder finder(QTransform(), helper.getAttribute("/Resources", false), open, found);
    helper.parseContents(&finder);
    const QTransform toShown = frame.ToShown();
    const QTransform toMM = QTransform::fromScale(MM_PER_PT, MM_PER_PT);
    for (auto& [ctm, image] : found) {
      // ctm maps the unit square to user space and toShown maps user space to the shown page, so m
      // places the image in shown points.
      const QTransform m = ctm * toShown;
      TPlacedImage p;
      // The rectangle's bounds enclose the mapped unit square, so a rotated image's bounds are its
      // bounding box.
      p.RectMM = (m * toMM).mapRect(QRectF(0, 0, 1, 1));
      // The image's first row is drawn at the unit square's top: upright means x grows
      // rightwards and the image's top stays at the top of the page as shown.
      p.Upright = std::abs(m.m12()) < 1e-9 && std::abs(m.m21()) < 1e-9 && m.m11() > 0 &&
                  m.m22() < 0 && frame.Rotate == 0;
      const QPDFObjGen id = image.getObjGen();
      p.ObjectId = id.getObj();
      p.Generation = id.getGen();
      QPDFObjectHandle dict = image.getDict();
      p.PxWidth = int(Number(dict.getKey("/Width"), 0));
      p.PxHeight = int(Number(dict.getKey("/Height"), 0));
      // Entries without an indirect object number, or without a positive pixel size, are dropped,
      // so ImageContent can always fetch what is listed.
      if (p.ObjectId > 0 && p.PxWidth > 0 && p.PxHeight > 0) placed << p;
    }
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception&) {
    return {};  // unreadable drawing commands: the page is rendered instead
  }
  return placed;
}

// Returns a JPEG to copy, or pixels, or both empty. Empty means the caller must render the image's
// area instead.
TPdfImageContent TPdfSource::ImageContent(const TPlacedImage& image) const {
  auto lease = D->Lease(FPath);
  try {
    QPDFObjectHandle stream = lease.Reader->Pdf.getObject(image.ObjectId, image.Generation);
    if (!stream.isStream()) return {};
    QPDFObjectHandle dict = stream.getDict();
    int components = 0;
    // Only 8-bit grey or RGB samples with no /Decode and no /Mask are turned into pixels; anything
    // else returns empty.
    const bool simple = IsSimpleColourSpace(dict.getKey("/ColorSpace"), &components) &&
                        Number(dict.getKey("/BitsPerComponent"), 8) == 8 &&
                        !dict.hasKey("/Decode") && !dict.hasKey("/Mask");
    if (!simple) return {};
    const std::string filter = SoleFilter(dict);
    const bool hasSoftMask = dict.getKey("/SMask").isStream();
    // A soft mask would be lost in a copied JPEG, so masked JPEGs are decoded and given alpha
    // below.
    if (filter == "/DCTDecode" && !hasSoftMask) {
      const QByteArray bytes = BytesOf(stream.getRawStreamData());
      // Copied only when a picture program reads it as the PDF draws it: no EXIF turn.
      if (LooksLikeJpeg(bytes) && JpegOrientation(bytes) == 1 &&
          JpegStoredSize(bytes) == QSize(image.PxWidth, image.PxHeight))
        return {bytes, {}};
    }
    // Checked before any decode. 8192 × 8192 is exactly 2^26 and still passes.
    if (qint64(image.PxWidth) * image.PxHeight > PDF_DECODE_MAX_PIXELS) return {};
    QImage pixels;
    if (filter == "/DCTDecode") {
      pixels = DecodeJpegScaled(BytesOf(stream.getRawStreamData()), 1);
      // A decode whose size differs from the declared /Width and /Height is not trusted to match
      // the placement.
      if (pixels.size() != QSize(image.PxWidth, image.PxHeight)) return {};
    } else {
      // Generalised decoding undoes the stream's non-image filters, leaving raw samples for
      // SamplesImage.
      pixels = SamplesImage(BytesOf(stream.getStreamData(qpdf_dl_generalized)), image.PxWidth,
                            image.PxHeight, components);
    }
    if (pixels.isNull()) return {};
    if (hasSoftMask) {
      QPDFObjectHandle mask = dict.getKey("/SMask");
      QPDFObjectHandle maskDict = mask.getDict();
      int maskComponents = 0;
      // The mask must be an 8-bit-style single grey channel of the same size, with no /Matte or
      // /Decode, so its samples can serve directly as alpha.
      if (Number(maskDict.getKey("/Width"), 0) != image.PxWidth ||
          Number(maskDict.getKey("/Height"), 0) != image.PxHeight ||
          !IsSimpleColourSpace(maskDict.getKey("/ColorSpace"), &maskComponents) ||
          maskComponents != 1 || SoleFilter(maskDict) == "/DCTDecode" ||
          maskDict.hasKey("/Matte") || maskDict.hasKey("/Decode"))
        return {};
      const QImage alpha = SamplesImage(BytesOf(mask.getStreamData(qpdf_dl_generalized)),
                                        image.PxWidth, image.PxHeight, 1);
      if (alpha.isNull()) return {};
      pixels = pixels.convertToFormat(QImage::Format_ARGB32);
      // Alpha is taken from the mask's blue channel, which equals its grey value after the RGB32
      // conversion. The colour channels stay unpremultiplied, as ARGB32 requires.
      for (int y = 0; y < pixels.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(pixels.scanLine(y));
        const auto* a = reinterpret_cast<const QRgb*>(alpha.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x)
          line[x] = (line[x] & 0x00FFFFFF) | (qBlue(a[x]) << 24);
      }
    }
    return {{}, pixels};
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception&) {
    // Covers corrupt streams and failed filters. Out of memory is still rethrown above.
    return {};  // a stream that does not decode: the area is rendered instead
  }
}

QImage TPdfSource::Render(int page, double dpi) const {
  const QSizeF mm = PageSizeMM(page);
  return RenderArea(page, QRectF(QPointF(0, 0), mm), dpi);
}

QImage TPdfSource::RenderArea(int page, const QRectF& areaMM, double dpi) const {
  // Pixels per millimetre. At 300 DPI that is about 11.81, so a 210 mm page is 2480 px wide.
  const double scale = dpi / 25.4;
  const QSizeF pageMM = PageSizeMM(page);
  const qint64 pageW = std::llround(pageMM.width() * scale);
  const qint64 pageH = std::llround(pageMM.height() * scale);
  // Each edge is rounded separately, so areas sharing an edge in millimetres also share it in
  // pixels, with no gap or overlap.
  const QRect area(int(std::llround(areaMM.left() * scale)), int(std::llround(areaMM.top() * scale)),
                   int(std::llround(areaMM.right() * scale) - std::llround(areaMM.left() * scale)),
                   int(std::llround(areaMM.bottom() * scale) - std::llround(areaMM.top() * scale)));
  // Area pixels are capped at 2^26. Whole-page sides above a million pixels are refused too, so
  // the int casts below stay in range.
  if (area.width() * qint64(area.height()) > PDF_DECODE_MAX_PIXELS || pageW > 1000000 ||
      pageH > 1000000)
    throw QuilloryError(TooLargeImageMessage(page, area.width(), area.height()));
  QImage rendered;
  {
    const std::lock_guard lock(D->RenderLock);
    QPdfDocumentRenderOptions options;
    // For a partial area the page is scaled to its full pixel size and clipped to the area, which
    // keeps the area's pixels aligned with a whole-page render.
    if (area != QRect(0, 0, int(pageW), int(pageH))) {
      options.setScaledSize(QSize(int(pageW), int(pageH)));
      options.setScaledClipRect(area);
    }
    rendered = D->Renderer.render(page, area.size(), options);
  }
  // A null render is treated as an allocation failure, the same as in SamplesImage.
  if (rendered.isNull()) throw std::bad_alloc();
  // The renderer leaves the page's background see-through: laid on white in place.
  if (rendered.format() != QImage::Format_ARGB32_Premultiplied &&
      rendered.format() != QImage::Format_ARGB32)
    rendered = rendered.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  // Either ARGB32 format may arrive, and the blend below differs between them.
  const bool premultiplied = rendered.format() == QImage::Format_ARGB32_Premultiplied;
  const int width = rendered.width(), height = rendered.height();
  for (int y = 0; y < height; ++y) {
    auto* line = reinterpret_cast<QRgb*>(rendered.scanLine(y));
    for (int x = 0; x < width; ++x) {
      const QRgb c = line[x];
      const int a = qAlpha(c);
      if (a == 255) continue;
      // Composites over white as colour + 255 − alpha. For example premultiplied v = 64 with a =
      // 128 gives 191, and straight v = 128 with a = 128 gives 64 + 127 = 191.
      const auto over = [&](int v) { return (premultiplied ? v : v * a / 255) + 255 - a; };
      line[x] = qRgb(over(qRed(c)), over(qGreen(c)), over(qBlue(c)));
    }
  }
  // Every pixel is now opaque, since qRgb sets alpha to 255, so the buffer can be relabelled RGB32
  // without copying.
  rendered.reinterpretAsFormat(QImage::Format_RGB32);
  return rendered;
}
