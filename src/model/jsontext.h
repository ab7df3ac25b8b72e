// The program's own JSON text form, shared by project and template files: CR LF line
// ends, two-space indentation, " : " between name and value, every number but the
// format version in one fixed scientific form, non-ASCII characters kept as UTF-8.
// Also the reading side: byte-order marks, and syntax errors told in French.
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <vector>

class TJsonPrettyWriter {
 public:
  void BeginObject();
  void EndObject();
  void BeginArray();
  void EndArray();
  void Key(const QString& name);  // inside an object, before each member's value
  void String(const QString& value);
  void Double(double value);  // 6.3500000000000000E+001
  void Integer(qint64 value);
  void Bool(bool value);
  void Null();
  void MemberString(const QString& name, const QString& value) {
    Key(name);
    String(value);
  }
  void MemberDouble(const QString& name, double value) {
    Key(name);
    Double(value);
  }
  void MemberInteger(const QString& name, qint64 value) {
    Key(name);
    Integer(value);
  }
  void MemberBool(const QString& name, bool value) {
    Key(name);
    Bool(value);
  }
  // The finished document, ending with CR LF.
  QByteArray Text() const;

 private:
  struct Level {
    bool IsObject;
    int Count;
  };
  void BeforeValue();
  void AppendQuoted(const QString& value);
  void Indent(int depth);

  QByteArray FOut;
  std::vector<Level> FStack;
  bool FAfterKey = false;
};

// The fixed scientific form of a number: one digit, a point, sixteen digits, "E",
// sign and three exponent digits.
QByteArray FormatJsonDouble(double value);

// File bytes to text: a UTF-8 or UTF-16 byte-order mark is honoured, else UTF-8.
QString DecodeJsonFileText(const QByteArray& bytes);

// Parses a document that must be one JSON object. Syntax errors raise a French message
// with the line and column; a valid document that is not an object (or no document at
// all) raises notObjectMessage.
QJsonObject ParseJsonObject(const QString& text, const QString& notObjectMessage);
