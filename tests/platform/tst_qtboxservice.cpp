/*
 * Drives the dialogs of QtBoxService as a user would and checks both what they show and what the
 * service returns. A service call blocks while its dialog is open, so a dialog test first queues a
 * callback with whenModal() and then makes the call. The callback runs in the dialog's own event
 * loop, copies what it sees into locals of the test, and closes the dialog. The service then
 * returns, and the test compares the recorded values and the answer with the row of its data
 * table. The filter parsing test needs no dialog and calls its function directly.
 */
#include "platform/boxbuttons.h"
#include "platform/qtboxservice.h"

#include <QtTest>
#include <QtWidgets>

#include <algorithm>

using namespace na::platform;

// The test tables store their cells by meta-type, so the enums used as columns are declared here,
// outside any namespace, before addColumn() and QFETCH use them.
Q_DECLARE_METATYPE(BoxButtons)
Q_DECLARE_METATYPE(BoxButton)
Q_DECLARE_METATYPE(BoxIcon)

// Runs `act` on the modal dialog of type T once it is open (from inside its
// exec()). Gives up after about five seconds, or as soon as `until` is true.
template <typename T>
static void whenModal(std::function<void(T *)> act, std::function<bool()> until = {}, int triesLeft = 500)
{
    // A first call has 500 tries left and waits 0 ms, so it fires on the first turn of the
    // dialog's event loop. Each retry waits 10 ms, and 500 of them make the five seconds. The
    // lambda is mutable because a retry moves both functions on into the next timer.
    QTimer::singleShot(triesLeft == 500 ? 0 : 10, [act = std::move(act), until = std::move(until), triesLeft]() mutable {
        // This is tested before looking for a box, so a wait whose reason has gone cannot act on a
        // box opened later. An empty function counts as false and leaves only the count of tries
        // as the limit.
        if (until && until())
            return;
        // The cast gives null both when no modal widget is open and when the topmost one is of
        // another type. A wait for a QMessageBox therefore keeps polling while a QFileDialog is on
        // top.
        T *modal = qobject_cast<T *>(QApplication::activeModalWidget());
        if (modal && modal->isVisible())
            act(modal);
        else if (triesLeft > 0)
            whenModal<T>(std::move(act), std::move(until), triesLeft - 1);
    });
}

// Orders the buttons as they appear on screen, since the list a box returns need not follow its
// layout. Positions are compared in the coordinates of `in`, which must be an ancestor of the
// buttons for mapTo() to work. The list is taken by value, so the caller's copy keeps its order.
static QList<QAbstractButton *> leftToRight(QList<QAbstractButton *> buttons, QWidget *in)
{
    std::sort(buttons.begin(), buttons.end(), [in](QAbstractButton *a, QAbstractButton *b) {
        return a->mapTo(in, QPoint()).x() < b->mapTo(in, QPoint()).x();
    });
    return buttons;
}

static QStringList texts(const QList<QAbstractButton *> &buttons)
{
    QStringList out;
    for (QAbstractButton *b : buttons)
        out.append(b->text());
    return out;
}

// Collects the captions from the dialog's button boxes and sorts them as strings, which makes the
// result independent of the platform's button order. Expected lists must be written in that sorted
// order: "取消" (U+53D6) comes before "确定" (U+786E).
static QStringList dialogButtonTexts(QWidget *dialog)
{
    QList<QAbstractButton *> all;
    for (QDialogButtonBox *box : dialog->findChildren<QDialogButtonBox *>())
        all += box->buttons();
    QStringList out = texts(all);
    out.sort();
    return out;
}

// QTest pairs the slots by name: X_data() fills a table and X() runs once per row of it. Each test
// builds its own service object, so rows do not depend on one another.
class TestQtBoxService : public QObject {
    Q_OBJECT
private slots:
    // The cells of a row must follow the column order, and names and types must match the QFETCH
    // lines of messageBox(). defaultButton is a zero-based index into the captions, which are
    // listed from left to right.
    void messageBox_data()
    {
        QTest::addColumn<BoxButtons>("buttons");
        QTest::addColumn<int>("defaultButton");
        QTest::addColumn<BoxIcon>("icon");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QString>("defaultCaption");
        QTest::addColumn<int>("qtIcon");
        QTest::addColumn<QString>("shownTitle");
        QTest::addColumn<QString>("action");   // a caption to click, "Escape" or "Enter"
        QTest::addColumn<BoxButton>("answer");

        QTest::newRow("serial error box, Escape answers OK")
            << BoxButtons::Ok << 0 << BoxIcon::Critical << "串口错误" << QStringList{"确定"} << "确定"
            << int(QMessageBox::Critical) << "串口错误" << "Escape" << BoxButton::Ok;
        QTest::newRow("empty title shows the application title")
            << BoxButtons::Ok << 0 << BoxIcon::None << "" << QStringList{"确定"} << "确定"
            << int(QMessageBox::NoIcon) << "网络分析仪" << "确定" << BoxButton::Ok;
        // Index 2 of 终止, 重试, 忽略 is 忽略, so Enter must answer Ignore.
        QTest::newRow("time-out dialog: third default, Enter answers Ignore")
            << BoxButtons::AbortRetryIgnore << 2 << BoxIcon::Question << "未发现设备"
            << QStringList{"终止", "重试", "忽略"} << "忽略" << int(QMessageBox::Question) << "未发现设备"
            << "Enter" << BoxButton::Ignore;
        QTest::newRow("time-out dialog: Retry clicked")
            << BoxButtons::AbortRetryIgnore << 2 << BoxIcon::Question << "未发现设备"
            << QStringList{"终止", "重试", "忽略"} << "忽略" << int(QMessageBox::Question) << "未发现设备"
            << "重试" << BoxButton::Retry;
        // Escape leaves this box open, so the callback then clicks the default button. Index 0 is
        // 终止, hence the answer Abort.
        QTest::newRow("abort retry ignore ignores Escape")
            << BoxButtons::AbortRetryIgnore << 0 << BoxIcon::Question << "未发现设备"
            << QStringList{"终止", "重试", "忽略"} << "终止" << int(QMessageBox::Question) << "未发现设备"
            << "Escape" << BoxButton::Abort;
        QTest::newRow("ok cancel: Escape answers Cancel")
            << BoxButtons::OkCancel << 0 << BoxIcon::Exclamation << "设备连接状态" << QStringList{"确定", "取消"}
            << "确定" << int(QMessageBox::Warning) << "设备连接状态" << "Escape" << BoxButton::Cancel;
        // The default is 否 but 是 is clicked, which shows that the answer follows the click and not
        // the default.
        QTest::newRow("yes no: second default")
            << BoxButtons::YesNo << 1 << BoxIcon::Question << "网络分析仪" << QStringList{"是", "否"} << "否"
            << int(QMessageBox::Question) << "网络分析仪" << "是" << BoxButton::Yes;
        QTest::newRow("yes no ignores Escape")
            << BoxButtons::YesNo << 0 << BoxIcon::Question << "网络分析仪" << QStringList{"是", "否"} << "是"
            << int(QMessageBox::Question) << "网络分析仪" << "Escape" << BoxButton::Yes;
        // The default is index 1, 否, yet Escape must give Cancel, so Escape cannot simply be
        // pressing the default button.
        QTest::newRow("yes no cancel: Escape answers Cancel")
            << BoxButtons::YesNoCancel << 1 << BoxIcon::Information << "网络分析仪"
            << QStringList{"是", "否", "取消"} << "否" << int(QMessageBox::Information) << "网络分析仪"
            << "Escape" << BoxButton::Cancel;
        QTest::newRow("retry cancel: Retry clicked")
            << BoxButtons::RetryCancel << 0 << BoxIcon::Critical << "串口错误" << QStringList{"重试", "取消"}
            << "重试" << int(QMessageBox::Critical) << "串口错误" << "重试" << BoxButton::Retry;
        // Two buttons have the indexes 0 and 1, so 2 is out of range. Enter then presses the first
        // button and answers Ok.
        QTest::newRow("default out of range is the first button")
            << BoxButtons::OkCancel << 2 << BoxIcon::None << "" << QStringList{"确定", "取消"} << "确定"
            << int(QMessageBox::NoIcon) << "网络分析仪" << "Enter" << BoxButton::Ok;
    }
    void messageBox()
    {
        QFETCH(BoxButtons, buttons);
        QFETCH(int, defaultButton);
        QFETCH(BoxIcon, icon);
        QFETCH(QString, title);
        QFETCH(QStringList, captions);
        QFETCH(QString, defaultCaption);
        QFETCH(int, qtIcon);
        QFETCH(QString, shownTitle);
        QFETCH(QString, action);
        QFETCH(BoxButton, answer);

        // Leading blanks and markup stay as they are.
        const QString text = QStringLiteral("    在COM1口未发现设备 <b>1</b>");
        // Holds copies of what the box showed, for checking after it has closed. The checks are
        // not made in the callback because a failing QCOMPARE there would return from the lambda
        // alone and leave the box open. Icon -1 and AutoText differ from the expected values, so a
        // field that was not recorded fails its check.
        struct Seen {
            bool opened = false;
            QString title, text;
            int icon = -1;
            Qt::TextFormat format = Qt::AutoText;
            QStringList captions;
            QString defaultCaption;
            bool openAfterEscape = false;
        } seen;

        whenModal<QMessageBox>([&](QMessageBox *box) {
            seen.opened = true;
            seen.title = box->windowTitle();
            seen.text = box->text();
            seen.format = box->textFormat();
            seen.icon = int(box->icon());
            const QList<QAbstractButton *> ordered = leftToRight(box->buttons(), box);
            seen.captions = texts(ordered);
            if (box->defaultButton())
                seen.defaultCaption = box->defaultButton()->text();
            // An action is one of two key names or else a caption. A caption in the table must
            // match a button exactly, because otherwise nothing is clicked and message() goes on
            // waiting.
            if (action == QLatin1String("Escape")) {
                QTest::keyClick(box, Qt::Key_Escape);
                // keyClick() delivers the key before it returns, so visibility right after it
                // tells whether Escape closed the box.
                if (box->isVisible()) {
                    // Escape does nothing on this box: a button must close it.
                    seen.openAfterEscape = true;
                    box->defaultButton()->click();
                }
            } else if (action == QLatin1String("Enter")) {
                // The key goes to the box itself and not to a button, so it is the dialog's
                // handling of Return that presses the default button.
                QTest::keyClick(box, Qt::Key_Return);
            } else {
                for (QAbstractButton *b : ordered) {
                    if (b->text() == action)
                        b->click();
                }
            }
        });

        QtBoxService service;
        // The request takes the text before the title, and the icon before the buttons, unlike the
        // column order of the table.
        const BoxButton got = service.message({text, title, icon, buttons, defaultButton});
        // Checked first, so that a box that did not open is reported as such and not as a wrong
        // title.
        QVERIFY(seen.opened);
        QCOMPARE(seen.title, shownTitle);
        QCOMPARE(seen.text, text);
        QCOMPARE(seen.format, Qt::PlainText);
        QCOMPARE(seen.icon, qtIcon);
        QCOMPARE(seen.captions, captions);
        QCOMPARE(seen.defaultCaption, defaultCaption);
        // Only an Escape row whose button set has no escape button may find the box still open.
        // This also guards the serial error row: there the fallback click would answer Ok too, so
        // the answer alone could not show that Escape had worked.
        QCOMPARE(seen.openAfterEscape, action == QLatin1String("Escape") && !escapeButtonOf(buttons));
        QCOMPARE(got, answer);
    }

    // A window manager elides a title wider than the box's title bar: the
    // connection test's short box showed "网络… 态". The box makes room for
    // the title beside the title bar's icon and buttons; a box whose text
    // makes it wide enough keeps its own width.
    void boxIsWideEnoughForItsTitle_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");
        QTest::newRow("connection test box cut its title")
            << QStringLiteral("      设备已连接 \n\n当前通信端口：COM1") << QStringLiteral("网络分析仪连接状态");
        QTest::newRow("one word under a long title") << QStringLiteral("好") << QStringLiteral("网络分析仪连接状态网络分析仪");
        QTest::newRow("wide text, short title") << QStringLiteral("打开串口遇到一个错误！这是一段比标题宽得多的文字，用来撑开消息框")
                                                << QStringLiteral("串口错误");
    }
    void boxIsWideEnoughForItsTitle()
    {
        QFETCH(QString, text);
        QFETCH(QString, title);
        // Opens one box with the row's text and the given title, closes it at once, and returns
        // its width with the metrics of its font in bold, the weight the title is measured in. The
        // width stays -1 if no box was seen.
        const auto shownWidth = [&](const QString &shownTitle) {
            int width = -1;
            QFont bold;
            whenModal<QMessageBox>([&](QMessageBox *box) {
                width = box->width();
                bold = box->font();
                box->defaultButton()->click();
            });
            QtBoxService service;
            service.message({text, shownTitle, BoxIcon::None, BoxButtons::Ok, 0});
            bold.setBold(true);
            return std::pair{width, QFontMetrics(bold)};
        };
        // The metrics of this first box serve for all the limits below, including those on the box
        // titled "x".
        const auto [width, metrics] = shownWidth(title);
        QVERIFY(width > 0);
        // The title, and room for an icon and three buttons of a line's height each.
        QVERIFY2(width >= metrics.horizontalAdvance(title) + 4 * metrics.height(),
                 qPrintable(QStringLiteral("%1 px for a title of %2 px").arg(width).arg(metrics.horizontalAdvance(title))));
        // Beside a box of the same text under a one-letter title: never narrower,
        // and as wide where its text already made room.
        const int ownWidth = shownWidth(QStringLiteral("x")).first;
        QVERIFY(width >= ownWidth);
        // With a title of 180 px and a line height of 20 px, the box must be at least 260 px wide.
        // Once the text alone gives 300 px or more, the title must not change the width at all.
        // Between the two limits only "not narrower" is required, which leaves the service some
        // freedom in how much room it adds.
        if (ownWidth >= metrics.horizontalAdvance(title) + 6 * metrics.height())
            QCOMPARE(width, ownWidth);
    }

    void inputBox_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::addColumn<QString>("expected");
        QTest::newRow("OK gives the text") << true << "10uH";
        QTest::newRow("Cancel gives an empty text") << false << "";
    }
    void inputBox()
    {
        QFETCH(bool, accept);
        QFETCH(QString, expected);
        QString title, label, initial;
        QStringList captions;
        // The initial text has to be read before setTextValue() replaces it.
        whenModal<QInputDialog>([&](QInputDialog *dialog) {
            title = dialog->windowTitle();
            label = dialog->labelText();
            initial = dialog->textValue();
            captions = dialogButtonTexts(dialog);
            // The new text is set on both rows, so the Cancel row shows that typed text is
            // dropped, not merely that nothing was typed.
            dialog->setTextValue(QStringLiteral("10uH"));
            if (accept)
                dialog->accept();
            else
                dialog->reject();
        });
        QtBoxService service;
        const QString got = service.input(QStringLiteral("    请输入电感或者电容的值"), QStringLiteral("输入"),
                                          QStringLiteral("1"));
        QCOMPARE(title, QStringLiteral("输入"));
        QCOMPARE(label, QStringLiteral("    请输入电感或者电容的值"));
        QCOMPARE(initial, QStringLiteral("1"));
        QCOMPARE(captions, (QStringList{"取消", "确定"}));
        QCOMPARE(got, expected);
    }

    void colourPicker_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("OK gives the colour") << true;
        QTest::newRow("Cancel gives none") << false;
    }
    void colourPicker()
    {
        // Cancel must be told apart from any colour, so the result is an optional: it holds a
        // value exactly when the dialog was accepted.
        QFETCH(bool, accept);
        bool qtOwn = false;
        QStringList captions;
        whenModal<QColorDialog>([&](QColorDialog *dialog) {
            // The captions can be read only from Qt's own dialog, because a native one does not
            // offer its buttons as widgets.
            qtOwn = dialog->testOption(QColorDialog::DontUseNativeDialog);
            captions = dialogButtonTexts(dialog);
            // Set before cancelling as well, so an empty result on that row means the chosen
            // colour was discarded.
            dialog->setCurrentColor(QColor(0x12, 0x34, 0x56));
            if (accept)
                dialog->accept();
            else
                dialog->reject();
        });
        QtBoxService service;
        const std::optional<QColor> got = service.pickColour();
        QVERIFY(qtOwn);
        QCOMPARE(captions, (QStringList{"取消", "确定"}));
        QCOMPARE(got.has_value(), accept);
        if (accept)
            QCOMPARE(*got, QColor(0x12, 0x34, 0x56));
    }

    // The save dialog starts on the given name, lists one filter, adds no
    // extension and replaces an existing file without asking.
    void saveDialog_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("accepting the offered name of an existing file") << true;
        QTest::newRow("cancel") << false;
    }
    void saveDialog()
    {
        QFETCH(bool, accept);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("波形图"));
        {
            // The file is created under the offered name so that there is something to overwrite.
            // The inner scope closes it before the dialog opens.
            QFile existing(path);
            QVERIFY(existing.open(QIODevice::WriteOnly));
        }
        bool qtOwn = false, noConfirm = false, asked = false;
        // Starts as the opposite of the expected mode, so the check fails unless the callback has
        // run.
        QFileDialog::AcceptMode mode = QFileDialog::AcceptOpen;
        QStringList filters, preselected;
        whenModal<QFileDialog>([&](QFileDialog *dialog) {
            qtOwn = dialog->testOption(QFileDialog::DontUseNativeDialog);
            noConfirm = dialog->testOption(QFileDialog::DontConfirmOverwrite);
            mode = dialog->acceptMode();
            filters = dialog->nameFilters();
            preselected = dialog->selectedFiles();
            if (!accept) {
                dialog->reject();
                return;
            }
            // An overwrite question would open a box inside accept(): answer it.
            QPointer<QFileDialog> open(dialog);
            // This wait must be queued before accept(), which would not return while a question is
            // open. If a question comes, its event loop runs the timer. If none comes, the timer
            // runs later, finds the file dialog hidden or deleted, and stops. The QPointer turns
            // null on deletion, which keeps that late look valid.
            whenModal<QMessageBox>(
                [&](QMessageBox *question) {
                    asked = true;
                    // A question without a Yes button is closed by done(0), so that accept() can
                    // return and the test can report the question.
                    if (QAbstractButton *yes = question->button(QMessageBox::Yes))
                        yes->click();
                    else
                        question->done(0);
                },
                [open] { return !open || !open->isVisible(); });
            // accept() is protected in QFileDialog but public in QDialog. The call is virtual, so
            // going through the base class still runs the file dialog's own version.
            static_cast<QDialog *>(dialog)->accept();  // QFileDialog's own accept()
        });
        QtBoxService service;
        const SaveFileResult got = service.saveFile(path, QStringLiteral("位图(*.bmp)"));
        QVERIFY(qtOwn);
        QVERIFY(noConfirm);
        QVERIFY(!asked);
        QCOMPARE(mode, QFileDialog::AcceptSave);
        QCOMPARE(filters, QStringList{QStringLiteral("位图(*.bmp)")});
        QCOMPARE(preselected, QStringList{path});
        if (accept) {
            QCOMPARE(got.outcome, SaveOutcome::Accepted);
            // The name comes back as 波形图, without .bmp, although the filter names that extension.
            QCOMPARE(got.fileName, path);
        } else {
            QCOMPARE(got.outcome, SaveOutcome::Cancelled);
        }
    }

    // The first pattern decides: "图像 (*.png *.bmp)" gives "png". A bare "*" or a wildcard after
    // the dot gives an empty string, and so does a description without a pattern, even when it
    // contains a word such as CSV.
    void filterExtension_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("extension");
        QTest::newRow("blank before the parentheses") << "CSV 文件 (*.csv)" << "csv";
        QTest::newRow("no blank before the parentheses") << "位图(*.bmp)" << "bmp";
        QTest::newRow("digit in the extension") << "Touchstone 文件 (*.s1p)" << "s1p";
        QTest::newRow("first of several patterns") << "图像 (*.png *.bmp)" << "png";
        QTest::newRow("pattern without parentheses") << "*.json" << "json";
        QTest::newRow("every file names none") << "所有文件 (*)" << "";
        QTest::newRow("wildcard extension names none") << "备份 (*.*)" << "";
        QTest::newRow("description only") << "CSV 文件" << "";
    }
    void filterExtension()
    {
        QFETCH(QString, filter);
        QFETCH(QString, extension);
        QCOMPARE(FilterExtension(filter), extension);
    }

    // With several filters, asking before replacing and the extension added:
    // the extension follows the filter the user picks, the question is about
    // the name that will be written, and the answer names the filter.
    void saveDialogWithFilters_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QString>("written");
        // The test picks the s1p filter, so 数据 becomes 数据.s1p. It is the file of that completed
        // name that exists, so the question can come only if the extension is added before the
        // check for an existing file.
        QTest::newRow("name without extension, existing file: asked") << "数据" << true << "数据.s1p";
        QTest::newRow("name without extension, new file: not asked") << "数据" << false << "数据.s1p";
        // A typed extension wins over the filter: 数据.txt is not turned into 数据.txt.s1p.
        QTest::newRow("own extension kept") << "数据.txt" << false << "数据.txt";
    }
    void saveDialogWithFilters()
    {
        QFETCH(QString, typed);
        QFETCH(bool, exists);
        QFETCH(QString, written);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        if (exists) {
            QFile existing(dir.filePath(written));
            QVERIFY(existing.open(QIODevice::WriteOnly));
        }
        // The order matters: the test expects the first entry to be selected at the start and the
        // second after one step down.
        const QStringList offered{"CSV 文件 (*.csv)", "Touchstone 文件 (*.s1p)", "JSON 文件 (*.json)"};
        QStringList filters;
        QString firstChosen;
        bool asked = false;
        whenModal<QFileDialog>([&](QFileDialog *dialog) {
            filters = dialog->nameFilters();
            // Read before the key press below, while the selection is still the one the dialog
            // opened with.
            firstChosen = dialog->selectedNameFilter();
            // The user steps the type list down once, then types a name.
            auto *types = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
            auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            // The two object names belong to Qt's own file dialog. If either widget is missing the
            // dialog is rejected, so the test fails on the outcome instead of waiting for ever.
            if (!types || !name) {
                dialog->reject();
                return;
            }
            // One press moves the list from index 0 to 1, the Touchstone filter, through the same
            // path as a user's key. Setting the filter from code would not show that the extension
            // follows the user's choice.
            QTest::keyClick(types, Qt::Key_Down);
            name->setText(typed);
            QPointer<QFileDialog> open(dialog);
            // Same arrangement as in saveDialog(), but here the question is expected when the file
            // exists, and Yes lets the save go on.
            whenModal<QMessageBox>(
                [&](QMessageBox *question) {
                    asked = true;
                    if (QAbstractButton *yes = question->button(QMessageBox::Yes))
                        yes->click();
                    else
                        question->done(0);
                },
                [open] { return !open || !open->isVisible(); });
            static_cast<QDialog *>(dialog)->accept();
        });
        QtBoxService service;
        // Both trailing flags are on here, whereas the call with a single filter in saveDialog()
        // neither asks nor adds an extension.
        const SaveFileResult got = service.saveFile(FileBox{dir.filePath("测量数据"), offered, true, true});
        QCOMPARE(filters, offered);
        QCOMPARE(firstChosen, offered[0]);
        QCOMPARE(got.outcome, SaveOutcome::Accepted);
        QCOMPARE(got.fileName, dir.filePath(written));
        QCOMPARE(got.filter, offered[1]);
        // Checks both directions: a question for an existing file, and none for a new name.
        QCOMPARE(asked, exists);
    }

    // The open dialog lists existing files of the folder it starts in.
    void openDialog_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("a file chosen") << true;
        QTest::newRow("cancel") << false;
    }
    void openDialog()
    {
        QFETCH(bool, accept);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("校准.json"));
        {
            QFile existing(path);
            QVERIFY(existing.open(QIODevice::WriteOnly));
        }
        bool qtOwn = false;
        // Both modes start at values other than the expected ones, so an unrecorded field is
        // noticed.
        QFileDialog::AcceptMode mode = QFileDialog::AcceptSave;
        QFileDialog::FileMode fileMode = QFileDialog::AnyFile;
        QString folder;
        QStringList filters;
        whenModal<QFileDialog>([&](QFileDialog *dialog) {
            qtOwn = dialog->testOption(QFileDialog::DontUseNativeDialog);
            mode = dialog->acceptMode();
            fileMode = dialog->fileMode();
            folder = dialog->directory().absolutePath();
            filters = dialog->nameFilters();
            if (!accept) {
                dialog->reject();
                return;
            }
            // A bare file name is enough, since the dialog resolves it against the folder it
            // opened in. The full path checked below depends on that.
            if (auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                name->setText(QStringLiteral("校准.json"));
            static_cast<QDialog *>(dialog)->accept();
        });
        QtBoxService service;
        // The box is given a folder here, not a file name, and the two flags are left at their
        // defaults.
        const SaveFileResult got = service.openFile(FileBox{dir.path(), {"校准文件 (*.json)", "所有文件 (*)"}});
        QVERIFY(qtOwn);
        QCOMPARE(mode, QFileDialog::AcceptOpen);
        QCOMPARE(fileMode, QFileDialog::ExistingFile);
        QCOMPARE(folder, QDir(dir.path()).absolutePath());
        QCOMPARE(filters, (QStringList{"校准文件 (*.json)", "所有文件 (*)"}));
        if (accept) {
            QCOMPARE(got.outcome, SaveOutcome::Accepted);
            QCOMPARE(got.fileName, path);
            // The filter was not touched, so the answer must name the first one offered.
            QCOMPARE(got.filter, QStringLiteral("校准文件 (*.json)"));
        } else {
            QCOMPARE(got.outcome, SaveOutcome::Cancelled);
        }
    }
};

// With QtWidgets included this creates a QApplication, which the dialogs need. The moc output
// follows the class because Q_OBJECT is used in a source file and the generated code needs the
// full class definition.
QTEST_MAIN(TestQtBoxService)
#include "tst_qtboxservice.moc"
