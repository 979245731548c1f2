#pragma once
// The 测试结果 window: the verdict on the last measurement sweep in large
// text, the limits it failed with the values found, the counters with their
// 清零 button, and the limits and bins in force, read-only. It only shows
// what a ProductionTest holds and follows it as it changes.

#include <QWidget>

class QGroupBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace na::control {
class ProductionTest;
}

namespace na::ui {

class TestResultsWindow : public QWidget {
    Q_OBJECT
public:
    // Shows `test` from now on; the test must outlive the window.
    explicit TestResultsWindow(control::ProductionTest &test, QWidget *parent = nullptr);

    // The texts of the large verdict: "合格", "不合格", and what stands there
    // without a verdict.
    static QString passText();          // "合格"
    static QString failText();          // "不合格"
    static QString invalidText();       // "无效": a limit looked at a point that cannot be trusted
    static QString noLimitsText();      // no limits or bins in force
    static QString waitingText();       // limits in force, no sweep yet
    static QString measuringText();     // a measurement sweep runs
    static QString noVerdictText();     // the last sweep was cancelled or failed
    // The colours of the verdict.
    static QColor passColour();
    static QColor failColour();
    static QColor invalidColour();


    QLabel *verdictLabel = nullptr;    // 合格 / 不合格, large
    QLabel *binLabel = nullptr;        // "第 2 档", "不在任何档内", or a hint
    QLabel *failuresLabel = nullptr;   // the failed limits with their values, one a line
    QGroupBox *countersFrame = nullptr;
    QLabel *testedLabel = nullptr;     // "已测 12"
    QLabel *passedLabel = nullptr;     // "合格 10"
    QLabel *failedLabel = nullptr;     // "不合格 2"
    QLabel *invalidLabel = nullptr;    // "无效 1"; hidden while no part was invalid
    QLabel *binCountsLabel = nullptr;  // "第 1 档 3　第 2 档 5　档外 0"; hidden without bins
    QPushButton *resetButton = nullptr;  // 清零
    QTableWidget *limitsTable = nullptr; // 量, 位置, 范围, 测得值: one row per limit
    QLabel *binsLabel = nullptr;       // the bins in words; hidden without bins

public slots:
    // Shows the test as it stands.
    void refresh();

private:
    void showVerdict();
    void showCounters();
    void showLimits();

    control::ProductionTest &m_test;
};

}  // namespace na::ui
