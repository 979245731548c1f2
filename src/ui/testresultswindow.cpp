/*
 * Shows the production test's state: a large verdict with its reasons, the counters, and a table
 * of the limits with the values found. The constructor builds the widgets once; after that
 * refresh() rewrites their contents from the test each time it signals changed. The window keeps
 * no results of its own, so the three show methods can run at any time and in any order. Invalid
 * results are kept apart from failures throughout, in text, colour and count.
 */
#include "ui/testresultswindow.h"

#include "ui/appicon.h"
#include "control/productiontest.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QTableWidget>
#include <QVBoxLayout>

#include <QScreen>

#include <algorithm>
#include <cmath>

namespace na::ui {

using analysis::Limit;
using analysis::LimitOutcome;
using analysis::Quantity;

namespace {

// The quantity as the table names it: what it is, then its symbol.
QString quantityCaption(Quantity quantity)
{
    QString name;
    // No default: a quantity added without a case here would get a caption of just a blank and its
    // symbol.
    switch (quantity) {
    case Quantity::MagnitudeOhm: name = QCoreApplication::translate("na::ui::TestResultsWindow", "阻抗模值"); break;
    // Returns at once, so the phase is the one caption without a symbol.
    case Quantity::PhaseDeg: return QCoreApplication::translate("na::ui::TestResultsWindow", "相位");
    case Quantity::ResistanceOhm: name = QCoreApplication::translate("na::ui::TestResultsWindow", "电阻"); break;
    case Quantity::ReactanceOhm: name = QCoreApplication::translate("na::ui::TestResultsWindow", "电抗"); break;
    case Quantity::InductanceH: name = QCoreApplication::translate("na::ui::TestResultsWindow", "电感"); break;
    case Quantity::CapacitanceF: name = QCoreApplication::translate("na::ui::TestResultsWindow", "电容"); break;
    case Quantity::Q: name = QCoreApplication::translate("na::ui::TestResultsWindow", "品质因数"); break;
    case Quantity::D: name = QCoreApplication::translate("na::ui::TestResultsWindow", "损耗因数"); break;
    }
    return name + QLatin1Char(' ') + analysis::QuantitySymbol(quantity);
}

// The value a limit found, as its table cell says it.
QString foundText(const Limit &limit, const LimitOutcome &outcome)
{
    // Checked before the value, since a limit outside the sweep found none. A band lacks points in
    // it; a single frequency lies beyond the range.
    if (outcome.outsideSweep)
        return limit.isBand() ? QCoreApplication::translate("na::ui::TestResultsWindow", "没有测量点")
                              : QCoreApplication::translate("na::ui::TestResultsWindow", "不在扫频范围内");
    if (std::isnan(outcome.value))
        return QCoreApplication::translate("na::ui::TestResultsWindow", "无有效值");
    QString text = analysis::QuantityValueText(limit.quantity, outcome.value);
    // With a worst point, its frequency is added in brackets behind the value.
    if (outcome.worstHz)
        text = QCoreApplication::translate("na::ui::TestResultsWindow", "%1（%2 处）")
                   .arg(text, analysis::FrequencyText(*outcome.worstHz));
    return text;
}

void setColour(QWidget *widget, const QColor &colour)
{
    // Changes a copy of the widget's palette, so its other colours stay. WindowText is the role a
    // QLabel draws its text with.
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

}  // namespace

QString TestResultsWindow::passText() { return tr("合格"); }
QString TestResultsWindow::failText() { return tr("不合格"); }
QString TestResultsWindow::invalidText() { return tr("无效"); }
QString TestResultsWindow::noLimitsText() { return tr("未设定限值"); }
QString TestResultsWindow::waitingText() { return tr("等待测量"); }
QString TestResultsWindow::measuringText() { return tr("正在测量"); }
QString TestResultsWindow::noVerdictText() { return tr("无结果"); }
QColor TestResultsWindow::passColour() { return QColor(0x00, 0x80, 0x00); }
QColor TestResultsWindow::failColour() { return QColor(0xC0, 0x00, 0x00); }
QColor TestResultsWindow::invalidColour() { return QColor(0xB0, 0x60, 0x00); }

TestResultsWindow::TestResultsWindow(control::ProductionTest &test, QWidget *parent) : QWidget(parent), m_test(test)
{
    setObjectName(QStringLiteral("TestResults"));
    // The bar has minimize and close but no maximize button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowTitle(tr("测试结果"));
    setWindowIcon(AppIcon());

    auto *layout = new QVBoxLayout(this);

    verdictLabel = new QLabel(this);
    verdictLabel->setObjectName(QStringLiteral("Verdict"));
    verdictLabel->setAlignment(Qt::AlignCenter);
    QFont large = verdictLabel->font();
    // Read from a few steps away at the test bench.
    large.setPixelSize(48);
    large.setBold(true);
    verdictLabel->setFont(large);
    layout->addWidget(verdictLabel);

    binLabel = new QLabel(this);
    binLabel->setObjectName(QStringLiteral("Bin"));
    binLabel->setAlignment(Qt::AlignCenter);
    QFont medium = binLabel->font();
    medium.setPixelSize(20);
    binLabel->setFont(medium);
    // Holds its line when empty, so the parts below keep their places from part to part.
    binLabel->setMinimumHeight(binLabel->fontMetrics().height());
    layout->addWidget(binLabel);

    failuresLabel = new QLabel(this);
    failuresLabel->setObjectName(QStringLiteral("Failures"));
    // showVerdict() joins the reasons with \n, which plain text shows as separate lines.
    failuresLabel->setTextFormat(Qt::PlainText);
    failuresLabel->setWordWrap(true);
    setColour(failuresLabel, failColour());
    layout->addWidget(failuresLabel);

    countersFrame = new QGroupBox(tr("计数"), this);
    countersFrame->setObjectName(QStringLiteral("Counters"));
    auto *counters = new QVBoxLayout(countersFrame);
    auto *totals = new QHBoxLayout;
    testedLabel = new QLabel(countersFrame);
    testedLabel->setObjectName(QStringLiteral("Tested"));
    passedLabel = new QLabel(countersFrame);
    passedLabel->setObjectName(QStringLiteral("Passed"));
    failedLabel = new QLabel(countersFrame);
    failedLabel->setObjectName(QStringLiteral("Failed"));
    invalidLabel = new QLabel(countersFrame);
    invalidLabel->setObjectName(QStringLiteral("Invalid"));
    resetButton = new QPushButton(tr("清零"), countersFrame);
    resetButton->setObjectName(QStringLiteral("Reset"));
    resetButton->setToolTip(tr("把计数清零。"));
    resetButton->setAutoDefault(false);
    for (QLabel *label : {testedLabel, passedLabel, failedLabel, invalidLabel})
        totals->addWidget(label);
    totals->addStretch(1);
    totals->addWidget(resetButton);
    counters->addLayout(totals);
    binCountsLabel = new QLabel(countersFrame);
    binCountsLabel->setObjectName(QStringLiteral("BinCounts"));
    binCountsLabel->setWordWrap(true);
    counters->addWidget(binCountsLabel);
    layout->addWidget(countersFrame);

    auto *limitsFrame = new QGroupBox(tr("限值"), this);
    limitsFrame->setObjectName(QStringLiteral("Limits"));
    auto *limits = new QVBoxLayout(limitsFrame);
    // The four columns match the headers below and the cells array in showLimits(); a change to
    // one needs the others.
    limitsTable = new QTableWidget(0, 4, limitsFrame);
    limitsTable->setObjectName(QStringLiteral("LimitsTable"));
    limitsTable->setHorizontalHeaderLabels(
        {tr("量"), tr("位置"), tr("范围"), tr("测得值")});
    limitsTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    limitsTable->setSelectionMode(QAbstractItemView::NoSelection);
    limitsTable->setFocusPolicy(Qt::NoFocus);
    limitsTable->verticalHeader()->setVisible(false);
    limitsTable->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    limitsTable->horizontalHeader()->setStretchLastSection(true);
    limitsTable->setToolTip(tr("限值在配置文件中设定。"));
    // As tall as its rows: a few limits leave no empty box below them.
    limitsTable->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    limitsTable->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    limits->addWidget(limitsTable);
    binsLabel = new QLabel(limitsFrame);
    binsLabel->setObjectName(QStringLiteral("BinsInForce"));
    binsLabel->setWordWrap(true);
    limits->addWidget(binsLabel);
    layout->addWidget(limitsFrame);
    // Takes up spare height, so the parts above stay together at the top.
    layout->addStretch(1);

    // Goes straight to the test; the labels are rewritten by refresh() when the test signals
    // changed.
    connect(resetButton, &QPushButton::clicked, &m_test, &control::ProductionTest::resetTally);
    connect(&m_test, &control::ProductionTest::changed, this, &TestResultsWindow::refresh);
    // Before resize(), so that the size hint counts the texts and rows already filled in. The
    // width is at least 480, while the height is whatever the layout asks for.
    refresh();
    resize(sizeHint().expandedTo(QSize(480, 0)));
}

void TestResultsWindow::refresh()
{
    showVerdict();
    showCounters();
    showLimits();
}

void TestResultsWindow::showVerdict()
{
    const std::optional<analysis::Verdict> &verdict = m_test.verdict();
    QString big;
    QString below;
    // Grey stands for the states without a verdict: no limits, waiting, measuring, no result. A
    // verdict sets its own colour below.
    QColor colour = palette().color(QPalette::Disabled, QPalette::WindowText);
    // The order matters. Without limits in force, an existing verdict isn't shown in the large
    // text, and an invalid verdict is caught before its pass flag could be read as a pass or a
    // failure.
    if (!m_test.isActive()) {
        big = noLimitsText();
        below = tr("请用“文件 → 打开配置”载入带限值的配置文件");
    } else if (verdict && verdict->invalid) {
        big = invalidText();
        colour = invalidColour();
        below = tr("请换一个量程再测");
    } else if (verdict) {
        big = verdict->pass ? passText() : failText();
        colour = verdict->pass ? passColour() : failColour();
        // Without a bin the line stays empty. Bin 0 means the part fits none of them, and 2 gives
        // "第 2 档".
        if (verdict->bin)
            below = *verdict->bin == 0 ? tr("不在任何档内") : tr("第 %1 档").arg(*verdict->bin);
    } else {
        switch (m_test.stage()) {
        case control::ProductionTest::Stage::Measuring: big = measuringText(); break;
        case control::ProductionTest::Stage::NoVerdict:
            big = noVerdictText();
            below = tr("本次测量已取消或失败");
            break;
        // Judged gets here just when there is no verdict to show, and then reads as waiting.
        case control::ProductionTest::Stage::Waiting:
        case control::ProductionTest::Stage::Judged: big = waitingText(); break;
        }
    }
    verdictLabel->setText(big);
    setColour(verdictLabel, colour);
    binLabel->setText(below);

    QStringList failed;
    if (verdict && verdict->invalid) {
        // Relies on each of these outcomes having its invalidHz set, as it is dereferenced
        // unchecked. The bins' point is optional and is tested first.
        for (const LimitOutcome &outcome : verdict->invalidOutcomes())
            failed << analysis::InvalidPointText(*outcome.invalidHz);
        if (verdict->binsInvalidHz)
            failed << analysis::InvalidPointText(*verdict->binsInvalidHz);
        // Several limits and the bins may look at the same invalid point; it is named once.
        failed.removeDuplicates();
    } else if (verdict) {
        const std::vector<Limit> &limits = m_test.limits();
        // The outcome refers to its limit by index, and one outside the list is passed over: with
        // three limits, -1 and 3 give no line.
        for (const LimitOutcome &outcome : verdict->failures())
            if (outcome.limitIndex >= 0 && std::size_t(outcome.limitIndex) < limits.size())
                failed << analysis::FailureText(limits[std::size_t(outcome.limitIndex)], outcome);
    }
    // Set on each refresh, because the same label carries invalid points for one part and failures
    // for the next.
    setColour(failuresLabel, verdict && verdict->invalid ? invalidColour() : failColour());
    failuresLabel->setText(failed.join(QLatin1Char('\n')));
    // Hidden when empty, so that it takes no room in the layout.
    failuresLabel->setVisible(!failed.isEmpty());
}

void TestResultsWindow::showCounters()
{
    const control::ProductionTest::Tally &tally = m_test.tally();
    testedLabel->setText(tr("已测 %1").arg(tally.tested));
    passedLabel->setText(tr("合格 %1").arg(tally.passed));
    // Derived, so that the three counts add up to the total: 10 tested, 7 passed and 1 invalid
    // leave 2 failed.
    failedLabel->setText(tr("不合格 %1").arg(tally.tested - tally.passed - tally.invalid));
    invalidLabel->setText(tr("无效 %1").arg(tally.invalid));
    // Appears with the first invalid part and goes again when the count is back at zero.
    invalidLabel->setVisible(tally.invalid > 0);
    QStringList bins;
    // Index 0 counts the parts outside the bins, so the loop starts at 1 and that count is added
    // last. A perBin of {2, 5, 3} reads bin 1: 5, bin 2: 3, outside: 2.
    for (std::size_t k = 1; k < tally.perBin.size(); ++k)
        bins << tr("第 %1 档 %2").arg(k).arg(tally.perBin[k]);
    if (!tally.perBin.empty())
        bins << tr("档外 %1").arg(tally.perBin[0]);
    binCountsLabel->setText(bins.join(tr("　", "between the bins' counts")));
    binCountsLabel->setVisible(!bins.isEmpty());
    // Disabling the frame disables its children too, the reset button among them.
    countersFrame->setEnabled(m_test.isActive());
}

void TestResultsWindow::showLimits()
{
    const std::vector<Limit> &limits = m_test.limits();
    const std::optional<analysis::Verdict> &verdict = m_test.verdict();
    // Fewer limits than before drop the surplus rows together with their items.
    limitsTable->setRowCount(int(limits.size()));
    for (std::size_t i = 0; i < limits.size(); ++i) {
        const Limit &limit = limits[i];
        // Outcomes are matched to limits by position. With no verdict, or one with fewer outcomes,
        // the row keeps an empty last cell and the default colour.
        const LimitOutcome *outcome =
            verdict && i < verdict->outcomes.size() ? &verdict->outcomes[i] : nullptr;
        const QString cells[] = {quantityCaption(limit.quantity), analysis::LimitPlaceText(limit),
                                 analysis::LimitBoundsText(limit),
                                 outcome ? foundText(limit, *outcome) : QString()};
        for (int column = 0; column < 4; ++column) {
            auto *item = new QTableWidgetItem(cells[column]);
            // The invalid colour goes first: a value that rests on an invalid point is marked so
            // whether or not it passed.
            if (outcome && outcome->looksAtInvalidPoint())
                item->setForeground(invalidColour());
            else if (outcome && !outcome->pass)
                item->setForeground(failColour());
            // The table owns the item and deletes the one it replaces, so refreshing doesn't pile
            // up items.
            limitsTable->setItem(int(i), column, item);
        }
    }

    const std::optional<analysis::Bins> &bins = m_test.bins();
    if (!bins) {
        binsLabel->clear();
        binsLabel->setVisible(false);
        return;
    }
    QStringList tolerances;
    // The list counts from 0 and the text from 1, as in the verdict and the counters. Tolerances
    // {1, 5} give "第 1 档 ± 1%" and "第 2 档 ± 5%"; the last % stands alone and is kept as it is.
    for (std::size_t k = 0; k < bins->tolerancesPercent.size(); ++k)
        tolerances << tr("第 %1 档 ± %2%").arg(k + 1).arg(bins->tolerancesPercent[k]);
    // One arg() call with all four texts fills the places in a single pass, so a % within the
    // tolerances isn't taken for a place marker.
    binsLabel->setText(tr("分档：%1 处 %2，标称 %3；%4")
                           .arg(analysis::FrequencyText(bins->atHz), analysis::QuantitySymbol(bins->quantity),
                                analysis::QuantityValueText(bins->quantity, bins->nominal),
                                tolerances.join(tr("，", "between the bins' tolerances"))));
    binsLabel->setVisible(true);
}

}  // namespace na::ui
