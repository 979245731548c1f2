#include "jsonreader.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include <algorithm>
#include <cctype>
#include <charconv>

namespace na::formats {

namespace {

bool isWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '+' || c == '-'; }

// A document that begins as JSON and fails only in its last word (a cut
// number, literal or string, or nothing at all): the file was cut off. Qt's
// error kinds do not tell this apart ("unterminated object" also stands for a
// member without quotes), the place of the error does.
bool endsTooEarly(const QByteArray &bytes, const QJsonParseError &error)
{
    const QByteArray text = bytes.trimmed();
    if (error.error == QJsonParseError::GarbageAtEnd || (!text.startsWith('{') && !text.startsWith('[')))
        return false;
    const QByteArray rest = bytes.mid(std::min<qsizetype>(error.offset, bytes.size())).trimmed();
    return std::all_of(rest.begin(), rest.end(), isWordChar);
}

// The word the parser stopped at, when it is a number JSON cannot hold: NaN or
// Infinity as some writers put them, or a number too large for a double.
std::optional<QByteArray> nonFiniteToken(const QByteArray &bytes, const QJsonParseError &error)
{
    if (error.error != QJsonParseError::IllegalNumber && error.error != QJsonParseError::IllegalValue)
        return std::nullopt;
    qsizetype begin = std::min<qsizetype>(error.offset, bytes.size());
    while (begin > 0 && isWordChar(bytes.at(begin - 1)))
        --begin;
    qsizetype end = begin;
    while (end < bytes.size() && isWordChar(bytes.at(end)))
        ++end;
    const QByteArray token = bytes.mid(begin, end - begin);
    QByteArray word = token.toLower();
    if (word.startsWith('-') || word.startsWith('+'))
        word.remove(0, 1);
    if (word == "nan" || word == "inf" || word == "infinity")
        return token;
    // from_chars is the one reader that says "too large" apart from "no number".
    double value = 0;
    const char *first = token.constData() + (token.startsWith('-') ? 1 : 0);
    const char *last = token.constData() + token.size();
    const std::from_chars_result parsed = std::from_chars(first, last, value);
    if (parsed.ec == std::errc::result_out_of_range && parsed.ptr == last && !word.contains("e-"))
        return token;
    return std::nullopt;
}

}  // namespace

JsonReadResult ReadJsonObject(const QByteArray &bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError) {
        JsonFault fault;
        fault.offset = error.offset;
        fault.line = int(bytes.left(error.offset).count('\n')) + 1;
        if (bytes.trimmed().isEmpty()) {
            fault.kind = JsonFault::Kind::Empty;
        } else if (std::optional<QByteArray> token = nonFiniteToken(bytes, error)) {
            fault.kind = JsonFault::Kind::NonFiniteNumber;
            fault.token = std::move(*token);
        } else if (endsTooEarly(bytes, error)) {
            fault.kind = JsonFault::Kind::Truncated;
        } else {
            fault.kind = JsonFault::Kind::NotJson;
        }
        return {std::nullopt, fault};
    }
    if (!document.isObject()) {
        JsonFault fault;
        fault.kind = JsonFault::Kind::NotObject;
        return {std::nullopt, fault};
    }
    return {document.object(), std::nullopt};
}

}  // namespace na::formats
