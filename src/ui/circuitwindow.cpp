/*
 * Shows one impedance sweep as numbers at the cursor, as a difference from a reference, as a
 * fitted equivalent circuit and as curves on a plot with markers. Data comes in through setSweep,
 * setReference and setCursor, which store it and refresh the parts that depend on it. The curves
 * are held in m_traces, whose changed signal runs showTraces to rebuild the list, the maths curve,
 * the markers and the buttons. A fit goes from refit to showFit, and through updateOverlay out of
 * the window as overlayChanged. The list and the marker table are refilled while m_listing is set,
 * so that their signals are not taken for the user's actions. Reports and pictures are made from
 * what the plot and the labels hold at that moment.
 */
#include "ui/circuitwindow.h"
#include "ui/placebeside.h"

#include "analysis/derivedquantities.h"
#include "analysis/impedance.h"
#include "engine/version.h"
#include "analysis/markerreading.h"
#include "analysis/tracesearch.h"
#include "formats/measurementreader.h"
#include "numeric/numtext.h"
#include "platform/atomicfile.h"
#include "platform/boxes.h"
#include "plot/traceplot.h"
#include "plot/twips.h"
#include "ui/appicon.h"
#include "ui/programfont.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QTableWidget>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPainter>
#include <QPixmap>
#include <QLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <span>

namespace na::ui {

using analysis::CircuitModel;

namespace {

// The one sign for a value that is missing or not finite. The value labels start with it, and the
// marker table uses it as well, so a caller never has to leave a cell empty.
const QString kNoValue = QStringLiteral("—");
// What a row of the trace list holds (Qt::UserRole) besides a stored trace's index.
constexpr int kLiveRow = -1;
// Both row marks are negative, so a number of 0 or more can only be a stored trace's index.
// markedTrace, the check box handler and the delete button rely on that to tell the rows apart.
constexpr int kReferenceRow = -2;

// The object name set here is the same as the member's name at each call. The label is created
// with the dash and measured with it, so the height is that of one line in the label's own font.
QLabel *valueLabel(const char *name, QWidget *parent)
{
    auto *l = new QLabel(kNoValue, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setTextFormat(Qt::PlainText);
    // A fixed size wide enough for the longest value, and its own opaque
    // background: a new text then repaints the label alone, with no new
    // layout and no repaint of what lies under it (either would cost more
    // than the rest of a cursor step).
    l->setFixedSize(l->fontMetrics().horizontalAdvance(QStringLiteral("-1,000.000 MHz")), l->sizeHint().height());
    l->setAutoFillBackground(true);
    return l;
}

// A caption whose text changes with the cursor: fixed at its widest text.
QLabel *captionLabel(const QString &widest, QWidget *parent)
{
    // The label is measured with the text it is created with, so that text has to be the widest
    // one. For the series caption it is the "Ls/Cs" form, which leaves room for "Ls" or "Cs" alone
    // when showCursorValues changes it.
    auto *l = new QLabel(widest, parent);
    l->setFixedSize(l->sizeHint());
    l->setAutoFillBackground(true);
    return l;
}

// A section of the window: a bold title over a plain area (no frame: a
// group box's frame and title would be painted again under every value
// that changes).
QWidget *section(QVBoxLayout *layout, const char *name, const QString &title, bool first)
{
    // The new widgets become children of the widget the layout is installed on. The layout must
    // therefore already belong to a widget when it is passed in, as the one on the details widget
    // does.
    QWidget *window = layout->parentWidget();
    if (!first) {
        auto *line = new QFrame(window);
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
        layout->addWidget(line);
    }
    auto *caption = new QLabel(title, window);
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    layout->addWidget(caption);
    // The area is returned without a layout; the caller puts its own form layout on it. The area's
    // object name is the only one set here, the title and the line stay unnamed.
    auto *area = new QWidget(window);
    area->setObjectName(QString::fromLatin1(name));
    layout->addWidget(area);
    return area;
}

// Notes wrap, so their height follows their text, unlike the value labels with their fixed size.
// Plain text keeps a file name or a "<" in a note from being read as markup.
QLabel *noteLabel(const char *name, QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    return l;
}

// The exact frequency of a sweep point: the entries give whole hertz or a
// few decimals.
QString PointFrequencyText(double hz)
{
    // Three decimals are written first and the idle ones are cut afterwards: with an English
    // locale 1234.5 becomes "1,234.500" and then "1,234.5 Hz", and 1000 becomes "1,000.000", then
    // "1,000." and at last "1,000 Hz".
    QString text = QLocale().toString(hz, 'f', 3);
    const QChar point = QLocale().decimalPoint().at(0);
    // Zeros are cut only when a decimal point is present, and the loop stops at that point.
    // Without this test a text such as "1,000" would lose the zeros of its whole part.
    if (text.contains(point)) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(point))
            text.chop(1);
    }
    return text + QStringLiteral(" Hz");
}

QString DegreesText(double degrees) { return numeric::FixedText(degrees, 2) + QStringLiteral("°"); }

// A difference with its sign always written.
QString SignedText(double value, int decimals)
{
    // The number itself is tested, not its text, so a positive value that rounds to zero still
    // gets its plus. A negative value brings its own sign, zero gets none, and the startsWith test
    // keeps a plus from being written twice.
    const QString text = numeric::FixedText(value, decimals);
    return value > 0 && !text.startsWith(QLocale().positiveSign()) ? QLocale().positiveSign() + text : text;
}

// Written as exclusions: a model added to the enumeration counts as having an inductance and a
// capacitance until it is named here, whereas HasResonance below has to name each model it
// accepts. showFit hides rows by these three answers.
bool HasInductance(CircuitModel m) { return m != CircuitModel::SeriesRc && m != CircuitModel::ParallelRc; }
bool HasCapacitance(CircuitModel m) { return m != CircuitModel::SeriesRl; }
bool HasResonance(CircuitModel m) { return m == CircuitModel::SeriesRlc || m == CircuitModel::ParallelRlc; }

}  // namespace

// There is no default branch, which lets a compiler warn when a model is added without a text. A
// number outside the enumeration falls through to an empty string.
QString CircuitModelText(CircuitModel model)
{
    switch (model) {
    case CircuitModel::SeriesRlc:
        return CircuitWindow::tr("R+L+C 串联");
    case CircuitModel::ParallelRlc:
        return CircuitWindow::tr("R‖L‖C 并联");
    case CircuitModel::SeriesRl:
        return CircuitWindow::tr("R+L 串联");
    case CircuitModel::SeriesRc:
        return CircuitWindow::tr("R+C 串联");
    case CircuitModel::ParallelRc:
        return CircuitWindow::tr("R‖C 并联");
    }
    return {};
}

// An empty string means the fit can be shown, and showFit uses it as exactly that test, so every
// failing case must return some text. The order of the tests matters: too few points is reported
// before the missing residual, and a poor residual before the general case of a fit that did not
// converge.
QString FitFailureText(const analysis::FitResult &fit)
{
    if (fit.converged)
        return {};
    if (fit.tooFewPoints)
        return CircuitWindow::tr("有效的点只有 %1 个，此模型至少需要 %2 个，不作拟合")
            .arg(fit.pointsUsed)
            .arg(analysis::FitPointsNeeded(fit.model));
    // No residual means there is nothing to judge the fit by, so this test has to come before the
    // one on the quality.
    if (!fit.residualPercent)
        return CircuitWindow::tr("无法拟合这条曲线");
    if (fit.quality == analysis::FitQuality::Poor)
        return CircuitWindow::tr("残差远超各点的测量误差且有规律：此模型不符合这条曲线");
    return CircuitWindow::tr("拟合未收敛：曲线不能确定此模型的全部元件");
}

QString FitQualityText(analysis::FitQuality quality)
{
    switch (quality) {
    case analysis::FitQuality::Good:
        return CircuitWindow::tr("拟合良好");
    case analysis::FitQuality::Doubtful:
        return CircuitWindow::tr("拟合可疑");
    case analysis::FitQuality::Poor:
        return CircuitWindow::tr("模型不符");
    }
    return {};
}

// Samples the fitted circuit more finely than the sweep, so that a narrow resonance between two
// points is drawn as a curve. The x value of the result is the position in the sweep, not a
// frequency, and magnitude and phase are taken from the same complex impedance. A fit that did not
// converge gives no curve.
std::optional<plot::PlotCurve> FittedCurve(const analysis::FitResult &fit, const engine::SweepRequest &request)
{
    if (!fit.converged)
        return std::nullopt;
    constexpr int kSamplesPerPoint = 4;
    plot::PlotCurve curve;
    // Each gap between two points takes kSamplesPerPoint samples and the last point adds one more.
    // A sweep of 5 points would need 4 × 4 + 1 = 17, which is also how often the loop below runs
    // with its inclusive end.
    curve.reserve((engine::kSweepPointCount - 1) * kSamplesPerPoint + 1);
    // The frequencies the points were measured at, linear in the position as
    // the synthesiser's words are.
    const double firstHz = request.synthesisedHz(0);
    const double stepHz = request.synthesisedHz(1) - firstHz;
    for (int i = 0; i <= (engine::kSweepPointCount - 1) * kSamplesPerPoint; ++i) {
        // With four samples to a point, i = 6 is position 1.5, halfway between points 1 and 2.
        // Dividing the integer i afresh each time avoids the rounding that adding 0.25 or a
        // frequency step again and again could gather.
        const double position = double(i) / kSamplesPerPoint;
        const double f = firstHz + position * stepHz;
        // Positions at zero or negative frequency are left out, and the rest of the curve is still
        // drawn. Written as a negation, the test drops NaN too.
        if (!(f > 0))
            continue;
        // One frequency without an impedance discards the whole curve instead of leaving a hole in
        // it, so a caller gets either all samples above zero hertz or nothing.
        const std::optional<std::complex<double>> z = analysis::FittedImpedance(fit, f);
        if (!z)
            return std::nullopt;
        // std::arg gives radians from −π to π, which become degrees from −180 to 180.
        curve.push_back({position, std::abs(*z), std::arg(*z) * 180 / std::numbers::pi});
    }
    return curve;
}

CircuitWindow::CircuitWindow(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CircuitWindow"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setWindowTitle(tr("电路分析"));
    setWindowIcon(AppIcon());

    // The parts scroll on a screen too small for the whole window (the
    // window is then shrunk to the screen as it is placed); where it fits it
    // shows them all, as without the scroll area.
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("contentScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // m_content is kept as a member because makeWorkbench takes it as the parent of its widgets
    // and sizeHint asks it for its size. It must exist before makeWorkbench is called a few lines
    // further on.
    m_content = new QWidget(scroll);
    auto *top = new QVBoxLayout(this);
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(scroll);
    auto *outer = new QHBoxLayout(m_content);
    // The workbench is built before the labels of the details column exist. Whatever makeWorkbench
    // calls, showMarkers at its end included, may therefore use only the workbench's own widgets.
    outer->addWidget(makeWorkbench(), 0, Qt::AlignTop);
    auto *details = new QWidget(m_content);
    outer->addWidget(details, 0, Qt::AlignTop);
    auto *layout = new QVBoxLayout(details);
    layout->setContentsMargins(0, 0, 0, 0);
    sweepNote = noteLabel("sweepNote", details);
    layout->addWidget(sweepNote);

    QWidget *cursorFrame = section(layout, "cursorSection", tr("光标处"), true);
    auto *cursorForm = new QFormLayout(cursorFrame);
    // Adds the row and hands the label back, so that a label is created, placed and stored in its
    // member in one statement. The rows with a changing caption are added by hand because their
    // caption is a label of its own.
    const auto row = [](QFormLayout *form, const QString &caption, QLabel *value) {
        form->addRow(caption, value);
        return value;
    };
    frequencyValue = row(cursorForm, tr("频率"), valueLabel("frequencyValue", cursorFrame));
    magnitudeValue = row(cursorForm, tr("阻抗 |Z|"), valueLabel("magnitudeValue", cursorFrame));
    phaseValue = row(cursorForm, tr("相位"), valueLabel("phaseValue", cursorFrame));
    resistanceValue = row(cursorForm, tr("电阻 R"), valueLabel("resistanceValue", cursorFrame));
    reactanceValue = row(cursorForm, tr("电抗 X"), valueLabel("reactanceValue", cursorFrame));
    qValue = row(cursorForm, tr("品质因数 Q"), valueLabel("qValue", cursorFrame));
    dValue = row(cursorForm, tr("损耗因数 D"), valueLabel("dValue", cursorFrame));
    seriesResistanceValue = row(cursorForm, tr("串联 Rs"), valueLabel("seriesResistanceValue", cursorFrame));
    seriesReactiveCaption = captionLabel(tr("串联 Ls/Cs"), cursorFrame);
    seriesReactiveValue = valueLabel("seriesReactiveValue", cursorFrame);
    cursorForm->addRow(seriesReactiveCaption, seriesReactiveValue);
    parallelResistanceValue =
        row(cursorForm, tr("并联 Rp"), valueLabel("parallelResistanceValue", cursorFrame));
    parallelReactiveCaption = captionLabel(tr("并联 Lp/Cp"), cursorFrame);
    parallelReactiveValue = valueLabel("parallelReactiveValue", cursorFrame);
    cursorForm->addRow(parallelReactiveCaption, parallelReactiveValue);

    QWidget *referenceFrame = section(layout, "referenceSection", tr("与参考曲线之差"), false);
    m_referenceForm = new QFormLayout(referenceFrame);
    referenceNote = noteLabel("referenceNote", referenceFrame);
    m_referenceForm->addRow(referenceNote);
    magnitudeDifferenceValue =
        row(m_referenceForm, tr("|Z| 之差"), valueLabel("magnitudeDifferenceValue", referenceFrame));
    phaseDifferenceValue =
        row(m_referenceForm, tr("相位之差"), valueLabel("phaseDifferenceValue", referenceFrame));

    QWidget *fitFrame = section(layout, "fitSection", tr("等效电路拟合"), false);
    m_fitForm = new QFormLayout(fitFrame);
    modelCombo = new QComboBox(fitFrame);
    modelCombo->setObjectName(QStringLiteral("modelCombo"));
    modelCombo->setToolTip(tr("选择用来解释整条曲线的等效电路。"));
    // The model's number is stored with each entry and read back through currentData, so the order
    // of the entries is free. The combo is filled before its signal is connected; the first entry
    // added changes the current index and would otherwise start a refit here.
    for (CircuitModel model : analysis::kAllCircuitModels)
        modelCombo->addItem(CircuitModelText(model), int(model));
    m_fitForm->addRow(tr("模型"), modelCombo);
    fitNote = noteLabel("fitNote", fitFrame);
    m_fitForm->addRow(fitNote);
    fitResistanceValue = row(m_fitForm, QStringLiteral("R"), valueLabel("fitResistanceValue", fitFrame));
    fitInductanceValue = row(m_fitForm, QStringLiteral("L"), valueLabel("fitInductanceValue", fitFrame));
    fitCapacitanceValue = row(m_fitForm, QStringLiteral("C"), valueLabel("fitCapacitanceValue", fitFrame));
    fitResonanceValue = row(m_fitForm, tr("谐振频率 f0"), valueLabel("fitResonanceValue", fitFrame));
    fitQValue = row(m_fitForm, tr("品质因数 Q"), valueLabel("fitQValue", fitFrame));
    fitResidualValue = row(m_fitForm, tr("残差"), valueLabel("fitResidualValue", fitFrame));
    fitQualityValue = row(m_fitForm, tr("拟合质量"), valueLabel("fitQualityValue", fitFrame));
    fitQualityValue->setToolTip(tr("与各点自身的测量误差相比，残差是否在误差之内、是否有规律。"));
    fitPointsUsedValue = row(m_fitForm, tr("所用点数"), valueLabel("fitPointsUsedValue", fitFrame));
    fitPointsLeftOutValue =
        row(m_fitForm, tr("略去点数"), valueLabel("fitPointsLeftOutValue", fitFrame));
    fitPointsLeftOutValue->setToolTip(tr("饱和、无信号、信号太弱或数据损坏的点不参加拟合。"));
    overlayCheck = new QCheckBox(tr("在图上显示拟合曲线"), fitFrame);
    overlayCheck->setObjectName(QStringLiteral("overlayCheck"));
    overlayCheck->setToolTip(tr("把拟合出的阻抗模值和相位以虚线画在波形显示区上。"));
    m_fitForm->addRow(overlayCheck);
    // This constraint holds m_content at the size its layout asks for. The content therefore
    // shrinks and grows with the rows that showFit and showReferenceValues hide and show, and the
    // scroll area does not stretch it.
    outer->setSizeConstraint(QLayout::SetFixedSize);

    // One column of values through all three sections.
    int captionWidth = 0;
    // Gathers the widgets in the caption column of a form. Notes and the check box were added as
    // rows of a single widget that spans both columns, so they have no label item and do not widen
    // the captions.
    const auto captions = [](QFormLayout *form) {
        QList<QWidget *> out;
        for (int r = 0; r < form->rowCount(); ++r)
            if (QLayoutItem *item = form->itemAt(r, QFormLayout::LabelRole); item && item->widget())
                out << item->widget();
        return out;
    };
    // Two passes are needed: the widest caption of all three forms must be known before any form
    // is given its width. Otherwise the values of the earlier forms would start further left than
    // those of a later one.
    for (QFormLayout *form : {cursorForm, m_referenceForm, m_fitForm})
        for (QWidget *caption : captions(form))
            captionWidth = std::max(captionWidth, caption->sizeHint().width());
    for (QFormLayout *form : {cursorForm, m_referenceForm, m_fitForm})
        for (QWidget *caption : captions(form))
            caption->setMinimumWidth(captionWidth);

    // Both change with the program's own changes too (a test, a restored choice).
    connect(modelCombo, &QComboBox::currentIndexChanged, this, [this] {
        // The refit comes first because updateOverlay draws from m_fit. In the other order the
        // plot would keep the curve of the model chosen before.
        refit();
        updateOverlay();
    });
    connect(overlayCheck, &QCheckBox::toggled, this, &CircuitWindow::updateOverlay);

    // The first fill, with no sweep and no reference yet: it writes the dashes and notes and hides
    // the rows that do not apply, so that the size asked for later is that of the window as it
    // will appear.
    refit();
    showCursorValues();
    showReferenceValues();
    showTraces();
    // QScrollArea wants the widget's layout in place before it is handed over, so this comes after
    // all parts have been built.
    scroll->setWidget(m_content);
    // Placed, it takes all its parts ask for (a window of its own would take
    // two thirds of the screen at most), then as much as the screen allows.
    setProperty(kAsksForAllParts, true);
}

// A scroll area limits its own size hint, which would open the window with scroll bars even on a
// large screen. The hint is taken from the content instead.
QSize CircuitWindow::sizeHint() const { return m_content->minimumSizeHint(); }

// Builds the left half: the view and maths choices, the plot, the trace list, the buttons and the
// marker controls, and then connects them. Combos and check boxes get their entries and first
// states before the connections are made, so that building does not run the handlers on widgets
// that do not exist yet.
QWidget *CircuitWindow::makeWorkbench()
{
    auto *bench = new QWidget(m_content);
    bench->setObjectName(QStringLiteral("workbenchSection"));
    auto *layout = new QVBoxLayout(bench);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *caption = new QLabel(tr("曲线"), bench);
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    layout->addWidget(caption);
    auto *viewRow = new QHBoxLayout;
    viewRow->addWidget(new QLabel(tr("显示"), bench));
    viewCombo = new QComboBox(bench);
    viewCombo->setObjectName(QStringLiteral("viewCombo"));
    viewCombo->setToolTip(tr("选择图上显示的量。"));
    // The loop relies on Magnitude and ParallelResistance being the first and last of consecutive
    // values. A quantity added after ParallelResistance would not be listed until the end of this
    // loop and of the one for secondCombo is moved.
    for (int q = int(analysis::TraceQuantity::Magnitude); q <= int(analysis::TraceQuantity::ParallelResistance); ++q)
        viewCombo->addItem(plot::TraceQuantityText(analysis::TraceQuantity(q)), q);
    viewRow->addWidget(viewCombo);
    logValuesCheck = new QCheckBox(tr("对数纵轴"), bench);
    logValuesCheck->setObjectName(QStringLiteral("logValuesCheck"));
    logValuesCheck->setChecked(true);
    viewRow->addWidget(logValuesCheck);
    logFrequencyCheck = new QCheckBox(tr("对数频率"), bench);
    logFrequencyCheck->setObjectName(QStringLiteral("logFrequencyCheck"));
    viewRow->addWidget(logFrequencyCheck);
    fixedScaleCheck = new QCheckBox(tr("固定刻度"), bench);
    fixedScaleCheck->setObjectName(QStringLiteral("fixedScaleCheck"));
    fixedScaleCheck->setToolTip(tr("保持各轴现在的范围，不随曲线变化。滚轮缩放频率，拖出矩形放大，双击恢复全部。"));
    viewRow->addWidget(fixedScaleCheck);
    viewRow->addStretch();
    layout->addLayout(viewRow);
    auto *mathsRow = new QHBoxLayout;
    mathsRow->addWidget(new QLabel(tr("右轴"), bench));
    secondCombo = new QComboBox(bench);
    secondCombo->setObjectName(QStringLiteral("secondCombo"));
    secondCombo->setToolTip(tr("在右纵轴上同时显示的第二个量（虚线）。"));
    // −1 is the entry for no second quantity. updateView tests for 0 or more before it turns the
    // number into a quantity, and updateMaths treats the −1 of mathsCombo in the same way.
    secondCombo->addItem(tr("无"), -1);
    for (int q = int(analysis::TraceQuantity::Magnitude); q <= int(analysis::TraceQuantity::ParallelResistance); ++q)
        secondCombo->addItem(plot::TraceQuantityText(analysis::TraceQuantity(q)), q);
    mathsRow->addWidget(secondCombo);
    logRightCheck = new QCheckBox(tr("对数"), bench);
    logRightCheck->setObjectName(QStringLiteral("logRightCheck"));
    logRightCheck->setToolTip(tr("右纵轴取对数。"));
    mathsRow->addWidget(logRightCheck);
    mathsRow->addSpacing(12);
    mathsRow->addWidget(new QLabel(tr("运算"), bench));
    mathsCombo = new QComboBox(bench);
    mathsCombo->setObjectName(QStringLiteral("mathsCombo"));
    mathsCombo->setToolTip(tr("当前测量与一条保存的曲线（记忆）之差或之比，画在右纵轴上。"));
    mathsCombo->addItem(tr("无"), -1);
    mathsCombo->addItem(tr("数据−记忆"), int(plot::TraceMaths::Difference));
    mathsCombo->addItem(tr("数据/记忆"), int(plot::TraceMaths::Ratio));
    mathsRow->addWidget(mathsCombo);
    mathsRow->addWidget(new QLabel(tr("记忆"), bench));
    memoryCombo = new QComboBox(bench);
    memoryCombo->setObjectName(QStringLiteral("memoryCombo"));
    // The width is tied to ten characters and not to the entries, which are trace names of any
    // length. A long name would otherwise widen the row beyond the plot.
    memoryCombo->setMinimumContentsLength(10);
    memoryCombo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    mathsRow->addWidget(memoryCombo);
    mathsRow->addStretch();
    layout->addLayout(mathsRow);
    tracePlot = new plot::TracePlotView(bench);
    // The trace list below and the marker table take their width from the plot, so it has to be
    // created and sized before either of them, and before makeMarkerControls is called.
    tracePlot->setFixedSize(tracePlot->sizeHint());
    layout->addWidget(tracePlot);
    traceList = new QListWidget(bench);
    traceList->setObjectName(QStringLiteral("traceList"));
    // The live trace and eight stored ones without a scroll bar.
    traceList->setFixedSize(tracePlot->width(),
                            traceList->fontMetrics().height() * 11 + 2 * traceList->frameWidth());
    layout->addWidget(traceList);
    auto *buttons = new QHBoxLayout;
    const auto button = [&](const char *name, const QString &text, const QString &tip) {
        auto *b = new QPushButton(text, bench);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(tip);
        buttons->addWidget(b);
        return b;
    };
    storeTraceButton = button("storeTraceButton", tr("存为曲线"),
                              tr("把当前测量保存为一条曲线，以当前时间命名。"));
    openTraceButton = button("openTraceButton", tr("打开..."),
                             tr("打开测量文件（CSV、JSON、Touchstone）作为一条曲线。"));
    deleteTraceButton = button("deleteTraceButton", tr("删除"), tr("删除选中的曲线。"));
    saveReportButton = button("saveReportButton", tr("保存报告..."),
                              tr("把曲线、拟合和扫描设置写成 PDF 报告。"));
    savePictureButton = button("savePictureButton", tr("保存图片..."),
                               tr("把曲线图保存为 PNG 或 SVG 图片。"));
    buttons->addStretch();
    layout->addLayout(buttons);
    layout->addWidget(makeMarkerControls(bench));

    connect(&m_traces, &control::TraceSet::changed, this, &CircuitWindow::showTraces);
    // Changing the quantity may also switch the logarithmic axis. The blocker keeps that switch
    // from calling updateView on its own, so the view is built once, with both changes in it.
    connect(viewCombo, &QComboBox::currentIndexChanged, this, [this] {
        // Each quantity on its usual axis: those that change sign linear.
        const auto q = analysis::TraceQuantity(viewCombo->currentData().toInt());
        const bool signedQuantity = q == analysis::TraceQuantity::Phase || q == analysis::TraceQuantity::Resistance
                                    || q == analysis::TraceQuantity::Reactance;
        const QSignalBlocker block(logValuesCheck);
        logValuesCheck->setChecked(!signedQuantity);
        updateView();
    });
    connect(logValuesCheck, &QCheckBox::toggled, this, &CircuitWindow::updateView);
    connect(logFrequencyCheck, &QCheckBox::toggled, this, &CircuitWindow::updateView);
    connect(logRightCheck, &QCheckBox::toggled, this, &CircuitWindow::updateView);
    connect(secondCombo, &QComboBox::currentIndexChanged, this, &CircuitWindow::updateView);
    connect(fixedScaleCheck, &QCheckBox::toggled, this, &CircuitWindow::holdScale);
    connect(tracePlot, &plot::TracePlotView::viewChanged, this, [this] {
        // A zoom holds the spans; fitting all lets them follow the curves again.
        const plot::TraceView &view = tracePlot->view();
        // The check box only reports here what the plot already did. Without the blocker its
        // toggled signal would run holdScale, which would put other spans in place of those the
        // user has just zoomed to.
        const QSignalBlocker block(fixedScaleCheck);
        fixedScaleCheck->setChecked(view.frequencyRange || view.valueRange || view.rightValueRange);
    });
    connect(mathsCombo, &QComboBox::currentIndexChanged, this, &CircuitWindow::updateMaths);
    connect(memoryCombo, &QComboBox::currentIndexChanged, this, &CircuitWindow::updateMaths);
    showMemoryChoices();
    connect(traceList, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        // While showTraces fills the list, setting each item's check state also emits itemChanged.
        // Acting on those would write back into m_traces the states that are just being read from
        // it.
        if (m_listing)
            return;
        const int stored = item->data(Qt::UserRole).toInt();
        const bool visible = item->checkState() == Qt::Checked;
        if (stored == kLiveRow)
            m_traces.setLiveVisible(visible);
        else if (stored == kReferenceRow)
            m_traces.setReferenceVisible(visible);
        else
            m_traces.setStoredVisible(stored, visible);
    });
    connect(traceList, &QListWidget::currentRowChanged, this, [this] {
        // The buttons are updated even while the list is refilled, since this only reads the
        // current item. The markers have to wait, because showMarkers clears m_listing when it
        // ends and would open the guard in the middle of showTraces.
        updateTraceButtons();
        if (!m_listing)
            showMarkers();  // the markers read the chosen trace
    });
    connect(storeTraceButton, &QPushButton::clicked, this, [this] {
        // The clock handed to setWorkbenchServices is used when there is one, and the system time
        // otherwise. The list is not refreshed here; that follows from the changed signal of
        // m_traces.
        m_traces.storeLive(m_clock ? m_clock() : QTime::currentTime());
    });
    connect(openTraceButton, &QPushButton::clicked, this, &CircuitWindow::openTrace);
    connect(saveReportButton, &QPushButton::clicked, this, &CircuitWindow::saveReport);
    connect(savePictureButton, &QPushButton::clicked, this, &CircuitWindow::savePicture);
    connect(deleteTraceButton, &QPushButton::clicked, this, [this] {
        const QListWidgetItem *item = traceList->currentItem();
        if (!item)
            return;
        // The live row never gets this far, as updateTraceButtons disables the button for it. What
        // is left is the reference, which is only asked to be cleared, or a stored index that the
        // trace set can remove itself.
        if (const int stored = item->data(Qt::UserRole).toInt(); stored == kReferenceRow)
            emit referenceClearRequested();  // the reference is the main window's
        else
            m_traces.remove(stored);
    });
    showMarkers();
    return bench;
}

// Builds a new view from the controls instead of editing the old one, so a second quantity
// switched off, or a value span that belonged to the former quantity, disappears by itself. The
// markers are redrawn at the end because their values depend on the quantity shown.
void CircuitWindow::updateView()
{
    plot::TraceView view;
    view.quantity = analysis::TraceQuantity(viewCombo->currentData().toInt());
    view.logValues = logValuesCheck->isChecked();
    view.logFrequency = logFrequencyCheck->isChecked();
    view.logRightValues = logRightCheck->isChecked();
    if (const int second = secondCombo->currentData().toInt(); second >= 0)
        view.secondQuantity = analysis::TraceQuantity(second);
    // The frequency span holds; the values' spans are of another axis now.
    view.frequencyRange = tracePlot->view().frequencyRange;
    tracePlot->setView(view);
    // holdScale reads the view back from the plot, so the new view must have been set before. The
    // value spans were dropped above, and the axes measured now fit the new quantity and are then
    // held.
    if (fixedScaleCheck->isChecked())
        holdScale(true);
    showMarkers();
}

// Holding means copying the spans the plot shows now into the view as explicit ranges; releasing
// means clearing all three so that the axes follow the curves again.
void CircuitWindow::holdScale(bool fixed)
{
    plot::TraceView view = tracePlot->view();
    view.frequencyRange.reset();
    view.valueRange.reset();
    view.rightValueRange.reset();
    if (fixed) {
        // The axes are computed from the plot's own view and not from the local copy, whose ranges
        // have just been cleared. With the copy, ticking the box after a zoom would hold the full
        // span and lose the zoom.
        const std::optional<plot::TraceAxes> axes = plot::AxesOfTraces(tracePlot->traces(), tracePlot->view(),
                                                                        tracePlot->marks());
        if (axes) {
            view.frequencyRange = plot::AxisRange{axes->lowHz, axes->highHz};
            view.valueRange = plot::AxisRange{axes->lowValue, axes->highValue};
            if (axes->right)
                view.rightValueRange = plot::AxisRange{axes->right->first, axes->right->second};
        }
    }
    tracePlot->setView(view);
}

// Refills the list of traces that can serve as memory while keeping the choice. The colour index
// is stored with each entry, since a position in the list may belong to another trace once one has
// been deleted.
void CircuitWindow::showMemoryChoices()
{
    // The memory stays the trace it was while it is kept (by its colour,
    // which a stored trace holds until it is deleted).
    const QVariant chosen = memoryCombo->currentData();
    // Clearing and filling the combo changes its current index several times, and each change
    // would run updateMaths on a half filled list. As nothing is emitted, showTraces calls
    // updateMaths itself afterwards.
    const QSignalBlocker block(memoryCombo);
    memoryCombo->clear();
    for (const control::Trace *t : m_traces.kept()) {
        QPixmap swatch(12, 12);
        swatch.fill(plot::TraceColour(t->colourIndex));
        memoryCombo->addItem(QIcon(swatch), t->name, t->colourIndex);
    }
    // findData gives −1 when the former memory is gone, and the maximum turns that into the first
    // entry. With no entries at all the combo stays without a current one, and updateMaths then
    // finds no memory.
    memoryCombo->setCurrentIndex(std::max(0, memoryCombo->findData(chosen)));
    memoryCombo->setEnabled(memoryCombo->count() > 0);
}

// Edits a copy of the plot's marks and replaces only the maths curve, so the band and the markers
// set by showMarkers stay. The curve is cleared first: with no operation chosen, no live trace or
// no memory, nothing is drawn.
void CircuitWindow::updateMaths()
{
    plot::TraceMarks marks = tracePlot->marks();
    marks.maths.reset();
    const int maths = mathsCombo->currentData().toInt();
    // An empty combo returns an invalid QVariant, whose toInt would be 0 and could match a trace
    // with colour index 0. It is mapped to −1 instead.
    const int memoryColour = memoryCombo->currentData().isValid() ? memoryCombo->currentData().toInt() : -1;
    const std::vector<const control::Trace *> kept = m_traces.kept();
    const auto memory = std::find_if(kept.begin(), kept.end(),
                                     [&](const control::Trace *t) { return t->colourIndex == memoryColour; });
    if (maths >= 0 && m_traces.live() && memory != kept.end()) {
        const auto kind = plot::TraceMaths(maths);
        marks.maths = plot::MathsCurve{kind, kind == plot::TraceMaths::Difference
                                                 ? analysis::TraceDifference(m_traces.live()->points, (*memory)->points)
                                                 : analysis::TraceRatio(m_traces.live()->points, (*memory)->points)};
    }
    tracePlot->setMarks(std::move(marks));
    // The maths curve takes the right-hand axis.
    secondCombo->setEnabled(!tracePlot->marks().maths);
}

// Builds the marker and search buttons, the two notes and the marker table, and connects them with
// the plot. Nearly all handlers change m_markers, m_activeMarker, m_referenceMarker or m_band and
// then call showMarkers, which redraws everything from these members.
QWidget *CircuitWindow::makeMarkerControls(QWidget *bench)
{
    auto *area = new QWidget(bench);
    area->setObjectName(QStringLiteral("markerControls"));
    auto *layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    const auto button = [area](QHBoxLayout *row, const char *name, const QString &text, const QString &tip) {
        auto *b = new QPushButton(text, area);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(tip);
        row->addWidget(b);
        return b;
    };
    auto *markerRow = new QHBoxLayout;
    markerRow->addWidget(new QLabel(tr("标记"), area));
    referenceMarkerButton = button(markerRow, "referenceMarkerButton", tr("参考"),
                                   tr("把当前标记设为参考（再按一次取消）：其余标记显示与它之差。"));
    deleteMarkerButton = button(markerRow, "deleteMarkerButton", tr("删除标记"),
                                tr("删除当前标记。"));
    clearMarkersButton = button(markerRow, "clearMarkersButton", tr("清除"),
                                tr("删除全部标记。"));
    copyMarkersButton = button(markerRow, "copyMarkersButton", tr("复制"),
                               tr("把标记表复制为文本（以制表符分隔）。"));
    markerRow->addStretch();
    layout->addLayout(markerRow);
    auto *searchRow = new QHBoxLayout;
    searchRow->addWidget(new QLabel(tr("搜索"), area));
    maximumSearchButton = button(searchRow, "maximumSearchButton", tr("最大"),
                                 tr("把当前标记移到频段内所示量的最大值。"));
    minimumSearchButton = button(searchRow, "minimumSearchButton", tr("最小"),
                                 tr("把当前标记移到频段内所示量的最小值。"));
    peakLeftButton = button(searchRow, "peakLeftButton", tr("◀峰"), tr("左边的下一个峰。"));
    peakRightButton = button(searchRow, "peakRightButton", tr("峰▶"), tr("右边的下一个峰。"));
    phaseZeroButton = button(searchRow, "phaseZeroButton", tr("相位零点"),
                             tr("频段内相位过零的频率（谐振）。"));
    bandwidthButton = button(searchRow, "bandwidthButton", QStringLiteral("−3 dB"),
                             tr("当前标记处 |Z| 的峰或谷两侧的 −3 dB 点及其 Q。"));
    for (QPushButton *b : {maximumSearchButton, minimumSearchButton, peakLeftButton, peakRightButton, phaseZeroButton,
                           bandwidthButton, referenceMarkerButton, deleteMarkerButton, clearMarkersButton,
                           copyMarkersButton})
        b->setMaximumWidth(b->fontMetrics().horizontalAdvance(b->text()) + 24);  // two rows within the plot's width
    searchRow->addStretch();
    layout->addLayout(searchRow);
    bandNote = noteLabel("bandNote", area);
    layout->addWidget(bandNote);
    searchNote = noteLabel("searchNote", area);
    layout->addWidget(searchNote);
    // The eleven columns must match the header that markerRows returns. The rows themselves are
    // created by showMarkers as markers appear.
    markerTable = new QTableWidget(0, 11, area);
    markerTable->setObjectName(QStringLiteral("markerTable"));
    markerTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    markerTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    markerTable->setSelectionMode(QAbstractItemView::SingleSelection);
    markerTable->verticalHeader()->hide();
    // Columns fitted to their texts when a text outgrows its column, not on
    // every change: a dragged marker changes its row's texts at every step.
    markerTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // Rows as high as a line of text: the six rows without a scroll bar.
    const int rowHeight = markerTable->fontMetrics().height() + 6;
    markerTable->verticalHeader()->setDefaultSectionSize(rowHeight);
    markerTable->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Room for the header, kMostMarkers rows, the frame and a horizontal scroll bar. The bar's
    // height is reserved because wide columns can bring it up, and it would then cover the last
    // row.
    markerTable->setFixedSize(tracePlot->width(), markerTable->horizontalHeader()->sizeHint().height()
                                                      + rowHeight * kMostMarkers + 2 * markerTable->frameWidth()
                                                      + markerTable->horizontalScrollBar()->sizeHint().height());
    layout->addWidget(markerTable);

    connect(tracePlot, &plot::TracePlotView::clicked, this, &CircuitWindow::placeMarker);
    connect(tracePlot, &plot::TracePlotView::markerMoved, this, &CircuitWindow::moveMarker);
    // The plot sends no value when the band is taken away, and this is stored as it is: m_band
    // without a value means that searches cover the whole sweep.
    connect(tracePlot, &plot::TracePlotView::bandChosen, this, [this](std::optional<plot::AxisRange> band) {
        m_band = band;
        showMarkers();
    });
    connect(markerTable, &QTableWidget::currentCellChanged, this, [this](int row) {
        // showMarkers moves the current cell and changes the number of rows itself, which emits
        // this signal again; m_listing stops that loop. The row test covers −1, which Qt sends
        // when no cell is current.
        if (!m_listing && row >= 0 && row < int(m_markers.size())) {
            m_activeMarker = row;
            showMarkers();
        }
    });
    connect(referenceMarkerButton, &QPushButton::clicked, this, [this] {
        // Pressing the button on the marker that already is the reference takes the role away, so
        // the one button both sets and clears it.
        m_referenceMarker = m_referenceMarker == m_activeMarker ? -1 : m_activeMarker;
        showMarkers();
    });
    connect(deleteMarkerButton, &QPushButton::clicked, this, [this] {
        if (m_activeMarker < 0)
            return;
        // Removing a marker moves the later ones down by one, and the reference has to move with
        // them. With four markers, reference index 3 and index 1 deleted, the reference becomes 2;
        // had the reference itself been deleted, there would be none.
        m_markers.erase(m_markers.begin() + m_activeMarker);
        if (m_referenceMarker == m_activeMarker)
            m_referenceMarker = -1;
        else if (m_referenceMarker > m_activeMarker)
            --m_referenceMarker;
        // The marker that moves into the gap becomes the active one. After deleting the last of
        // four, index 3 is cut to 2, and after deleting the only marker the result is −1, which
        // means that none is active.
        m_activeMarker = std::min(m_activeMarker, int(m_markers.size()) - 1);
        showMarkers();
    });
    connect(clearMarkersButton, &QPushButton::clicked, this, [this] {
        m_markers.clear();
        m_activeMarker = m_referenceMarker = -1;
        showMarkers();
    });
    connect(copyMarkersButton, &QPushButton::clicked, this,
            [this] { QGuiApplication::clipboard()->setText(markerTableText()); });
    connect(maximumSearchButton, &QPushButton::clicked, this, [this] { searchMarker(MarkerSearch::Maximum); });
    connect(minimumSearchButton, &QPushButton::clicked, this, [this] { searchMarker(MarkerSearch::Minimum); });
    connect(peakLeftButton, &QPushButton::clicked, this, [this] { searchMarker(MarkerSearch::PeakLeft); });
    connect(peakRightButton, &QPushButton::clicked, this, [this] { searchMarker(MarkerSearch::PeakRight); });
    connect(phaseZeroButton, &QPushButton::clicked, this, [this] { searchMarker(MarkerSearch::PhaseZero); });
    connect(bandwidthButton, &QPushButton::clicked, this, &CircuitWindow::searchBandwidth);
    return area;
}

// Finds the trace that markers and searches read: the one chosen in the list, else the live one,
// else the first one kept, else none. The pointer leads into m_traces, so it holds only until that
// set changes and should not be stored.
const control::Trace *CircuitWindow::markedTrace() const
{
    const QListWidgetItem *item = traceList->currentItem();
    const int stored = item ? item->data(Qt::UserRole).toInt() : kLiveRow;
    // An index outside the stored traces, or a reference row without a reference, is not an error;
    // it falls through to the live trace as if nothing had been chosen.
    if (stored >= 0 && stored < int(m_traces.stored().size()))
        return &m_traces.stored()[std::size_t(stored)];
    if (stored == kReferenceRow && m_traces.reference())
        return &*m_traces.reference();
    if (m_traces.live())
        return &*m_traces.live();
    const std::vector<const control::Trace *> kept = m_traces.kept();
    return kept.empty() ? nullptr : kept.front();
}

// A click adds a marker and makes it the active one until kMostMarkers are there. After that it
// moves the active marker, so the number of markers never exceeds the rows the table has room for.
void CircuitWindow::placeMarker(double frequencyHz)
{
    if (int(m_markers.size()) < kMostMarkers) {
        m_markers.push_back(frequencyHz);
        m_activeMarker = int(m_markers.size()) - 1;
    } else {
        // There is an active marker whenever the list is not empty: adding, moving and choosing a
        // marker set one, and deleting clears it only with the last marker. The index can
        // therefore be used here without a test.
        m_markers[std::size_t(m_activeMarker)] = frequencyHz;
    }
    // The note tells the result of an earlier search, which no longer fits once a marker has been
    // placed by hand.
    searchNote->clear();
    showMarkers();
}

// A dragged marker also becomes the active one, so the buttons act on it afterwards. An index that
// matches no marker is ignored.
void CircuitWindow::moveMarker(int index, double frequencyHz)
{
    if (index < 0 || index >= int(m_markers.size()))
        return;
    m_markers[std::size_t(index)] = frequencyHz;
    m_activeMarker = index;
    showMarkers();
}

// Returns the marker table as text, the header first and then one row for each marker, all with
// the same number of cells. The table, the clipboard text and the report are all made from this
// one list and so cannot differ.
QList<QStringList> CircuitWindow::markerRows() const
{
    const auto quantity = analysis::TraceQuantity(viewCombo->currentData().toInt());
    QList<QStringList> rows;
    rows.append({tr("标记"), tr("频率"), QStringLiteral("|Z|"), tr("相位"),
                 QStringLiteral("R"), QStringLiteral("X"), plot::TraceQuantityText(quantity), QStringLiteral("Δf"),
                 QStringLiteral("Δ|Z|"), tr("Δ相位"), tr("比值")});
    const control::Trace *trace = markedTrace();
    const auto reading = [&](double hz) {
        return trace ? analysis::ReadMarker(trace->points, quantity, hz) : std::nullopt;
    };
    // The reference is read once before the loop. It stays empty when no marker has that role or
    // the trace gives no reading at its frequency, and then all difference cells show the dash.
    const std::optional<analysis::MarkerReading> reference =
        m_referenceMarker >= 0 ? reading(m_markers[std::size_t(m_referenceMarker)]) : std::nullopt;
    const auto orNone = [](double v, const QString &text) { return std::isfinite(v) ? text : kNoValue; };
    const auto withSign = [](double v, const QString &text) {
        return v > 0 && !text.startsWith(QLocale().positiveSign()) ? QLocale().positiveSign() + text : text;
    };
    for (std::size_t i = 0; i < m_markers.size(); ++i) {
        QStringList row{QString::number(i + 1) + (int(i) == m_referenceMarker ? tr(" 参考") : QString())};
        const std::optional<analysis::MarkerReading> r = reading(m_markers[i]);
        row << PointFrequencyText(m_markers[i]);
        if (!r) {
            // A marker without a reading keeps its number and its frequency. The other nine of the
            // eleven cells are filled with dashes, because showMarkers and the clipboard text
            // expect full rows.
            while (row.size() < rows.front().size())
                row << kNoValue;
            rows.append(row);
            continue;
        }
        row << orNone(r->magnitudeOhm, analysis::ResistanceText(r->magnitudeOhm))
            << orNone(r->phaseDeg, DegreesText(r->phaseDeg)) << orNone(r->rOhm, analysis::ResistanceText(r->rOhm))
            << orNone(r->xOhm, analysis::ResistanceText(r->xOhm))
            << orNone(r->value, plot::TraceValueText(quantity, r->value));
        // The reference's own row gets dashes in place of a row of zeros. The four cells of both
        // branches must stay equal in number, or the columns would shift.
        if (reference && int(i) != m_referenceMarker) {
            const analysis::MarkerDelta d = analysis::DeltaOf(*r, *reference);
            row << withSign(d.frequencyHz, PointFrequencyText(d.frequencyHz))
                << orNone(d.magnitudeOhm, withSign(d.magnitudeOhm, analysis::ResistanceText(d.magnitudeOhm)))
                << orNone(d.phaseDeg, SignedText(d.phaseDeg, 2) + QStringLiteral("°"))
                << orNone(d.ratio, analysis::RatioText(d.ratio));
        } else {
            row << kNoValue << kNoValue << kNoValue << kNoValue;
        }
        rows.append(row);
    }
    return rows;
}

QString CircuitWindow::markerTableText() const
{
    QString text;
    for (const QStringList &row : markerRows())
        text += row.join(QLatin1Char('\t')) + QLatin1Char('\n');
    return text;
}

// The single place where marker state reaches the screen: the marks on the plot, the table, the
// buttons and the band note. It has to be called after any change to the markers, the band, the
// chosen trace or the quantity shown.
void CircuitWindow::showMarkers()
{
    const auto quantity = analysis::TraceQuantity(viewCombo->currentData().toInt());
    const control::Trace *trace = markedTrace();
    // Starts from the marks the plot already has, since they also carry the maths curve from
    // updateMaths, which a newly made object would wipe out.
    plot::TraceMarks marks = tracePlot->marks();
    marks.band = m_band;
    marks.markers.clear();
    for (std::size_t i = 0; i < m_markers.size(); ++i) {
        const std::optional<analysis::MarkerReading> r =
            trace ? analysis::ReadMarker(trace->points, quantity, m_markers[i]) : std::nullopt;
        // A marker with no reading gets NaN as its value but stays in the list, so that the
        // indices the plot sends to moveMarker still match m_markers. The label counts from 1 and
        // adds an R for the reference: the second marker as reference is "2R".
        marks.markers.push_back({m_markers[i], r ? r->value : std::numeric_limits<double>::quiet_NaN(),
                                 QString::number(i + 1) + (int(i) == m_referenceMarker ? QStringLiteral("R") : QString()),
                                 int(i) == m_activeMarker});
    }
    tracePlot->setMarks(std::move(marks));

    const QList<QStringList> rows = markerRows();
    // m_listing is a plain flag and not a counter, so this function must not run while showTraces
    // has it set. showTraces therefore clears it before it calls here.
    m_listing = true;
    const QFontMetrics metrics = markerTable->fontMetrics();
    const int padding = 2 * markerTable->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, markerTable) + 8;
    for (int c = 0; c < rows.front().size(); ++c) {
        QTableWidgetItem *header = markerTable->horizontalHeaderItem(c);
        if (!header || header->text() != rows.front()[c]) {
            markerTable->setHorizontalHeaderItem(c, new QTableWidgetItem(rows.front()[c]));
            markerTable->resizeColumnToContents(c);
        }
    }
    // The first row of the list is the header, which the table holds apart. Row r of the list is
    // hence row r − 1 of the table, and the row count is one less.
    markerTable->setRowCount(int(rows.size()) - 1);
    for (int r = 1; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c) {
            QTableWidgetItem *item = markerTable->item(r - 1, c);
            if (!item)
                markerTable->setItem(r - 1, c, item = new QTableWidgetItem);
            // Unchanged cells are left alone, which saves their repaint while a marker is dragged.
            // For the same reason a column is only ever widened for a text that no longer fits,
            // and not narrowed again for a shorter one.
            if (item->text() == rows[r][c])
                continue;
            item->setText(rows[r][c]);
            if (metrics.horizontalAdvance(rows[r][c]) + padding > markerTable->columnWidth(c))
                markerTable->resizeColumnToContents(c);
        }
    // Moves the table's selection to the active marker. The test on the current row leaves alone
    // the cell the user has just clicked; setting column 0 would otherwise move the focus away
    // from it.
    if (m_activeMarker >= 0 && markerTable->currentRow() != m_activeMarker)
        markerTable->setCurrentCell(m_activeMarker, 0);
    m_listing = false;

    const bool any = m_activeMarker >= 0;
    referenceMarkerButton->setEnabled(any);
    deleteMarkerButton->setEnabled(any);
    clearMarkersButton->setEnabled(any);
    copyMarkersButton->setEnabled(any);
    // A search needs a trace but no marker, because searchMarker places one when none is active.
    // The bandwidth search starts from a marker and needs both.
    for (QPushButton *b : {maximumSearchButton, minimumSearchButton, peakLeftButton, peakRightButton, phaseZeroButton})
        b->setEnabled(trace != nullptr);
    bandwidthButton->setEnabled(trace && any);
    const QString band = m_band ? tr("搜索频段：%1 – %2（按住 Shift 单击图取消）")
                                   .arg(PointFrequencyText(m_band->low), PointFrequencyText(m_band->high))
                             : tr("搜索频段：整个扫描（按住 Shift 在图上拖动选择）");
    if (bandNote->text() != band)
        bandNote->setText(band);
}

// Finds a frequency on the marked trace and brings the active marker there, or places a first
// marker. Extremes and peaks use the quantity shown in the view, while the phase zero always uses
// the phase. When nothing is found the markers stay and the note says why.
void CircuitWindow::searchMarker(MarkerSearch search)
{
    const control::Trace *trace = markedTrace();
    if (!trace)
        return;
    const auto quantity = analysis::TraceQuantity(viewCombo->currentData().toInt());
    const std::span<const double> f(trace->points.frequencyHz);
    // Without a band the limits are infinite, so the same comparison lets every frequency through
    // and no second code path is needed.
    const double low = m_band ? m_band->low : -std::numeric_limits<double>::infinity();
    const double high = m_band ? m_band->high : std::numeric_limits<double>::infinity();
    std::optional<double> found;
    QString none;
    switch (search) {
    case MarkerSearch::Maximum:
    case MarkerSearch::Minimum: {
        const std::vector<double> values = analysis::QuantityValues(trace->points, quantity);
        if (const auto i = analysis::BandExtremum(f, values, low, high,
                                                  search == MarkerSearch::Maximum ? analysis::Extremum::Maximum
                                                                                  : analysis::Extremum::Minimum))
            found = f[*i];
        none = tr("频段内没有可用的点");
        break;
    }
    case MarkerSearch::PeakLeft:
    case MarkerSearch::PeakRight: {
        const bool left = search == MarkerSearch::PeakLeft;
        // The peak search starts at the active marker and is not limited by the band. With no
        // marker it starts beyond the far end: a search to the left from plus infinity begins with
        // the highest peak in frequency, one to the right from minus infinity with the lowest.
        const double from = m_activeMarker >= 0 ? m_markers[std::size_t(m_activeMarker)]
                                                : (left ? std::numeric_limits<double>::infinity() : -std::numeric_limits<double>::infinity());
        const std::vector<double> values = analysis::QuantityValues(trace->points, quantity);
        if (const auto i = analysis::NextPeak(f, values, from,
                                              left ? analysis::SearchDirection::Left : analysis::SearchDirection::Right))
            found = f[*i];
        none = left ? tr("左边没有峰") : tr("右边没有峰");
        break;
    }
    case MarkerSearch::PhaseZero: {
        const std::vector<double> phases = analysis::QuantityValues(trace->points, analysis::TraceQuantity::Phase);
        // This search returns a frequency, whereas the others return the index of a sweep point
        // that has to be looked up in f.
        found = analysis::PhaseZeroCrossing(f, phases, low, high);
        none = tr("频段内相位不过零");
        break;
    }
    }
    if (!found) {
        searchNote->setText(none);
        return;
    }
    if (m_activeMarker < 0)
        placeMarker(*found);
    else
        moveMarker(m_activeMarker, *found);
    // moveMarker leaves the note alone, since it also serves dragging, so a message from an
    // earlier failed search has to be removed here.
    searchNote->clear();
}

// Measures the peak or dip of |Z| at the active marker, whatever quantity the plot shows. It only
// writes to the note; no marker is moved or added.
void CircuitWindow::searchBandwidth()
{
    const control::Trace *trace = markedTrace();
    if (!trace || m_activeMarker < 0)
        return;
    const std::vector<double> &f = trace->points.frequencyHz;
    const std::vector<double> m = analysis::QuantityValues(trace->points, analysis::TraceQuantity::Magnitude);
    // The point nearest the marker, a peak when it stands above its
    // neighbours' mean, a dip otherwise.
    const double hz = m_markers[std::size_t(m_activeMarker)];
    // lower_bound gives the first point at or above the marker, limited to the last point. With
    // points at 100, 200 and 300 Hz and a marker at 240 Hz it gives 300; as 200 is only 40 away
    // against 60, the index then steps back to it. At equal distance the upper point stays.
    const auto above = std::lower_bound(f.begin(), f.end(), hz);
    std::size_t i = std::size_t(std::min(above, f.end() - 1) - f.begin());
    if (i > 0 && std::abs(f[i - 1] - hz) < std::abs(f[i] - hz))
        --i;
    // At either end of the sweep the missing neighbour is replaced by the point itself. For
    // neighbours of 80 and 90 Ω around 100 Ω the mean is 85, so this is a peak; a value equal to
    // the mean counts as a peak too.
    const double left = m[i > 0 ? i - 1 : i], right = m[i + 1 < m.size() ? i + 1 : i];
    const auto kind = m[i] >= (left + right) / 2 ? analysis::Extremum::Maximum : analysis::Extremum::Minimum;
    const std::optional<analysis::Bandwidth> b = analysis::ThreeDbBandwidth(f, m, i, kind);
    if (!b) {
        searchNote->setText(tr("|Z| 在%1两侧没有都到达 −3 dB").arg(
            kind == analysis::Extremum::Maximum ? tr("峰") : tr("谷")));
        return;
    }
    searchNote->setText(tr("−3 dB：%1 – %2，带宽 %3，中心 %4，Q = %5")
                            .arg(analysis::PrefixedFrequencyText(b->lowHz), analysis::PrefixedFrequencyText(b->highHz),
                                 analysis::PrefixedFrequencyText(b->bandwidthHz),
                                 analysis::PrefixedFrequencyText(b->centreHz), analysis::RatioText(b->q)));
}

// Both services come from outside, and the window works without them: until boxes are given,
// opening and saving are disabled. The pointer is kept and used later, so the object must live as
// long as this window can open a box.
void CircuitWindow::setWorkbenchServices(platform::BoxService *boxes, std::function<QTime()> clock)
{
    m_boxes = boxes;
    m_clock = std::move(clock);
    updateTraceButtons();
}

// Rebuilds the list and hands the plot its own copies of the traces. The order is live, reference,
// stored, and each row carries the number by which the handlers find its trace again.
void CircuitWindow::showTraces()
{
    m_listing = true;
    const int current = traceList->currentRow();
    traceList->clear();
    const auto addRow = [this](const control::Trace &trace, int stored) {
        QPixmap swatch(12, 12);
        swatch.fill(plot::TraceColour(trace.colourIndex));
        // Giving the item its list as parent adds it at once, so the settings that follow already
        // emit itemChanged. This is why m_listing has to be set before the first row is added.
        auto *item = new QListWidgetItem(QIcon(swatch), trace.name, traceList);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(trace.visible ? Qt::Checked : Qt::Unchecked);
        item->setData(Qt::UserRole, stored);
    };
    std::vector<control::Trace> all;
    if (m_traces.live()) {
        addRow(*m_traces.live(), kLiveRow);
        all.push_back(*m_traces.live());
    }
    if (m_traces.reference()) {
        addRow(*m_traces.reference(), kReferenceRow);
        all.push_back(*m_traces.reference());
    }
    for (std::size_t i = 0; i < m_traces.stored().size(); ++i) {
        addRow(m_traces.stored()[i], int(i));
        all.push_back(m_traces.stored()[i]);
    }
    // The selection stays on the same row number where possible. If the last of four rows, number
    // 3, was deleted, row 2 is chosen; if none was current, −1 stays −1 and markedTrace falls back
    // to the live trace.
    traceList->setCurrentRow(std::min(current, traceList->count() - 1));
    m_listing = false;
    tracePlot->setTraces(std::move(all));
    // The memory choices come before the maths, which read the chosen memory. The plot already has
    // its new traces by then, so maths and markers are set against the current curves.
    showMemoryChoices();
    updateMaths();
    showMarkers();
    updateTraceButtons();
}

// Has to follow any change of the trace set, the chosen row or the services. A full set blocks
// storing and opening but not deleting, which is the way to make room again.
void CircuitWindow::updateTraceButtons()
{
    storeTraceButton->setEnabled(m_traces.live().has_value() && !m_traces.isFull());
    openTraceButton->setEnabled(m_boxes != nullptr && !m_traces.isFull());
    const QListWidgetItem *item = traceList->currentItem();
    deleteTraceButton->setEnabled(item && item->data(Qt::UserRole).toInt() != kLiveRow);
    saveReportButton->setEnabled(m_boxes != nullptr);
    savePictureButton->setEnabled(m_boxes != nullptr);
}

// Asks for a file, reads it and adds one sweep from it to the trace set. Leaving either box ends
// it without a message; a file that cannot be read and a wrong number are reported.
void CircuitWindow::openTrace()
{
    if (!m_boxes || m_traces.isFull())
        return;
    const QString title = tr("打开曲线");
    const platform::SaveFileResult chosen = m_boxes->openFile(platform::FileBox{
        m_traceFolder,
        {tr("测量文件 (*.s1p *.csv *.json *.jsonl)"), tr("所有文件 (*)")}});
    if (chosen.outcome != platform::SaveOutcome::Accepted || chosen.fileName.isEmpty())
        return;
    // The folder is remembered before the file is read, so the next attempt starts there even if
    // this file turns out to be unreadable.
    m_traceFolder = QFileInfo(chosen.fileName).absolutePath();
    formats::MeasurementFileResult read = formats::ReadMeasurementFile(chosen.fileName);
    if (read.error) {
        platform::ShowMessage(*m_boxes, read.error->message, title, platform::BoxIcon::Critical);
        return;
    }
    std::size_t index = 0;
    if (read.traces.size() > 1) {
        // A log: which of its sweeps.
        const int count = int(read.traces.size());
        // The last sweep of the file is offered as the answer. The user counts from 1: in a file
        // of 5 sweeps, "3" gives index 2, while "0", "6" and "abc" lead to the message below.
        const QString answer = m_boxes->input(
            tr("文件中有 %1 次扫描，打开第几次（1–%1）？").arg(count), title, QString::number(count));
        if (answer.isEmpty())
            return;
        bool ok = false;
        const int n = answer.trimmed().toInt(&ok);
        if (!ok || n < 1 || n > count) {
            platform::ShowMessage(*m_boxes, tr("请输入 1 到 %1 之间的整数。").arg(count), title,
                                  platform::BoxIcon::Exclamation);
            return;
        }
        index = std::size_t(n - 1);
    }
    formats::MeasurementTrace &trace = read.traces[index];
    // The list is not refreshed from here; showTraces follows from the changed signal of m_traces.
    // The sweep is moved out, so the entry in read.traces must not be used for its data
    // afterwards.
    m_traces.add(trace.name, std::move(trace.trace));
}

// The order counts: m_sweep is stored first because the functions below read it, and the overlay
// comes last because it needs the new fit. An empty sweep goes the same way and clears the values,
// the fit and the overlay.
void CircuitWindow::setSweep(const std::optional<engine::MeasuredSweep> &sweep)
{
    m_sweep = sweep;
    m_traces.setLive(sweep);
    refit();
    showCursorValues();
    showReferenceValues();
    updateOverlay();
}


// The reference is kept twice: m_reference for the differences at the cursor, and in m_traces for
// the curve on the plot. The fit depends on the sweep alone and is left as it is.
void CircuitWindow::setReference(const std::optional<engine::MeasuredSweep> &reference)
{
    m_reference = reference;
    m_traces.setReference(reference);
    showReferenceValues();
}

// Any number is accepted, also one outside the sweep. The two functions called here check the
// range themselves and show dashes for it. Nothing is fitted again, which keeps a cursor step
// cheap.
void CircuitWindow::setCursor(int n)
{
    m_cursor = n;
    showCursorValues();
    showReferenceValues();
}

// Fits the chosen model to the whole sweep, or drops the old fit when there is none, so m_fit
// never outlives its data. The overlay is not updated here; a caller that may have one on the plot
// must call updateOverlay next.
void CircuitWindow::refit()
{
    const auto model = CircuitModel(modelCombo->currentData().toInt());
    if (m_sweep)
        m_fit = analysis::FitCircuit(model, *m_sweep);
    else
        m_fit.reset();
    showFit();
}

// Shows m_fit under the chosen model. Element values appear only for a fit without a failure text,
// while the quality and the point counts appear for a failed one too.
void CircuitWindow::showFit()
{
    const auto model = CircuitModel(modelCombo->currentData().toInt());
    m_fitForm->setRowVisible(fitInductanceValue, HasInductance(model));
    m_fitForm->setRowVisible(fitCapacitanceValue, HasCapacitance(model));
    m_fitForm->setRowVisible(fitResonanceValue, HasResonance(model));
    m_fitForm->setRowVisible(fitQValue, HasResonance(model));

    const QString failure = !m_fit ? tr("尚无完整的测量") : FitFailureText(*m_fit);
    fitNote->setText(failure);
    // A form keeps the space of a hidden widget; a hidden row gives it up.
    m_fitForm->setRowVisible(fitNote, !failure.isEmpty());
    // show can be true only when m_fit holds a value, since the note for a missing fit is never
    // empty. The residual below dereferences m_fit on the strength of this.
    const bool show = failure.isEmpty();
    const auto text = [show](const std::optional<double> &v, QString (*format)(double)) {
        return show && v ? format(*v) : kNoValue;
    };
    // The formatter is passed as a plain function pointer, so each row names its unit's function
    // and shares the rule for the dash. An element that the model lacks or the fit could not give
    // ends as a dash as well.
    fitResistanceValue->setText(text(m_fit ? m_fit->rOhm : std::nullopt, analysis::ResistanceText));
    fitInductanceValue->setText(text(m_fit ? m_fit->lH : std::nullopt, analysis::InductanceText));
    fitCapacitanceValue->setText(text(m_fit ? m_fit->cF : std::nullopt, analysis::CapacitanceText));
    fitResonanceValue->setText(text(m_fit ? m_fit->f0Hz : std::nullopt, analysis::PrefixedFrequencyText));
    fitQValue->setText(text(m_fit ? m_fit->q : std::nullopt, analysis::RatioText));
    fitResidualValue->setText(show && m_fit->residualPercent
                                  ? numeric::FixedText(*m_fit->residualPercent, 2) + QStringLiteral(" %")
                                  : kNoValue);
    // Shown whenever a fit was tried: they say why one failed as well.
    fitQualityValue->setText(m_fit && m_fit->quality ? FitQualityText(*m_fit->quality) : kNoValue);
    fitPointsUsedValue->setText(m_fit ? QString::number(m_fit->pointsUsed) : kNoValue);
    fitPointsLeftOutValue->setText(m_fit ? QString::number(m_fit->pointsLeftOut) : kNoValue);
}

// Fills the cursor section from one sweep point: magnitude and phase are combined into a complex
// impedance, and all the other quantities are derived from that. Without a sweep, or with the
// cursor outside it, every label gets the dash and the captions return to their neutral form.
void CircuitWindow::showCursorValues()
{
    const int n = m_cursor;
    const bool valid = m_sweep && n >= 0 && n < engine::kSweepPointCount;
    sweepNote->setText(m_sweep ? QString() : tr("尚无完整的测量：测量一次后这里显示光标处和整条曲线的分析。"));
    sweepNote->setVisible(!m_sweep);
    if (!valid) {
        for (QLabel *l : {frequencyValue, magnitudeValue, phaseValue, resistanceValue, reactanceValue, qValue, dValue,
                          seriesResistanceValue, seriesReactiveValue, parallelResistanceValue, parallelReactiveValue})
            l->setText(kNoValue);
        seriesReactiveCaption->setText(tr("串联 Ls/Cs"));
        parallelReactiveCaption->setText(tr("并联 Lp/Cp"));
        return;
    }
    const engine::ImpedancePoint point = m_sweep->point(n);
    const std::complex<double> z = analysis::ImpedanceOf(point.magnitudeOhm, point.phaseDeg);
    const analysis::DerivedQuantities q = analysis::DeriveQuantities(z, point.frequencyHz);
    frequencyValue->setText(PointFrequencyText(m_sweep->request.frequencyHz(n)));
    magnitudeValue->setText(analysis::ResistanceText(point.magnitudeOhm));
    phaseValue->setText(DegreesText(point.phaseDeg));
    resistanceValue->setText(analysis::ResistanceText(q.rOhm));
    reactanceValue->setText(analysis::ResistanceText(q.xOhm));
    qValue->setText(analysis::RatioText(q.q));
    dValue->setText(analysis::RatioText(q.d));
    seriesResistanceValue->setText(analysis::ResistanceText(q.series.rOhm));
    parallelResistanceValue->setText(analysis::ResistanceText(q.parallel.rOhm));
    const auto reactive = [](const analysis::EquivalentCircuit &c, QLabel *caption, QLabel *value, const QString &side,
                             const QString &l, const QString &cap) {
        // The equivalent circuit carries an inductance, a capacitance or neither, and the caption
        // changes with it. With neither, the caption names both again, so no value of the former
        // cursor position is left under a wrong name.
        if (c.lH) {
            caption->setText(side + l);
            value->setText(analysis::InductanceText(*c.lH));
        } else if (c.cF) {
            caption->setText(side + cap);
            value->setText(analysis::CapacitanceText(*c.cF));
        } else {
            caption->setText(side + l + QLatin1Char('/') + cap);
            value->setText(kNoValue);
        }
    };
    reactive(q.series, seriesReactiveCaption, seriesReactiveValue, tr("串联 "), QStringLiteral("Ls"),
             QStringLiteral("Cs"));
    reactive(q.parallel, parallelReactiveCaption, parallelReactiveValue, tr("并联 "), QStringLiteral("Lp"),
             QStringLiteral("Cp"));
}

// Compares the sweep with the reference point by point at the cursor. That makes sense only if
// point n has the same frequency in both, which holds when start and step are equal; otherwise a
// note explains the missing values.
void CircuitWindow::showReferenceValues()
{
    QString note;
    if (!m_reference)
        note = tr("未设参考曲线（工具菜单：设为参考曲线）");
    else if (m_sweep && (m_reference->request.startHz != m_sweep->request.startHz
                         || m_reference->request.stepHz != m_sweep->request.stepHz))
        note = tr("参考曲线的频率与本次测量不同，不作比较");
    referenceNote->setText(note);
    m_referenceForm->setRowVisible(referenceNote, !note.isEmpty());

    const int n = m_cursor;
    // A note means that there is nothing to compare, so its text also serves as the test. Since
    // the note is set when the reference is missing, m_reference holds a value after this line.
    if (!note.isEmpty() || !m_sweep || n < 0 || n >= engine::kSweepPointCount) {
        magnitudeDifferenceValue->setText(kNoValue);
        phaseDifferenceValue->setText(kNoValue);
        return;
    }
    const engine::ImpedancePoint now = m_sweep->point(n);
    const engine::ImpedancePoint then = m_reference->point(n);
    // The change is relative to the reference: 110 Ω now against 100 Ω then gives +10.00 %. A
    // reference of 0 Ω divides to infinity or NaN, which the isfinite test below turns into the
    // dash.
    const double percent = 100 * (now.magnitudeOhm - then.magnitudeOhm) / then.magnitudeOhm;
    magnitudeDifferenceValue->setText(std::isfinite(percent) ? SignedText(percent, 2) + QStringLiteral(" %") : kNoValue);
    const double degrees = analysis::PhaseDifference(now.phaseDeg, then.phaseDeg);
    phaseDifferenceValue->setText(std::isfinite(degrees) ? SignedText(degrees, 2) + QStringLiteral("°") : kNoValue);
}

// Decides whether the fitted curve belongs on the plot: the window open, the box ticked, and a fit
// and a sweep present. A fit that did not converge gives no curve in FittedCurve, which takes an
// older overlay off the plot.
void CircuitWindow::updateOverlay()
{
    std::optional<plot::PlotCurve> overlay;
    if (!m_closed && overlayCheck->isChecked() && m_fit && m_sweep)
        overlay = FittedCurve(*m_fit, m_sweep->request);
    if (!overlay && !m_overlay)
        return;  // nothing was drawn and nothing is to be drawn
    // The curve is stored before the signal, because a directly connected slot runs inside the
    // emit and the signal itself carries no curve.
    m_overlay = std::move(overlay);
    emit overlayChanged();
}

void CircuitWindow::closeEvent(QCloseEvent *event)
{
    // A closed window's fitted curve leaves the plot.
    m_closed = true;
    // m_closed has to be set before this call, as updateOverlay reads it to drop the curve. The
    // box stays ticked and the fit is kept.
    updateOverlay();
    QWidget::closeEvent(event);
}

// Gathers the report from the plot, the marker rows and the labels rather than computing anything
// again, so that the report shows the same numbers and texts as the window.
report::ReportContent CircuitWindow::reportContent() const
{
    report::ReportContent content;
    content.view = tracePlot->view();
    content.font = ProgramFont(font());
    content.created = QDateTime::currentDateTime();
    content.programVersion = QString::fromLatin1(engine::kProgramVersion);
    for (const control::Trace &trace : tracePlot->traces()) {
        // The plot holds copies of the traces, so the live one is recognised by its colour index
        // and not by its address. Its source text also gets the time of the measurement when that
        // time is valid.
        const bool live = m_traces.live() && trace.colourIndex == m_traces.live()->colourIndex;
        QString source = trace.colourIndex == control::TraceSet::kReferenceColourIndex ? tr("参考曲线") : tr("已存曲线");
        if (live) {
            source = tr("当前测量");
            if (m_sweep && m_sweep->time.isValid())
                source = tr("当前测量，%1").arg(m_sweep->time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        }
        content.traces.push_back({trace, source});
    }
    // The markers as the plot and the table show them (the header first).
    content.marks = tracePlot->marks();
    const QList<QStringList> rows = markerRows();
    if (rows.size() > 1) {
        content.markerHeader = rows.first();
        content.markerRows = rows.mid(1);
    }
    // The fit as its section shows it: the rows shown, caption and value.
    content.fitTitle = tr("拟合：%1").arg(modelCombo->currentText());
    if (m_fitForm->isRowVisible(fitNote))
        content.fit.push_back({QString(), fitNote->text()});
    for (QLabel *value : {fitResistanceValue, fitInductanceValue, fitCapacitanceValue, fitResonanceValue, fitQValue,
                          fitResidualValue, fitQualityValue, fitPointsUsedValue, fitPointsLeftOutValue}) {
        // Rows hidden by showFit, such as L for an R and C model, are left out of the report in
        // the same way. Captions come from the form, so a row renamed there is renamed here too.
        if (!m_fitForm->isRowVisible(value))
            continue;
        const auto *caption = qobject_cast<const QLabel *>(m_fitForm->labelForField(value));
        content.fit.push_back({caption ? caption->text() : QString(), value->text()});
    }
    // The sweep settings belong to the current measurement alone. With only a reference or stored
    // curves on the plot, the report has no sweep fields.
    if (m_sweep) {
        formats::FileSweepSettings settings;
        settings.startHz = m_sweep->request.startHz;
        settings.stepHz = m_sweep->request.stepHz;
        settings.cycles = m_sweep->request.cycles;
        settings.range = m_sweep->request.range;
        settings.voltage = m_sweep->request.voltage;
        settings.gain = m_sweep->request.gain;
        settings.temperatureC = m_sweep->temperatureC;
        settings.time = m_sweep->time;
        settings.averages = m_sweep->averages;
        settings.openCompensated = m_sweep->openCompensated;
        content.sweep = report::SweepFields(settings);
    }
    return content;
}

void CircuitWindow::saveReport()
{
    if (!m_boxes)
        return;
    const QString title = tr("保存报告");
    const platform::SaveFileResult chosen = m_boxes->saveFile(platform::FileBox{
        QDir(m_saveFolder).filePath(tr("报告.pdf")), {tr("PDF 文件 (*.pdf)")}, true, true});
    if (chosen.outcome != platform::SaveOutcome::Accepted || chosen.fileName.isEmpty())
        return;
    // Shared with savePicture, so both boxes start in the folder used last. It is remembered
    // before the file is written and so also after a failed write.
    m_saveFolder = QFileInfo(chosen.fileName).absolutePath();
    QString error;
    if (!platform::WriteFileAtomically(chosen.fileName, report::ReportPdf(reportContent()), &error))
        platform::ShowMessage(*m_boxes, tr("无法写入报告 %1：%2").arg(chosen.fileName, error), title,
                              platform::BoxIcon::Critical);
}

void CircuitWindow::savePicture()
{
    if (!m_boxes)
        return;
    const QString title = tr("保存图片");
    // The order of the filters counts: index 1 means SVG in the choice of the writer below, and
    // anything else gives a PNG.
    const QStringList filters{tr("PNG 图像 (*.png)"), tr("SVG 图像 (*.svg)")};
    const platform::SaveFileResult chosen = m_boxes->saveFile(
        platform::FileBox{QDir(m_saveFolder).filePath(tr("曲线.png")), filters, true, true});
    if (chosen.outcome != platform::SaveOutcome::Accepted || chosen.fileName.isEmpty())
        return;
    m_saveFolder = QFileInfo(chosen.fileName).absolutePath();
    // The typed extension decides the type, else the type chosen.
    const qsizetype type = platform::FilterOfName(chosen.fileName, filters, std::max<qsizetype>(0, filters.indexOf(chosen.filter)));
    const QFont plotFont = ProgramFont(font());
    const QByteArray bytes =
        type == 1 ? report::PlotSvg(tracePlot->traces(), tracePlot->view(), tracePlot->size(), plotFont)
                  : report::PlotPng(tracePlot->traces(), tracePlot->view(), tracePlot->size(), plotFont,
                                    tracePlot->devicePixelRatioF());
    QString error;
    if (!platform::WriteFileAtomically(chosen.fileName, bytes, &error))
        platform::ShowMessage(*m_boxes, tr("无法写入图片 %1：%2").arg(chosen.fileName, error), title,
                              platform::BoxIcon::Critical);
}

}  // namespace na::ui
