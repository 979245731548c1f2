/*
 * Builds a fixed-size tool dialog from a table of twips positions and carries seven plot colours
 * between the scheme and the swatches. The constructor creates the widgets and then runs
 * Form_Load(), which copies the scheme into the swatches. Edits stay in the swatches until
 * Command1_Click() writes them back and redraws; Command2_Click() leaves the scheme alone. Both
 * copies pair SwatchMembers() with swatches() by index, so the two orders must agree. The scheme
 * and the window order are held by reference and must outlive the dialog.
 */
#include "ui/color_form1.h"

#include "platform/windoworder.h"
#include "ui/appicon.h"
#include "ui/colourswatch.h"
#include "platform/twips.h"

#include <QLabel>
#include <QPushButton>

namespace na::ui {

using platform::Twips;
using platform::TwipsRect;

namespace {

}  // namespace

Color_Form1::Color_Form1(plot::ColourScheme &scheme, std::function<void()> drawGrid, platform::WindowOrder &order,
                         platform::BoxService &boxes, QWidget *parent)
    : QDialog(parent), m_scheme(scheme), m_drawGrid(std::move(drawGrid)), m_order(order)
{
    setObjectName(QStringLiteral("Color_Form1"));
    // A tool window stays out of the taskbar; title and close box only.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("颜色设置"));
    setWindowIcon(AppIcon());
    setGeometry(TwipsRect(6885, 4980, 3480, 2850));
    setFixedSize(Twips(3480), Twips(2850));

    // The first two fields are references to the dialog's own pointer members, so filling a row in
    // the loop sets Picture1, Label1 and so on.
    struct Row {
        ColourSwatch *&swatch;
        QLabel *&label;
        int left, top;
        const char *caption;
        int labelLeft, labelTop;
    };
    const Row rows[] = {
        {Picture1, Label1, 1200, 120, "背景", 720, 240},
        {Picture2, Label2, 1200, 600, "方格", 720, 720},
        {Picture3, Label3, 1200, 1080, "阻抗水平线", 120, 1200},
        {Picture4, Label4, 1200, 1560, "阻抗线", 480, 1680},
        {Picture5, Label5, 2880, 120, "指针线", 2160, 240},
        {Picture6, Label6, 2880, 1080, "相位水平线", 1800, 1200},
        {Picture7, Label7, 2880, 1560, "相位线", 2160, 1680},
    };
    int n = 1;
    // The width of a label comes from the two left edges: the first row gives 1200 - 720 = 480
    // twips.
    for (const Row &row : rows) {
        row.label = new QLabel(QString::fromUtf8(row.caption), this);
        row.label->setObjectName(QStringLiteral("Label%1").arg(n));
        // A label ends where its swatch begins.
        row.label->setGeometry(TwipsRect(row.labelLeft, row.labelTop, row.left - row.labelLeft, 255));
        row.swatch = new ColourSwatch(boxes, this);
        row.swatch->setObjectName(QStringLiteral("Picture%1").arg(n));
        row.swatch->setGeometry(TwipsRect(row.left, row.top, 375, 375));
        ++n;
    }

    Command1 = new QPushButton(QStringLiteral("确定"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(TwipsRect(960, 2280, 735, 375));
    Command1->setDefault(true);
    Command2 = new QPushButton(QStringLiteral("取消"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setGeometry(TwipsRect(1800, 2280, 735, 375));
    // Escape and the close box reach reject(), which closes the dialog as
    // Command2 does.
    connect(Command1, &QPushButton::clicked, this, &Color_Form1::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Color_Form1::Command2_Click);

    // Must come after the loop, because Form_Load() dereferences all seven swatch pointers.
    Form_Load();
}

void Color_Form1::Form_Load()
{
    m_order.setTopmost(this, true);
    const auto members = SwatchMembers();
    const auto pictures = swatches();
    for (std::size_t i = 0; i < pictures.size(); ++i)
        pictures[i]->setColour(m_scheme.*members[i]);
}

void Color_Form1::Command1_Click()
{
    const auto members = SwatchMembers();
    const auto pictures = swatches();
    for (std::size_t i = 0; i < pictures.size(); ++i)
        m_scheme.*members[i] = pictures[i]->colour();
    // The scheme is already written here, so the redraw uses the new colours. An empty callback is
    // allowed and skips the redraw.
    if (m_drawGrid)
        m_drawGrid();
    accept();
}

void Color_Form1::Command2_Click()
{
    reject();
}

}  // namespace na::ui
