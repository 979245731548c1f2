/*
 * Builds the main window, sets its starting state and steers sweeps and calibrations from it. A
 * sweep begins in StartSweep, which gathers the selectors and entries into a request for the
 * session; the session answers with signals, and onPhase turns those into timer starts and rows of
 * the control-state table. The stored trace is shared: the session fills it, while the plot, the
 * cursor readout and the peak searches read it. Form_Load has to follow the constructor, because
 * the selectors are empty and the port ticks provisional until then. Closing goes through
 * Form_Unload, which saves the settings and announces the end.
 */
#include "form1.h"

#include "engine/sweepsession.h"
#include "link/connectiontest.h"
#include "link/portselection.h"
#include "numeric/numtext.h"
#include "platform/boxes.h"
#include "platform/serialcontrol.h"
#include "platform/windoworder.h"
#include "analysis/cursorreadout.h"
#include "plot/display.h"
#include "analysis/peaksearch.h"
#include "ui/resonancecalculator.h"
#include "ui/appicon.h"
#include "ui/keyedstatusbar.h"
#include "ui/parameterentry.h"
#include "ui/selectoritems.h"
#include "ui/secondarywindows.h"
#include "ui/settings.h"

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

namespace na::ui {

namespace {

// Positions and sizes throughout the window are given in twips relative to the parent; TwipsRect
// makes the conversion, so pixel values must not be mixed in.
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

QLineEdit *textBox(QWidget *parent, const char *name, const QString &text, int left, int top,
                   int width, int height, const QString &tip)
{
    auto *t = new QLineEdit(text, parent);
    t->setObjectName(QString::fromLatin1(name));
    t->setToolTip(tip);
    place(t, left, top, width, height);
    return t;
}

// The push buttons share one row, top 6120 and height 495, so a caller gives only the left edge
// and the width.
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

// The selectors share a column at 5760 and one size. They are created empty; Form_Load adds the
// items.
QComboBox *selector(QWidget *parent, const char *name, int top, bool editable, const QString &tip)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setEditable(editable);
    c->setToolTip(tip);
    place(c, 5760, top, 975, 300);
    return c;
}

// The system's time format with hours, minutes and seconds, without a zone.
QString timeOfDayText(const QTime &t)
{
    QString format = QLocale().timeFormat(QLocale::LongFormat);
    // In a Qt time format "t" stands for the time zone. Taking it out of "HH:mm:ss t" leaves a
    // trailing blank, which trimmed() removes.
    format.remove(QLatin1Char('t'));
    format = format.trimmed();
    // A format without seconds would make the clock panel stand still for a minute, so a fixed one
    // takes its place.
    if (!format.contains(QLatin1Char('s')))
        format = QStringLiteral("HH:mm:ss");
    return QLocale().toString(t, format);
}

}  // namespace

// The order matters: the ports and controls must exist before the session, the entry checker and
// the port helpers, which receive them here. The selector signals are connected before Form_Load
// fills the lists, which is why that filling blocks signals.
Form1::Form1(ProgramState &state, const platform::Services &services, QWidget *parent)
    : QMainWindow(parent), m_state(state), m_services(services)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("网络分析仪 —— 阻抗分析与谐振测量"));
    setWindowIcon(AppIcon());
    // Fixed border, close box only.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);

    // MSComm1 is shared by the sweep session, the port selection and the connection test; MSComm2
    // goes to the connection test alone. Both are created with this window as parent.
    m_msComm1 = m_services.serial->create(this);
    m_msComm1->setObjectName(QStringLiteral("MSComm1"));
    m_msComm2 = m_services.serial->create(this);
    m_msComm2->setObjectName(QStringLiteral("MSComm2"));

    buildControls();
    buildMenus();

    // The session gets the same calibration and trace objects that this window reads later, so
    // StartSweep's calibration check and the readouts see its results without copying.
    m_sweep = new engine::SweepSession(*m_msComm1, m_state.calibration, m_state.trace, this);
    connect(m_sweep, &engine::SweepSession::phaseChanged, this, &Form1::onPhase);
    connect(m_sweep, &engine::SweepSession::failed, this, &Form1::onFailure);
    connect(m_sweep, &engine::SweepSession::temperatureMeasured, this, &Form1::onTemperature);
    connect(m_sweep, &engine::SweepSession::streamError, this, [this] {
        platform::ShowMessage(*m_services.boxes, CommErrorText(), platform::ApplicationTitle(),
                              platform::BoxIcon::Exclamation);
    });
    // The plot follows the stored points itself.
    connect(m_sweep, &engine::SweepSession::pointStored, Display, [this](int n) {
        // Point 0 draws nothing by itself; segments start with point 1.
        if (n > 0)
            Display->DrawTraceSegment(n);
    });
    Timer1.setObjectName(QStringLiteral("Timer1"));
    Timer4.setObjectName(QStringLiteral("Timer4"));
    connect(&Timer1, &QTimer::timeout, this, &Form1::Timer1_Timer);
    connect(&Timer4, &QTimer::timeout, this, &Form1::Timer4_Timer);
    m_entry = new ParameterEntry(Text1, Text2, Text3, Text8, Label17, Label18,
                                 m_state.calibration, *m_services.boxes, this);
    m_portSelection = new link::PortSelection(*this, *m_msComm1, m_state.link, *m_services.boxes, this);
    m_connectionTest = new link::ConnectionTest(*this, *m_msComm1, *m_msComm2, *m_services.boxes, this);

    connect(Calibration, &QPushButton::clicked, this, &Form1::StartCalibration);
    connect(Command1, &QPushButton::clicked, this, &Form1::StartSweep);
    connect(Command2, &QPushButton::clicked, this, &Form1::CancelSweep);
    connect(Command3, &QPushButton::clicked, this, &Form1::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &Form1::Command4_Click);
    connect(Command5, &QPushButton::clicked, this, &Form1::Command5_Click);
    // currentIndexChanged also fires when the program selects an item, as a
    // user's choice does.
    connect(Combo1, &QComboBox::currentIndexChanged, this, &Form1::Combo1_Click);
    connect(Combo2, &QComboBox::currentIndexChanged, this, &Form1::Combo2_Click);
    connect(Check1, &QCheckBox::toggled, this, &Form1::Check1_Click);
    // Change when the value is set (also by the program, and at the end of a
    // drag), Scroll while the thumb is dragged.
    connect(Slider1, &QSlider::valueChanged, this, &Form1::Slider1_Change);
    connect(Slider1, &QSlider::sliderMoved, this, &Form1::Slider1_Scroll);
    connect(&Timer5, &QTimer::timeout, this, &Form1::Timer5_Timer);
}

Form1::~Form1() = default;

void Form1::buildControls()
{
    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    // The client area has a fixed size, and every position below is worked out for it. Together
    // with the size constraint at the end of this method it determines the size of the window.
    client->setFixedSize(Twips(7695), Twips(6735));
    setCentralWidget(client);

    Display = new plot::Display(m_state.trace, m_state.preferences.colours, client);
    Display->setObjectName(QStringLiteral("Display"));
    Display->setToolTip(QStringLiteral("波形显示区。上半部分显示阻抗的模值。下半部分显示阻抗的相位值。"));
    Display->move(Twips(600), Twips(50));
    Display->setTwipsSize(5115, 5325);

    // Axis labels beside the plot.
    staticLabel(client, QStringLiteral("阻"), 120, 840, 255);
    staticLabel(client, QStringLiteral("抗"), 120, 1320, 255);
    staticLabel(client, QStringLiteral("模"), 120, 1920, 255);
    staticLabel(client, QStringLiteral("相"), 120, 3360, 255);
    staticLabel(client, QStringLiteral("位"), 120, 3840, 255);
    // The upper labels count divisions, so a reading is the label times the scale in Combo1: with
    // 1K per division, 5 stands for 5K. The lower labels are degrees.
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

    Label17 = staticLabel(client, QStringLiteral("5000Hz"), 360, 5640, 1095, 255, Qt::AlignHCenter | Qt::AlignTop);
    Label17->setObjectName(QStringLiteral("Label17"));
    Label17->setToolTip(QStringLiteral("起始频率。"));
    // The first caption agrees with the default entries: 5000 Hz plus 100 steps of 100 Hz gives
    // 15000 Hz. Both frequency labels are later handed to the ParameterEntry.
    Label18 = staticLabel(client, QStringLiteral("15000Hz"), 4560, 5640, 1455, 255, Qt::AlignHCenter | Qt::AlignTop);
    Label18->setObjectName(QStringLiteral("Label18"));
    Label18->setToolTip(QStringLiteral("终止频率。"));

    // Selectors and their captions.
    Combo1 = selector(client, "Combo1", 120, false, QStringLiteral("设定阻抗模值显示一格表示多少欧姆。"));
    Combo2 = selector(client, "Combo2", 480, false,
                      QStringLiteral("选择一个合适的量程。被测量的阻抗模值必须在所选择量程的附近，否则测量误差会很大。校准时，必须使用列表中指定的标准电阻。"));
    Combo3 = selector(client, "Combo3", 840, false, QStringLiteral("选择合适的输出电压。注意电压太小的话容易受到干扰。"));
    Combo4 = selector(client, "Combo4", 1200, true, QStringLiteral("选择合适的输入增益。"));
    // A provisional text; Form_Load keeps it while filling the list and then replaces it with X5.
    Combo4->setEditText(QStringLiteral("Combo4"));
    staticLabel(client, QStringLiteral("欧/格"), 6840, 165, 975);
    staticLabel(client, QStringLiteral("附近量程"), 6840, 525, 735);
    staticLabel(client, QStringLiteral("输出电压"), 6840, 885, 735, 375);
    staticLabel(client, QStringLiteral("输入增益"), 6840, 1270, 735);

    // Entries.
    staticLabel(client, QStringLiteral("起始频率(Hz)"), 5760, 1560, 1215);
    staticLabel(client, QStringLiteral("步进频率(Hz)"), 5760, 2160, 1215);
    staticLabel(client, QStringLiteral("建立周期"), 5760, 2760, 1095);
    Text2 = textBox(client, "Text2", QStringLiteral("5000"), 5760, 1800, 1455, 270, QStringLiteral("设定起始频率。单位为Hz。"));
    Text3 = textBox(client, "Text3", QStringLiteral("100"), 5760, 2400, 1455, 270, QStringLiteral("设定每点频率增量。"));
    Text1 = textBox(client, "Text1", QStringLiteral("30"), 5760, 3000, 1455, 270, QStringLiteral("设定等待建立的周期数。范围为1-255。"));
    Text8 = textBox(client, "Text8", QStringLiteral("100"), 1320, 5760, 495, 270, QStringLiteral("设定自动分析的时间间隔。单位为毫秒。"));
    // The interval can be typed only while Check1 is ticked; Check1_Click switches the box on and
    // off.
    Text8->setEnabled(false);
    Check1 = new QCheckBox(QStringLiteral("自动分析(ms)"), client);
    Check1->setObjectName(QStringLiteral("Check1"));
    Check1->setToolTip(QStringLiteral("设置是否自动分析。"));
    place(Check1, 1920, 5680, 1455, 420);

    // The cursor readouts.
    Frame1 = new QGroupBox(QStringLiteral("光标处"), client);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    place(Frame1, 5760, 3360, 1815, 2655);
    staticLabel(Frame1, QStringLiteral("频率(Hz)"), 120, 240, 1215);
    staticLabel(Frame1, QStringLiteral("阻抗(Ω)"), 120, 840, 1215);
    staticLabel(Frame1, QStringLiteral("相位(°)"), 120, 1440, 855);
    Label28 = staticLabel(Frame1, QStringLiteral("容性(pF)"), 120, 2040, 735);
    Label28->setObjectName(QStringLiteral("Label28"));
    // The minimum width keeps adjustSize from shrinking the label below its place when the caption
    // is short. UpdateCursorReadout later replaces the caption.
    Label28->setMinimumWidth(Twips(735));
    Label28->adjustSize();
    Text7 = textBox(Frame1, "Text7", QString(16, QLatin1Char('-')), 120, 2280, 1455, 270,
                    QStringLiteral("显示当前指针所指的阻抗的容性值或感性值。在测量纯电容或纯电感时，可直接读出电容或电感值（结果不是太准，用谐振法会比较准）。"));
    // These three boxes belong to the client, not to Frame1, so their coordinates include the
    // frame's origin: 5760 + 120 = 5880 lines them up with Text7 inside the frame. They must be
    // created after Frame1 to stack above it.
    Text4 = textBox(client, "Text4", QString(15, QLatin1Char('-')), 5880, 3840, 1455, 270, QStringLiteral("显示当前指针所指的频率值。单位为Hz。"));
    Text5 = textBox(client, "Text5", QString(15, QLatin1Char('-')), 5880, 4440, 1455, 270, QStringLiteral("显示当前指针所指的阻抗的模值。单位为Ω。"));
    Text6 = textBox(client, "Text6", QString(15, QLatin1Char('-')), 5880, 5040, 1455, 270, QStringLiteral("显示当前指针所指的阻抗的相位值。单位为角度。"));
    for (QLineEdit *t : {Text4, Text5, Text6})
        t->setReadOnly(true);
    Label29 = staticLabel(client, QString(), 3600, 5880, 2055);
    Label29->setObjectName(QStringLiteral("Label29"));
    Label29->setToolTip(QStringLiteral("显示当前指针所指的阻抗的复阻抗值。"));

    // Buttons.
    Calibration = button(client, "Calibration", QStringLiteral("开始校准"), 240, 1160,
                         QStringLiteral("网络分析仪在使用之前必须进行校准。否则测量结果是不正确的。校准时在被测试端连接标准电阻，然后按下开始校准按钮进行校准。"));
    // Outside a dialog Qt does not press a default button on Enter; keyPressEvent does that for
    // this window.
    Calibration->setDefault(true);
    Command1 = button(client, "Command1", QStringLiteral("开始分析"), 1440, 1160, QStringLiteral("开始对被测网络进行分析。"));
    Command2 = button(client, "Command2", QStringLiteral("取消分析"), 2640, 1160, QStringLiteral("取消本次分析。"));
    Command2->setEnabled(false);
    Command3 = button(client, "Command3", QStringLiteral("捕捉图片"), 3840, 1160,
                      QStringLiteral("将波形显示区捕捉下来，波形图必须捕捉之后才能保存。"));
    Command4 = button(client, "Command4", QStringLiteral("保存图片"), 5040, 1160, QStringLiteral("将捕捉的图片保存下来。"));
    // There is nothing to save until Command3_Click has captured a picture.
    Command4->setEnabled(false);
    Command5 = button(client, "Command5", QStringLiteral("计算电感电容"), 6240, 1275,
                      QStringLiteral("根据谐振法计算电感和电容值。绝对幅度不容易测量，但是谐振点却容易测量，这样结果比直接用幅度计算准确。"));

    Slider1 = new QSlider(Qt::Horizontal, client);
    Slider1->setObjectName(QStringLiteral("Slider1"));
    // The slider value is used directly as the index of a trace point, so this range must agree
    // with the points 0 to 100 of the trace.
    Slider1->setRange(0, 100);
    Slider1->setSingleStep(1);
    Slider1->setPageStep(5);
    Slider1->setTracking(false);
    Slider1->setToolTip(QStringLiteral("拖动此滚动条可移动指针，选择一个合适的点。注意在读右边光标处的值之前，要先移动该滑块。"));
    place(Slider1, 450, 5280, 5415, 345);

    StatusBar1 = new KeyedStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setFixedHeight(Twips(375));
    // The first argument is the key by which setStatusText and statusText find a panel; the
    // callers in this file use the same three strings.
    StatusBar1->addPanel(QStringLiteral("status"), Twips(4000), QStringLiteral("连接状态"), QStringLiteral("设备连接状态"));
    StatusBar1->addPanel(QStringLiteral("temperature"), Twips(2600), QString(), QStringLiteral("系统温度"));
    StatusBar1->addPanel(QStringLiteral("time"), Twips(1000), QString(), QStringLiteral("系统时间"));
    setStatusBar(StatusBar1);

    // Qt then holds the window at its size hint, so the user cannot resize it and it still adapts
    // if the menu or status bar needs another height.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void Form1::buildMenus()
{
    // Creates a menu entry and gives it an object name by which it can be looked up; the entries
    // are connected together at the end.
    auto action = [this](QMenu *menu, const char *name, const QString &caption) {
        QAction *a = menu->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    QMenu *file = menuBar()->addMenu(QStringLiteral("文件(&F)"));
    file->setObjectName(QStringLiteral("File"));
    Open_File = action(file, "Open_File", QStringLiteral("打开(&O)"));
    Open_File->setEnabled(false);
    Exit = action(file, "Exit", QStringLiteral("退出(&X)"));

    QMenu *settings = menuBar()->addMenu(QStringLiteral("设置(&S)"));
    settings->setObjectName(QStringLiteral("Settings"));
    Settins_Color = action(settings, "Settins_Color", QStringLiteral("颜色(&C)..."));
    QMenu *port = settings->addMenu(QStringLiteral("串口(&S)"));
    port->setObjectName(QStringLiteral("s_port"));
    COM1 = action(port, "COM1", QStringLiteral("COM1"));
    COM2 = action(port, "COM2", QStringLiteral("COM2"));
    for (QAction *a : {COM1, COM2}) {
        // Both ticks are provisional; Form_Load leaves just one of them set.
        a->setCheckable(true);
        a->setChecked(true);
    }

    QMenu *tools = menuBar()->addMenu(QStringLiteral("工具(&T)"));
    tools->setObjectName(QStringLiteral("Tools"));
    Options = action(tools, "Options", QStringLiteral("选项(&O)..."));
    con_test = action(tools, "con_test", QStringLiteral("连接测试(&C)"));
    tools->addSeparator()->setObjectName(QStringLiteral("Part"));
    MaxPeakSearch = action(tools, "MaxPeakSearch", QStringLiteral("搜索幅度最大值(&P)"));
    MinPeakSearch = action(tools, "MinPeakSearch", QStringLiteral("搜索幅度最小值(&M)"));

    QMenu *help = menuBar()->addMenu(QStringLiteral("帮助(&H)"));
    help->setObjectName(QStringLiteral("Help"));
    About = action(help, "About", QStringLiteral("关于(&A)..."));
    Technology_Support = action(help, "Technology_Support", QStringLiteral("技术支持..."));

    connect(Exit, &QAction::triggered, this, &Form1::Exit_Click);
    connect(Settins_Color, &QAction::triggered, this, &Form1::Settins_Color_Click);
    // A checkable entry has already flipped its tick when triggered arrives, so the port selection
    // starts from the changed tick. Calling setChecked from code does not emit triggered and
    // therefore does not come back here.
    connect(COM1, &QAction::triggered, this, &Form1::COM1_Click);
    connect(COM2, &QAction::triggered, this, &Form1::COM2_Click);
    connect(Options, &QAction::triggered, this, &Form1::Options_Click);
    connect(con_test, &QAction::triggered, this, &Form1::con_test_Click);
    connect(MaxPeakSearch, &QAction::triggered, this, &Form1::MaxPeakSearch_Click);
    connect(MinPeakSearch, &QAction::triggered, this, &Form1::MinPeakSearch_Click);
    connect(About, &QAction::triggered, this, &Form1::About_Click);
    connect(Technology_Support, &QAction::triggered, this, &Form1::Technology_Support_Click);
}

// Meant to run once, after the search has recorded DiscoveredPort: a second run would append the
// items to the selectors again.
void Form1::Form_Load()
{
    Timer5.setInterval(1000);
    Timer5.start();

    Display->move(Twips(600), Twips(50));
    Display->setTwipsSize(5100, 5200);
    placeOnScreen();

    // Must come before the topmost setting is read at the end of this method.
    LoadSettings(*m_services.settings, m_state.preferences);

    // The slider and the peak searches need measured points; the AfterMeasurement row enables
    // them.
    Slider1->setEnabled(false);
    MaxPeakSearch->setEnabled(false);
    MinPeakSearch->setEnabled(false);
    // The state for no recorded port: COM1 stays ticked, but Command1 is disabled. The two cases
    // below override it for port 1 or 2, and other values leave it as it is.
    COM1->setChecked(true);
    COM2->setChecked(false);
    Command1->setEnabled(false);

    if (m_state.link.DiscoveredPort == 1) {
        COM1->setChecked(true);
        COM2->setChecked(false);
        setStatusText(QStringLiteral("status"), QStringLiteral("设备已连接在COM1口"));
        Command1->setEnabled(true);
    }
    if (m_state.link.DiscoveredPort == 2) {
        COM1->setChecked(false);
        COM2->setChecked(true);
        setStatusText(QStringLiteral("status"), QStringLiteral("设备已连接在COM2口"));
        Command1->setEnabled(true);
    }

    // Filling selects nothing; the selections below raise the Click handling.
    const std::pair<QComboBox *, QStringList> lists[] = {
        {Combo1, ScaleItems()}, {Combo2, RangeItems()},
        {Combo3, VoltageItems()}, {Combo4, GainItems()}};
    // Blocking the signals keeps Combo1_Click and Combo2_Click from running on half-filled lists.
    for (const auto &[combo, items] : lists) {
        const QSignalBlocker block(combo);
        // Adding items and clearing the index can overwrite the text of an editable selector, so
        // it is saved here and put back afterwards.
        const QString text = combo->isEditable() ? combo->currentText() : QString();
        combo->addItems(items);
        // Qt selects the first item when an empty selector is filled. Going back to -1 makes the
        // selections below real changes that emit their signal, even when the wanted item is the
        // first.
        combo->setCurrentIndex(-1);
        if (combo->isEditable())
            combo->setEditText(text);
    }
    Combo1->setCurrentIndex(Combo1->findText(QStringLiteral("1K")));
    // Selecting the range runs Combo2_Click, which may replace the scale just chosen with the one
    // belonging to the range. Swapping the two lines would let 1K win instead.
    Combo2->setCurrentIndex(Combo2->findText(QStringLiteral("10KΩ")));
    // The voltage and the gain have no handler of their own; currentRequest reads them when a
    // sweep starts.
    Combo3->setCurrentIndex(Combo3->findText(QStringLiteral("2Vp-p")));
    Combo4->setEditText(QStringLiteral("X5"));

    if (m_state.preferences.Always_Top)
        m_services.windowOrder->setTopmost(this, true);
}

// adjustSize has to come first, since the menu height and the window size used below depend on the
// finished layout.
void Form1::placeOnScreen()
{
    // The client area stands at 4485, 2655 twips; the menu bar lies above it.
    adjustSize();
    QPoint topLeft(Twips(4485), Twips(2655) - menuBar()->sizeHint().height());
    if (const QScreen *s = screen()) {
        // On a small screen the whole window stays visible.
        const QRect avail = s->availableGeometry();
        // std::clamp needs its lower bound not above its upper one, hence the inner max. With a
        // screen from 0 to 799 and a window 900 wide, 799 - 900 = -101 is raised to 0, so the left
        // edge stays visible.
        topLeft.setX(std::clamp(topLeft.x(), avail.left(), std::max(avail.left(), avail.right() - width())));
        topLeft.setY(std::clamp(topLeft.y(), avail.top(), std::max(avail.top(), avail.bottom() - height())));
    }
    move(topLeft);
}

void Form1::Form_Unload()
{
    // A window can receive more than one close event; the flag makes sure the settings are saved
    // and unloaded() is emitted once.
    if (m_unloaded)
        return;
    m_unloaded = true;
    SaveSettings(*m_services.settings, m_state.preferences);
    // A pointer is null if its window was never opened or has been closed and deleted, so only
    // open windows are closed here.
    for (QPointer<QWidget> *w : {&m_form2, &m_form4, &m_colorForm, &m_form3, &m_frmOptions}) {
        if (*w)
            (*w)->close();
    }
    Timer5.stop();
    emit unloaded();
}

void Form1::closeEvent(QCloseEvent *event)
{
    Form_Unload();
    event->accept();
}

void Form1::resizeEvent(QResizeEvent *event)
{
    // The plot is drawn into an image, so a new size needs a new grid; the base class has to lay
    // out the window first.
    QMainWindow::resizeEvent(event);
    Display->DrawGrid();
}

void Form1::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Moved to a screen of another pixel ratio, the plot's image starts
    // afresh: draw the grid again, as after a resize.
    if (windowHandle() && !m_screenWatch) {
        // The native window handle may not exist before the first show, so the connection cannot
        // be made in the constructor. Show events repeat, and the flag prevents a second
        // connection.
        m_screenWatch = true;
        connect(windowHandle(), &QWindow::screenChanged, this, [this] { Display->DrawGrid(); });
    }
}

// Sees only the keys that the focused control has left unhandled.
void Form1::keyPressEvent(QKeyEvent *event)
{
    // Enter presses the default button (Calibration), Esc the cancel button (Command2).
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        if (Calibration->isEnabled())
            Calibration->click();
        // Enter is used up here even when Calibration is disabled; Esc is treated the same way
        // with Command2.
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        if (Command2->isEnabled())
            Command2->click();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void Form1::Timer5_Timer()
{
    Timer5.stop();
    Timer5.setInterval(1000);
    Timer5.start();
    // A clock supplied with the services takes precedence over the system time.
    const QTime now = m_services.clock ? m_services.clock() : QTime::currentTime();
    setStatusText(QStringLiteral("time"), timeOfDayText(now));
}

// Draws in layers: the grid erases the old picture, the trace goes over it and the cursor line
// comes last. The start and step texts are taken from the entries as they stand at the time of the
// call.
void Form1::UpdateCursorReadout()
{
    const engine::SweepTrace &trace = m_state.trace;
    // DrawGrid erases the whole box to the background first, so no separate
    // clear is needed on this path, which runs for every slider step.
    Display->DrawGrid();
    Display->RedrawTrace();
    const int n = Slider1->value();
    Display->DrawCursorLine(n);
    const analysis::CursorReadoutTexts t =
        analysis::ComputeCursorReadout(trace.magnitude(n), trace.phase(n), Text2->text(), Text3->text(), n);
    Text4->setText(t.Text4);
    Text5->setText(t.Text5);
    Text6->setText(t.Text6);
    Label29->setText(t.Label29);
    Label28->setText(t.Label28);
    Text7->setText(t.Text7);
}

void Form1::Slider1_Change() { UpdateCursorReadout(); }
void Form1::Slider1_Scroll() { UpdateCursorReadout(); }

void Form1::MaxPeakSearch_Click()
{
    Slider1->setValue(analysis::MaxPeakSearch(m_state.trace));
    // setValue emits a change only when the position differs. This call covers a peak that already
    // lies under the cursor; otherwise the readout is simply drawn twice.
    UpdateCursorReadout();
}

void Form1::MinPeakSearch_Click()
{
    Slider1->setValue(analysis::MinPeakSearch(m_state.trace));
    // Needed for a minimum at the present slider position, as in MaxPeakSearch_Click.
    UpdateCursorReadout();
}

void Form1::Command3_Click()
{
    // Saving uses this captured picture, not whatever the plot shows by then. A new capture
    // replaces it.
    Temp_Picture = Display->image();
    Command4->setEnabled(true);
}

// Tries the program's folder first, then the user's pictures folder, and finally the home folder
// when the system names no pictures folder.
QString Form1::SnapshotFolder()
{
    const QString programDir = QCoreApplication::applicationDirPath();
    const QFileInfo info(programDir);
    if (info.isDir() && info.isWritable())
        return programDir;
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    return pictures.isEmpty() ? QDir::homePath() : pictures;
}

void Form1::Command4_Click()
{
    const QString defaultName = QDir(SnapshotFolder()).filePath(QStringLiteral("波形图"));
    const platform::SaveFileResult r =
        m_services.boxes->saveFile(defaultName, QStringLiteral("位图(*.bmp)"));
    // Cancelling is not an error: no message appears, and the picture can still be saved later.
    if (r.outcome == platform::SaveOutcome::Cancelled)
        return;
    // The name is used as returned, without an added extension, so the
    // format is named explicitly.
    if (r.outcome != platform::SaveOutcome::Accepted || r.fileName.isEmpty()
        || !Temp_Picture.save(r.fileName, "BMP")) {
        platform::ShowMessage(*m_services.boxes, QStringLiteral("保存文件时发生错误"),
                              platform::ApplicationTitle(), platform::BoxIcon::Critical);
        return;
    }
    // Disabled only after a successful save, so after a failure the user can try another name. The
    // next capture enables it again.
    Command4->setEnabled(false);
}

void Form1::Command5_Click()
{
    // Passes on the frequency at the cursor as text; before the first readout this is the row of
    // dashes set in buildControls.
    RunResonanceCalculator(*m_services.boxes, Text4->text());
}

void Form1::COM1_Click() { m_portSelection->COM1_Select(); }
void Form1::COM2_Click() { m_portSelection->COM2_Select(); }
void Form1::con_test_Click() { m_connectionTest->start(); }

// Keeps at most one window per slot. The QPointer turns null when the closed window is deleted, so
// the next call makes a new one, while a window still open is just brought to the front. `make`
// must not return null, because its result is used at once.
void Form1::showSecondary(QPointer<QWidget> &slot, const std::function<QWidget *()> &make)
{
    if (!slot) {
        slot = make();
        slot->setAttribute(Qt::WA_DeleteOnClose);
    }
    slot->show();
    slot->raise();
    slot->activateWindow();
}

void Form1::Options_Click()
{
    showSecondary(m_frmOptions, [this] { return MakeOptionsDialog(*this, m_state.preferences, m_services); });
}

void Form1::Settins_Color_Click()
{
    showSecondary(m_colorForm, [this] { return MakeColourDialog(*this, m_state.preferences, m_services); });
    Display->DrawGrid();
}

void Form1::About_Click()
{
    showSecondary(m_form2, [this] { return MakeAboutWindow(m_services); });
}

void Form1::Technology_Support_Click()
{
    showSecondary(m_form4, [this] { return MakeSupportWindow(m_services); });
}

void Form1::Exit_Click()
{
    // Closing by way of closeEvent saves the settings just as the close box does.
    close();
}

bool Form1::com1Checked() const { return COM1->isChecked(); }
bool Form1::com2Checked() const { return COM2->isChecked(); }
// Sets the tick without running COM1_Click, because that is connected to triggered; the same holds
// for COM2 below.
void Form1::setCom1Checked(bool checked) { COM1->setChecked(checked); }
void Form1::setCom2Checked(bool checked) { COM2->setChecked(checked); }

// Covers the two port entries only; the ports column of the control table also switches con_test.
void Form1::setPortItemsEnabled(bool enabled)
{
    COM1->setEnabled(enabled);
    COM2->setEnabled(enabled);
}

void Form1::setStatusText(const QString &key, const QString &text) { StatusBar1->setPanelText(key, text); }
QString Form1::statusText(const QString &key) const { return StatusBar1->panelText(key); }
void Form1::setCommand1Enabled(bool enabled) { Command1->setEnabled(enabled); }


// --- The sweep -------------------------------------------------------------

QString Form1::UncalibratedTitle() { return QStringLiteral("网络分析仪——量程未校准"); }
QString Form1::UncalibratedText()
{
    // The buttons must keep the meaning this text gives them: OK calibrates, Cancel goes on with
    // an uncalibrated measurement. StartSweep relies on it.
    return QStringLiteral("该量程还未校准，是否进行校准？\r\n要校准请按“确定”，继续分析请按“取消”。");
}
QString Form1::CalibrationTitle() { return QStringLiteral("网络分析仪——确认标准电阻是否连接"); }
// `range` is the item text as shown in Combo2; with 10KΩ the message asks for a 10KΩ standard
// resistor.
QString Form1::CalibrationText(const QString &range)
{
    return QStringLiteral("请接上") + range
           + QStringLiteral("标准电阻，然后按下确定键开始校准。\r\n如果取消本次校准，请按取消。");
}
QString Form1::CommErrorText() { return QStringLiteral("串口通信错误   "); }
QString Form1::OpenErrorText() { return QStringLiteral("打开串口遇到一个错误。"); }
QString Form1::PortLostText()
{
    return QStringLiteral("串口连接已断开，本次分析已停止。请检查设备连接。");
}
QString Form1::ParameterErrorText()
{
    return QStringLiteral("扫描参数超出范围，无法发送给设备。");
}
QString Form1::TemperatureText(double celsius)
{
    return QStringLiteral("芯片温度: ") + numeric::FixedText(celsius, 2) + QStringLiteral("℃");
}

namespace {

// One row of the control states: 1 enables, 0 disables, -1 leaves a control as it is.
struct ControlRow {
    Form1::ControlState state;
    // The type is signed because -1 is a value of its own; applyControlState tests for it before
    // treating the number as a switch.
    signed char selectors, start, cancel, slider, ports, peakSearch, calibrate;
    const char16_t *calibrateCaption;  // null: unchanged
};

// A row changes only what it names, so the rows build on each other. A calibration applies
// Calibrating, then Requested, whose -1 leaves the calibrate button disabled, and ends with
// AfterCalibration or AfterCancel, which enable it again. No row disables the peak searches, so
// they stay available once a measurement has finished.
constexpr ControlRow kControlRows[] = {
    //                                  selectors start cancel slider ports peaks calibrate
    {Form1::ControlState::Requested,        0, 0, -1, 0, 0, -1, -1, nullptr},
    {Form1::ControlState::CancelEnabled,   -1, -1, 1, -1, -1, -1, -1, nullptr},
    {Form1::ControlState::Calibrating,     -1, -1, -1, -1, -1, -1, 0, u"正在校准..."},
    {Form1::ControlState::AfterCancel,      1, 1, 0, 1, 1, -1, 1, u"开始校准"},
    {Form1::ControlState::AfterMeasurement, 1, 1, 0, 1, 1, 1, -1, nullptr},
    {Form1::ControlState::AfterCalibration, 1, 1, 0, -1, 1, -1, 1, u"开始校准"},
};

}  // namespace

void Form1::applyControlState(ControlState state)
{
    for (const ControlRow &row : kControlRows) {
        if (row.state != state)
            continue;
        // Widgets and menu actions both have setEnabled but share no base class that declares it,
        // so the targets are passed as QObject and sorted out by cast.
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
        set(row.selectors, {Combo1, Combo2, Combo3, Combo4});
        set(row.start, {Command1});
        set(row.cancel, {Command2});
        set(row.slider, {Slider1});
        set(row.ports, {COM1, COM2, con_test});
        set(row.peakSearch, {MaxPeakSearch, MinPeakSearch});
        set(row.calibrate, {Calibration});
        if (row.calibrateCaption)
            Calibration->setText(QString::fromUtf16(row.calibrateCaption));
        return;
    }
}

// Refreshes the members from the selectors first. A text that is not recognised, such as a free
// entry in the editable Combo4, leaves the previous value in force. The three numbers are passed
// on without a range check here.
engine::SweepRequest Form1::currentRequest()
{
    if (const auto r = RangeOfItem(Combo2->currentText()))
        m_range = *r;
    if (const auto g = GainOfItem(Combo4->currentText()))
        m_gain = *g;
    if (const auto v = VoltageOfItem(Combo3->currentText()))
        m_voltage = *v;
    if (const auto scale = ScaleOfItem(Combo1->currentText()))
        m_scale = *scale;
    engine::SweepRequest request;
    request.range = m_range;
    request.voltage = m_voltage;
    request.gain = m_gain;
    request.ohmsPerDivision = m_scale;
    request.startHz = numeric::NumericValue(Text2->text());
    request.stepHz = numeric::NumericValue(Text3->text());
    request.cycles = numeric::NumericValue(Text1->text());
    return request;
}

void Form1::StartSweep()
{
    // Stops the automatic repeat, so that it cannot start another sweep while this one runs or
    // while the question below is open. onPhase starts it again after a measurement.
    Timer1.stop();
    const engine::SweepRequest request = currentRequest();
    // Must follow currentRequest, which has just updated m_scale.
    Display->setOhmsPerDivision(m_scale);
    // The flag keeps a calibration from being asked whether to calibrate, which would otherwise go
    // round in circles through StartCalibration.
    if (!m_calibrating && !m_state.calibration.isCalibrated(request.slot())) {
        if (platform::ShowMessage(*m_services.boxes, UncalibratedText(), UncalibratedTitle(),
                                  platform::BoxIcon::Exclamation, platform::BoxButtons::OkCancel)
            == platform::BoxButton::Ok) {
            StartCalibration();
            // StartCalibration has either started its own sweep or been declined; going on would
            // start a measurement the user did not choose.
            return;
        }
    }
    // Any state in which COM1 is not ticked means port 2, whatever the tick at COM2 says.
    m_sweep->start(request, m_calibrating ? engine::SweepKind::Calibration : engine::SweepKind::Measurement,
                   COM1->isChecked() ? 1 : 2);
}

void Form1::StartCalibration()
{
    if (platform::ShowMessage(*m_services.boxes, CalibrationText(Combo2->currentText()), CalibrationTitle(),
                              platform::BoxIcon::Exclamation, platform::BoxButtons::OkCancel)
        != platform::BoxButton::Ok)
        return;
    // Has to be set before StartSweep, which reads it to skip the question and to choose the kind
    // of sweep. It is cleared when the calibration finishes or in returnToIdle.
    m_calibrating = true;
    applyControlState(ControlState::Calibrating);
    StartSweep();
}

// Only asks the session to stop; the controls are reset when the Cancelled phase arrives in
// onPhase.
void Form1::CancelSweep() { m_sweep->cancel(); }

// The common end of a cancelled and a failed sweep. Stopping Timer1 ends the automatic repeat, but
// m_autoAnalysis keeps its value, so the next finished measurement resumes it.
void Form1::returnToIdle()
{
    Display->Clear();
    Display->DrawGrid();
    applyControlState(ControlState::AfterCancel);
    m_calibrating = false;
    Timer1.stop();
    // A Timer4 still running would enable the cancel button after the sweep has ended.
    Timer4.stop();
}

void Form1::onPhase(engine::SweepPhase phase)
{
    switch (phase) {
    case engine::SweepPhase::Idle:
        return;
    case engine::SweepPhase::Requested:
        Display->Clear();
        Display->DrawGrid();
        applyControlState(ControlState::Requested);
        return;
    case engine::SweepPhase::Running:
        // The cancel button becomes available one second after the sweep starts running, through
        // Timer4_Timer.
        Timer4.setInterval(1000);
        Timer4.start();
        return;
    case engine::SweepPhase::Cancelled:
    case engine::SweepPhase::Failed:
        returnToIdle();
        return;
    case engine::SweepPhase::Finished:
        break;
    }
    // A sweep that finishes within that second must not have its cancel button enabled afterwards.
    Timer4.stop();
    // A calibration ends here, without a cursor readout and without scheduling another sweep.
    if (m_sweep->kind() == engine::SweepKind::Calibration) {
        m_calibrating = false;
        applyControlState(ControlState::AfterCalibration);
        return;
    }
    applyControlState(ControlState::AfterMeasurement);
    if (m_autoAnalysis) {
        try {
            // The pause counts from the end of a sweep: an entry of 100 gives 102 ms. A negative
            // sum such as -50 + 2 = -48 is raised to 0, which fires as soon as the event loop is
            // free.
            const int interval = numeric::ToInt32(numeric::NumericValue(Text8->text()) + 2.0);
            Timer1.setInterval(std::max(0, interval));
            Timer1.start();
        } catch (const numeric::OverflowError &) {
            // An interval typed too large after the box was ticked.
            Timer1.stop();
            platform::ShowMessage(*m_services.boxes, CommErrorText(), platform::ApplicationTitle(),
                                  platform::BoxIcon::Exclamation);
        }
    } else {
        Timer1.stop();
    }
    // Redraws the whole plot, since the segments drawn during the sweep carry no cursor line.
    UpdateCursorReadout();
}

// Only shows the message; putting the controls back is the work of returnToIdle when the Failed
// phase arrives.
void Form1::onFailure(engine::SweepFailure reason)
{
    switch (reason) {
    case engine::SweepFailure::RequestOverflow:
        platform::ShowMessage(*m_services.boxes, ParameterErrorText(), platform::ApplicationTitle(),
                              platform::BoxIcon::Exclamation);
        return;
    case engine::SweepFailure::PortOpen:
        platform::ShowMessage(*m_services.boxes, OpenErrorText(), QStringLiteral("串口错误"),
                              platform::BoxIcon::Critical);
        return;
    case engine::SweepFailure::PortLost:
        platform::ShowMessage(*m_services.boxes, PortLostText(), QStringLiteral("串口错误"),
                              platform::BoxIcon::Critical);
        return;
    }
}

void Form1::onTemperature(double celsius)
{
    // The instrument repeats the same temperature many times a sweep; its
    // text is formatted once per value.
    const QLocale locale;
    // The locale is compared too, so a change of the default locale renews the text even at the
    // same temperature.
    if (celsius != m_lastTemperature || locale != m_lastLocale) {
        m_lastTemperature = celsius;
        m_lastLocale = locale;
        m_lastTemperatureText = TemperatureText(celsius);
    }
    setStatusText(QStringLiteral("temperature"), m_lastTemperatureText);
}

void Form1::Check1_Click(bool ticked)
{
    if (ticked) {
        Text8->setEnabled(true);
        m_autoAnalysis = true;
        const double value = numeric::NumericValue(Text8->text());
        // Writes the number back as it was understood, so the user sees the value that counts.
        Text8->setText(numeric::PlainNumberText(value));
        try {
            // The first sweep starts after the entry plus 100 ms, so 100 gives 200 ms; later
            // pauses are set in onPhase.
            Timer1.setInterval(std::max(0, numeric::ToInt32(value + 100.0)));
            Timer1.start();
        } catch (const numeric::OverflowError &) {
            // The box stays ticked and m_autoAnalysis stays true, so the entry is read again after
            // the next finished measurement.
            Timer1.stop();
            platform::ShowMessage(*m_services.boxes, QStringLiteral("数值太大。"), platform::ApplicationTitle());
        }
    } else {
        Text8->setEnabled(false);
        m_autoAnalysis = false;
        // Stops the repeat but not a sweep already running, which goes on to its end.
        Timer1.stop();
    }
}

void Form1::Combo2_Click()
{
    const QString range = Combo2->currentText();
    if (const auto r = RangeOfItem(range))
        m_range = *r;
    // Each range may bring its own scale; an empty answer leaves Combo1 alone. The name must match
    // an item of Combo1 exactly, because findText gives -1 otherwise and that would clear the
    // selection. A changed selection goes on to Combo1_Click.
    const QString scale = ScaleItemForRange(range);
    if (!scale.isEmpty())
        Combo1->setCurrentIndex(Combo1->findText(scale));
}

void Form1::Combo1_Click()
{
    if (const auto scale = ScaleOfItem(Combo1->currentText()))
        m_scale = *scale;
    Display->setOhmsPerDivision(m_scale);
    // Redraws at the new scale only when a full trace is there; before that, the new scale applies
    // to what is drawn next.
    if (m_sweep->traceComplete())
        UpdateCursorReadout();
}

// One tick gives one sweep: StartSweep stops the timer, and onPhase starts it again once a
// measurement has finished.
void Form1::Timer1_Timer() { StartSweep(); }

void Form1::Timer4_Timer()
{
    applyControlState(ControlState::CancelEnabled);
    // Makes the timer a single shot for the sweep; the next Running phase starts it anew.
    Timer4.stop();
}

}  // namespace na::ui
