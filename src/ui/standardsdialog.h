#pragma once
// The dialog "标准电阻": the true value of the user's standard resistor for
// each range (1KΩ, 10KΩ, 100KΩ, 1MΩ), in ohms. It starts on the values in
// force. 确定 checks every entry (a number within 20 % of the range's nominal
// value): the first it refuses gives a box that names the accepted span and
// keeps the dialog open with that entry selected; when all are accepted it
// stores them in the settings store's group "standards" and makes them the
// calibration's standards for new calibrations (a calibration already made
// keeps its own). 取消 and the close box change nothing.

#include "engine/calibration.h"

#include <QDialog>

#include <array>

class QLineEdit;
class QPushButton;

namespace na::platform {
class BoxService;
class SettingsStore;
}

namespace na::ui {

class StandardsDialog : public QDialog {
    Q_OBJECT
public:
    StandardsDialog(engine::Calibration &calibration, platform::SettingsStore &store, platform::BoxService &boxes,
                    QWidget *parent = nullptr);

    // Shows the dialog modally over `parent`; true when 确定 stored the values.
    static bool edit(QWidget *parent, engine::Calibration &calibration, platform::SettingsStore &store,
                     platform::BoxService &boxes);

    // Checks, stores and applies the entries, then closes with Accepted; a
    // refused entry gives its box and leaves everything as it was.
    void accept() override;

    // The entry of a range.
    QLineEdit *entry(engine::Range range) const { return m_entries[std::size_t(range)]; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }

    // The box title of a refusal: "标准电阻".
    static QString title();

private:
    engine::Calibration &m_calibration;
    platform::SettingsStore &m_store;
    platform::BoxService &m_boxes;
    std::array<QLineEdit *, engine::kRanges> m_entries{};
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
};

}  // namespace na::ui
