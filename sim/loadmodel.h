#pragma once
// The network connected to the simulated instrument's terminals, given as a
// short text: "10k", "4.7k", "R=10,L=1m,C=220n" (series), "R=10k||C=10n"
// (parallel branches, each a series), "open" or "short".

#include <QString>

#include <complex>
#include <optional>
#include <vector>

namespace na::sim {

class LoadModel {
public:
    enum class Kind { Resistor, Inductor, Capacitor };
    struct Element {
        Kind kind = Kind::Resistor;
        double value = 0;  // ohms, henries or farads
    };
    using Branch = std::vector<Element>;  // elements in series

    // What "open" stands for, and the largest impedance any load reaches
    // (a series capacitor at 0 Hz, an ideal L||C at resonance).
    static constexpr double kOpenOhms = 1e12;

    // A 10 kΩ resistor, the standard of the instrument's default range.
    LoadModel();

    // Reads a load text; nullopt with a Chinese message for the user in
    // *error for a bad one.
    // Values take the SI prefixes p n u µ m k K M G; unit letters (Ω, ohm,
    // H, F) may follow and must fit the element.
    static std::optional<LoadModel> parse(const QString &text, QString *error = nullptr);

    // Reads one resistance such as "4.7k", "1MΩ" or "100ohm".
    static std::optional<double> parseResistance(const QString &text, QString *error = nullptr);
    // Reads one capacitance such as "4.7p", "3.3pF" or "0"; zero is allowed.
    static std::optional<double> parseCapacitance(const QString &text, QString *error = nullptr);

    static LoadModel resistor(double ohms);

    // Impedance at a frequency in hertz (the sign of the frequency is
    // ignored). Never infinite, never NaN; |Z| is at most kOpenOhms.
    std::complex<double> impedance(double hertz) const;

    // The text the load was read from (or made up for resistor()).
    QString text() const { return m_text; }
    bool isOpen() const { return m_open; }
    bool isShort() const { return m_short; }
    // The same elements in the same order, whatever the text ("1k" and
    // "R=1000" are the same network).
    bool sameNetwork(const LoadModel &other) const;
    const std::vector<Branch> &branches() const { return m_branches; }

private:
    QString m_text;
    bool m_open = false;
    bool m_short = false;
    std::vector<Branch> m_branches;  // in parallel
};

}  // namespace na::sim
