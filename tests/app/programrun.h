// Shared by the tests of the real program on an X server: starting it there, a small
// saved deck to open, and pictures kept for people to look at.
#pragma once

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QString>
#include <QStringList>

#include "DeckDataModel.h"
#include "testimages.h"

// Starts `program` on the X server of $DISPLAY, its output passed through to the test's.
inline void StartOnX(QProcess& process, const QString& program, const QStringList& args = {}) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "xcb");
  process.setProcessEnvironment(env);
  process.setProcessChannelMode(QProcess::ForwardedChannels);
  process.start(program, args);
}

// A deck of two 500 x 700 faces of one colour, one.png and two.png, written in `folder`.
inline TDeckProject TwoCardDeck(const QString& folder, QColor colour) {
  TDeckProject deck;
  for (const char* name : {"one.png", "two.png"})
    deck.FrontImages << WriteSolidImage(folder + "/" + name, colour, 500, 700,
                                        QImage::Format_RGB32);
  return deck;
}

// Keeps `picture` as screenshots/`name`.png in the build folder.
inline void KeepScreenshot(const QImage& picture, const QString& name) {
  const QString folder = QStringLiteral(QUILLORY_BUILD_DIR "/screenshots");
  QDir().mkpath(folder);
  picture.save(folder + "/" + name + ".png");
}
