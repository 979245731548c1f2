/*
 * Lets the user choose the load and the conditions of the simulated instrument, and mirrors what
 * the instrument currently holds. Input travels one way: a radio button or the custom field goes
 * through choose(), a spin box straight to a setter. The display is refreshed the other way, by
 * showSettings() on the instrument's settingsChanged signal. The instrument is therefore the one
 * source of truth, and showSettings() must not trigger the setters again.
 */
#include "simulatorwindow.h"

#include "sim/ptyinstrument.h"
#include "ui/placebeside.h"

#include <QButtonGroup>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace na::app {

// The caption is translated, but the load text is not, because LoadModel::parse() has to read it.
// A row's position becomes its button id, so the constructor and showSettings() both depend on
// this order.
QList<QPair<QString, QString>> SimulatorWindow::offeredLoads()
{
    return {
        {tr("标准电阻 1kΩ"), QStringLiteral("1k")},
        {tr("标准电阻 10kΩ"), QStringLiteral("10k")},
        {tr("标准电阻 100kΩ"), QStringLiteral("100k")},
        {tr("标准电阻 1MΩ"), QStringLiteral("1M")},
        {tr("串联RLC 100Ω, 10mH, 22nF（谐振约10.7kHz，用1KΩ量程）"), QStringLiteral("R=100,L=10m,C=22n")},
        {tr("并联RC 10kΩ ∥ 2.2nF"), QStringLiteral("R=10k||C=2.2n")},
        {tr("电容 10nF"), QStringLiteral("C=10n")},
        {tr("电感 100mH"), QStringLiteral("L=100m")},
        {tr("开路"), QStringLiteral("open")},
        {tr("短路"), QStringLiteral("short")},
    };
}

SimulatorWindow::SimulatorWindow(sim::PtyInstrument &instrument, QWidget *parent)
    : QWidget(parent, Qt::Window), m_instrument(instrument)
{
    setObjectName(QStringLiteral("SimulatorWindow"));
    setWindowTitle(tr("模拟仪器"));
    setAttribute(Qt::WA_DeleteOnClose, false);  // the owner keeps it for the next show()
    auto *layout = new QVBoxLayout(this);
    auto *note = new QLabel(tr("程序正在使用内置的模拟仪器（COM1：%1）。\n请选择接在测试端的元件；仪器的量程开关跟随主窗口的“附近量程”。")
                                .arg(instrument.devicePath()),
                            this);
    note->setWordWrap(true);
    layout->addWidget(note);

    auto *box = new QGroupBox(tr("被测元件"), this);
    auto *grid = new QVBoxLayout(box);
    m_group = new QButtonGroup(this);
    const auto loads = offeredLoads();
    for (int i = 0; i < loads.size(); ++i) {
        auto *b = new QRadioButton(loads[i].first, box);
        b->setProperty("load", loads[i].second);
        // The id is the index in offeredLoads(), which is how showSettings() gets from a matching
        // load back to its button.
        m_group->addButton(b, i);
        grid->addWidget(b);
    }
    // idClicked comes from a click, not from setChecked(), so the check mark set in showSettings()
    // does not send the load to the instrument again.
    connect(m_group, &QButtonGroup::idClicked, this, [this](int id) {
        choose(m_group->button(id)->property("load").toString());
    });
    layout->addWidget(box);

    auto *customRow = new QHBoxLayout;
    customRow->addWidget(new QLabel(tr("自定义："), this));
    m_custom = new QLineEdit(this);
    m_custom->setObjectName(QStringLiteral("custom"));
    m_custom->setPlaceholderText(tr("例如 4.7k、R=10,L=1m,C=220n、R=10k||C=10n"));
    customRow->addWidget(m_custom, 1);
    auto *apply = new QPushButton(tr("接上"), this);
    apply->setObjectName(QStringLiteral("apply"));
    customRow->addWidget(apply);
    layout->addLayout(customRow);
    connect(apply, &QPushButton::clicked, this, [this] { choose(m_custom->text()); });
    connect(m_custom, &QLineEdit::returnPressed, this, [this] { choose(m_custom->text()); });

    auto *settings = new QGroupBox(tr("模拟条件"), this);
    auto *form = new QFormLayout(settings);
    // Builds one spin box; the connections below convert between its display unit and the unit the
    // instrument takes.
    auto spin = [settings](const char *name, double min, double max, double step, int decimals,
                           const QString &suffix) {
        auto *s = new QDoubleSpinBox(settings);
        s->setObjectName(QLatin1String(name));
        s->setRange(min, max);
        s->setSingleStep(step);
        s->setDecimals(decimals);
        s->setSuffix(suffix);
        s->setKeyboardTracking(false);  // applied once the value is typed in full
        return s;
    };
    m_temperature = spin("temperature", -55.0, 150.0, 0.5, 1, QStringLiteral(" °C"));
    m_fixture = spin("fixture", 0.0, 1000.0, 0.1, 2, QStringLiteral(" pF"));
    m_noise = spin("noise", 0.0, 10.0, 0.1, 2, QStringLiteral(" %"));
    form->addRow(tr("芯片温度："), m_temperature);
    form->addRow(tr("夹具电容："), m_fixture);
    form->addRow(tr("噪声："), m_noise);
    layout->addWidget(settings);
    connect(m_temperature, &QDoubleSpinBox::valueChanged, this,
            [this](double celsius) { m_instrument.setTemperature(celsius); });
    // Picofarads to farads: 2.5 in the box reaches the instrument as 2.5e-12.
    connect(m_fixture, &QDoubleSpinBox::valueChanged, this,
            [this](double picofarads) { m_instrument.setFixture(picofarads * 1e-12); });
    // Percent to a fraction: 1.5 in the box becomes 0.015.
    connect(m_noise, &QDoubleSpinBox::valueChanged, this,
            [this](double percent) { m_instrument.setNoise(percent / 100.0); });

    m_state = new QLabel(this);
    m_state->setObjectName(QStringLiteral("state"));
    m_state->setWordWrap(true);
    layout->addWidget(m_state);

    connect(&m_instrument, &sim::PtyInstrument::settingsChanged, this, &SimulatorWindow::showSettings);
    // Fills the widgets from the instrument's present state, since the signal connected above
    // reports only later changes.
    showSettings();
}

// Shared by the radio buttons and the custom field. A refused text puts the parser's message in
// the state label, which stays there until showSettings() next overwrites it.
void SimulatorWindow::choose(const QString &loadText)
{
    QString error;
    if (!m_instrument.setLoad(loadText, &error))
        m_state->setText(error);
    // A good load comes back through settingsChanged.
}

// Shows the instrument's settings, whoever set them.
void SimulatorWindow::showSettings()
{
    const sim::LoadModel &load = m_instrument.load();
    const auto loads = offeredLoads();
    QAbstractButton *match = nullptr;
    for (int i = 0; i < loads.size() && !match; ++i) {
        // Both sides are compared as parsed models through sameNetwork(), not as strings, so the
        // result does not hang on how the load was typed. The loop ends at the first match.
        const auto offered = sim::LoadModel::parse(loads[i].second);
        if (offered && offered->sameNetwork(load))
            match = m_group->button(i);
    }
    if (match) {
        match->setChecked(true);
    } else {
        // No offered load: none checked, and the load stands in the custom field.
        m_group->setExclusive(false);
        // An exclusive group keeps its checked button checked, so this loop would leave that one
        // marked if exclusivity were still on.
        for (QAbstractButton *b : m_group->buttons())
            b->setChecked(false);
        // Restored at once; otherwise later clicks could leave several loads checked.
        m_group->setExclusive(true);
        m_custom->setText(load.text());
    }
    // Also replaces an error left by an earlier choose().
    m_state->setText(tr("当前元件：%1").arg(load.text()));

    // Values beyond a box's range are shown at its limit but not written back.
    const QSignalBlocker t(m_temperature), f(m_fixture), n(m_noise);
    // The blockers last until the function returns. Without them a fixture of 1.234e-9 F, or 1234
    // pF, would be clamped to 1000 and valueChanged would write 1e-9 back to the instrument.
    // Rounding to the box's decimals would be written back in the same way.
    m_temperature->setValue(m_instrument.temperature());
    m_fixture->setValue(m_instrument.fixture() * 1e12);
    m_noise->setValue(m_instrument.noise() * 100.0);
}

void SimulatorWindow::followRange(int rangeIndex)
{
    // An index outside the four ranges, such as -1 for no selection, is ignored and the instrument
    // keeps its last range.
    if (rangeIndex >= 0 && rangeIndex <= 3)
        m_instrument.setRange(rangeIndex);
}

void SimulatorWindow::placeBeside(QWidget *mainWindow)
{
    ui::PlaceSecondaryWindow(*this, mainWindow, ui::Side::Right);
}

}  // namespace na::app
