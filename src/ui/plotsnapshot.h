#pragma once
// The plot's picture on the main window: 捕捉图片 takes it, 保存图片 saves it
// as BMP or PNG (a typed .bmp or .png says which, else the filter chosen),
// and the save button is open only between a capture and its save.

#include <QImage>
#include <QObject>
#include <QString>

class QAbstractButton;

namespace na::platform {
class BoxService;
class SettingsStore;
}
namespace na::plot {
class PlotView;
}

namespace na::ui {

class PlotSnapshot : public QObject {
    Q_OBJECT
public:
    PlotSnapshot(plot::PlotView &plot, QAbstractButton &saveButton, platform::BoxService &boxes,
                 platform::SettingsStore &settings, QObject *parent = nullptr);

    // 捕捉图片: the plot as it is now; the save button opens.
    void capture();
    // 保存图片: the save dialog in folder(), then the picture encoded first
    // and written whole, so a full disk leaves an earlier file as it was. The
    // name is used as returned. A failure gives a box and keeps the save
    // button open; a picture written makes its folder the next start.
    void save();
    // The picture the last capture took (null before the first).
    const QImage &image() const { return m_image; }

    // The folder the save dialog starts in: that of the last picture saved
    // (stored under [picture] folder) while it is there, else the user's
    // pictures folder, else documents, else home.
    QString folder() const;
    // The box of a failed 保存图片: "保存文件时发生错误", the file and the cause.
    static QString saveFailedText(const QString &path, const QString &reason);

private:
    plot::PlotView &m_plot;
    QAbstractButton &m_saveButton;
    platform::BoxService &m_boxes;
    platform::SettingsStore &m_settings;
    QImage m_image;
};

}  // namespace na::ui
