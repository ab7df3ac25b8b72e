// The one error type of the engine: it carries a French message meant for the user.
#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

class QuilloryError : public std::exception {
 public:
  explicit QuilloryError(QString message)
      : FMessage(std::move(message)), FUtf8(FMessage.toUtf8()) {}
  const QString& Message() const noexcept { return FMessage; }
  const char* what() const noexcept override { return FUtf8.constData(); }

 private:
  QString FMessage;
  QByteArray FUtf8;
};

// The French message for the exception being handled; call it inside a catch block,
// where it turns whatever was raised into one line for the user: a QuilloryError's own
// message, "not enough memory" for std::bad_alloc, and a general message for anything
// else, so that no error ends the program.
QString CurrentErrorMessage();
