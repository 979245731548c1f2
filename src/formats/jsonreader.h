#pragma once
// The one reader of the JSON files this program opens (the calibration file
// and the setup file): it parses, and on a refusal says why in typed terms
// that each file's reader turns into its own message.

#include <QByteArray>
#include <QJsonObject>

#include <optional>

namespace na::formats {

// Why bytes are not a JSON object.
struct JsonFault {
    enum class Kind {
        Empty,            // no bytes, or blanks only
        NonFiniteNumber,  // NaN or Infinity as some writers put them, or a number too large for a double
        Truncated,        // JSON that ends before it is complete
        NotJson,          // anything else the parser refuses
        NotObject,        // valid JSON, but an array or a single value
    };
    Kind kind = Kind::NotJson;
    qsizetype offset = 0;  // where the parser stopped, in bytes (0 for NotObject)
    int line = 1;          // the line of that place, counted from 1
    QByteArray token;      // NonFiniteNumber: the number as written
};

struct JsonReadResult {
    std::optional<QJsonObject> object;
    std::optional<JsonFault> fault;  // set when object is not
};

// The top-level object of bytes, or why there is none.
JsonReadResult ReadJsonObject(const QByteArray &bytes);

}  // namespace na::formats
