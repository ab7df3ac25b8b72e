// Writes the demo deck scripts/run exports when there is no display: nine faces that
// tell themselves apart at a glance (a colour, a title and a big number each), a shared
// back unlike any face, one card with a back of its own, and the project that numbers
// them. Everything is drawn here, so the demo needs no image files in the repository.
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>

#include "DeckDataModel.h"
#include "quilloryerror.h"

namespace {
// 63.5 x 88.9 mm at 300 DPI: the default card, printed sharp.
constexpr int W = 750, H = 1050;

struct TDemoCard {
  const char* Title;
  QColor Colour;
};

const TDemoCard CARDS[] = {
    {"Dragon", QColor(0xC6, 0x28, 0x28)},    {"Chevalier", QColor(0x15, 0x65, 0xC0)},
    {"Forêt", QColor(0x2E, 0x7D, 0x32)},     {"Sorcière", QColor(0x6A, 0x1B, 0x9A)},
    {"Trésor", QColor(0xF9, 0xA8, 0x25)},    {"Océan", QColor(0x00, 0x83, 0x8F)},
    {"Volcan", QColor(0xEF, 0x6C, 0x00)},    {"Fantôme", QColor(0x54, 0x6E, 0x7A)},
    {"Licorne", QColor(0xAD, 0x14, 0x57)},
};

QFont Font(int pixels, bool bold = true) {
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(pixels);
  font.setBold(bold);
  return font;
}

QImage Face(const TDemoCard& card, int number) {
  QImage image(W, H, QImage::Format_RGB32);
  image.fill(card.Colour);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::white);
  p.setFont(Font(84));
  p.drawText(QRect(0, 40, W, 130), Qt::AlignCenter, QString::fromUtf8(card.Title));
  // A white panel with the big number; the bottom strip stays free for the card number.
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawRoundedRect(QRectF(60, 190, W - 120, 680), 40, 40);
  p.setPen(card.Colour);
  p.setFont(Font(440));
  p.drawText(QRect(60, 190, W - 120, 680), Qt::AlignCenter, QString::number(number));
  return image;
}

QImage SharedBack() {
  QImage image(W, H, QImage::Format_RGB32);
  image.fill(QColor(0x1A, 0x23, 0x7E));
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  // A lattice of diamonds, the same whichever way up the card lies.
  p.setPen(QPen(QColor(0x39, 0x49, 0xAB), 6));
  for (int x = -H; x < W + H; x += 90) {
    p.drawLine(x, 0, x + H, H);
    p.drawLine(x, H, x + H, 0);
  }
  p.setPen(QPen(Qt::white, 14));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(QRectF(40, 40, W - 80, H - 80), 30, 30);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x1A, 0x23, 0x7E));
  p.drawEllipse(QPointF(W / 2.0, H / 2.0), 250, 250);
  p.setPen(Qt::white);
  p.setFont(Font(240));
  p.drawText(QRect(0, 0, W, H), Qt::AlignCenter, QStringLiteral("Q"));
  return image;
}

QImage CustomBack() {
  QImage image(W, H, QImage::Format_RGB32);
  image.fill(QColor(0x21, 0x21, 0x21));
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor gold(0xFF, 0xC1, 0x07);
  p.setPen(QPen(gold, 24));
  p.drawRect(QRectF(50, 50, W - 100, H - 100));
  p.setPen(gold);
  p.setFont(Font(68));
  p.drawText(QRect(0, 0, W, H), Qt::AlignCenter,
             QString::fromUtf8("DOS\nPERSONNALISÉ\n\nDragon"));
  return image;
}

bool Save(const QImage& image, const QString& path) {
  if (image.save(path, "PNG")) return true;
  std::fprintf(stderr, "make_demo_deck: cannot write %s\n", qPrintable(path));
  return false;
}
}  // namespace

int main(int argc, char** argv) {
  // Drawing text needs a GUI application, never a screen.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_demo_deck FOLDER\n");
    return 2;
  }
  const QDir folder(QDir(QString::fromLocal8Bit(argv[1])).absolutePath());
  QDir().mkpath(folder.path());

  TDeckProject deck;
  int number = 0;
  for (const TDemoCard& card : CARDS) {
    ++number;
    const QString path = folder.filePath(QStringLiteral("carte_%1.png").arg(number, 2, 10, QChar('0')));
    if (!Save(Face(card, number), path)) return 1;
    deck.FrontImages << path;
  }
  deck.BackImagePath = folder.filePath(QStringLiteral("dos.png"));
  if (!Save(SharedBack(), deck.BackImagePath)) return 1;
  const QString custom = folder.filePath(QStringLiteral("dos_dragon.png"));
  if (!Save(CustomBack(), custom)) return 1;
  deck.BackImagesPerCard.SetValue(deck.FrontImages.first(), custom);
  deck.ShowCardNumbers = true;
  deck.ShowNumberBg = true;  // readable on every colour
  try {
    deck.SaveToFile(folder.filePath(QStringLiteral("deck.json")));
  } catch (const QuilloryError& e) {
    std::fprintf(stderr, "make_demo_deck: %s\n", qPrintable(e.Message()));
    return 1;
  }
  return 0;
}
