#pragma once
// The main window: plot, selectors, entries, cursor readouts, buttons,
// slider, menus and the keyed status bar.

#include "engine/sweepsession.h"
#include "link/portmenuview.h"
#include "platform/services.h"
#include "ui/programstate.h"
#include "platform/twips.h"

#include <QImage>
#include <QLocale>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;

namespace na::platform {
class SerialControl;
}
namespace na::link {
class PortSelection;
class ConnectionTest;
}
namespace na::plot {
class Display;
}

namespace na::ui {

using platform::Twips;
using platform::TwipsRect;

class KeyedStatusBar;
class ParameterEntry;

class Form1 : public QMainWindow, public link::PortMenuView {
    Q_OBJECT
public:
    Form1(ProgramState &state, const platform::Services &services, QWidget *parent = nullptr);
    ~Form1() override;

    // The load steps; run once, before the window is first shown.
    void Form_Load();
    // The unload steps: settings saved, the other windows unloaded.
    void Form_Unload();

    // Windows that the unload closes, in this order: Form2, Form4,
    // Color_Form1, Form3, frmOptions. Each may be null.
    void setStartupWindow(QWidget *form3) { m_form3 = form3; }

    // Handlers.
    void Timer5_Timer();
    void UpdateCursorReadout();
    void Slider1_Change();
    void Slider1_Scroll();
    void MaxPeakSearch_Click();
    void MinPeakSearch_Click();
    void Command3_Click();
    void Command4_Click();
    void Command5_Click();
    void COM1_Click();
    void COM2_Click();
    void con_test_Click();
    void Options_Click();
    void Settins_Color_Click();
    void About_Click();
    void Technology_Support_Click();
    void Exit_Click();

    // The sweep: the "开始分析", "取消分析" and "开始校准" buttons, the
    // automatic analysis box, the range and scale selectors, and the two timers.
    void StartSweep();
    void CancelSweep();
    void StartCalibration();
    void Check1_Click(bool ticked);
    void Combo2_Click();
    void Combo1_Click();
    void Timer1_Timer();
    void Timer4_Timer();

    // The request the selectors and entries stand for now.
    engine::SweepRequest currentRequest();

    // The control states of a sweep, one row each, applied by applyControlState.
    enum class ControlState { Requested, CancelEnabled, Calibrating, AfterCancel, AfterMeasurement, AfterCalibration };
    void applyControlState(ControlState state);

    // Texts of the boxes the sweep shows.
    static QString UncalibratedTitle();
    static QString UncalibratedText();
    static QString CalibrationTitle();
    static QString CalibrationText(const QString &range);
    static QString CommErrorText();        // "串口通信错误   "
    static QString OpenErrorText();        // "打开串口遇到一个错误。"
    static QString PortLostText();
    static QString ParameterErrorText();
    // The temperature panel text for t degrees: "芯片温度: 25.00℃".
    static QString TemperatureText(double celsius);

    // link::PortMenuView
    bool com1Checked() const override;
    void setStatusText(const QString &key, const QString &text) override;
    bool com2Checked() const override;
    void setCom1Checked(bool checked) override;
    void setCom2Checked(bool checked) override;
    void setPortItemsEnabled(bool enabled) override;
    QString statusText(const QString &key) const override;
    void setCommand1Enabled(bool enabled) override;

    // Controls, for the windows and tests that work on them.
    QComboBox *Combo1 = nullptr;
    QComboBox *Combo2 = nullptr;
    QComboBox *Combo3 = nullptr;
    QComboBox *Combo4 = nullptr;
    QLineEdit *Text1 = nullptr;
    QLineEdit *Text2 = nullptr;
    QLineEdit *Text3 = nullptr;
    QLineEdit *Text4 = nullptr;
    QLineEdit *Text5 = nullptr;
    QLineEdit *Text6 = nullptr;
    QLineEdit *Text7 = nullptr;
    QLineEdit *Text8 = nullptr;
    QCheckBox *Check1 = nullptr;
    QLabel *Label17 = nullptr;
    QLabel *Label18 = nullptr;
    QLabel *Label28 = nullptr;
    QLabel *Label29 = nullptr;
    QGroupBox *Frame1 = nullptr;
    QPushButton *Calibration = nullptr;
    QPushButton *Command1 = nullptr;
    QPushButton *Command2 = nullptr;
    QPushButton *Command3 = nullptr;
    QPushButton *Command4 = nullptr;
    QPushButton *Command5 = nullptr;
    QSlider *Slider1 = nullptr;
    plot::Display *Display = nullptr;
    KeyedStatusBar *StatusBar1 = nullptr;
    QAction *Open_File = nullptr;
    QAction *Exit = nullptr;
    QAction *Settins_Color = nullptr;
    QAction *COM1 = nullptr;
    QAction *COM2 = nullptr;
    QAction *Options = nullptr;
    QAction *con_test = nullptr;
    QAction *MaxPeakSearch = nullptr;
    QAction *MinPeakSearch = nullptr;
    QAction *About = nullptr;
    QAction *Technology_Support = nullptr;
    QTimer Timer5;
    QTimer Timer1;  // automatic analysis: the next sweep
    QTimer Timer4;  // the cancel button opens a second after a request
    // The captured plot (Temp_Picture).
    QImage Temp_Picture;

    platform::SerialControl &MSComm1() { return *m_msComm1; }
    platform::SerialControl &MSComm2() { return *m_msComm2; }
    engine::SweepSession &sweep() { return *m_sweep; }
    link::ConnectionTest &connectionTest() { return *m_connectionTest; }
    ProgramState &state() { return m_state; }

    // The secondary windows, while loaded.
    QWidget *frmOptions() const { return m_frmOptions; }
    QWidget *Color_Form1() const { return m_colorForm; }
    QWidget *Form2() const { return m_form2; }
    QWidget *Form4() const { return m_form4; }

    // The folder the save dialog starts in (the program's folder, or the
    // user's pictures folder when the program's folder cannot be written).
    static QString SnapshotFolder();

signals:
    void unloaded();

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildControls();
    void buildMenus();
    void placeOnScreen();
    void showSecondary(QPointer<QWidget> &slot, const std::function<QWidget *()> &make);

    ProgramState &m_state;
    platform::Services m_services;
    std::unique_ptr<platform::SerialControl> m_msComm1;
    std::unique_ptr<platform::SerialControl> m_msComm2;
    engine::SweepSession *m_sweep = nullptr;
    void onPhase(engine::SweepPhase phase);
    void onFailure(engine::SweepFailure reason);
    void onTemperature(double celsius);
    void returnToIdle();
    // What the selectors read last; a text that matches no item keeps it.
    engine::Range m_range = engine::Range::R1K;
    engine::Voltage m_voltage = engine::Voltage::V2;
    engine::Gain m_gain = engine::Gain::X5;
    double m_scale = 0;
    bool m_autoAnalysis = false;
    bool m_calibrating = false;
    double m_lastTemperature = -1e300;
    QString m_lastTemperatureText;
    QLocale m_lastLocale;
    ParameterEntry *m_entry = nullptr;
    link::PortSelection *m_portSelection = nullptr;
    link::ConnectionTest *m_connectionTest = nullptr;
    QPointer<QWidget> m_form3;
    QPointer<QWidget> m_frmOptions;
    QPointer<QWidget> m_colorForm;
    QPointer<QWidget> m_form2;
    QPointer<QWidget> m_form4;
    bool m_unloaded = false;
    bool m_screenWatch = false;
};

}  // namespace na::ui
