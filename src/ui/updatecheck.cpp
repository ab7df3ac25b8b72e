#include "updatecheck.h"

#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTimer>
#include <charconv>
#include <cmath>
#include <string>

#include "appinfo.h"
#include "unit1.h"

QUrl DefaultUpdateUrl() {
  return QUrl(QString::fromLatin1(UPDATE_SERVER) + QString::fromLatin1(UPDATE_PATH));
}

QString UpdateUnavailableText() {
  return QStringLiteral("Version %1 (vérification impossible)").arg(QLatin1String(APP_VERSION));
}

namespace {
// Blanks and control characters at both ends go; what is left is shown as received.
QString TrimBlanksAndControls(const QString& text) {
  qsizetype first = 0, last = text.size();
  while (first < last && text[first].unicode() <= 0x20) ++first;
  while (last > first && text[last - 1].unicode() <= 0x20) --last;
  return text.mid(first, last - first);
}

// A decimal number with "." as its separator whatever the user's locale, the whole text
// and nothing else: "1.10" is 1.1, while "1,1", "v1.1", "1.2.3" and "1e999" are none.
// Returns -1 for anything that is not a number.
double ReadVersionNumber(const QString& text) {
  static const QRegularExpression number(
      QStringLiteral(R"(\A[+-]?(?:[0-9]+\.?[0-9]*|\.[0-9]+)(?:[eE][+-]?[0-9]+)?\z)"));
  if (!number.match(text).hasMatch()) return -1;
  std::string digits = text.toStdString();
  if (digits.front() == '+') digits.erase(0, 1);
  double value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc() || end != digits.data() + digits.size() || !std::isfinite(value))
    return -1;
  return value;
}
}  // namespace

QString UpdateResultText(const QByteArray& body) {
  const QString remote = TrimBlanksAndControls(QString::fromUtf8(body));
  const double remoteVersion = ReadVersionNumber(remote);
  const double localVersion = ReadVersionNumber(QString::fromLatin1(APP_VERSION));
  const QString local = QString::fromLatin1(APP_VERSION);
  if (remoteVersion > 0 && remoteVersion > localVersion)
    return QStringLiteral("Version %1 (nouvelle version %2 disponible)").arg(local, remote);
  if (remoteVersion > 0) return QStringLiteral("Version %1 (à jour)").arg(local);
  return UpdateUnavailableText();
}

TUpdateCheck::TUpdateCheck(TForm1* form, const QUrl& url)
    : QObject(form), FForm(form), FResultText(UpdateUnavailableText()) {
  Execute(url);
}

void TUpdateCheck::Execute(const QUrl& url) {
  FManager = new QNetworkAccessManager(this);
  QNetworkRequest request(url);
  request.setHeader(QNetworkRequest::UserAgentHeader, QString::fromLatin1(UPDATE_USER_AGENT));
  // A redirect is an answer other than 200, so a failure: the check asks one server only.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       QNetworkRequest::ManualRedirectPolicy);
  // No byte for this long, while connecting or reading, aborts the request.
  request.setTransferTimeout(UPDATE_TIMEOUT_MS);
  FReply = FManager->get(request);
  FReply->setReadBufferSize(UPDATE_MAX_BODY + 1);
  connect(FReply, &QNetworkReply::readyRead, this, [this] { ReadAvailable(); });
  connect(FReply, &QNetworkReply::finished, this, [this] { Finished(); });
  // Connecting and reading each get their time, and not a moment more in all: a server
  // that trickles its answer cannot keep the check going.
  FDeadline = new QTimer(this);
  FDeadline->setSingleShot(true);
  connect(FDeadline, &QTimer::timeout, this, [this] { Fail(); });
  FDeadline->start(2 * UPDATE_TIMEOUT_MS);
}

void TUpdateCheck::ReadAvailable() {
  if (FDone) return;
  // One byte past the limit is enough to know the answer is too long.
  FBody += FReply->read(UPDATE_MAX_BODY + 1 - FBody.size());
  if (FBody.size() > UPDATE_MAX_BODY) Fail();
}

void TUpdateCheck::Finished() {
  if (FDone) return;
  const int status = FReply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  if (FReply->error() != QNetworkReply::NoError || status != 200) {
    Fail();
    return;
  }
  ReadAvailable();  // what is left of the body
  if (FDone) return;
  FDone = true;
  FResultText = UpdateResultText(FBody);
  ApplyResult();
  deleteLater();
}

void TUpdateCheck::Fail() {
  if (FDone) return;
  FDone = true;
  FResultText = UpdateUnavailableText();
  FDeadline->stop();
  FReply->disconnect(this);
  FReply->abort();
  ApplyResult();
  deleteLater();
}

void TUpdateCheck::ApplyResult() {
  if (GAppAlive && FForm) FForm->SetStatusText(FResultText);
}
