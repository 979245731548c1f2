#pragma once
// The plot's picture on the main window: 捕捉图片 takes it, 保存图片 saves it
// as BMP or PNG (the filter chosen says which), and the save button is open
// only between a capture and its save.

#include <QImage>
#include <QObject>
#include <QString>

class QAbstractButton;

namespace na::platform {
class BoxService;
}
namespace na::plot {
class PlotView;
}

namespace na::ui {

class PlotSnapshot : public QObject {
    Q_OBJECT
public:
    PlotSnapshot(plot::PlotView &plot, QAbstractButton &saveButton, platform::BoxService &boxes,
                 QObject *parent = nullptr);

    // 捕捉图片: the plot as it is now; the save button opens.
    void capture();
    // 保存图片: the save dialog in snapshotFolder, then the picture encoded
    // first and written whole, so a full disk leaves an earlier file as it
    // was. A failure gives a box and keeps the save button open.
    void save();
    // The picture the last capture took (null before the first).
    const QImage &image() const { return m_image; }

    // The folder the save dialog starts in (the program's folder, or the
    // user's pictures folder when the program's folder cannot be written).
    static QString folder();
    // The box of a failed 保存图片: "保存文件时发生错误", the file and the cause.
    static QString saveFailedText(const QString &path, const QString &reason);

private:
    plot::PlotView &m_plot;
    QAbstractButton &m_saveButton;
    platform::BoxService &m_boxes;
    QImage m_image;
};

}  // namespace na::ui
