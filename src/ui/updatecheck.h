// The once-per-run update check: asks the maker's server which version is current and
// puts the answer in the main window's status bar. Silent: no dialog, nothing downloaded.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;
class TForm1;

// The maker's server; the only place its address is written.
inline constexpr const char* UPDATE_SERVER = "https://quillory.example.com";
inline constexpr const char* UPDATE_PATH = "/Quillory/update.txt";
inline constexpr const char* UPDATE_USER_AGENT = "Mozilla/5.0 (compatible; Quillory)";
// No answer for this long while connecting, or between two reads, ends the check.
inline constexpr int UPDATE_TIMEOUT_MS = 5000;
// An answer is one short number; anything longer than this is not one.
inline constexpr qint64 UPDATE_MAX_BODY = 64 * 1024;

QUrl DefaultUpdateUrl();

// The status bar texts.
QString UpdateUnavailableText();  // "Version 1.0 (vérification impossible)"
// The text that a body received with status 200 leads to: a newer version, up to date,
// or unavailable when the body is not one positive decimal number written with a point.
QString UpdateResultText(const QByteArray& body);

// One request, started by the constructor. The object belongs to the window: it is
// deleted with it (which drops the request, nobody waits) or by itself once the result
// is shown. Everything runs on the user-interface thread; the network work itself is
// Qt's, off that thread, so a slow server never holds the window up.
class TUpdateCheck : public QObject {
 public:
  TUpdateCheck(TForm1* form, const QUrl& url);

  // The text shown when the check ends; the failure text until an answer says otherwise.
  const QString& ResultText() const { return FResultText; }

 private:
  void Execute(const QUrl& url);
  void ReadAvailable();
  void Finished();
  void Fail();
  // Writes the result into the status bar, only while the window lives.
  void ApplyResult();

  QPointer<TForm1> FForm;
  QString FResultText;
  QNetworkAccessManager* FManager = nullptr;
  QNetworkReply* FReply = nullptr;
  QTimer* FDeadline = nullptr;
  QByteArray FBody;
  bool FDone = false;
};
