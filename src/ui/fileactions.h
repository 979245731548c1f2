#pragma once
// The main window's files, its 文件 menu items between 打开 and 退出: 导出数据,
// 保存校准, 载入校准, 记住校准, 打开配置 and 保存配置. They show the dialogs
// and boxes; reading, checking, installing and writing the calibration and
// setup files is the control layer's CalibrationStore. Every file is written
// whole (a failed write leaves the earlier one).

#include "control/calibrationstore.h"
#include "platform/services.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QComboBox;
class QLineEdit;
class QMenu;

namespace na::control {
class ProductionTest;
class SweepModel;
class SweepNotes;
}
namespace na::engine {
class SweepSession;
}
namespace na::formats {
struct SweepFileOptions;
}

namespace na::ui {

class FileActions : public QObject {
    Q_OBJECT
public:
    // What of the window the file items use: its selectors and entries
    // (which a setup sets as a user would), the request they stand for, the
    // status panel and the 测试结果 window.
    struct Window {
        QComboBox *range = nullptr;
        QComboBox *voltage = nullptr;
        QComboBox *gain = nullptr;
        QLineEdit *cycles = nullptr;
        QLineEdit *start = nullptr;
        QLineEdit *step = nullptr;
        std::function<engine::SweepRequest()> currentRequest;
        std::function<void(const QString &)> showStatus;
        std::function<void()> showTestResults;
    };

    // Adds the items to the file menu, in the menu's order.
    FileActions(QMenu *file, const Window &window, engine::Calibration &calibration,
                const platform::Services &services, QObject *parent = nullptr);
    ~FileActions() override;
    // Once the sweep, its notes and the part test exist.
    void wire(engine::SweepSession &session, const control::SweepModel &model, control::SweepNotes &notes,
              control::ProductionTest &productionTest);

    QAction *exportAction() const { return m_export; }
    QAction *saveCalibrationAction() const { return m_saveCalibration; }
    QAction *loadCalibrationAction() const { return m_loadCalibration; }
    QAction *rememberCalibrationAction() const { return m_rememberCalibration; }
    QAction *openSetupAction() const { return m_openSetup; }
    QAction *saveSetupAction() const { return m_saveSetup; }

    // 导出数据: the last complete measurement sweep as CSV, Touchstone or
    // JSON, as the filter chosen says, in the command line's bytes.
    void exportData();
    // 保存校准: every calibrated slot with the start, step and cycles it was
    // made for, in the calibration file format.
    void saveCalibration();
    // 载入校准: a calibration file chosen in the open dialog, installed by the
    // store (the entries take its start and step first); a file that cannot be
    // used gives a box naming it and the fault, and changes nothing. The
    // status panel says how many slots came in.
    void loadCalibration();
    // 记住校准: the choice is stored at once; the calibration itself at exit.
    void setRememberCalibration(bool on);

    // 打开配置: a setup file chosen in the open dialog (see openSetupFile).
    void openSetup();
    // 保存配置: the selectors and entries, the limits and bins in force and
    // the calibration file last loaded or saved, as a setup file.
    void saveSetup();
    // Opens the setup file at path: sets the selectors and entries as a user
    // would (a changed start or step clears the calibration), installs the
    // calibration file it names, puts its limits and bins in force and opens
    // 测试结果 when it has any. A file that cannot be used gives a box naming
    // it and what is wrong, and changes nothing. False after such a box.
    bool openSetupFile(const QString &path);
    // Writes the setup file at path as 保存配置 does; false after a box.
    bool saveSetupFile(const QString &path);
    // The calibration file last loaded or saved (empty: none).
    QString calibrationFile() const { return m_store.file(); }

    // At load: the 记住校准 choice, and the remembered calibration when on.
    void loadChoices();
    // At unload: the calibration into its remembered file when 记住校准 is on.
    void rememberCalibrationAtExit();
    // The calibration items wait for the end of a sweep.
    void setCalibrationFilesAllowed(bool allowed);

    // The export's filters, in the order offered: CSV, Touchstone, JSON.
    static QStringList exportFilters();
    // The box of a file that could not be written: its name and the reason.
    static QString writeErrorText(const QString &path, const QString &reason);
    // The status panel after a calibration file is loaded.
    static QString calibrationLoadedText(int slotCount, bool entriesChanged);

private:
    class EntryGeometry;

    // Every calibrated slot with the geometry it was made for.
    engine::CalibrationSet currentCalibration() const;
    // The folder the export's dialog (or the calibration files') starts in:
    // the one used last while it exists, else the user's documents folder,
    // else home.
    QString exportFolder() const;
    QString calibrationFolder() const;
    // What an export writes besides the sweep: the same as the command line.
    static formats::SweepFileOptions exportFileOptions();

    // 保存校准 needs a calibrated slot; both calibration items wait for the
    // end of a sweep.
    void updateCalibrationItems();
    bool writeFailed(const QString &path, const std::optional<control::StoreFault> &fault);
    void refuse(const QString &message);
    // The slots installed: their notes cleared.
    void installed(const control::CalibrationInstall &install);
    // The folder the setup dialogs start in: that of the setup last opened or
    // saved, else the one stored, else the user's documents folder.
    QString setupFolder() const;
    void rememberSetupFile(const QString &path);

    Window m_window;
    engine::Calibration &m_calibration;
    platform::Services m_services;
    std::unique_ptr<EntryGeometry> m_geometry;
    control::CalibrationStore m_store;
    engine::SweepSession *m_session = nullptr;
    const control::SweepModel *m_model = nullptr;
    control::SweepNotes *m_notes = nullptr;
    control::ProductionTest *m_productionTest = nullptr;
    QAction *m_export = nullptr;
    QAction *m_saveCalibration = nullptr;
    QAction *m_loadCalibration = nullptr;
    QAction *m_rememberCalibration = nullptr;
    QAction *m_openSetup = nullptr;
    QAction *m_saveSetup = nullptr;
    QString m_setupFile;  // the setup last opened or saved (absolute)
    bool m_calibrationFilesAllowed = true;  // no sweep runs
};

}  // namespace na::ui
