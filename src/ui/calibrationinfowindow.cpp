/*
 * Fills a table and a summary line from the calibration and the sweep notes, both held by
 * reference, so they must outlive the window. refresh() alone writes the rows, reading everything
 * anew; it runs on the notes' signal, on a change of clock, when the window is shown and on a
 * timer while it stays shown. The static cell functions turn single values into text and keep no
 * state.
 */
#include "ui/calibrationinfowindow.h"

#include "analysis/drift.h"
#include "engine/calibration.h"
#include "numeric/numtext.h"
#include "ui/appicon.h"
#include "control/measurementcontroller.h"
#include "control/sweepnotes.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QScreen>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace na::ui {

namespace {

// Names the translation context itself, as a free function has no tr() of the class.
QString unknownText() { return QCoreApplication::translate("na::ui::CalibrationInfoWindow", "未知"); }

}  // namespace

// The clock is set before the body because refresh() calls it. refresh() comes before
// fitColumns(), whose adjustSize() then measures the window with its summary text in place.
CalibrationInfoWindow::CalibrationInfoWindow(const engine::Calibration &calibration, const control::SweepNotes &notes,
                                             QWidget *parent)
    : QWidget(parent), m_calibration(calibration), m_notes(notes),
      m_clock([] { return QDateTime::currentDateTimeUtc(); })
{
    setObjectName(QStringLiteral("CalibrationInfo"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setWindowTitle(tr("校准信息"));
    setWindowIcon(AppIcon());

    table = new QTableWidget(0, ColumnCount, this);
    table->setObjectName(QStringLiteral("calibrationTable"));
    table->setHorizontalHeaderLabels({tr("量程"), tr("电压"), tr("增益"), tr("校准时温度"), tr("校准时间"), tr("距今"),
                                      tr("上次测量的漂移")});
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setWordWrap(false);

    summaryLabel = new QLabel(this);
    summaryLabel->setObjectName(QStringLiteral("summaryLabel"));
    summaryLabel->setWordWrap(true);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(table);
    layout->addWidget(summaryLabel);

    // Only the period is set here; showEvent() starts the timer. The notes' signal below stays
    // connected while the window is hidden.
    refreshTimer.setInterval(2000);
    connect(&refreshTimer, &QTimer::timeout, this, &CalibrationInfoWindow::refresh);
    connect(&notes, &control::SweepNotes::updated, this, &CalibrationInfoWindow::refresh);
    refresh();
    fitColumns();
}

// The age sample is 86340 seconds, 23 hours 59 minutes: the longest form, since ages from a day on
// drop the hours. The samples follow the order of Column.
void CalibrationInfoWindow::fitColumns()
{
    // Each column as wide as its header or the widest text it can hold, so
    // the window opens without a horizontal scroll bar in any font.
    const QString widest[ColumnCount] = {engine::RangeText(engine::Range::R100K),
                                         engine::VoltageText(engine::Voltage::V0_4),
                                         engine::GainText(engine::Gain::X5),
                                         QStringLiteral("-88.8℃"), QStringLiteral("2088-08-28 08:08"),
                                         ageCell((23 * 60 + 59) * 60), tr("未测量")};
    QFont bold = table->font();
    bold.setBold(true);
    const QFontMetrics plainMetrics(table->font());
    const QFontMetrics boldMetrics(bold);
    QHeaderView *header = table->horizontalHeader();
    const int padding = 2 * table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 12;
    int width = 0;
    for (int column = 0; column < ColumnCount; ++column) {
        // The drift column is measured in bold because refresh() makes a drift worth noting bold.
        const QFontMetrics &metrics = column == DriftColumn ? boldMetrics : plainMetrics;
        const int w = std::max(header->sectionSizeHint(column),
                               metrics.horizontalAdvance(widest[column]) + padding);
        header->resizeSection(column, w);
        width += w;
    }
    // Set after the widths are summed, so that only spare room beyond them goes to the last
    // column.
    header->setStretchLastSection(true);
    // The minimum height holds eight rows and further rows scroll. The width below reserves room
    // for the vertical scroll bar, which would otherwise cover part of the columns and bring up a
    // horizontal one.
    const int rows = 8;
    const int height = header->sizeHint().height() + rows * table->verticalHeader()->defaultSectionSize();
    const int frame = 2 * table->frameWidth();
    const int scrollBar = table->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, table);
    table->setMinimumSize(width + frame + scrollBar, height + frame);
    adjustSize();
}

// The function is called at once and on every later refresh, so it must not be empty: calling an
// empty std::function throws.
void CalibrationInfoWindow::setClock(std::function<QDateTime()> clock)
{
    m_clock = std::move(clock);
    refresh();
}

QString CalibrationInfoWindow::temperatureCell(std::optional<double> celsius)
{
    return celsius ? numeric::FixedText(*celsius, 1) + QStringLiteral("℃") : unknownText();
}

QString CalibrationInfoWindow::timeCell(const QDateTime &time)
{
    return time.isValid() ? time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")) : unknownText();
}

QString CalibrationInfoWindow::ageCell(qint64 seconds)
{
    // Whole minutes, rounded down: 59 seconds give 0, 11100 seconds give 185 and so 3 hours 5
    // minutes, 7200 seconds give 2 hours with no minutes part. 49 hours read as 2 days.
    const qint64 minutes = std::max<qint64>(seconds, 0) / 60;
    if (minutes < 1)
        return tr("不到 1 分钟");
    if (minutes < 60)
        return tr("%n 分钟", nullptr, int(minutes));
    if (minutes < 24 * 60) {
        const QString hours = tr("%n 小时", nullptr, int(minutes / 60));
        return minutes % 60 ? tr("%1 %2", "hours, then minutes").arg(hours, tr("%n 分钟", nullptr, int(minutes % 60)))
                            : hours;
    }
    return tr("%n 天", nullptr, int(minutes / (24 * 60)));
}

QString CalibrationInfoWindow::driftCell(std::optional<double> driftC)
{
    if (!driftC)
        return unknownText();
    // A drift that reads 0.0 has no sign.
    const QString sign = std::abs(*driftC) < 0.05 ? QString()
                         : *driftC < 0            ? QLocale().negativeSign()
                                                  : QLocale().positiveSign();
    // The number is formatted without its sign, which is put in front from the locale: -6.3
    // becomes the minus sign and "6.3".
    return sign + numeric::FixedText(std::abs(*driftC), 1) + QStringLiteral("℃");
}

QString CalibrationInfoWindow::doubtfulRangeCell(const QString &range) { return tr("%1（可疑）").arg(range); }

void CalibrationInfoWindow::refresh()
{
    const std::vector<engine::SlotCalibration> slotList = m_calibration.calibratedSlots();
    // Read once, so every row's age counts to the same moment.
    const QDateTime now = m_clock();
    // Cells are rewritten in place, so a selected row stays selected.
    table->setRowCount(int(slotList.size()));
    for (int row = 0; row < int(slotList.size()); ++row) {
        const engine::SlotCalibration &c = slotList[std::size_t(row)];
        const std::optional<control::SweepNotes::LastSweep> last = m_notes.lastSweep(c.slot);
        // Stays when the slot has no sweep on record. A sweep whose drift could not be told reads
        // as unknown instead, through driftCell().
        QString drift = tr("未测量");
        QString driftTip;
        if (last) {
            drift = driftCell(last->driftC);
            // The tip also serves as the mark for bold type further down. Reading the drift in the
            // next line relies on DriftWorthNote() being false when there is none.
            if (analysis::DriftWorthNote(last->driftC))
                driftTip = analysis::DriftNoteText(*last->driftC);
        }
        const bool doubtful = m_notes.calibratedOnDoubtfulStandard(c.slot);
        const QString range = engine::RangeText(c.slot.range);
        // The order must match Column. An invalid time needs its own test, as secsTo() gives 0 for
        // it and the age would read as under a minute.
        const QString texts[ColumnCount] = {
            doubtful ? doubtfulRangeCell(range) : range, engine::VoltageText(c.slot.voltage), engine::GainText(c.slot.gain),
            temperatureCell(c.temperatureC),  timeCell(c.time),
            c.time.isValid() ? ageCell(c.time.secsTo(now)) : unknownText(), drift};
        for (int column = 0; column < ColumnCount; ++column) {
            QTableWidgetItem *item = table->item(row, column);
            // A row just added has no items yet; the table owns those created here.
            if (!item) {
                item = new QTableWidgetItem;
                table->setItem(row, column, item);
            }
            item->setText(texts[column]);
        }
        QTableWidgetItem *rangeItem = table->item(row, RangeColumn);
        // Tip and weight are set in both cases, not only when doubtful: a reused row may have
        // shown another slot before, and its marks would remain. The drift cell below is treated
        // alike.
        rangeItem->setToolTip(doubtful ? control::MeasurementController::doubtfulCalibrationText() : QString());
        QFont rangeFont = rangeItem->font();
        rangeFont.setBold(doubtful);
        rangeItem->setFont(rangeFont);
        QTableWidgetItem *driftItem = table->item(row, DriftColumn);
        driftItem->setToolTip(driftTip);
        QFont font = driftItem->font();
        font.setBold(!driftTip.isEmpty());
        driftItem->setFont(font);
    }
    if (slotList.empty()) {
        summaryLabel->setText(tr("还没有校准过的量程。"));
    } else {
        // The count goes in through %n, which lets a translation choose its plural form. The
        // threshold comes from the drift analysis, so the text follows a change there.
        summaryLabel->setText(tr("共 %n 个已校准的量程。芯片温度比校准时变化 %1℃ 以上时，建议重新校准。", nullptr,
                                 int(slotList.size()))
                                  .arg(numeric::FixedText(analysis::kDriftNoteThresholdC, 1)));
    }
}

// Refreshes first because the timer was stopped while hidden and the ages shown are out of date.
void CalibrationInfoWindow::showEvent(QShowEvent *event)
{
    refresh();
    refreshTimer.start();
    QWidget::showEvent(event);
}

void CalibrationInfoWindow::hideEvent(QHideEvent *event)
{
    refreshTimer.stop();
    QWidget::hideEvent(event);
}

}  // namespace na::ui
