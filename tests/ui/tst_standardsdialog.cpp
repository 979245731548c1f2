// The dialog "标准电阻" offscreen: what it starts on, what 确定 stores and
// applies, its refusals, and 取消.

#include "engine/calibration.h"
#include "support/memorysettingsstore.h"
#include "support/scriptedboxservice.h"
#include "ui/standardsdialog.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace na;
using engine::Range;
using platform::MemorySettingsStore;
using platform::ScriptedBoxService;

namespace {

const QString kApp = QStringLiteral("网络分析仪");

// A shown dialog with everything it works on. The dialog is declared last because it is built on
// the three members before it; it is also destroyed first, while they still exist.
struct Rig {
    engine::Calibration calibration;
    MemorySettingsStore store;
    ScriptedBoxService boxes;
    ui::StandardsDialog dialog{calibration, store, boxes};

    Rig() { dialog.show(); }
    // setText replaces the whole entry. Unlike typing it emits textChanged but not textEdited.
    void type(Range range, const QString &text) { dialog.entry(range)->setText(text); }
    std::array<double, 4> standards() const
    {
        // Reads the values in force from the calibration, not from the entries, in the order 1K,
        // 10K, 100K, 1M.
        std::array<double, 4> out{};
        for (int r = 0; r < 4; ++r)
            out[std::size_t(r)] = calibration.standardResistance(r);
        return out;
    }
};

}  // namespace

class TestStandardsDialog : public QObject {
    Q_OBJECT
private slots:
    void startsOnTheValuesInForce()
    {
        // Built by hand and not with Rig, because the changed value must be in the calibration
        // before the dialog is made. Index 1 is the 10K range.
        engine::Calibration calibration;
        calibration.setStandardResistance(1, 9998.7);
        MemorySettingsStore store;
        ScriptedBoxService boxes;
        ui::StandardsDialog dialog(calibration, store, boxes);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("标准电阻"));
        QCOMPARE(dialog.entry(Range::R1K)->text(), QStringLiteral("1000"));
        QCOMPARE(dialog.entry(Range::R10K)->text(), QStringLiteral("9998.7"));
        QCOMPARE(dialog.entry(Range::R100K)->text(), QStringLiteral("100000"));
        // Large values are written out in full, not as 1e+06.
        QCOMPARE(dialog.entry(Range::R1M)->text(), QStringLiteral("1000000"));
        QCOMPARE(dialog.okButton()->text(), QStringLiteral("确定"));
        QCOMPARE(dialog.cancelButton()->text(), QStringLiteral("取消"));
    }

    void okStoresAndApplies()
    {
        Rig r;
        r.type(Range::R1K, "1010");
        // Blanks around the text and a lower-case k are accepted: 99.8k becomes 99800, inside the
        // span of 80000 to 120000.
        r.type(Range::R100K, " 99.8k ");
        r.dialog.okButton()->click();
        QVERIFY(r.boxes.boxes().isEmpty());
        QCOMPARE(r.dialog.result(), int(QDialog::Accepted));
        QVERIFY(!r.dialog.isVisible());
        // The two entries left alone keep their nominal values; all four are applied together.
        QCOMPARE(r.standards(), (std::array<double, 4>{1010, 10000, 99800, 1000000}));
        // One write of the group "standards"; nothing among the nine keys of [settings].
        QCOMPARE(r.store.storeWrites(), 1);
        QCOMPARE(r.store.value(kApp, "standards", "1K"), std::optional<QString>("1010"));
        QCOMPARE(r.store.value(kApp, "standards", "10K"), std::optional<QString>("10000"));
        // The store receives the value in ohms, not the text as it was typed.
        QCOMPARE(r.store.value(kApp, "standards", "100K"), std::optional<QString>("99800"));
        QCOMPARE(r.store.value(kApp, "standards", "1M"), std::optional<QString>("1000000"));
        for (const MemorySettingsStore::Entry &e : r.store.writes())
            QCOMPARE(e.section, QStringLiteral("standards"));
    }

    // A value more than 20 % from the nominal, not a number or not positive
    // is refused with the accepted span; the dialog stays open on that
    // entry and nothing is stored or applied.
    void refusals_data()
    {
        QTest::addColumn<int>("range");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        // The span is the nominal value less and plus 20 %: 1000 gives 800 to 1200, so 1201 is
        // just outside. The message quotes the entry as typed.
        QTest::newRow("more than 20 % above") << 0 << "1201" << "1KΩ 的标准电阻应为 800 到 1200 Ω 之间的数，却是“1201”。";
        QTest::newRow("more than 20 % below") << 3 << "790000"
                                              << "1MΩ 的标准电阻应为 800000 到 1200000 Ω 之间的数，却是“790000”。";
        QTest::newRow("not a number") << 1 << "十千欧" << "10KΩ 的标准电阻应为 8000 到 12000 Ω 之间的数，却是“十千欧”。";
        // An empty entry is refused like any other text that is no number; it does not stand for
        // the nominal value.
        QTest::newRow("empty") << 2 << "" << "100KΩ 的标准电阻应为 80000 到 120000 Ω 之间的数，却是“”。";
        QTest::newRow("negative") << 0 << "-1000" << "1KΩ 的标准电阻应为 800 到 1200 Ω 之间的数，却是“-1000”。";
        QTest::newRow("zero") << 2 << "0" << "100KΩ 的标准电阻应为 80000 到 120000 Ω 之间的数，却是“0”。";
    }
    void refusals()
    {
        QFETCH(int, range);
        QFETCH(QString, text);
        QFETCH(QString, message);
        Rig r;
        // A good value elsewhere is not applied either.
        const Range other = Range((range + 1) % 4);
        // One percent above nominal lies well inside the span. The modulo picks a neighbour that
        // is never the range under test: range 0 pairs with 10K at 10100, range 3 wraps round to
        // 1K at 1010.
        const double otherOhm = engine::NominalStandardOhms(other) * 1.01;
        // Fixed notation without decimals: the default format would write 1010000 as 1.01e+06.
        r.type(other, QString::number(otherOhm, 'f', 0));
        r.type(Range(range), text);
        r.dialog.okButton()->click();
        QCOMPARE(r.boxes.messageTexts(), QStringList{message});
        QCOMPARE(r.boxes.messages().first().box.title, QStringLiteral("标准电阻"));
        QCOMPARE(r.boxes.messages().first().box.icon, platform::BoxIcon::Exclamation);
        QVERIFY(r.dialog.isVisible());
        // A dialog that has not finished also reports Rejected, so it is the visibility checked
        // above that tells a refusal from a cancel.
        QCOMPARE(r.dialog.result(), int(QDialog::Rejected));
        QCOMPARE(r.store.writes().size(), 0);
        QCOMPARE(r.standards(), (std::array<double, 4>{1000, 10000, 100000, 1000000}));
        QLineEdit *entry = r.dialog.entry(Range(range));
        // The refused text is selected, so that typing replaces it. In the row with the empty
        // entry both sides are empty and the focus check below carries the proof.
        QCOMPARE(entry->selectedText(), entry->text());
        QCOMPARE(r.dialog.focusWidget(), entry);

        // Put right, the next 确定 takes all four.
        r.type(Range(range), QString::number(engine::NominalStandardOhms(Range(range))));
        r.dialog.okButton()->click();
        QCOMPARE(r.dialog.result(), int(QDialog::Accepted));
        QCOMPARE(r.calibration.standardResistance(int(other)), otherOhm);
    }

    void firstRefusalOnly()
    {
        Rig r;
        // Both entries are out of their spans, 1 below 8000 and 2M above 1200000. The check stops
        // at the lower range, so one box appears and not two.
        r.type(Range::R10K, "1");
        r.type(Range::R1M, "2M");
        r.dialog.okButton()->click();
        QCOMPARE(r.boxes.messageTexts(), QStringList{"10KΩ 的标准电阻应为 8000 到 12000 Ω 之间的数，却是“1”。"});
    }

    void cancelChangesNothing()
    {
        Rig r;
        // 1010 would be accepted by 确定, so it is the cancel alone that keeps it out of the store
        // and the calibration.
        r.type(Range::R1K, "1010");
        r.dialog.cancelButton()->click();
        QCOMPARE(r.dialog.result(), int(QDialog::Rejected));
        QVERIFY(!r.dialog.isVisible());
        QCOMPARE(r.store.writes().size(), 0);
        QCOMPARE(r.calibration.standardResistance(0), 1000.0);
    }
};

// The dialog is a widget and needs a full QApplication.
QTEST_MAIN(TestStandardsDialog)
#include "tst_standardsdialog.moc"
