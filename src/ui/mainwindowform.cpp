/*
 * Builds the main window's widgets and menus by hand at fixed positions in twips and leaves
 * pointers to them in the form's fields for the main window to connect. The order of calls
 * matters: setupControls creates the client area and the plot, setupMenus fills the menu bar, and
 * placeOnScreen then needs the plot pointer and the finished menu bar's height. Small helpers
 * create each widget, name it and place it, and a last pass over the finished client area trims
 * labels that overlap their neighbours. The widgets belong to their Qt parents, so the pointers
 * hold only as long as the window's widgets do.
 */
#include "ui/mainwindowform.h"

#include "engine/accuracysettings.h"
#include "engine/measurement.h"
#include "plot/twips.h"
#include "plot/plotview.h"
#include "ui/readoutbox.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSlider>

#include <algorithm>

namespace na::ui {

using plot::Twips;
using plot::TwipsRect;

namespace {

// Widget positions here are relative to the parent, so the same numbers mean different places on
// the client area and inside the cursor frame.
void place(QWidget *w, int left, int top, int width, int height)
{
    w->setGeometry(TwipsRect(left, top, width, height));
}

// The default alignment includes AlignTop, which trimOverlaps requires before it will touch a
// label. Growing to the right here can itself cause an overlap, which that later pass takes back
// as far as the text allows.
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
    // Box must derive from QLineEdit, since callers get the base pointer whichever type was made.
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
    // The whole button row shares one top and one height, so callers give only left and width.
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
        // isHidden is used and not !isVisible: before the window is first shown no child is
        // visible yet, but children that were not hidden explicitly still count here.
        if (!w || w->isHidden() || w->isWindow())
            continue;
        widgets << w;
        if (qobject_cast<QGroupBox *>(w)) {
            // Only a group box is searched one level down, because readouts that belong to the
            // client area lie over the cursor frame and can overlap the labels inside it.
            for (QObject *c : w->children()) {
                if (auto *inner = qobject_cast<QWidget *>(c); inner && !inner->isHidden())
                    widgets << inner;
            }
        }
    }
    // Labels in a group box have coordinates relative to that box, so all rectangles are mapped to
    // the client area before they are compared.
    const auto inClient = [client](QWidget *w) { return QRect(w->mapTo(client, QPoint()), w->size()); };
    for (QWidget *w : widgets) {
        auto *label = qobject_cast<QLabel *>(w);
        // Text aligned to the top stays put when the bottom edge moves up; text centred vertically
        // would shift, so such labels are left alone.
        if (!label || !(label->alignment() & Qt::AlignTop))
            continue;
        // Narrowing moves text that is not aligned left, so only left aligned labels may lose
        // width. Height can still be trimmed for the labels that keep their width.
        const bool keepWidth = keepRoom.contains(label) || label->text().isEmpty()
                               || !(label->alignment() & Qt::AlignLeft);
        for (QWidget *other : widgets) {
            // A label always lies within its own group box, so that overlap is no reason to trim.
            if (other == label || other->isAncestorOf(label))
                continue;
            // Both rectangles are read again for each neighbour, since an earlier trim in this
            // loop may already have removed the overlap.
            const QRect mine = inClient(label);
            const QRect theirs = inClient(other);
            if (!mine.intersects(theirs))
                continue;
            // The text's line and the pixels its glyphs cover, from the
            // label's top left corner.
            const int lineHeight = std::max(label->sizeHint().height(), label->fontMetrics().height());
            // right() is the last pixel column the glyphs cover, so the new width must be greater
            // than it. With ink.right() at 39, a neighbour 40 pixels to the right leaves columns 0
            // to 39 and the label is trimmed; one at 39 would cut the text, and the label keeps
            // its width.
            const QRect ink = label->fontMetrics().boundingRect(label->text());
            // The bottom edge is tried first, and the width is considered only when that fails.
            // With a line height of 15, a label 17 high and a neighbour 15 below its top ends up
            // 15 high.
            if (theirs.top() > mine.top() && theirs.top() - mine.top() >= lineHeight)
                label->resize(label->width(), theirs.top() - mine.top());
            else if (!keepWidth && theirs.left() > mine.left() && theirs.left() - mine.left() > ink.right())
                label->resize(theirs.left() - mine.left(), label->height());
        }
    }
}

}  // namespace

void MainWindowForm::setupControls(QMainWindow *window, const std::function<plot::PlotView *(QWidget *)> &makePlot)
{
    client = new QWidget(window);
    client->setObjectName(QStringLiteral("client"));
    // The fixed size is what placeOnScreen's adjustSize later works from, so the window's size
    // follows from this one.
    client->setFixedSize(Twips(7695), Twips(6735));
    window->setCentralWidget(client);

    // makePlot must return a widget: the pointer is used at once without a check. Being created
    // first, the plot also lies below the siblings created after it where they overlap.
    plotView = makePlot(client);
    plotView->setObjectName(QStringLiteral("Display"));
    plotView->setToolTip(tr("波形显示区。上半部分显示阻抗的模值。下半部分显示阻抗的相位值。"));
    plotView->move(Twips(600), Twips(50));
    // This size holds while the controls are laid out and trimmed; placeOnScreen later makes the
    // plot slightly smaller.
    plotView->setTwipsSize(5115, 5325);

    // Axis labels beside the plot.
    staticLabel(client, tr("阻"), 120, 840, 255);
    staticLabel(client, tr("抗"), 120, 1320, 255);
    staticLabel(client, tr("模"), 120, 1920, 255);
    staticLabel(client, tr("相"), 120, 3360, 255);
    staticLabel(client, tr("位"), 120, 3840, 255);
    // Two scales share the plot's left side: 5 down to 0 for the magnitude, from 120 to 2580
    // twips, then 180 down to -180 for the phase, from 3120 to 5040, where each 90 degrees takes
    // 480 twips.
    staticLabel(client, QStringLiteral("5"), 360, 120, 255);
    staticLabel(client, QStringLiteral("4"), 360, 600, 135);
    staticLabel(client, QStringLiteral("3"), 360, 1080, 255);
    staticLabel(client, QStringLiteral("2"), 360, 1600, 255);
    staticLabel(client, QStringLiteral("1"), 360, 2080, 135);
    staticLabel(client, QStringLiteral("0"), 360, 2580, 135);
    staticLabel(client, QStringLiteral("180"), 300, 3120, 255);
    staticLabel(client, QStringLiteral("90"), 360, 3600, 255);
    // This label spans 480 to 735 twips and so reaches past the plot's left edge at 600. Overlaps
    // of this kind are what trimOverlaps removes, if the digit fits in the 120 twips that are
    // left.
    staticLabel(client, QStringLiteral("0"), 480, 4080, 255);
    staticLabel(client, QStringLiteral("-90"), 240, 4560, 495);
    staticLabel(client, QStringLiteral("-180"), 210, 5040, 375);

    // Both frequency labels are centred and get new texts later, so they are passed to
    // trimOverlaps as labels that keep their width.
    startFrequencyLabel = staticLabel(client, QStringLiteral("5000Hz"), 360, 5640, 1095, 255, Qt::AlignHCenter | Qt::AlignTop);
    startFrequencyLabel->setObjectName(QStringLiteral("Label17"));
    startFrequencyLabel->setToolTip(tr("起始频率。"));
    endFrequencyLabel = staticLabel(client, QStringLiteral("15000Hz"), 4560, 5640, 1455, 255, Qt::AlignHCenter | Qt::AlignTop);
    endFrequencyLabel->setObjectName(QStringLiteral("Label18"));
    endFrequencyLabel->setToolTip(tr("终止频率。"));

    // Selectors and their captions.
    scaleCombo = selector(client, "Combo1", 120, false, tr("设定阻抗模值显示一格表示多少欧姆。"));
    rangeCombo = selector(client, "Combo2", 480, false,
                      tr("选择一个合适的量程。被测量的阻抗模值必须在所选择量程的附近，否则测量误差会很大。校准时，必须使用列表中指定的标准电阻。"));
    voltageCombo = selector(client, "Combo3", 840, false, tr("选择合适的输出电压。注意电压太小的话容易受到干扰。"));
    gainCombo = selector(client, "Combo4", 1200, true, tr("选择合适的输入增益。"));
    // setEditText needs the line edit of an editable combo box, and this is the only one of the
    // four selectors made editable. No selector gets its items here.
    gainCombo->setEditText(QStringLiteral("Combo4"));
    staticLabel(client, tr("欧/格"), 6840, 165, 975);
    staticLabel(client, tr("附近量程"), 6840, 525, 735);
    staticLabel(client, tr("输出电压"), 6840, 885, 735, 375);
    staticLabel(client, tr("输入增益"), 6840, 1270, 735);

    // Entries.
    staticLabel(client, tr("起始频率(Hz)"), 5760, 1560, 1215);
    staticLabel(client, tr("步进频率(Hz)"), 5760, 2160, 1215);
    staticLabel(client, tr("建立周期"), 5760, 2760, 1095);
    // The entries hold plain text with starting values. No validator is set, so a reader of these
    // fields can meet anything the user typed, whatever range the tip gives.
    startFrequencyEdit = textBox(client, "Text2", QStringLiteral("5000"), 5760, 1800, 1455, 270, tr("设定起始频率。单位为Hz。"));
    stepEdit = textBox(client, "Text3", QStringLiteral("100"), 5760, 2400, 1455, 270, tr("设定每点频率增量。"));
    cyclesEdit = textBox(client, "Text1", QStringLiteral("30"), 5760, 3000, 1455, 270, tr("设定等待建立的周期数。范围为1-255。"));
    repeatIntervalEdit = textBox(client, "Text8", QStringLiteral("100"), 1320, 5760, 495, 270, tr("设定自动分析的时间间隔。单位为毫秒。"));
    // Starts disabled to agree with repeatCheck, which starts unticked.
    repeatIntervalEdit->setEnabled(false);
    repeatCheck = new QCheckBox(tr("自动分析(ms)"), client);
    repeatCheck->setObjectName(QStringLiteral("Check1"));
    repeatCheck->setToolTip(tr("设置是否自动分析。"));
    place(repeatCheck, 1920, 5680, 1455, 420);

    // The cursor readouts.
    cursorFrame = new ReadoutFrame(tr("光标处"), client);
    cursorFrame->setObjectName(QStringLiteral("Frame1"));
    place(cursorFrame, 5760, 3360, 1815, 2655);
    staticLabel(cursorFrame, tr("频率(Hz)"), 120, 240, 1215);
    staticLabel(cursorFrame, tr("阻抗(Ω)"), 120, 840, 1215);
    staticLabel(cursorFrame, tr("相位(°)"), 120, 1440, 855);
    reactanceCaption = staticLabel(cursorFrame, tr("容性(pF)"), 120, 2040, 735);
    reactanceCaption->setObjectName(QStringLiteral("Label28"));
    // The minimum must be set before adjustSize, which fits the label to its text but cannot go
    // below it. It also holds against a later trim, so the caption never becomes narrower than 735
    // twips.
    reactanceCaption->setMinimumWidth(Twips(735));
    reactanceCaption->adjustSize();
    cursorReactanceEdit = textBox<ReadoutBox>(cursorFrame, "Text7", QString(16, QLatin1Char('-')), 120, 2280, 1455, 270,
                    tr("显示当前指针所指的阻抗的容性值或感性值。在测量纯电容或纯电感时，可直接读出电容或电感值（结果不是太准，用谐振法会比较准）。"));
    // These three boxes are children of the client area, not of the frame, and lie over it because
    // they are created later. Their places are therefore client coordinates: 5880 is the frame's
    // 5760 plus 120, and 3840 is its 3360 plus 480. cursorReactanceEdit is inside the frame, and
    // its 120, 2280 comes to 5880, 5640 on the client area.
    cursorFrequencyEdit = textBox<ReadoutBox>(client, "Text4", QString(15, QLatin1Char('-')), 5880, 3840, 1455, 270, tr("显示当前指针所指的频率值。单位为Hz。"));
    cursorMagnitudeEdit = textBox<ReadoutBox>(client, "Text5", QString(15, QLatin1Char('-')), 5880, 4440, 1455, 270, tr("显示当前指针所指的阻抗的模值。单位为Ω。"));
    cursorPhaseEdit = textBox<ReadoutBox>(client, "Text6", QString(15, QLatin1Char('-')), 5880, 5040, 1455, 270, tr("显示当前指针所指的阻抗的相位值。单位为角度。"));
    for (QLineEdit *t : {cursorFrequencyEdit, cursorMagnitudeEdit, cursorPhaseEdit})
        t->setReadOnly(true);
    complexImpedanceLabel = new ReadoutLabel(client);
    // The alignment is set by hand because this label does not come from staticLabel, and without
    // AlignTop trimOverlaps would pass it over.
    complexImpedanceLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    place(complexImpedanceLabel, 3600, 5880, 2055, 255);
    complexImpedanceLabel->setObjectName(QStringLiteral("Label29"));
    complexImpedanceLabel->setToolTip(tr("显示当前指针所指的阻抗的复阻抗值。"));

    // Buttons.
    calibrateButton = button(client, "Calibration", tr("开始校准"), 240, 1160,
                         tr("网络分析仪在使用之前必须进行校准。否则测量结果是不正确的。校准时在被测试端连接标准电阻，然后按下开始校准按钮进行校准。"));
    calibrateButton->setDefault(true);
    // Buttons start every 1200 twips and are 1160 wide, which leaves gaps of 40. The last one is
    // 1275 wide and ends at 7515, inside the client area's 7695.
    startButton = button(client, "Command1", tr("开始分析"), 1440, 1160, tr("开始对被测网络进行分析。"));
    cancelButton = button(client, "Command2", tr("取消分析"), 2640, 1160, tr("取消本次分析。"));
    // Cancelling and saving start disabled, as there is no analysis to cancel and no captured
    // picture to save yet.
    cancelButton->setEnabled(false);
    captureButton = button(client, "Command3", tr("捕捉图片"), 3840, 1160,
                      tr("将波形显示区捕捉下来，波形图必须捕捉之后才能保存。"));
    saveImageButton = button(client, "Command4", tr("保存图片"), 5040, 1160, tr("将捕捉的图片保存下来。"));
    saveImageButton->setEnabled(false);
    resonanceButton = button(client, "Command5", tr("计算电感电容"), 6240, 1275,
                      tr("根据谐振法计算电感和电容值。绝对幅度不容易测量，但是谐振点却容易测量，这样结果比直接用幅度计算准确。"));

    cursorSlider = new CursorSlider(Qt::Horizontal, client);
    cursorSlider->setObjectName(QStringLiteral("Slider1"));
    // The range includes both ends, so each slider position stands for one point index from 0 to
    // kLastDrawnPoint.
    cursorSlider->setRange(0, engine::kLastDrawnPoint);
    cursorSlider->setSingleStep(1);
    cursorSlider->setPageStep(5);
    // Without tracking, a drag emits valueChanged only when the slider is released; code that must
    // follow the drag itself needs sliderMoved.
    cursorSlider->setTracking(false);
    cursorSlider->setToolTip(tr("拖动此滚动条可移动指针，选择一个合适的点。注意在读右边光标处的值之前，要先移动该滑块。"));
    place(cursorSlider, 450, 5280, 5415, 345);

    // Must stay last: it compares final places and texts, so a widget added after this call would
    // not be considered.
    trimOverlaps(client, {startFrequencyLabel, endFrequencyLabel});
}

void MainWindowForm::setupMenus(QMainWindow *window, const std::function<void(QMenu *)> &addFileItems)
{
    // Items appear in the order of these calls, so moving a call moves the item in its menu.
    auto action = [](QMenu *menu, const char *name, const QString &caption) {
        QAction *a = menu->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    file = window->menuBar()->addMenu(tr("文件(&F)"));
    file->setObjectName(QStringLiteral("File"));
    openAction = action(file, "Open_File", tr("打开(&O)"));
    openAction->setEnabled(false);
    // The items between 打开 and 退出 are FileActions'.
    addFileItems(file);
    file->addSeparator();
    exitAction = action(file, "Exit", tr("退出(&X)"));

    settings = window->menuBar()->addMenu(tr("设置(&S)"));
    settings->setObjectName(QStringLiteral("Settings"));
    coloursAction = action(settings, "Settins_Color", tr("颜色(&C)..."));
    QMenu *port = settings->addMenu(tr("串口(&S)"));
    port->setObjectName(QStringLiteral("s_port"));
    com1Action = action(port, "COM1", QStringLiteral("COM1"));
    com2Action = action(port, "COM2", QStringLiteral("COM2"));
    // Both ports start ticked and share no action group, so ticking one leaves the other as it is,
    // unlike the average choices below.
    for (QAction *a : {com1Action, com2Action}) {
        a->setCheckable(true);
        a->setChecked(true);
    }
    port->addSeparator();
    selectDeviceAction = action(port, "Select_Device", tr("选择设备(&D)..."));

    tools = window->menuBar()->addMenu(tr("工具(&T)"));
    tools->setObjectName(QStringLiteral("Tools"));
    optionsAction = action(tools, "Options", tr("选项(&O)..."));
    connectionTestAction = action(tools, "con_test", tr("连接测试(&C)"));
    calibrationInfoAction = action(tools, "CalibrationInfo", tr("校准信息(&I)..."));
    testResultsAction = action(tools, "Test_Results", tr("测试结果(&T)..."));

    // 标准电阻 and 平均次数 at the end of 设置.
    settings->addSeparator();
    standardsAction = action(settings, "Standards", tr("标准电阻(&R)..."));
    averagesMenu = settings->addMenu(tr("平均次数(&A)"));
    averagesMenu->setObjectName(QStringLiteral("Averages"));
    // The exclusive group lets one choice be ticked at a time; the menu owns the group.
    auto *group = new QActionGroup(averagesMenu);
    group->setExclusive(true);
    for (int sweeps : engine::kAverageChoices) {
        QAction *a = averagesMenu->addAction(QString::number(sweeps));
        a->setObjectName(QStringLiteral("Averages_%1").arg(sweeps));
        a->setCheckable(true);
        // The single sweep is the starting choice, so kAverageChoices must contain 1 for an item
        // to be ticked at first.
        a->setChecked(sweeps == 1);
        group->addAction(a);
        // The list keeps the order of kAverageChoices, so an index in one fits the other. A second
        // call of setupMenus would append the items again and break this.
        averagesActions.append(a);
    }

    // The open compensation at the end of 工具's first group.
    tools->addSeparator();
    openCompensationAction = action(tools, "Open_Compensation", tr("开路补偿(&O)..."));
    useCompensationAction = action(tools, "Use_Compensation", tr("使用开路补偿"));
    useCompensationAction->setCheckable(true);
    clearCompensationAction = action(tools, "Clear_Compensation", tr("清除开路补偿"));
    // Of the separators added here only this one gets an objectName, so it can be looked up by
    // name.
    tools->addSeparator()->setObjectName(QStringLiteral("Part"));
    maxPeakAction = action(tools, "MaxPeakSearch", tr("搜索幅度最大值(&P)"));
    minPeakAction = action(tools, "MinPeakSearch", tr("搜索幅度最小值(&M)"));
    tools->addSeparator();
    circuitAnalysisAction = action(tools, "CircuitAnalysis", tr("电路分析(&A)..."));
    setReferenceAction = action(tools, "SetReference", tr("设为参考曲线(&R)"));
    setReferenceAction->setEnabled(false);
    clearReferenceAction = action(tools, "ClearReference", tr("清除参考曲线"));
    clearReferenceAction->setEnabled(false);

    help = window->menuBar()->addMenu(tr("帮助(&H)"));
    help->setObjectName(QStringLiteral("Help"));
    aboutAction = action(help, "About", tr("关于(&A)..."));
    supportAction = action(help, "Technology_Support", tr("技术支持..."));

}

void MainWindowForm::placeOnScreen(QMainWindow *window)
{
    // The plot takes its place of the running window.
    plotView->move(Twips(600), Twips(50));
    // The plot now ends at 50 + 5200 = 5250 twips, above the slider's top at 5280; at the layout
    // height of 5325 it would reach 5375, under the slider.
    plotView->setTwipsSize(5100, 5200);
    // The client area stands at 4485, 2655 twips; the menu bar lies above it.
    window->adjustSize();
    // The window must already have its final size, since the limits below use it. Taking off the
    // menu bar's height puts the client area, not the menu, at 2655: at 15 twips to a pixel that
    // is 177, so a menu bar 21 high gives a top of 156.
    QPoint topLeft(Twips(4485), Twips(2655) - window->menuBar()->sizeHint().height());
    if (const QScreen *s = window->screen()) {
        // On a small screen the whole window stays visible.
        const QRect avail = s->availableGeometry();
        // With 800 pixels available from 0 and a window 513 wide, the limit is 799 - 513 = 286, so
        // a wanted 299 becomes 286. The inner max keeps the upper limit from falling below the
        // lower one, which std::clamp does not allow: a window 900 wide would give -101, and the
        // left edge is used instead.
        topLeft.setX(std::clamp(topLeft.x(), avail.left(), std::max(avail.left(), avail.right() - window->width())));
        topLeft.setY(std::clamp(topLeft.y(), avail.top(), std::max(avail.top(), avail.bottom() - window->height())));
    }
    window->move(topLeft);
}


// Compares sizes only, so a window that fits but stands partly off the screen still gives true.
bool MainWindowForm::fitsOnScreen(const QMainWindow *window)
{
    const QScreen *s = window->screen();
    // With no screen to measure against, the window counts as fitting.
    if (!s)
        return true;
    // Takes the larger width and the larger height of the two sizes, so the result is never below
    // the window's own size.
    const QSize frame = window->frameGeometry().size().expandedTo(window->size());
    return frame.width() <= s->availableGeometry().width() && frame.height() <= s->availableGeometry().height();
}

}  // namespace na::ui
