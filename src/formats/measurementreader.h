#pragma once
// Reading a measurement back: the files this program writes (CSV, JSON: one
// sweep, or a JSON Lines log of several; Touchstone) and any Touchstone 1.x
// one-port file another tool wrote, as traces for the analysis window.
//
// Touchstone: "!" begins a comment; the option line "# <unit> <parameter>
// <format> R <ohms>" (any order, any case; GHz S MA R 50 where a part is
// left out, the first option line counts) gives the frequency unit (Hz, kHz,
// MHz, GHz), the parameter (S, or Z and Y normalised to R), and the format of
// each value pair (RI: real and imaginary; MA: magnitude and angle in
// degrees; DB: 20 log10 |·| and angle). Each data line holds a frequency and
// one pair. This program's comment lines (range, voltage, gain, cycles, chip
// temperature, time, calibration, "point 44 saturated") are read where present.
//
// CSV by its header's column names (frequency_hz, and magnitude_ohm with
// phase_deg or resistance_ohm with reactance_ohm; valid, uncertainty_percent
// and sweep where present): a log's rows of several sweeps give one trace
// each. JSON by the members this program writes; other members are passed
// over.
//
// The frequency of a point is the one the file lists (this program's
// nominal frequency_hz), rising strictly. A refusal names the file, the line
// where one applies and what is wrong, in Chinese; nothing of a refused file
// is returned.

#include "analysis/impedancetrace.h"
#include "engine/measurement.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace na::formats {

// What a file says of one point beyond its value.
struct FilePointQuality {
    bool valid = true;
    std::optional<engine::PointValidity> problem;  // of an invalid point, when the file names it
    std::optional<double> uncertaintyPercent;
};

// What a file says about how its sweep was made; each part where it says so.
struct FileSweepSettings {
    std::optional<double> startHz;
    std::optional<double> stepHz;
    std::optional<double> cycles;
    std::optional<engine::Range> range;
    std::optional<engine::Voltage> voltage;
    std::optional<engine::Gain> gain;
    std::optional<double> temperatureC;
    QDateTime time;  // invalid when unknown
    std::optional<int> averages;
    std::optional<bool> openCompensated;
    std::optional<int> sweepNumber;  // the sweep of a log
    std::optional<double> calibrationTemperatureC;
    QDateTime calibrationTime;
};

struct MeasurementTrace {
    QString name;  // the file's name without folder and extension; "name #3" for sweep 3 of a log
    analysis::ImpedanceTrace trace;
    std::vector<FilePointQuality> quality;  // one per point, or none when the file says nothing
    FileSweepSettings settings;
};

struct MeasurementFileError {
    enum class Kind {
        Unreadable,          // not a regular file, too large, cannot be opened or read
        Empty,               // no bytes, or blanks only
        UnknownFormat,       // neither this program's CSV or JSON nor Touchstone
        BadHeader,           // a CSV header without the columns of a point
        WrongFieldCount,     // a CSV row with another number of fields than the header
        BadNumber,           // a field that is no number, or no finite frequency of 0 or more
        FrequencyNotRising,  // a frequency not above the one before it
        BadOptionLine,       // a Touchstone option line with a word it cannot hold
        NotOnePort,          // a Touchstone data line without exactly three numbers
        BadJson,             // not JSON, or a record of a log that is not a JSON object
        BadMember,           // a JSON member missing or of the wrong type
        NoPoints,            // a file (or a sweep of it) without a point
    };
    Kind kind = Kind::UnknownFormat;
    int line = 0;    // counted from 1; 0 when the fault has no one line
    QString fault;   // what is wrong, without the file and the line
    QString message; // "测量文件 <file> 第 <line> 行：<fault>", without the line part when 0
};

struct MeasurementFileResult {
    std::vector<MeasurementTrace> traces;  // one or more when there is no error
    std::optional<MeasurementFileError> error;
};

// Reads bytes as the file fileName (its name only names the traces and the
// message; the content decides the format).
MeasurementFileResult ParseMeasurementFile(const QByteArray &bytes, const QString &fileName);
// Reads the file at path: a regular file of at most platform::kMaxReadFileBytes.
MeasurementFileResult ReadMeasurementFile(const QString &path);

}  // namespace na::formats
