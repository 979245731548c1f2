/*
 * Builds a small window of fixed size that shows where to send questions. The constructor creates
 * the frame and the label as its children, so Qt deletes them with the window, and ends with
 * load(), which asks the window order to keep it on top.
 */
#include "ui/supportwindow.h"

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

}  // namespace

SupportWindow::SupportWindow(platform::WindowOrder &order, QWidget *parent) : QWidget(parent), m_order(order)
{
    setObjectName(QStringLiteral("Form4"));
    // With CustomizeWindowHint the title bar gets just the parts listed: no minimize or maximize
    // button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setWindowTitle(tr("技术支持"));
    setWindowIcon(AppIcon());
    setGeometry(TwipsRect(6525, 5340, 3975, 1815));
    setFixedSize(Twips(3975), Twips(1815));

    contactFrame = new QGroupBox(tr("技术支持"), this);
    contactFrame->setObjectName(QStringLiteral("Frame1"));
    contactFrame->setGeometry(TwipsRect(120, 120, 3735, 1575));

    contactLabel = new QLabel(tr("技术或使用问题请发邮件至：\n%1\n或到网页上留言：\n%2")
                            .arg(QString::fromUtf8(contact::kSupportEmail), QString::fromUtf8(contact::kWebAddress)),
                        contactFrame);
    contactLabel->setObjectName(QStringLiteral("Label1"));
    // Keeps Qt from guessing at rich text, so each \n stays a line break.
    contactLabel->setTextFormat(Qt::PlainText);
    contactLabel->setWordWrap(true);
    contactLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    contactLabel->setGeometry(TwipsRect(600, 360, 2535, 975));

    load();
}

void SupportWindow::load()
{
    m_order.setTopmost(this, true);
}

}  // namespace na::ui
