#include "simulatorwindow.h"

#include "sim/ptyinstrument.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace na::app {

QList<QPair<QString, QString>> SimulatorWindow::Loads()
{
    return {
        {QStringLiteral("标准电阻 1kΩ"), QStringLiteral("1k")},
        {QStringLiteral("标准电阻 10kΩ"), QStringLiteral("10k")},
        {QStringLiteral("标准电阻 100kΩ"), QStringLiteral("100k")},
        {QStringLiteral("标准电阻 1MΩ"), QStringLiteral("1M")},
        {QStringLiteral("串联RLC 100Ω, 10mH, 22nF（谐振约10.7kHz，用1KΩ量程）"), QStringLiteral("R=100,L=10m,C=22n")},
        {QStringLiteral("并联RC 10kΩ ∥ 2.2nF"), QStringLiteral("R=10k||C=2.2n")},
        {QStringLiteral("电容 10nF"), QStringLiteral("C=10n")},
        {QStringLiteral("电感 100mH"), QStringLiteral("L=100m")},
        {QStringLiteral("开路"), QStringLiteral("open")},
        {QStringLiteral("短路"), QStringLiteral("short")},
    };
}

SimulatorWindow::SimulatorWindow(sim::PtyInstrument &instrument, QWidget *parent)
    : QWidget(parent, Qt::Window), m_instrument(instrument)
{
    setObjectName(QStringLiteral("SimulatorWindow"));
    setWindowTitle(QStringLiteral("模拟仪器"));
    auto *layout = new QVBoxLayout(this);
    auto *note = new QLabel(QStringLiteral("程序正在使用内置的模拟仪器（COM1：%1）。\n请选择接在测试端的元件；仪器的量程开关跟随主窗口的“附近量程”。")
                                .arg(instrument.devicePath()),
                            this);
    note->setWordWrap(true);
    layout->addWidget(note);

    auto *box = new QGroupBox(QStringLiteral("被测元件"), this);
    auto *grid = new QVBoxLayout(box);
    m_group = new QButtonGroup(this);
    const auto loads = Loads();
    for (int i = 0; i < loads.size(); ++i) {
        auto *b = new QRadioButton(loads[i].first, box);
        b->setProperty("load", loads[i].second);
        m_group->addButton(b, i);
        grid->addWidget(b);
        if (loads[i].second == instrument.loadText())
            b->setChecked(true);
    }
    connect(m_group, &QButtonGroup::idClicked, this, [this](int id) {
        choose(m_group->button(id)->property("load").toString());
    });
    layout->addWidget(box);

    auto *customRow = new QHBoxLayout;
    customRow->addWidget(new QLabel(QStringLiteral("自定义："), this));
    m_custom = new QLineEdit(this);
    m_custom->setObjectName(QStringLiteral("custom"));
    m_custom->setPlaceholderText(QStringLiteral("例如 4.7k、R=10,L=1m,C=220n、R=10k||C=10n"));
    customRow->addWidget(m_custom, 1);
    auto *apply = new QPushButton(QStringLiteral("接上"), this);
    customRow->addWidget(apply);
    layout->addLayout(customRow);
    connect(apply, &QPushButton::clicked, this, [this] { choose(m_custom->text()); });
    connect(m_custom, &QLineEdit::returnPressed, this, [this] { choose(m_custom->text()); });

    m_state = new QLabel(this);
    m_state->setObjectName(QStringLiteral("state"));
    m_state->setWordWrap(true);
    layout->addWidget(m_state);
    m_state->setText(QStringLiteral("当前元件：%1").arg(instrument.loadText()));
}

void SimulatorWindow::choose(const QString &loadText)
{
    QString error;
    if (!m_instrument.setLoad(loadText, &error)) {
        m_state->setText(error);
        return;
    }
    m_state->setText(QStringLiteral("当前元件：%1").arg(m_instrument.loadText()));
    const auto loads = Loads();
    for (int i = 0; i < loads.size(); ++i) {
        if (loads[i].second == m_instrument.loadText())
            m_group->button(i)->setChecked(true);
    }
}

void SimulatorWindow::followRange(int rangeIndex)
{
    if (rangeIndex >= 0 && rangeIndex <= 3)
        m_instrument.setRange(rangeIndex);
}

}  // namespace na::app
