#include "ui/plotsnapshot.h"

#include "platform/atomicfile.h"
#include "platform/boxes.h"
#include "plot/plotview.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace na::ui {

PlotSnapshot::PlotSnapshot(plot::PlotView &plot, QAbstractButton &saveButton, platform::BoxService &boxes, QObject *parent)
    : QObject(parent), m_plot(plot), m_saveButton(saveButton), m_boxes(boxes)
{
}

void PlotSnapshot::capture()
{
    m_image = m_plot.image();
    m_saveButton.setEnabled(true);
}

QString PlotSnapshot::saveFailedText(const QString &path, const QString &reason)
{
    const QString file = QDir::toNativeSeparators(path);
    return reason.isEmpty() ? QStringLiteral("保存文件时发生错误：“%1”").arg(file)
                            : QStringLiteral("保存文件时发生错误：“%1”（%2）").arg(file, reason);
}

QString PlotSnapshot::folder()
{
    const QString programDir = QCoreApplication::applicationDirPath();
    const QFileInfo info(programDir);
    if (info.isDir() && info.isWritable())
        return programDir;
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    return pictures.isEmpty() ? QDir::homePath() : pictures;
}

void PlotSnapshot::save()
{
    const QString bmp = QStringLiteral("位图(*.bmp)");
    const QString png = QStringLiteral("PNG 图像(*.png)");
    const QString defaultName = QDir(folder()).filePath(QStringLiteral("波形图"));
    const platform::SaveFileResult r = m_boxes.saveFile(platform::FileBox{defaultName, {bmp, png}});
    if (r.outcome == platform::SaveOutcome::Cancelled)
        return;
    // The name is used as returned, without an added extension, so the
    // format follows the filter. The picture is encoded first and the file
    // written whole, so a full disk leaves an earlier file as it was.
    QByteArray bytes;
    bool encoded = false;
    if (r.outcome == platform::SaveOutcome::Accepted && !r.fileName.isEmpty()) {
        QBuffer buffer(&bytes);
        encoded = buffer.open(QIODevice::WriteOnly) && m_image.save(&buffer, r.filter == png ? "PNG" : "BMP");
    }
    QString reason;
    if (!encoded || !platform::WriteFileAtomically(r.fileName, bytes, &reason)) {
        platform::ShowMessage(m_boxes, saveFailedText(r.fileName, reason),
                              platform::ApplicationTitle(), platform::BoxIcon::Critical);
        return;
    }
    m_saveButton.setEnabled(false);
}

}  // namespace na::ui
