// Backs paired with their faces by name when images are imported: "dragon_dos.png" is the
// back of "dragon.png", and "verso/dragon.png" that of "recto/dragon.png".
#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// The images of an import split into faces and the backs paired with them.
struct TBackPairing {
  QStringList Faces;                     // what stays a face, in the given order, repeats kept
  QList<QPair<QString, QString>> Backs;  // face -> its back, in the faces' order
  // Named as backs, but none of their faces is imported: they stay faces (and are in Faces).
  QStringList UnpairedBacks;
};

// Splits the paths an import is about to add. A file is a back when its name is another's
// plus a back suffix ("_dos", "-dos", " dos", "_verso", "_back", "__back"…, any case,
// the extension free), in the same folder; or when it sits in a folder "verso" (or
// "back") beside a folder "recto" (or "front") that holds a face of the same name. Names
// are compared as card lists compare them (case, accents, "_" "-" and spaces aside). A
// face has one back: a second one stays a face, named in UnpairedBacks.
TBackPairing PairBacksByName(const QStringList& paths);
// The same, where `others` are images seen but not imported (the rest of a card list's
// folder): a face still without a back after pairing `paths` takes its back from them.
// The others no face takes stay out, and none of them ever becomes a face.
TBackPairing PairBacksByName(const QStringList& paths, const QStringList& others);

// "18 faces, 6 dos associés" ("1 face, aucun dos associé").
QString BackPairingSummary(const TBackPairing& pairing);
// "2 dos sans leur face, importés comme faces : a_dos.png, b_dos.png"; empty when none.
QString UnpairedBacksText(const TBackPairing& pairing);
