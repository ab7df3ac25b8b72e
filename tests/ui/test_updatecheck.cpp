// The update check, against servers on 127.0.0.1 started by each test: what the status
// bar says for each answer, and the requests the check refuses to follow.
#include <QLabel>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include "formfixture.h"
#include "testfiles.h"
#include "updatecheck.h"

namespace {
const QString kPending = QStringLiteral("Version 1.0 (vérification en cours...)");
const QString kUnavailable = QStringLiteral("Version 1.0 (vérification impossible)");
const QString kUpToDate = QStringLiteral("Version 1.0 (à jour)");
QString NewVersion(const QString& version) {
  return QStringLiteral("Version 1.0 (nouvelle version %1 disponible)").arg(version);
}

QByteArray HttpAnswer(int status, const QByteArray& body, const QByteArray& headers = {}) {
  return "HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Type: text/plain\r\n" +
         "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n" +
         headers + "\r\n" + body;
}

// Answers every request with `Answer` once its headers are in, or never when it is
// empty; speaks TLS when given a key and certificate.
class TLocalServer : public QTcpServer {
 public:
  explicit TLocalServer(QByteArray answer) : Answer(std::move(answer)) {
    EXPECT_TRUE(listen(QHostAddress::LocalHost, 0));
  }
  QUrl Url(const char* scheme = "http") const {
    return QUrl(QStringLiteral("%1://127.0.0.1:%2/Quillory/update.txt")
                    .arg(QLatin1String(scheme))
                    .arg(serverPort()));
  }

  QByteArray Answer;
  int TrickleMs = 0;  // when set, the body is sent one byte every so many milliseconds
  QSslKey Key;
  QSslCertificate Certificate;
  QByteArray Request;  // everything received, over every connection
  int Connections = 0;
  QPointer<QTcpSocket> Last;  // the latest connection, while it is open

 protected:
  void incomingConnection(qintptr descriptor) override {
    QTcpSocket* socket = nullptr;
    if (Key.isNull()) {
      socket = new QTcpSocket(this);
      socket->setSocketDescriptor(descriptor);
    } else {
      auto* tls = new QSslSocket(this);
      tls->setSocketDescriptor(descriptor);
      tls->setPrivateKey(Key);
      tls->setLocalCertificate(Certificate);
      tls->startServerEncryption();
      socket = tls;
    }
    ++Connections;
    Last = socket;
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
      Request += socket->readAll();
      if (!Request.contains("\r\n\r\n") || Answer.isEmpty() ||
          socket->property("answering").toBool())
        return;
      socket->setProperty("answering", true);
      if (TrickleMs == 0) {
        socket->write(Answer);
        socket->disconnectFromHost();
        return;
      }
      // The headers at once, then the body one byte at a time, each well within the
      // read timeout.
      const qsizetype bodyStart = Answer.indexOf("\r\n\r\n") + 4;
      socket->write(Answer.left(bodyStart));
      auto* drip = new QTimer(socket);
      connect(drip, &QTimer::timeout, socket, [this, socket, sent = bodyStart]() mutable {
        socket->write(Answer.mid(sent++, 1));
        if (sent == Answer.size()) socket->disconnectFromHost();
      });
      drip->start(TrickleMs);
    });
  }
};

class UpdateCheckTest : public FormTest {
 protected:
  void TearDown() override {
    FormTest::TearDown();
    TForm1::UpdateCheckUrl = QUrl();
  }
  // A new main window that asks `url`, and the status bar text once the check has ended.
  QString CheckAgainst(const QUrl& url) {
    TForm1::UpdateCheckUrl = url;
    RecreateForm();
    EXPECT_EQ(Part<QLabel>(Form(), "StatusText")->text(), kPending);
    while (Part<QLabel>(Form(), "StatusText")->text() == kPending)
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return Part<QLabel>(Form(), "StatusText")->text();
  }
};

// --- Reading the answer -------------------------------------------------------

TEST(UpdateAnswer, OnlyOnePositiveDecimalNumberWithAPointIsAVersion) {
  const struct {
    QByteArray body;
    QString expected;
  } cases[] = {
      {"1.1\r\n", NewVersion("1.1")},
      {" \t1.2 \n\n", NewVersion("1.2")},
      {"1.10", NewVersion("1.10")},  // read as 1.1, shown as received
      {"2", NewVersion("2")},
      {"1.0", kUpToDate},
      {"1", kUpToDate},
      {"0.9", kUpToDate},
      {"v1.1", kUnavailable},
      {"1,1", kUnavailable},
      {"1.2.3", kUnavailable},
      {"1.1 beta", kUnavailable},
      {"<html><body>404 Not Found</body></html>", kUnavailable},
      {"-2", kUnavailable},
      {"0", kUnavailable},
      {"", kUnavailable},
      {" \r\n", kUnavailable},
      {"inf", kUnavailable},
      {"nan", kUnavailable},
      {"1e999", kUnavailable},
      {"0x2", kUnavailable},
  };
  // The user's locale never changes how the number is read.
  const QLocale saved;
  for (const QLocale& locale : {QLocale::c(), QLocale(QLocale::French, QLocale::France)}) {
    QLocale::setDefault(locale);
    for (const auto& c : cases)
      EXPECT_EQ(UpdateResultText(c.body), c.expected)
          << "answer \"" << c.body.toStdString() << "\" in " << locale.name().toStdString();
  }
  QLocale::setDefault(saved);
}

// --- Against a local server ---------------------------------------------------

TEST_F(UpdateCheckTest, ANewerVersionIsAnnouncedAfterOneGetWithTheProgramsUserAgent) {
  TLocalServer server(HttpAnswer(200, "1.1\r\n"));
  EXPECT_EQ(CheckAgainst(server.Url()), NewVersion("1.1"));
  EXPECT_TRUE(server.Request.startsWith("GET /Quillory/update.txt HTTP/1.1\r\n"))
      << server.Request.toStdString();
  EXPECT_TRUE(server.Request.contains("\r\nUser-Agent: Mozilla/5.0 (compatible; Quillory)\r\n"))
      << server.Request.toStdString();
  EXPECT_EQ(server.Connections, 1);
}

TEST_F(UpdateCheckTest, OnlyAStatus200WithAShortNumberIsAnAnswer) {
  const QByteArray padding(UPDATE_MAX_BODY - 3, ' ');
  const struct {
    const char* what;
    QByteArray answer;
    QString expected;
  } cases[] = {
      {"up to date", HttpAnswer(200, "1.0\n"), kUpToDate},
      {"not found", HttpAnswer(404, "1.1"), kUnavailable},
      {"server error", HttpAnswer(500, "1.1"), kUnavailable},
      {"an error page", HttpAnswer(200, "<html><body>Erreur</body></html>"), kUnavailable},
      {"a body of the largest size read", HttpAnswer(200, padding + "1.1"), NewVersion("1.1")},
      {"a body one byte too long", HttpAnswer(200, padding + " 1.1"), kUnavailable},
      {"a huge body", HttpAnswer(200, QByteArray(4 << 20, ' ') + "1.1"), kUnavailable},
  };
  for (const auto& c : cases) {
    TLocalServer server(c.answer);
    EXPECT_EQ(CheckAgainst(server.Url()), c.expected) << c.what;
  }
}

TEST_F(UpdateCheckTest, ARedirectIsAFailureAndIsNotFollowed) {
  TLocalServer target(HttpAnswer(200, "1.1"));
  TLocalServer server(HttpAnswer(302, "", "Location: " + target.Url().toEncoded() + "\r\n"));
  EXPECT_EQ(CheckAgainst(server.Url()), kUnavailable);
  EXPECT_EQ(server.Connections, 1);
  EXPECT_EQ(target.Connections, 0);
}

TEST_F(UpdateCheckTest, NoServerOrASilentOneEndsInFailure) {
  QUrl closedPort;
  {
    TLocalServer nobody({});
    closedPort = nobody.Url();
  }
  EXPECT_EQ(CheckAgainst(closedPort), kUnavailable);

  // Accepts the connection and reads the request, but never answers: the timeouts end it.
  TLocalServer silent({});
  EXPECT_EQ(CheckAgainst(silent.Url()), kUnavailable);
  EXPECT_TRUE(silent.Request.startsWith("GET /Quillory/update.txt"));
}

TEST_F(UpdateCheckTest, AServerThatTricklesItsAnswerIsCutOffBeforeItEnds) {
  // Never silent for long, but the whole answer would take far longer than connecting
  // and reading are given.
  const QByteArray answer = HttpAnswer(200, QByteArray(20, ' ') + "1.1");
  TLocalServer server(answer);
  server.TrickleMs = 1000;
  EXPECT_EQ(CheckAgainst(server.Url()), kUnavailable);
}

TEST_F(UpdateCheckTest, AServerWhoseCertificateCannotBeVerifiedIsAFailure) {
  if (!QSslSocket::supportsSsl())
    GTEST_SKIP() << "Qt has no TLS backend on this machine, so no TLS server can be started";
  // A self-signed certificate for 127.0.0.1, made now.
  QProcess openssl;
  openssl.setWorkingDirectory(PathOf(""));
  openssl.start("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "key.pem",
                            "-out", "cert.pem", "-days", "2", "-subj", "/CN=127.0.0.1", "-addext",
                            "subjectAltName=IP:127.0.0.1"});
  ASSERT_TRUE(openssl.waitForFinished(-1)) << "the openssl command is needed (scripts/setup)";
  ASSERT_EQ(openssl.exitCode(), 0) << openssl.readAllStandardError().toStdString();
  QFile keyFile(PathOf("key.pem")), certFile(PathOf("cert.pem"));
  ASSERT_TRUE(keyFile.open(QIODevice::ReadOnly) && certFile.open(QIODevice::ReadOnly));

  TLocalServer server(HttpAnswer(200, "1.1"));
  server.Key = QSslKey(keyFile.readAll(), QSsl::Rsa);
  server.Certificate = QSslCertificate(certFile.readAll());
  ASSERT_FALSE(server.Key.isNull());
  ASSERT_FALSE(server.Certificate.isNull());

  // The server does answer over TLS to a client that trusts its certificate...
  QNetworkAccessManager manager;
  QNetworkRequest trusting(server.Url("https"));
  QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
  tls.setCaCertificates({server.Certificate});
  trusting.setSslConfiguration(tls);
  QNetworkReply* reply = manager.get(trusting);
  while (!reply->isFinished()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  ASSERT_EQ(reply->error(), QNetworkReply::NoError) << reply->errorString().toStdString();
  ASSERT_EQ(reply->readAll(), "1.1");
  reply->deleteLater();

  // ...but the check, which trusts only the system's authorities, hears nothing from it.
  server.Request.clear();
  EXPECT_EQ(CheckAgainst(server.Url("https")), kUnavailable);
  EXPECT_TRUE(server.Request.isEmpty()) << server.Request.toStdString();
}

TEST_F(UpdateCheckTest, ClosingTheWindowBeforeTheAnswerDropsTheRequest) {
  TLocalServer server({});
  TForm1::UpdateCheckUrl = server.Url();
  RecreateForm();
  while (!server.Request.contains("\r\n\r\n"))
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  QPointer<QTcpSocket> connection = server.Last;
  ASSERT_TRUE(connection);

  // The window goes without waiting; its request is dropped, so the server sees the
  // connection close, and an answer sent now reaches no one.
  TForm1::UpdateCheckUrl = QUrl();
  RecreateForm();
  connection->write(HttpAnswer(200, "1.1"));
  while (connection && connection->state() == QAbstractSocket::ConnectedState)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  ProcessEvents();
  EXPECT_EQ(Part<QLabel>(Form(), "StatusText")->text(), kPending);
}
}  // namespace
