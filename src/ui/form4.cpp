/*
 * Builds a small fixed-size support window around one text label in a frame, and ends its
 * constructor by asking the window order service to keep it topmost, so creating and showing it is
 * all a caller does.
 */
#include "ui/form4.h"

#include "platform/windoworder.h"
#include "ui/appicon.h"
#include "ui/contact.h"
#include "platform/twips.h"

#include <QGroupBox>
#include <QLabel>

namespace na::ui {

using platform::Twips;
using platform::TwipsRect;

namespace {

}  // namespace

Form4::Form4(platform::WindowOrder &order, QWidget *parent) : QWidget(parent), m_order(order)
{
    setObjectName(QStringLiteral("Form4"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("技术支持"));
    setWindowIcon(AppIcon());
    setGeometry(TwipsRect(6525, 5340, 3975, 1815));
    setFixedSize(Twips(3975), Twips(1815));

    Frame1 = new QGroupBox(QStringLiteral("技术支持"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(TwipsRect(120, 120, 3735, 1575));

    Label1 = new QLabel(QStringLiteral("技术或使用问题请发邮件至：\n%1\n或到网页上留言：\n%2")
                            .arg(QString::fromUtf8(contact::kSupportEmail), QString::fromUtf8(contact::kWebAddress)),
                        Frame1);
    Label1->setObjectName(QStringLiteral("Label1"));
    // Plain text makes the label show both contact strings literally, so characters such as angle
    // brackets are not read as markup and the line breaks in the string decide the layout.
    Label1->setTextFormat(Qt::PlainText);
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label1->setGeometry(TwipsRect(600, 360, 2535, 975));

    Form_Load();
}

void Form4::Form_Load()
{
    m_order.setTopmost(this, true);
}

}  // namespace na::ui
