#pragma once
// The main window's status bar and its only writer: the "status" panel's
// note with what it is, the chip's temperature and the time of day. Who
// decides on what the panel says asks this object what it shows, never the
// panel's text.

#include <QLocale>
#include <QObject>
#include <QString>

#include <cstdint>

class QTime;
class QWidget;

namespace na::ui {

class KeyedStatusBar;

class StatusBarPresenter : public QObject {
    Q_OBJECT
public:
    enum class Panel { Status, Temperature, Time };

    // What the "status" panel says.
    enum class Note {
        Caption,         // "连接状态", until anything else is said
        Port,            // the port in use, or that none answered
        Disconnected,    // the port went away mid-sweep
        StartupProblem,  // the settings store, a screen too small
        Averaging,       // "平均 k/N" while the sweeps of one measurement run
        Compensation,    // the open compensation stored or cleared
        FileResult,      // a calibration or setup file loaded or saved
        SweepNote,       // what the last sweep left (SweepNotes)
    };
    // A note as shown: what it is and its text.
    struct Line {
        Note note = Note::Caption;
        QString text;
    };

    // The status bar (StatusBar1) with its three panels, parented to `window`.
    explicit StatusBarPresenter(QWidget *window, QObject *parent = nullptr);

    KeyedStatusBar *bar() const { return m_bar; }

    // The "status" panel.
    void show(Note note, const QString &text);
    void show(const Line &line) { show(line.note, line.text); }
    Line line() const { return m_line; }
    Note note() const { return m_line.note; }
    // Changes with every show: a writer that wants to know whether the panel
    // still shows its own note keeps the value from just after its show.
    std::uint64_t showCount() const { return m_showCount; }

    // "芯片温度: 25.00℃"; the same value in the same locale is formatted once.
    void showTemperature(double celsius);
    // The time of day in the system's format with seconds, without a zone.
    void showTime(const QTime &time);

    // A panel's text, for tests that look at what the window shows.
    QString text(Panel panel) const;

private:
    KeyedStatusBar *m_bar = nullptr;
    Line m_line;
    std::uint64_t m_showCount = 0;
    double m_lastTemperature = -1e300;
    QString m_lastTemperatureText;
    QLocale m_lastLocale;
};

}  // namespace na::ui
