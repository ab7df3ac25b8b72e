/*
 * Writes JSON text one token at a time, and reads it back. TJsonPrettyWriter keeps a stack of open
 * objects and arrays, each with a count of the values written so far. BeforeValue and Key use that
 * count to put a comma before every item but the first, and indent by the stack depth. FAfterKey
 * lets a value follow its key on the same line. Calls must nest: each Begin needs its End, and Key
 * goes only inside an object. On the reading side, DecodeJsonFileText turns bytes into text, and
 * ParseJsonObject turns text into an object or a French error with its position.
 */
#include "jsontext.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QStringDecoder>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "quilloryerror.h"

namespace {
const char* const CRLF = "\r\n";
}

void TJsonPrettyWriter::Indent(int depth) {
  FOut.append(QByteArray(2 * depth, ' '));
}

// The top-level value, with the stack empty, gets nothing before it. The second element of an
// array one level deep gets ",\r\n" and then two spaces.
void TJsonPrettyWriter::BeforeValue() {
  if (FAfterKey) {  // the key already placed this value
    FAfterKey = false;
    return;
  }
  if (FStack.empty()) return;
  Level& level = FStack.back();
  FOut.append(level.Count > 0 ? ",\r\n" : CRLF);
  ++level.Count;
  Indent(int(FStack.size()));
}

// Does the same work as BeforeValue for a member name, then sets FAfterKey so that the value's own
// BeforeValue writes nothing and the value follows " : ".
void TJsonPrettyWriter::Key(const QString& name) {
  Level& level = FStack.back();
  FOut.append(level.Count > 0 ? ",\r\n" : CRLF);
  ++level.Count;
  Indent(int(FStack.size()));
  AppendQuoted(name);
  FOut.append(" : ");
  FAfterKey = true;
}

void TJsonPrettyWriter::BeginObject() {
  BeforeValue();
  FOut.append('{');
  FStack.push_back({true, 0});
}

void TJsonPrettyWriter::BeginArray() {
  BeforeValue();
  FOut.append('[');
  FStack.push_back({false, 0});
}

// An empty object closes right after its brace, giving {}. A non-empty one closes on its own line
// at the parent's indentation.
void TJsonPrettyWriter::EndObject() {
  const Level level = FStack.back();
  FStack.pop_back();
  if (level.Count > 0) {
    FOut.append(CRLF);
    Indent(int(FStack.size()));
  }
  FOut.append('}');
}

void TJsonPrettyWriter::EndArray() {
  FStack.pop_back();
  // An array closes on a line of its own, even an empty one.
  FOut.append(CRLF);
  // Indentation is taken after the pop, so the bracket lines up with the line that opened the
  // array.
  Indent(int(FStack.size()));
  FOut.append(']');
}

void TJsonPrettyWriter::String(const QString& value) {
  BeforeValue();
  AppendQuoted(value);
}

void TJsonPrettyWriter::AppendQuoted(const QString& value) {
  FOut.append('"');
  const auto escape = [&](unsigned code) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "\\u%04x", code);
    FOut.append(buf);
  };
  for (qsizetype i = 0; i < value.size(); ++i) {
    const char16_t c = value[i].unicode();
    // Non-ASCII characters are copied as UTF-8 rather than escaped. A complete surrogate pair is
    // converted together, and i skips its second half.
    if (c >= 0x80) {
      const bool pair = QChar::isHighSurrogate(c) && i + 1 < value.size() &&
                        QChar::isLowSurrogate(value[i + 1].unicode());
      if (pair) {
        FOut.append(value.mid(i++, 2).toUtf8());
      } else if (QChar::isSurrogate(c)) {
        // Half a pair, which a "\u" escape in a file can give, has no UTF-8 form: the
        // escape keeps it as it was read instead of turning it into another character.
        escape(c);
      } else {
        FOut.append(QString(QChar(c)).toUtf8());
      }
      continue;
    }
    switch (c) {
      case '"':
        FOut.append("\\\"");
        break;
      case '\\':
        FOut.append("\\\\");
        break;
      case '\b':
        FOut.append("\\b");
        break;
      case '\f':
        FOut.append("\\f");
        break;
      case '\n':
        FOut.append("\\n");
        break;
      case '\r':
        FOut.append("\\r");
        break;
      case '\t':
        FOut.append("\\t");
        break;
      default:
        if (c < 0x20)
          escape(c);
        else
          FOut.append(char(c));
    }
  }
  FOut.append('"');
}

void TJsonPrettyWriter::Double(double value) {
  BeforeValue();
  FOut.append(FormatJsonDouble(value));
}

void TJsonPrettyWriter::Integer(qint64 value) {
  BeforeValue();
  FOut.append(QByteArray::number(value));
}

void TJsonPrettyWriter::Bool(bool value) {
  BeforeValue();
  FOut.append(value ? "true" : "false");
}

void TJsonPrettyWriter::Null() {
  BeforeValue();
  FOut.append("null");
}

QByteArray TJsonPrettyWriter::Text() const {
  // FOut never ends in a line break, so the final CR LF is added here, and FOut itself is left
  // unchanged.
  return FOut + CRLF;
}

QByteArray FormatJsonDouble(double value) {
  // JSON has no infinity or NaN; null reads back as the member's default.
  if (!std::isfinite(value)) return "null";
  char buf[64];
  // Seventeen significant digits, correctly rounded and independent of the locale.
  const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 16);
  const std::string_view text(buf, res.ptr - buf);
  // to_chars gives e.g. "6.3500000000000000e+01". The exponent is parsed again and rewritten with
  // three digits, so 63.5 becomes 6.3500000000000000E+001.
  const auto e = text.find('e');
  const int exponent = std::stoi(std::string(text.substr(e + 1)));
  char exp[16];
  std::snprintf(exp, sizeof exp, "E%c%03d", exponent < 0 ? '-' : '+', std::abs(exponent));
  return QByteArray(text.data(), qsizetype(e)) + exp;
}

QString DecodeJsonFileText(const QByteArray& bytes) {
  // The byte-order mark is dropped before decoding, so it does not become a leading character of
  // the text.
  if (bytes.startsWith("\xEF\xBB\xBF")) return QString::fromUtf8(bytes.mid(3));
  if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
    auto encoding =
        bytes.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE : QStringConverter::Utf16BE;
    QStringDecoder decoder(encoding, QStringDecoder::Flag::Stateless);
    return decoder(bytes.mid(2));
  }
  return QString::fromUtf8(bytes);
}

namespace {
QString DescribeParseError(QJsonParseError::ParseError error) {
  switch (error) {
    case QJsonParseError::UnterminatedObject:
      return QStringLiteral("objet non terminé");
    case QJsonParseError::MissingNameSeparator:
      return QStringLiteral("« : » attendu");
    case QJsonParseError::UnterminatedArray:
      return QStringLiteral("tableau non terminé");
    case QJsonParseError::MissingValueSeparator:
      return QStringLiteral("« , » attendu entre deux éléments");
    case QJsonParseError::IllegalValue:
      return QStringLiteral("valeur inattendue");
    case QJsonParseError::TerminationByNumber:
      return QStringLiteral("texte tronqué après un nombre");
    case QJsonParseError::IllegalNumber:
      return QStringLiteral("nombre invalide ou hors limites");
    case QJsonParseError::IllegalEscapeSequence:
      return QStringLiteral("séquence d'échappement invalide");
    case QJsonParseError::IllegalUTF8String:
      return QStringLiteral("texte UTF-8 invalide");
    case QJsonParseError::UnterminatedString:
      return QStringLiteral("chaîne non terminée");
    case QJsonParseError::MissingObject:
      return QStringLiteral("objet attendu");
    case QJsonParseError::DeepNesting:
      return QStringLiteral("imbrication trop profonde");
    case QJsonParseError::DocumentTooLarge:
      return QStringLiteral("document trop volumineux");
    case QJsonParseError::GarbageAtEnd:
      return QStringLiteral("texte en trop après la fin du document");
    default:
      return QStringLiteral("erreur de syntaxe");
  }
}

// Line and column (both from 1, the column in characters) of a byte offset of UTF-8 text.
QString Position(const QByteArray& utf8, int offset) {
  // Example: in "ab\ncd" at offset 4, lineStart is 3, line is 2 and column is 2. The column counts
  // decoded characters, so a two-byte "é" counts once.
  offset = std::clamp(offset, 0, int(utf8.size()));
  const int lineStart = int(utf8.lastIndexOf('\n', offset - 1)) + 1;
  const int line = int(utf8.left(offset).count('\n')) + 1;
  const int column = int(QString::fromUtf8(utf8.mid(lineStart, offset - lineStart)).size()) + 1;
  return QStringLiteral("ligne %1, colonne %2").arg(line).arg(column);
}
}  // namespace

QJsonObject ParseJsonObject(const QString& text, const QString& notObjectMessage) {
  const QByteArray utf8 = text.toUtf8();
  // Blank text is reported as not an object, rather than as a syntax error.
  if (utf8.trimmed().isEmpty()) throw QuilloryError(notObjectMessage);
  QJsonParseError error;
  const QJsonDocument doc = QJsonDocument::fromJson(utf8, &error);
  if (error.error == QJsonParseError::NoError) {
    if (!doc.isObject()) throw QuilloryError(notObjectMessage);
    return doc.object();
  }
  // The reader takes only objects and arrays at the top; a lone valid value such as 42
  // or "x" is well-formed JSON that simply is not a project.
  const QByteArray first = utf8.trimmed().left(1);
  // The text is wrapped in brackets so the array parser takes a lone value. If that gives exactly
  // one element, the text was a valid scalar, and notObjectMessage replaces the syntax error.
  if (first != "{" && first != "[") {
    QJsonParseError wrappedError;
    const QJsonDocument wrapped = QJsonDocument::fromJson("[" + utf8 + "]", &wrappedError);
    if (wrappedError.error == QJsonParseError::NoError && wrapped.array().size() == 1)
      throw QuilloryError(notObjectMessage);
  }
  throw QuilloryError(QStringLiteral("JSON invalide (%1) : %2")
                          .arg(Position(utf8, error.offset), DescribeParseError(error.error)));
}
