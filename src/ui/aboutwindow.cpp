/*
 * Lays out a fixed-size window from twip coordinates, two framed groups and a line of text below
 * them, then asks the window order to keep it topmost. Everything happens in the constructor,
 * which ends in load(). The widgets belong to their parents and go with the window; the window
 * order is held by reference and must outlive it.
 */
#include "ui/aboutwindow.h"

#include "engine/version.h"
#include "platform/windoworder.h"
#include "ui/appicon.h"
#include "ui/contact.h"
#include "plot/twips.h"

#include <QGroupBox>
#include <QLabel>

namespace na::ui {

using plot::Twips;
using plot::TwipsRect;

namespace {

// The rectangle is relative to the parent, so a label inside a frame counts from the frame's
// corner. Plain text keeps markup characters in a translation visible as typed. The geometry does
// not grow with the text: a longer translation wraps and is then cut off.
QLabel *wrappedLabel(const QString &name, const QString &text, const QRect &rect, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setGeometry(rect);
    return label;
}

}  // namespace

AboutWindow::AboutWindow(platform::WindowOrder &order, QWidget *parent) : QWidget(parent), m_order(order)
{
    setObjectName(QStringLiteral("Form2"));
    // CustomizeWindowHint drops the default title bar hints, so only those listed are asked for
    // and there are no minimise or maximise buttons.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setWindowTitle(tr("关于网络分析仪"));
    setWindowIcon(AppIcon());
    setGeometry(TwipsRect(5775, 4425, 4635, 3780));
    // Must match the size in the geometry above. The children have no layout and would not follow
    // a resize.
    setFixedSize(Twips(4635), Twips(3780));

    titleFrame = new QGroupBox(tr("说明"), this);
    titleFrame->setObjectName(QStringLiteral("Frame1"));
    titleFrame->setGeometry(TwipsRect(360, 120, 3855, 1215));
    titleLabel = wrappedLabel(QStringLiteral("Label1"), tr("    网络分析仪用来对一个元件网络进行传输特性分析。"),
                          TwipsRect(360, 360, 3135, 615), titleFrame);

    detailsFrame = new QGroupBox(tr("版权声明"), this);
    detailsFrame->setObjectName(QStringLiteral("Frame2"));
    detailsFrame->setGeometry(TwipsRect(360, 1440, 3855, 1935));
    versionLabel = wrappedLabel(QStringLiteral("Label2"),
                          tr("警告：本程序是自由软件，按 GNU 通用公共许可证第 3 版或更新版本发布，"
                             "可依此许可证复制、修改和分发，不提供任何担保。"),
                          TwipsRect(120, 360, 3495, 975), detailsFrame);
    copyrightLabel = wrappedLabel(QStringLiteral("Label3"), tr("版本  V%1  保留所有权利。").arg(QLatin1String(engine::kProgramVersion)),
                          TwipsRect(120, 1440, 3615, 375), detailsFrame);

    noteLabel = wrappedLabel(QStringLiteral("Label4"), QString::fromUtf8(contact::kWebAddress),
                          TwipsRect(840, 3480, 3135, 255), this);

    load();
}

void AboutWindow::load()
{
    m_order.setTopmost(this, true);
}

}  // namespace na::ui
