#include "mainwindow.h"

#include "engine/sweepsession.h"
#include "engine/messages.h"
#include "control/instrument.h"
#include "numeric/numtext.h"
#include "platform/atomicfile.h"
#include "platform/boxes.h"
#include "platform/portdiagnosis.h"
#include "platform/serialcontrol.h"
#include "platform/settingsstore.h"
#include "platform/windoworder.h"
#include "analysis/cursorreadout.h"
#include "plot/plotview.h"
#include "analysis/peaksearch.h"
#include "ui/resonancecalculator.h"
#include "ui/appicon.h"
#include "ui/calibrationinfowindow.h"
#include "ui/devicedialog.h"
#include "ui/fileactions.h"
#include "ui/keyedstatusbar.h"
#include "ui/parameterentry.h"
#include "ui/portmenu.h"
#include "ui/placebeside.h"
#include "ui/readoutbox.h"
#include "ui/selectoritems.h"
#include "ui/secondarywindows.h"
#include "ui/settings.h"
#include "ui/sweepnotes.h"

#include <QBuffer>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QLocale>
#include <QMenuBar>
#include <QPushButton>
#include <QSlider>
#include <QScreen>
#include <QStandardPaths>
#include <QWindow>

#include <algorithm>
#include <cstdio>

namespace na::ui {

namespace {

void place(QWidget *w, int left, int top, int width, int height)
{
    w->setGeometry(TwipsRect(left, top, width, height));
}

QLabel *staticLabel(QWidget *parent, const QString &text, int left, int top, int width,
                    int height = 255, Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop)
{
    auto *l = new QLabel(text, parent);
    l->setAlignment(align);
    place(l, left, top, width, height);
    // A caption wider than its place in a larger font grows to the right
    // rather than being cut.
    if (!text.isEmpty() && l->sizeHint().width() > l->width())
        l->resize(l->sizeHint().width(), l->height());
    return l;
}

// A line edit, or (Box = ReadoutBox) a readout box: looks as a line edit,
// paints as a label.
template <class Box = QLineEdit>
QLineEdit *textBox(QWidget *parent, const char *name, const QString &text, int left, int top,
                   int width, int height, const QString &tip)
{
    auto *t = new Box(text, parent);
    t->setObjectName(QString::fromLatin1(name));
    t->setToolTip(tip);
    place(t, left, top, width, height);
    return t;
}

QPushButton *button(QWidget *parent, const char *name, const QString &caption, int left, int width,
                    const QString &tip)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(tip);
    b->setAutoDefault(false);
    place(b, left, 6120, width, 495);
    return b;
}

QComboBox *selector(QWidget *parent, const char *name, int top, bool editable, const QString &tip)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setEditable(editable);
    c->setToolTip(tip);
    place(c, 5760, top, 975, 300);
    return c;
}

// A label that reaches over a neighbour (its place in twips rounds a pixel
// too far, or is wider than its text) is trimmed at its bottom or right
// edge where that cuts none of its text, so that painting one no longer
// repaints the other; its text stays where it was. A label's bottom goes
// up to a neighbour below when its line still fits; its right edge goes in
// to a neighbour on the right only past the text it shows, and not for the
// labels in `keepRoom` (texts that change with the entries and are centred)
// or those without a text yet (a readout's text comes later).
void trimOverlaps(QWidget *client, const QList<QWidget *> &keepRoom)
{
    QList<QWidget *> widgets;
    for (QObject *o : client->children()) {
        auto *w = qobject_cast<QWidget *>(o);
        if (!w || w->isHidden() || w->isWindow())
            continue;
        widgets << w;
        if (qobject_cast<QGroupBox *>(w)) {
            for (QObject *c : w->children()) {
                if (auto *inner = qobject_cast<QWidget *>(c); inner && !inner->isHidden())
                    widgets << inner;
            }
        }
    }
    const auto inClient = [client](QWidget *w) { return QRect(w->mapTo(client, QPoint()), w->size()); };
    for (QWidget *w : widgets) {
        auto *label = qobject_cast<QLabel *>(w);
        if (!label || !(label->alignment() & Qt::AlignTop))
            continue;
        const bool keepWidth = keepRoom.contains(label) || label->text().isEmpty()
                               || !(label->alignment() & Qt::AlignLeft);
        for (QWidget *other : widgets) {
            if (other == label || other->isAncestorOf(label))
                continue;
            const QRect mine = inClient(label);
            const QRect theirs = inClient(other);
            if (!mine.intersects(theirs))
                continue;
            // The text's line and the pixels its glyphs cover, from the
            // label's top left corner.
            const int lineHeight = std::max(label->sizeHint().height(), label->fontMetrics().height());
            const QRect ink = label->fontMetrics().boundingRect(label->text());
            if (theirs.top() > mine.top() && theirs.top() - mine.top() >= lineHeight)
                label->resize(label->width(), theirs.top() - mine.top());
            else if (!keepWidth && theirs.left() > mine.left() && theirs.left() - mine.left() > ink.right())
                label->resize(theirs.left() - mine.left(), label->height());
        }
    }
}

// The system's time format with hours, minutes and seconds, without a zone.
QString timeOfDayText(const QTime &t)
{
    QString format = QLocale().timeFormat(QLocale::LongFormat);
    format.remove(QLatin1Char('t'));
    format = format.trimmed();
    if (!format.contains(QLatin1Char('s')))
        format = QStringLiteral("HH:mm:ss");
    return QLocale().toString(t, format);
}

}  // namespace

MainWindow::MainWindow(ProgramState &state, const platform::Services &services, control::Instrument &instrument,
                       QWidget *parent)
    : QMainWindow(parent), m_state(state), m_services(services), m_instrument(instrument)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("网络分析仪 —— 阻抗分析与谐振测量"));
    setWindowIcon(AppIcon());
    // Fixed border, close box only.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);

    buildControls();
    buildMenus();

    m_sweep = new engine::SweepSession(m_instrument.dataPort(), m_state.calibration, m_model, this);
    connect(m_sweep, &engine::SweepSession::phaseChanged, this, &MainWindow::onPhase);
    connect(m_sweep, &engine::SweepSession::failed, this, &MainWindow::onFailure);
    connect(m_sweep, &engine::SweepSession::temperatureMeasured, this, &MainWindow::onTemperature);
    m_sweepNotes = new SweepNotes(*m_sweep, *statusPanels, this);
    connectFaultHandling();
    wireProductionTest();
    repeatTimer.setObjectName(QStringLiteral("Timer1"));
    cancelEnableTimer.setObjectName(QStringLiteral("Timer4"));
    connect(&repeatTimer, &QTimer::timeout, this, &MainWindow::onRepeatTick);
    connect(&cancelEnableTimer, &QTimer::timeout, this, &MainWindow::onCancelEnableTick);
    m_entry = new ParameterEntry(cyclesEdit, startFrequencyEdit, stepEdit, repeatIntervalEdit, startFrequencyLabel, endFrequencyLabel,
                                 m_state.calibration, *m_services.boxes, this);
    m_portMenu = new PortMenu(m_instrument, {com1Action, com2Action, selectDeviceAction, statusPanels, startButton},
                              *m_services.boxes, this);

    connect(calibrateButton, &QPushButton::clicked, this, &MainWindow::StartCalibration);
    connect(startButton, &QPushButton::clicked, this, &MainWindow::StartSweep);
    connect(cancelButton, &QPushButton::clicked, this, &MainWindow::CancelSweep);
    connect(captureButton, &QPushButton::clicked, this, &MainWindow::capturePlot);
    connect(saveImageButton, &QPushButton::clicked, this, &MainWindow::saveImage);
    connect(resonanceButton, &QPushButton::clicked, this, &MainWindow::calculateResonance);
    // currentIndexChanged also fires when the program selects an item, as a
    // user's choice does.
    connect(scaleCombo, &QComboBox::currentIndexChanged, this, &MainWindow::onScaleChanged);
    connect(rangeCombo, &QComboBox::currentIndexChanged, this, &MainWindow::onRangeChanged);
    connect(repeatCheck, &QCheckBox::toggled, this, &MainWindow::setRepeat);
    // Change when the value is set (also by the program, and at the end of a
    // drag), Scroll while the thumb is dragged.
    connect(cursorSlider, &QSlider::valueChanged, this, &MainWindow::onCursorChanged);
    connect(cursorSlider, &QSlider::sliderMoved, this, &MainWindow::onCursorScrolled);
    connect(&clockTimer, &QTimer::timeout, this, &MainWindow::onClockTick);
    m_fileActions->wire(*m_sweep, m_model, *m_sweepNotes, *m_productionTest);
    wireAccuracyItems();
}

MainWindow::~MainWindow()
{
    // The windows opened from this one hold references to its parts and to
    // the state: destroyed without a close (which closes them), it takes them
    // along instead of leaving them open on what is gone.
    for (QPointer<QWidget> *w : {&m_optionsDialog, &m_colourDialog, &m_aboutWindow, &m_supportWindow,
                               &m_calibrationInfoWindow, &m_testResultsWindow, &m_circuitWindow})
        delete w->data();
}

void MainWindow::buildControls()
{
    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    client->setFixedSize(Twips(7695), Twips(6735));
    setCentralWidget(client);

    plotView = new plot::PlotView(m_model, m_state.preferences.colours, client);
    plotView->setObjectName(QStringLiteral("Display"));
    plotView->setToolTip(QStringLiteral("波形显示区。上半部分显示阻抗的模值。下半部分显示阻抗的相位值。"));
    plotView->move(Twips(600), Twips(50));
    plotView->setTwipsSize(5115, 5325);

    // Axis labels beside the plot.
    staticLabel(client, QStringLiteral("阻"), 120, 840, 255);
    staticLabel(client, QStringLiteral("抗"), 120, 1320, 255);
    staticLabel(client, QStringLiteral("模"), 120, 1920, 255);
    staticLabel(client, QStringLiteral("相"), 120, 3360, 255);
    staticLabel(client, QStringLiteral("位"), 120, 3840, 255);
    staticLabel(client, QStringLiteral("5"), 360, 120, 255);
    staticLabel(client, QStringLiteral("4"), 360, 600, 135);
    staticLabel(client, QStringLiteral("3"), 360, 1080, 255);
    staticLabel(client, QStringLiteral("2"), 360, 1600, 255);
    staticLabel(client, QStringLiteral("1"), 360, 2080, 135);
    staticLabel(client, QStringLiteral("0"), 360, 2580, 135);
    staticLabel(client, QStringLiteral("180"), 300, 3120, 255);
    staticLabel(client, QStringLiteral("90"), 360, 3600, 255);
    staticLabel(client, QStringLiteral("0"), 480, 4080, 255);
    staticLabel(client, QStringLiteral("-90"), 240, 4560, 495);
    staticLabel(client, QStringLiteral("-180"), 210, 5040, 375);

    startFrequencyLabel = staticLabel(client, QStringLiteral("5000Hz"), 360, 5640, 1095, 255, Qt::AlignHCenter | Qt::AlignTop);
    startFrequencyLabel->setObjectName(QStringLiteral("Label17"));
    startFrequencyLabel->setToolTip(QStringLiteral("起始频率。"));
    endFrequencyLabel = staticLabel(client, QStringLiteral("15000Hz"), 4560, 5640, 1455, 255, Qt::AlignHCenter | Qt::AlignTop);
    endFrequencyLabel->setObjectName(QStringLiteral("Label18"));
    endFrequencyLabel->setToolTip(QStringLiteral("终止频率。"));

    // Selectors and their captions.
    scaleCombo = selector(client, "Combo1", 120, false, QStringLiteral("设定阻抗模值显示一格表示多少欧姆。"));
    rangeCombo = selector(client, "Combo2", 480, false,
                      QStringLiteral("选择一个合适的量程。被测量的阻抗模值必须在所选择量程的附近，否则测量误差会很大。校准时，必须使用列表中指定的标准电阻。"));
    voltageCombo = selector(client, "Combo3", 840, false, QStringLiteral("选择合适的输出电压。注意电压太小的话容易受到干扰。"));
    gainCombo = selector(client, "Combo4", 1200, true, QStringLiteral("选择合适的输入增益。"));
    gainCombo->setEditText(QStringLiteral("Combo4"));
    staticLabel(client, QStringLiteral("欧/格"), 6840, 165, 975);
    staticLabel(client, QStringLiteral("附近量程"), 6840, 525, 735);
    staticLabel(client, QStringLiteral("输出电压"), 6840, 885, 735, 375);
    staticLabel(client, QStringLiteral("输入增益"), 6840, 1270, 735);

    // Entries.
    staticLabel(client, QStringLiteral("起始频率(Hz)"), 5760, 1560, 1215);
    staticLabel(client, QStringLiteral("步进频率(Hz)"), 5760, 2160, 1215);
    staticLabel(client, QStringLiteral("建立周期"), 5760, 2760, 1095);
    startFrequencyEdit = textBox(client, "Text2", QStringLiteral("5000"), 5760, 1800, 1455, 270, QStringLiteral("设定起始频率。单位为Hz。"));
    stepEdit = textBox(client, "Text3", QStringLiteral("100"), 5760, 2400, 1455, 270, QStringLiteral("设定每点频率增量。"));
    cyclesEdit = textBox(client, "Text1", QStringLiteral("30"), 5760, 3000, 1455, 270, QStringLiteral("设定等待建立的周期数。范围为1-255。"));
    repeatIntervalEdit = textBox(client, "Text8", QStringLiteral("100"), 1320, 5760, 495, 270, QStringLiteral("设定自动分析的时间间隔。单位为毫秒。"));
    repeatIntervalEdit->setEnabled(false);
    repeatCheck = new QCheckBox(QStringLiteral("自动分析(ms)"), client);
    repeatCheck->setObjectName(QStringLiteral("Check1"));
    repeatCheck->setToolTip(QStringLiteral("设置是否自动分析。"));
    place(repeatCheck, 1920, 5680, 1455, 420);

    // The cursor readouts.
    cursorFrame = new ReadoutFrame(QStringLiteral("光标处"), client);
    cursorFrame->setObjectName(QStringLiteral("Frame1"));
    place(cursorFrame, 5760, 3360, 1815, 2655);
    staticLabel(cursorFrame, QStringLiteral("频率(Hz)"), 120, 240, 1215);
    staticLabel(cursorFrame, QStringLiteral("阻抗(Ω)"), 120, 840, 1215);
    staticLabel(cursorFrame, QStringLiteral("相位(°)"), 120, 1440, 855);
    reactanceCaption = staticLabel(cursorFrame, QStringLiteral("容性(pF)"), 120, 2040, 735);
    reactanceCaption->setObjectName(QStringLiteral("Label28"));
    reactanceCaption->setMinimumWidth(Twips(735));
    reactanceCaption->adjustSize();
    cursorReactanceEdit = textBox<ReadoutBox>(cursorFrame, "Text7", QString(16, QLatin1Char('-')), 120, 2280, 1455, 270,
                    QStringLiteral("显示当前指针所指的阻抗的容性值或感性值。在测量纯电容或纯电感时，可直接读出电容或电感值（结果不是太准，用谐振法会比较准）。"));
    cursorFrequencyEdit = textBox<ReadoutBox>(client, "Text4", QString(15, QLatin1Char('-')), 5880, 3840, 1455, 270, QStringLiteral("显示当前指针所指的频率值。单位为Hz。"));
    cursorMagnitudeEdit = textBox<ReadoutBox>(client, "Text5", QString(15, QLatin1Char('-')), 5880, 4440, 1455, 270, QStringLiteral("显示当前指针所指的阻抗的模值。单位为Ω。"));
    cursorPhaseEdit = textBox<ReadoutBox>(client, "Text6", QString(15, QLatin1Char('-')), 5880, 5040, 1455, 270, QStringLiteral("显示当前指针所指的阻抗的相位值。单位为角度。"));
    for (QLineEdit *t : {cursorFrequencyEdit, cursorMagnitudeEdit, cursorPhaseEdit})
        t->setReadOnly(true);
    complexImpedanceLabel = new ReadoutLabel(client);
    complexImpedanceLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    place(complexImpedanceLabel, 3600, 5880, 2055, 255);
    complexImpedanceLabel->setObjectName(QStringLiteral("Label29"));
    complexImpedanceLabel->setToolTip(QStringLiteral("显示当前指针所指的阻抗的复阻抗值。"));

    // Buttons.
    calibrateButton = button(client, "Calibration", QStringLiteral("开始校准"), 240, 1160,
                         QStringLiteral("网络分析仪在使用之前必须进行校准。否则测量结果是不正确的。校准时在被测试端连接标准电阻，然后按下开始校准按钮进行校准。"));
    calibrateButton->setDefault(true);
    startButton = button(client, "Command1", QStringLiteral("开始分析"), 1440, 1160, QStringLiteral("开始对被测网络进行分析。"));
    cancelButton = button(client, "Command2", QStringLiteral("取消分析"), 2640, 1160, QStringLiteral("取消本次分析。"));
    cancelButton->setEnabled(false);
    captureButton = button(client, "Command3", QStringLiteral("捕捉图片"), 3840, 1160,
                      QStringLiteral("将波形显示区捕捉下来，波形图必须捕捉之后才能保存。"));
    saveImageButton = button(client, "Command4", QStringLiteral("保存图片"), 5040, 1160, QStringLiteral("将捕捉的图片保存下来。"));
    saveImageButton->setEnabled(false);
    resonanceButton = button(client, "Command5", QStringLiteral("计算电感电容"), 6240, 1275,
                      QStringLiteral("根据谐振法计算电感和电容值。绝对幅度不容易测量，但是谐振点却容易测量，这样结果比直接用幅度计算准确。"));

    cursorSlider = new CursorSlider(Qt::Horizontal, client);
    cursorSlider->setObjectName(QStringLiteral("Slider1"));
    cursorSlider->setRange(0, engine::kLastDrawnPoint);
    cursorSlider->setSingleStep(1);
    cursorSlider->setPageStep(5);
    cursorSlider->setTracking(false);
    cursorSlider->setToolTip(QStringLiteral("拖动此滚动条可移动指针，选择一个合适的点。注意在读右边光标处的值之前，要先移动该滑块。"));
    place(cursorSlider, 450, 5280, 5415, 345);

    statusPanels = new KeyedStatusBar(this);
    statusPanels->setObjectName(QStringLiteral("StatusBar1"));
    statusPanels->setFixedHeight(Twips(375));
    statusPanels->addPanel(QStringLiteral("status"), Twips(4000), QStringLiteral("连接状态"), QStringLiteral("设备连接状态"));
    statusPanels->addPanel(QStringLiteral("temperature"), Twips(2600), QString(), QStringLiteral("系统温度"));
    statusPanels->addPanel(QStringLiteral("time"), Twips(1000), QString(), QStringLiteral("系统时间"));
    setStatusBar(statusPanels);

    layout()->setSizeConstraint(QLayout::SetFixedSize);
    trimOverlaps(client, {startFrequencyLabel, endFrequencyLabel});
}

void MainWindow::buildMenus()
{
    auto action = [](QMenu *menu, const char *name, const QString &caption) {
        QAction *a = menu->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    QMenu *file = menuBar()->addMenu(QStringLiteral("文件(&F)"));
    file->setObjectName(QStringLiteral("File"));
    openAction = action(file, "Open_File", QStringLiteral("打开(&O)"));
    openAction->setEnabled(false);
    FileActions::Window window;
    window.range = rangeCombo;
    window.voltage = voltageCombo;
    window.gain = gainCombo;
    window.cycles = cyclesEdit;
    window.start = startFrequencyEdit;
    window.step = stepEdit;
    window.currentRequest = [this] { return currentRequest(); };
    window.showStatus = [this](const QString &text) { setStatusText(QStringLiteral("status"), text); };
    window.showTestResults = [this] { showTestResults(); };
    m_fileActions = new FileActions(file, window, m_state.calibration, m_services, this);
    exportAction = m_fileActions->exportAction();
    saveCalibrationAction = m_fileActions->saveCalibrationAction();
    loadCalibrationAction = m_fileActions->loadCalibrationAction();
    rememberCalibrationAction = m_fileActions->rememberCalibrationAction();
    openSetupAction = m_fileActions->openSetupAction();
    saveSetupAction = m_fileActions->saveSetupAction();
    file->addSeparator();
    exitAction = action(file, "Exit", QStringLiteral("退出(&X)"));

    QMenu *settings = menuBar()->addMenu(QStringLiteral("设置(&S)"));
    settings->setObjectName(QStringLiteral("Settings"));
    coloursAction = action(settings, "Settins_Color", QStringLiteral("颜色(&C)..."));
    QMenu *port = settings->addMenu(QStringLiteral("串口(&S)"));
    port->setObjectName(QStringLiteral("s_port"));
    com1Action = action(port, "COM1", QStringLiteral("COM1"));
    com2Action = action(port, "COM2", QStringLiteral("COM2"));
    for (QAction *a : {com1Action, com2Action}) {
        a->setCheckable(true);
        a->setChecked(true);
    }
    port->addSeparator();
    selectDeviceAction = action(port, "Select_Device", QStringLiteral("选择设备(&D)..."));

    QMenu *tools = menuBar()->addMenu(QStringLiteral("工具(&T)"));
    tools->setObjectName(QStringLiteral("Tools"));
    optionsAction = action(tools, "Options", QStringLiteral("选项(&O)..."));
    connectionTestAction = action(tools, "con_test", QStringLiteral("连接测试(&C)"));
    calibrationInfoAction = action(tools, "CalibrationInfo", QStringLiteral("校准信息(&I)..."));
    buildTestResultsItem(tools);
    buildAccuracyItems(settings, tools);
    tools->addSeparator()->setObjectName(QStringLiteral("Part"));
    maxPeakAction = action(tools, "MaxPeakSearch", QStringLiteral("搜索幅度最大值(&P)"));
    minPeakAction = action(tools, "MinPeakSearch", QStringLiteral("搜索幅度最小值(&M)"));
    buildAnalysisItems(tools);

    QMenu *help = menuBar()->addMenu(QStringLiteral("帮助(&H)"));
    help->setObjectName(QStringLiteral("Help"));
    aboutAction = action(help, "About", QStringLiteral("关于(&A)..."));
    supportAction = action(help, "Technology_Support", QStringLiteral("技术支持..."));

    connect(exitAction, &QAction::triggered, this, &MainWindow::exitProgram);
    connect(coloursAction, &QAction::triggered, this, &MainWindow::showColours);
    connect(com1Action, &QAction::triggered, this, &MainWindow::selectCom1);
    connect(com2Action, &QAction::triggered, this, &MainWindow::selectCom2);
    connect(selectDeviceAction, &QAction::triggered, this, &MainWindow::selectDevice);
    connect(optionsAction, &QAction::triggered, this, &MainWindow::showOptions);
    connect(connectionTestAction, &QAction::triggered, this, &MainWindow::testConnection);
    connect(calibrationInfoAction, &QAction::triggered, this, &MainWindow::showCalibrationInfo);
    connect(maxPeakAction, &QAction::triggered, this, &MainWindow::searchMaxPeak);
    connect(minPeakAction, &QAction::triggered, this, &MainWindow::searchMinPeak);
    connect(aboutAction, &QAction::triggered, this, &MainWindow::showAbout);
    connect(supportAction, &QAction::triggered, this, &MainWindow::showSupport);
}

void MainWindow::load()
{
    clockTimer.setInterval(1000);
    clockTimer.start();

    plotView->move(Twips(600), Twips(50));
    plotView->setTwipsSize(5100, 5200);
    placeOnScreen();

    LoadSettings(*m_services.settings, m_state.preferences);

    cursorSlider->setEnabled(false);
    maxPeakAction->setEnabled(false);
    minPeakAction->setEnabled(false);
    startButton->setEnabled(false);
    m_portMenu->showDiscovered(m_instrument.linkState().DiscoveredPort);

    // Filling selects nothing; the selections below run onScaleChanged and onRangeChanged.
    const std::pair<QComboBox *, QStringList> lists[] = {
        {scaleCombo, ScaleItems()}, {rangeCombo, RangeItems()},
        {voltageCombo, VoltageItems()}, {gainCombo, GainItems()}};
    for (const auto &[combo, items] : lists) {
        const QSignalBlocker block(combo);
        const QString text = combo->isEditable() ? combo->currentText() : QString();
        combo->addItems(items);
        combo->setCurrentIndex(-1);
        if (combo->isEditable())
            combo->setEditText(text);
    }
    scaleCombo->setCurrentIndex(scaleCombo->findText(QStringLiteral("1K")));
    rangeCombo->setCurrentIndex(rangeCombo->findText(engine::RangeText(engine::Range::R10K)));
    voltageCombo->setCurrentIndex(voltageCombo->findText(QStringLiteral("2Vp-p")));
    gainCombo->setEditText(QStringLiteral("X5"));

    if (m_state.preferences.Always_Top)
        m_services.windowOrder->setTopmost(this, true);

    // A damaged or read-only settings store is named once, after the port's status.
    const QString storeNote = platform::startupNote(m_services.settings->state(SettingsApplication()));
    if (!storeNote.isEmpty())
        setStatusText(QStringLiteral("status"), storeNote);

    // A window larger than the screen cannot be shown whole: say so.
    if (const QScreen *s = screen()) {
        const QSize frame = frameGeometry().size().expandedTo(size());
        if (frame.width() > s->availableGeometry().width() || frame.height() > s->availableGeometry().height())
            setStatusText(QStringLiteral("status"), ScreenTooSmallText());
    }

    m_fileActions->loadChoices();
    loadAccuracyChoices();
}

void MainWindow::placeOnScreen()
{
    // The client area stands at 4485, 2655 twips; the menu bar lies above it.
    adjustSize();
    QPoint topLeft(Twips(4485), Twips(2655) - menuBar()->sizeHint().height());
    if (const QScreen *s = screen()) {
        // On a small screen the whole window stays visible.
        const QRect avail = s->availableGeometry();
        topLeft.setX(std::clamp(topLeft.x(), avail.left(), std::max(avail.left(), avail.right() - width())));
        topLeft.setY(std::clamp(topLeft.y(), avail.top(), std::max(avail.top(), avail.bottom() - height())));
    }
    move(topLeft);
}

void MainWindow::unload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    stopSweepAndClosePorts();
    if (!SaveSettings(*m_services.settings, m_state.preferences))
        std::fprintf(stderr, "%s\n",
                     qPrintable(platform::saveFailedNote(m_services.settings->state(SettingsApplication()))));
    m_fileActions->rememberCalibrationAtExit();
    for (QPointer<QWidget> *w : {&m_aboutWindow, &m_supportWindow, &m_colourDialog, &m_discoveryWindow, &m_optionsDialog,
                               &m_testResultsWindow, &m_circuitWindow, &m_calibrationInfoWindow}) {
        if (*w)
            (*w)->close();
    }
    clockTimer.stop();
    emit unloaded();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    unload();
    event->accept();
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    plotView->DrawGrid();
}

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Moved to a screen of another pixel ratio, the plot's image starts
    // afresh: draw the grid again, as after a resize.
    if (windowHandle() && !m_screenWatch) {
        m_screenWatch = true;
        connect(windowHandle(), &QWindow::screenChanged, this, [this] { plotView->DrawGrid(); });
    }
}

void MainWindow::keyPressEvent(QKeyEvent *event)
{
    // Enter presses the default button (calibrate), Esc the cancel button.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        if (calibrateButton->isEnabled())
            calibrateButton->click();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        if (cancelButton->isEnabled())
            cancelButton->click();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void MainWindow::onClockTick()
{
    clockTimer.stop();
    clockTimer.setInterval(1000);
    clockTimer.start();
    const QTime now = m_services.clock ? m_services.clock() : QTime::currentTime();
    setStatusText(QStringLiteral("time"), timeOfDayText(now));
}

void MainWindow::UpdateCursorReadout()
{
    m_scrollRefreshPending = false;  // this refresh covers the drag steps so far
    const control::SweepModel &trace = m_model;
    // The thumb's point: while it is dragged (the slider tracks no value
    // then) the thumb is ahead of the value.
    const int n = cursorSlider->sliderPosition();
    // The grid, the trace and the cursor; on an unchanged trace only the
    // cursor's columns are drawn again, on this path that runs for every
    // slider step.
    plotView->DrawTraceWithCursor(n);
    const analysis::CursorReadoutTexts t =
        analysis::ComputeCursorReadout(trace.magnitude(n), trace.phase(n), startFrequencyEdit->text(), stepEdit->text(), n);
    // A box repaints on every setText, even of the same text.
    const auto setText = [](auto *box, const QString &text) {
        if (box->text() != text)
            box->setText(text);
    };
    setText(cursorFrequencyEdit, t.frequency);
    setText(cursorMagnitudeEdit, t.magnitude);
    setText(cursorPhaseEdit, t.phase);
    setText(complexImpedanceLabel, t.complexImpedance);
    setText(reactanceCaption, t.reactiveCaption);
    setText(cursorReactanceEdit, t.reactiveValue);
    emit cursorReadoutUpdated(n);
}

void MainWindow::onCursorChanged() { UpdateCursorReadout(); }

void MainWindow::onCursorScrolled(int)
{
    // The thumb's position is read when the refresh runs: the last of the
    // steps that came in this pass.
    // A posted call, not a zero timer: posted events come before the
    // window's repaint (posted at low priority), so the thumb and the
    // readouts reach the screen in one paint.
    if (!m_scrollRefreshPending) {
        m_scrollRefreshPending = true;
        QMetaObject::invokeMethod(this, [this] {
            if (m_scrollRefreshPending)
                UpdateCursorReadout();
        }, Qt::QueuedConnection);
    }
}

void MainWindow::searchMaxPeak()
{
    cursorSlider->setValue(analysis::MaxPeakSearch(m_model.magnitudes()));
    UpdateCursorReadout();
}

void MainWindow::searchMinPeak()
{
    cursorSlider->setValue(analysis::MinPeakSearch(m_model.magnitudes()));
    UpdateCursorReadout();
}

void MainWindow::capturePlot()
{
    capturedImage = plotView->image();
    saveImageButton->setEnabled(true);
}

QString MainWindow::SnapshotFolder()
{
    const QString programDir = QCoreApplication::applicationDirPath();
    const QFileInfo info(programDir);
    if (info.isDir() && info.isWritable())
        return programDir;
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    return pictures.isEmpty() ? QDir::homePath() : pictures;
}

void MainWindow::saveImage()
{
    const QString bmp = QStringLiteral("位图(*.bmp)");
    const QString png = QStringLiteral("PNG 图像(*.png)");
    const QString defaultName = QDir(SnapshotFolder()).filePath(QStringLiteral("波形图"));
    const platform::SaveFileResult r = m_services.boxes->saveFile(platform::FileBox{defaultName, {bmp, png}});
    if (r.outcome == platform::SaveOutcome::Cancelled)
        return;
    // The name is used as returned, without an added extension, so the
    // format follows the filter. The picture is encoded first and the file
    // written whole, so a full disk leaves an earlier file as it was.
    QByteArray bytes;
    bool encoded = false;
    if (r.outcome == platform::SaveOutcome::Accepted && !r.fileName.isEmpty()) {
        QBuffer buffer(&bytes);
        encoded = buffer.open(QIODevice::WriteOnly) && capturedImage.save(&buffer, r.filter == png ? "PNG" : "BMP");
    }
    QString reason;
    if (!encoded || !platform::WriteFileAtomically(r.fileName, bytes, &reason)) {
        platform::ShowMessage(*m_services.boxes, SaveImageFailedText(r.fileName, reason),
                              platform::ApplicationTitle(), platform::BoxIcon::Critical);
        return;
    }
    saveImageButton->setEnabled(false);
}

void MainWindow::calculateResonance()
{
    RunResonanceCalculator(*m_services.boxes, cursorFrequencyEdit->text());
}

void MainWindow::selectCom1() { m_instrument.selectPort(1); }
void MainWindow::selectCom2() { m_instrument.selectPort(2); }
void MainWindow::testConnection() { m_instrument.testConnection(); }

platform::SerialControl &MainWindow::dataPort() { return m_instrument.dataPort(); }
platform::SerialControl &MainWindow::testPort() { return m_instrument.probePort(); }

void MainWindow::selectDevice()
{
    // The port map asks the store at every open, so storing is all it takes.
    if (m_services.devices && m_services.settings)
        DeviceDialog::choose(this, *m_services.devices, *m_services.settings);
}

void MainWindow::showSecondary(QPointer<QWidget> &slot, const std::function<QWidget *()> &make)
{
    if (!slot) {
        slot = make();
        slot->setAttribute(Qt::WA_DeleteOnClose);
    }
    slot->show();
    slot->raise();
    slot->activateWindow();
}

void MainWindow::showOptions()
{
    showSecondary(m_optionsDialog, [this] { return MakeOptionsDialog(*this, m_state.preferences, m_services); });
}

void MainWindow::showColours()
{
    showSecondary(m_colourDialog, [this] { return MakeColourDialog(*this, m_state.preferences, m_services); });
    plotView->DrawGrid();
}

void MainWindow::showAbout()
{
    showSecondary(m_aboutWindow, [this] { return MakeAboutWindow(m_services); });
}

void MainWindow::showSupport()
{
    showSecondary(m_supportWindow, [this] { return MakeSupportWindow(m_services); });
}

void MainWindow::showCalibrationInfo()
{
    showSecondary(m_calibrationInfoWindow, [this] {
        auto *info = new CalibrationInfoWindow(m_state.calibration, *m_sweepNotes);
        PlaceBeside(*info, this, CalibrationInfoWindow::Placement);
        return info;
    });
}

void MainWindow::exitProgram()
{
    close();
}

void MainWindow::setStatusText(const QString &key, const QString &text) { statusPanels->setPanelText(key, text); }
QString MainWindow::statusText(const QString &key) const { return statusPanels->panelText(key); }


// --- The sweep -------------------------------------------------------------

QString MainWindow::UncalibratedTitle() { return QStringLiteral("网络分析仪——量程未校准"); }
QString MainWindow::UncalibratedText()
{
    return QStringLiteral("该量程还未校准，是否进行校准？\r\n要校准请按“确定”，继续分析请按“取消”。");
}
QString MainWindow::CalibrationTitle() { return QStringLiteral("网络分析仪——确认标准电阻是否连接"); }
QString MainWindow::CalibrationText(const QString &range)
{
    return QStringLiteral("请接上") + range
           + QStringLiteral("标准电阻，然后按下确定键开始校准。\r\n如果取消本次校准，请按取消。");
}
QString MainWindow::CommErrorText() { return engine::CommErrorText(); }
QString MainWindow::OpenErrorText() { return engine::OpenErrorText(); }

QString MainWindow::SaveImageFailedText(const QString &path, const QString &reason)
{
    const QString file = QDir::toNativeSeparators(path);
    return reason.isEmpty() ? QStringLiteral("保存文件时发生错误：“%1”").arg(file)
                            : QStringLiteral("保存文件时发生错误：“%1”（%2）").arg(file, reason);
}
QString MainWindow::PortLostText() { return engine::PortLostText(); }
QString MainWindow::DisconnectedText() { return QStringLiteral("设备已断开"); }
QString MainWindow::ParameterErrorText() { return engine::ParameterErrorText(); }
QString MainWindow::ScreenTooSmallText() { return QStringLiteral("屏幕太小，窗口无法完整显示"); }
QString MainWindow::TemperatureText(double celsius) { return engine::TemperatureText(celsius); }

namespace {

// One row of the control states: 1 enables, 0 disables, -1 leaves a control as it is.
// The export and the reference take the measurement the plot shows, so only
// a completed measurement opens them; the calibration files wait for the end
// of any sweep.
struct ControlRow {
    MainWindow::ControlState state;
    signed char selectors, start, cancel, slider, ports, peakSearch, calibrate, exportData, calibrationFiles,
        reference;
    const char16_t *calibrateCaption;  // null: unchanged
};

constexpr ControlRow kControlRows[] = {
    //                                  selectors start cancel slider ports peaks calibrate export calfiles reference
    {MainWindow::ControlState::Requested,        0, 0, -1, 0, 0, -1, -1, 0, 0, 0, nullptr},
    {MainWindow::ControlState::CancelEnabled,   -1, -1, 1, -1, -1, -1, -1, -1, -1, -1, nullptr},
    {MainWindow::ControlState::Calibrating,     -1, -1, -1, -1, -1, -1, 0, -1, -1, -1, u"正在校准..."},
    {MainWindow::ControlState::AfterCancel,      1, 1, 0, 1, 1, -1, 1, 0, 1, 0, u"开始校准"},
    {MainWindow::ControlState::AfterMeasurement, 1, 1, 0, 1, 1, 1, -1, 1, 1, 1, nullptr},
    {MainWindow::ControlState::AfterCalibration, 1, 1, 0, -1, 1, -1, 1, 0, 1, 0, u"开始校准"},
};

}  // namespace

void MainWindow::applyControlState(ControlState state)
{
    for (const ControlRow &row : kControlRows) {
        if (row.state != state)
            continue;
        const auto set = [](signed char v, std::initializer_list<QObject *> targets) {
            if (v < 0)
                return;
            for (QObject *t : targets) {
                if (auto *w = qobject_cast<QWidget *>(t))
                    w->setEnabled(v != 0);
                else if (auto *a = qobject_cast<QAction *>(t))
                    a->setEnabled(v != 0);
            }
        };
        set(row.selectors, {scaleCombo, rangeCombo, voltageCombo, gainCombo});
        set(row.start, {startButton});
        set(row.cancel, {cancelButton});
        set(row.slider, {cursorSlider});
        set(row.ports, {com1Action, com2Action, selectDeviceAction, connectionTestAction});
        set(row.peakSearch, {maxPeakAction, minPeakAction});
        set(row.calibrate, {calibrateButton});
        set(row.exportData, {exportAction});
        set(row.reference, {setReferenceAction});
        if (row.calibrationFiles >= 0)
            m_fileActions->setCalibrationFilesAllowed(row.calibrationFiles != 0);
        if (row.calibrateCaption)
            calibrateButton->setText(QString::fromUtf16(row.calibrateCaption));
        return;
    }
}

engine::SweepRequest MainWindow::currentRequest()
{
    if (const auto r = RangeOfItem(rangeCombo->currentText()))
        m_range = *r;
    if (const auto g = GainOfItem(gainCombo->currentText()))
        m_gain = *g;
    if (const auto v = VoltageOfItem(voltageCombo->currentText()))
        m_voltage = *v;
    if (const auto scale = ScaleOfItem(scaleCombo->currentText()))
        m_scale = *scale;
    engine::SweepRequest request;
    request.range = m_range;
    request.voltage = m_voltage;
    request.gain = m_gain;
    request.startHz = numeric::NumericValue(startFrequencyEdit->text());
    request.stepHz = numeric::NumericValue(stepEdit->text());
    request.cycles = numeric::NumericValue(cyclesEdit->text());
    return request;
}

void MainWindow::StartSweep()
{
    repeatTimer.stop();
    const engine::SweepRequest request = currentRequest();
    plotView->setOhmsPerDivision(m_scale);
    if (!m_calibrating && !m_state.calibration.isCalibrated(request.slot())) {
        if (platform::ShowMessage(*m_services.boxes, UncalibratedText(), UncalibratedTitle(),
                                  platform::BoxIcon::Exclamation, platform::BoxButtons::OkCancel)
            == platform::BoxButton::Ok) {
            StartCalibration();
            return;
        }
    }
    m_sweep->start(request, m_calibrating ? engine::SweepKind::Calibration : engine::SweepKind::Measurement,
                   m_instrument.portInUse());
}

void MainWindow::StartCalibration()
{
    if (platform::ShowMessage(*m_services.boxes, CalibrationText(rangeCombo->currentText()), CalibrationTitle(),
                              platform::BoxIcon::Exclamation, platform::BoxButtons::OkCancel)
        != platform::BoxButton::Ok)
        return;
    m_calibrating = true;
    applyControlState(ControlState::Calibrating);
    StartSweep();
}

void MainWindow::CancelSweep() { m_sweep->cancel(); }

void MainWindow::returnToIdle()
{
    plotView->Clear();
    plotView->DrawGrid();
    applyControlState(ControlState::AfterCancel);
    m_calibrating = false;
    repeatTimer.stop();
    cancelEnableTimer.stop();
}

void MainWindow::onPhase(engine::SweepPhase phase)
{
    switch (phase) {
    case engine::SweepPhase::Idle:
        return;
    case engine::SweepPhase::Requested:
        plotView->Clear();
        plotView->DrawGrid();
        applyControlState(ControlState::Requested);
        return;
    case engine::SweepPhase::Running:
        cancelEnableTimer.setInterval(1000);
        cancelEnableTimer.start();
        return;
    case engine::SweepPhase::Cancelled:
    case engine::SweepPhase::Failed:
        returnToIdle();
        return;
    case engine::SweepPhase::Finished:
        break;
    }
    cancelEnableTimer.stop();
    if (statusText(QStringLiteral("status")) == DisconnectedText())
        setStatusText(QStringLiteral("status"), PortMenu::connectedStatus(m_instrument.dataPort().commPort()));
    // A calibration or an open: no measurement to read out or repeat.
    if (m_sweep->kind() != engine::SweepKind::Measurement) {
        m_calibrating = false;
        applyControlState(ControlState::AfterCalibration);
        return;
    }
    applyControlState(ControlState::AfterMeasurement);
    if (m_autoAnalysis) {
        try {
            const int interval = numeric::ToInt32(numeric::NumericValue(repeatIntervalEdit->text()) + 2.0);
            repeatTimer.setInterval(std::max(0, interval));
            repeatTimer.start();
        } catch (const numeric::OverflowError &) {
            // An interval typed too large after the box was ticked.
            repeatTimer.stop();
            platform::ShowMessage(*m_services.boxes, CommErrorText(), platform::ApplicationTitle(),
                                  platform::BoxIcon::Exclamation);
        }
    } else {
        repeatTimer.stop();
    }
    UpdateCursorReadout();
}

void MainWindow::onTemperature(double celsius)
{
    // The instrument repeats the same temperature many times a sweep; its
    // text is formatted once per value.
    const QLocale locale;
    if (celsius != m_lastTemperature || locale != m_lastLocale) {
        m_lastTemperature = celsius;
        m_lastLocale = locale;
        m_lastTemperatureText = TemperatureText(celsius);
    }
    setStatusText(QStringLiteral("temperature"), m_lastTemperatureText);
}

void MainWindow::setRepeat(bool ticked)
{
    if (ticked) {
        repeatIntervalEdit->setEnabled(true);
        m_autoAnalysis = true;
        const double value = numeric::NumericValue(repeatIntervalEdit->text());
        repeatIntervalEdit->setText(numeric::PlainNumberText(value));
        try {
            repeatTimer.setInterval(std::max(0, numeric::ToInt32(value + 100.0)));
            repeatTimer.start();
        } catch (const numeric::OverflowError &) {
            repeatTimer.stop();
            platform::ShowMessage(*m_services.boxes, QStringLiteral("数值太大。"), platform::ApplicationTitle());
        }
    } else {
        repeatIntervalEdit->setEnabled(false);
        m_autoAnalysis = false;
        repeatTimer.stop();
    }
}

void MainWindow::onRangeChanged()
{
    const QString range = rangeCombo->currentText();
    if (const auto r = RangeOfItem(range))
        m_range = *r;
    const QString scale = ScaleItemForRange(range);
    if (!scale.isEmpty())
        scaleCombo->setCurrentIndex(scaleCombo->findText(scale));
}

void MainWindow::onScaleChanged()
{
    if (const auto scale = ScaleOfItem(scaleCombo->currentText()))
        m_scale = *scale;
    plotView->setOhmsPerDivision(m_scale);
    if (m_sweep->traceComplete())
        UpdateCursorReadout();
}

void MainWindow::onRepeatTick() { StartSweep(); }

void MainWindow::onCancelEnableTick()
{
    applyControlState(ControlState::CancelEnabled);
    cancelEnableTimer.stop();
}

}  // namespace na::ui
