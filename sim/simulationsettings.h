#pragma once
// What a front end's "--simulate TEXT" asks of the simulated instrument: a
// load text, optionally followed by settings after semicolons, such as
// "R=470k;fixture=3.3p;temperature=33;noise=0.005;seed=7". Plain load texts
// ("1k", "R=100,L=10m,C=22n", "R=10k||C=10n", "open", "short") stand alone.

#include "sim/instrument.h"
#include "sim/loadmodel.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace na::sim {

class PtyInstrument;

struct SimulationSettings {
    LoadModel load;
    double fixtureFarads = 0;          // fixture=4.7p; 0: none
    double celsius = kDefaultCelsius;  // temperature=33
    double noise = 0;                  // noise=0.005 or noise=0.5%
    std::optional<std::uint32_t> seed; // seed=7; none: the instrument's own

    // Reads a simulation text. Setting names are case-insensitive, blanks
    // around parts are ignored, each setting may come once. nullopt with a
    // Chinese message for the user in *error for a bad text.
    static std::optional<SimulationSettings> parse(const QString &text, QString *error = nullptr);

    // The settings' values on their own, as the text or a command gives
    // them; nullopt with a Chinese message in *error.
    // A capacitance such as "3.3p" or "4.7pF"; "0" for none.
    static std::optional<double> parseFixture(const QString &text, QString *error = nullptr);
    // Degrees C that the temperature field can carry: -256 to 255.99.
    static std::optional<double> parseTemperature(const QString &text, QString *error = nullptr);
    // A fraction from 0 to 1, or a percentage from 0% to 100%.
    static std::optional<double> parseNoise(const QString &text, QString *error = nullptr);
    // An integer from 0 to 4294967295.
    static std::optional<std::uint32_t> parseSeed(const QString &text, QString *error = nullptr);

    // Sets load, fixture, temperature, noise and (if given) the seed.
    void applyTo(Instrument &instrument) const;
    void applyTo(PtyInstrument &instrument) const;
};

}  // namespace na::sim
