// ReadoutBox against QLineEdit and ReadoutLabel against QLabel: side by
// side, each in a group box as the cursor readouts stand in theirs, both
// must show the same pixels for every text and state, on the window and in
// a grab, also for a text shown again (from its kept picture).

#include "ui/programfont.h"
#include "ui/readoutbox.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QSlider>
#include <QtTest>

using namespace na;

namespace {

struct SideBySide {
    QWidget window;
    QGroupBox *plainFrame = new QGroupBox(QStringLiteral("光标处"), &window);
    QGroupBox *readoutFrame = new QGroupBox(QStringLiteral("光标处"), &window);
    QLineEdit *plain = new QLineEdit(plainFrame);
    ui::ReadoutBox *readout = new ui::ReadoutBox(QString(), readoutFrame);

    SideBySide()
    {
        window.setFocusPolicy(Qt::StrongFocus);  // takes the focus from the boxes
        window.resize(260, 60);
        plainFrame->setGeometry(0, 0, 121, 60);
        readoutFrame->setGeometry(130, 0, 121, 60);
        plain->setGeometry(8, 24, 97, 18);
        readout->setGeometry(8, 24, 97, 18);
    }
    template <typename F>
    void both(F f)
    {
        f(plain);
        f(static_cast<QLineEdit *>(readout));
    }
    QImage onScreen(QGroupBox *frame)
    {
        const QPixmap shot = window.screen()->grabWindow(window.winId());
        // Offscreen with QT_SCALE_FACTOR the grab is not in device pixels:
        // no picture then, and the grabs of the widgets are compared alone.
        const qreal r = window.devicePixelRatioF();
        if (shot.size() != window.size() * r)
            return {};
        return shot.toImage()
            .copy(QRect(frame->geometry().topLeft() * r, frame->size() * r))
            .convertToFormat(QImage::Format_RGB32);
    }
};

}  // namespace

class TestReadoutBox : public QObject {
    Q_OBJECT
private slots:
    void looksAsALineEdit_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("programFont");
        const QString dashes(15, QLatin1Char('-'));
        // The readouts need no shaping (their characters are digits, signs
        // and units): they look the same as a shaped text, in the test's
        // font and in the program's.
        for (bool programFont : {false, true}) {
            const QString font = programFont ? QStringLiteral(", program font") : QString();
            for (const char *state : {"read-only", "editable", "disabled", "focus", "selection"}) {
                if (programFont && qstrcmp(state, "read-only") != 0 && qstrcmp(state, "editable") != 0)
                    continue;
                const QString s = QString::fromLatin1(state);
                QTest::newRow(qPrintable(s + QStringLiteral(" dashes") + font)) << dashes << s << programFont;
                QTest::newRow(qPrintable(s + QStringLiteral(" number") + font)) << QStringLiteral("20,000.000") << s << programFont;
                QTest::newRow(qPrintable(s + QStringLiteral(" sign and unit") + font)) << QStringLiteral("-89.427Ω") << s << programFont;
                QTest::newRow(qPrintable(s + QStringLiteral(" every readout character") + font))
                    << QStringLiteral("+-0123456789.,Ω°") << s << programFont;
                QTest::newRow(qPrintable(s + QStringLiteral(" longer than the box") + font))
                    << QStringLiteral("123,456,789,012,345.678") << s << programFont;
                QTest::newRow(qPrintable(s + QStringLiteral(" empty") + font)) << QString() << s << programFont;
            }
        }
    }
    void looksAsALineEdit()
    {
        QFETCH(QString, text);
        QFETCH(QString, state);
        QFETCH(bool, programFont);
        SideBySide w;
        if (programFont)
            w.window.setFont(ui::ProgramFont(w.window.font()));
        w.both([](QLineEdit *e) { e->setText(QStringLiteral("6700")); });
        w.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        // Opaque once it has a picture of what lies beneath it.
        QTRY_VERIFY(w.readout->testAttribute(Qt::WA_OpaquePaintEvent));

        w.both([&](QLineEdit *e) {
            e->setText(text);
            e->setReadOnly(state == QLatin1String("read-only"));
            e->setEnabled(state != QLatin1String("disabled"));
        });
        if (state == QLatin1String("focus") || state == QLatin1String("selection")) {
            // One box has the focus at a time: each in a window of its own,
            // through the same steps, taken right after the focus came (the
            // cursor is on at first).
            QImage shots[2];
            for (int i = 0; i < 2; ++i) {
                SideBySide one;
                QLineEdit *e = i == 0 ? one.plain : static_cast<QLineEdit *>(one.readout);
                (i == 0 ? one.readoutFrame : one.plainFrame)->hide();
                e->setText(QStringLiteral("6700"));
                one.window.show();
                QVERIFY(QTest::qWaitForWindowExposed(&one.window));
                one.window.activateWindow();
                QVERIFY(QTest::qWaitForWindowActive(&one.window));
                one.window.setFocus();
                QTRY_VERIFY(i == 0 || one.readout->testAttribute(Qt::WA_OpaquePaintEvent));
                e->setText(text);
                QCoreApplication::processEvents();
                e->setFocus();
                QTRY_VERIFY(e->hasFocus());
                if (state == QLatin1String("selection"))
                    e->setSelection(1, 3);
                QCoreApplication::processEvents();
                auto *frame = qobject_cast<QGroupBox *>(e->parentWidget());
                const QImage screen = one.onScreen(frame);
                shots[i] = screen.isNull() ? frame->grab().toImage() : screen;
            }
            QCOMPARE(shots[1], shots[0]);
            return;
        }
        // Neither box has the focus.
        w.window.setFocus();
        QTRY_VERIFY(!w.plain->hasFocus() && !w.readout->hasFocus());
        QCoreApplication::processEvents();
        QTRY_COMPARE(w.onScreen(w.readoutFrame), w.onScreen(w.plainFrame));
        QCOMPARE(w.readoutFrame->grab().toImage(), w.plainFrame->grab().toImage());
    }

    // A text shown again comes from its kept picture: the pictures belong
    // to their texts, and a new palette or font makes new ones.
    void textsShownAgain()
    {
        SideBySide w;
        w.both([](QLineEdit *e) { e->setReadOnly(true); });
        w.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        w.window.setFocus();
        QTRY_VERIFY(w.readout->testAttribute(Qt::WA_OpaquePaintEvent));
        const QStringList texts = {QStringLiteral("10,300"), QStringLiteral("-89.427"), QStringLiteral("10,300"),
                                   QStringLiteral("150.0"), QStringLiteral("-89.427"), QStringLiteral("10,300")};
        const auto showAll = [&] {
            for (const QString &text : texts) {
                w.both([&](QLineEdit *e) { e->setText(text); });
                QTRY_COMPARE(w.onScreen(w.readoutFrame), w.onScreen(w.plainFrame));
                QCOMPARE(w.readoutFrame->grab().toImage(), w.plainFrame->grab().toImage());
            }
        };
        showAll();
        QPalette p = w.window.palette();
        p.setColor(QPalette::Text, QColor(0x80, 0x10, 0x10));
        w.window.setPalette(p);
        showAll();
        QFont f = w.window.font();
        f.setPixelSize(f.pixelSize() > 0 ? f.pixelSize() + 2 : 15);
        w.window.setFont(f);
        showAll();
    }

    void labelLooksAsALabel_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("complex impedance") << QStringLiteral("149.98+4.11jΩ") << true;
        QTest::newRow("negative reactance") << QStringLiteral("4,700.00-15,915.49jΩ") << true;
        QTest::newRow("longer than the label") << QStringLiteral("123,456,789.00-123,456,789.00jΩ") << true;
        QTest::newRow("empty") << QString() << true;
        QTest::newRow("disabled") << QStringLiteral("149.98+4.11jΩ") << false;
    }
    void labelLooksAsALabel()
    {
        QFETCH(QString, text);
        QFETCH(bool, enabled);
        QWidget window;
        window.resize(300, 60);
        auto *plainFrame = new QGroupBox(QStringLiteral("光标处"), &window);
        auto *readoutFrame = new QGroupBox(QStringLiteral("光标处"), &window);
        plainFrame->setGeometry(0, 0, 145, 60);
        readoutFrame->setGeometry(150, 0, 145, 60);
        auto *plain = new QLabel(plainFrame);
        auto *readout = new ui::ReadoutLabel(readoutFrame);
        for (QLabel *l : {plain, static_cast<QLabel *>(readout)}) {
            l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            l->setGeometry(4, 24, 137, 17);
            l->setText(QStringLiteral("0.00-0.00jΩ"));
        }
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY(readout->testAttribute(Qt::WA_OpaquePaintEvent));
        // The text, another, then the text again from its picture.
        for (const QString &t : {text, QStringLiteral("1.00+2.00jΩ"), text}) {
            for (QLabel *l : {plain, static_cast<QLabel *>(readout)}) {
                l->setText(t);
                l->setEnabled(enabled);
            }
            QTRY_COMPARE(readoutFrame->grab().toImage(), plainFrame->grab().toImage());
        }
        // A new alignment (no change event) makes new pictures.
        for (QLabel *l : {plain, static_cast<QLabel *>(readout)})
            l->setAlignment(Qt::AlignRight | Qt::AlignTop);
        QTRY_COMPARE(readoutFrame->grab().toImage(), plainFrame->grab().toImage());
    }

    // The cursor's slider over the edge of a frame, as in the main window,
    // against a QSlider: same pixels at every value, enabled or not.
    void sliderLooksAsASlider()
    {
        QWidget window;
        window.resize(420, 90);
        QWidget *halves[2] = {new QWidget(&window), new QWidget(&window)};
        QSlider *sliders[2] = {};
        for (int i = 0; i < 2; ++i) {
            halves[i]->setGeometry(0, i * 45, 420, 45);
            auto *frame = new QGroupBox(QStringLiteral("光标处"), halves[i]);
            frame->setGeometry(300, 0, 120, 45);
            sliders[i] = i == 0 ? new QSlider(Qt::Horizontal, halves[i]) : new ui::CursorSlider(Qt::Horizontal, halves[i]);
            sliders[i]->setGeometry(10, 15, 297, 23);  // 7 pixels over the frame
            sliders[i]->setRange(0, 100);
        }
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY(sliders[1]->testAttribute(Qt::WA_OpaquePaintEvent));
        // Held down or not, enabled or not, and each look shown again.
        for (bool enabled : {true, false}) {
            for (bool down : {false, true, false}) {
                for (int value : {0, 3, 50, 99, 100, 3}) {
                    for (QSlider *s : sliders) {
                        s->setEnabled(enabled);
                        s->setSliderDown(down);
                        s->setValue(value);
                    }
                    QTRY_COMPARE(halves[1]->grab().toImage(), halves[0]->grab().toImage());
                }
            }
        }
        // A new palette makes a new picture of what lies beneath.
        QPalette p = window.palette();
        p.setColor(QPalette::Highlight, QColor(0xC0, 0x30, 0x30));
        window.setPalette(p);
        for (QSlider *s : sliders)
            s->setValue(3);
        QTRY_COMPARE(halves[1]->grab().toImage(), halves[0]->grab().toImage());
    }

    // The pictures follow a new size and a new palette.
    void followsSizeAndPalette()
    {
        SideBySide w;
        w.both([](QLineEdit *e) { e->setText(QStringLiteral("8300")); });
        w.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        w.window.setFocus();
        QTRY_VERIFY(w.readout->testAttribute(Qt::WA_OpaquePaintEvent));
        QTRY_COMPARE(w.onScreen(w.readoutFrame), w.onScreen(w.plainFrame));
        w.both([](QLineEdit *e) { e->resize(80, 22); });
        QTRY_COMPARE(w.onScreen(w.readoutFrame), w.onScreen(w.plainFrame));
        QPalette p = w.window.palette();
        p.setColor(QPalette::Window, QColor(0x20, 0x60, 0x30));
        p.setColor(QPalette::Base, QColor(0xF0, 0xE0, 0x80));
        w.window.setPalette(p);
        QTRY_COMPARE(w.onScreen(w.readoutFrame), w.onScreen(w.plainFrame));
        QTRY_VERIFY(w.readout->testAttribute(Qt::WA_OpaquePaintEvent));
        QCOMPARE(w.onScreen(w.readoutFrame), w.onScreen(w.plainFrame));
    }
};

QTEST_MAIN(TestReadoutBox)
#include "tst_readoutbox.moc"
