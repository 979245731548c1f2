#include "ui/plotsnapshot.h"

#include "platform/atomicfile.h"
#include "platform/boxes.h"
#include "plot/plotview.h"
#include "ui/settings.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>

namespace na::ui {

namespace {

// The store's group of the pictures saved, beside those of the other files.
const QString kPictureSection = QStringLiteral("picture");

}  // namespace

PlotSnapshot::PlotSnapshot(plot::PlotView &plot, QAbstractButton &saveButton, platform::BoxService &boxes,
                           platform::SettingsStore &settings, QObject *parent)
    : QObject(parent), m_plot(plot), m_saveButton(saveButton), m_boxes(boxes), m_settings(settings)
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
    return reason.isEmpty() ? tr("保存文件时发生错误：“%1”").arg(file)
                            : tr("保存文件时发生错误：“%1”（%2）").arg(file, reason);
}

QString PlotSnapshot::folder() const
{
    return StoredFolder(m_settings, kPictureSection, {QStandardPaths::PicturesLocation, QStandardPaths::DocumentsLocation});
}

void PlotSnapshot::save()
{
    const QString bmp = tr("位图(*.bmp)");
    const QString png = tr("PNG 图像(*.png)");
    const QStringList filters{bmp, png};
    const QString defaultName = QDir(folder()).filePath(tr("波形图"));
    const platform::SaveFileResult r = m_boxes.saveFile(platform::FileBox{defaultName, filters});
    if (r.outcome == platform::SaveOutcome::Cancelled)
        return;
    // The name is used as returned, without an added extension: a typed
    // .bmp or .png chooses the format, any other name takes the filter's.
    // The picture is encoded first and the file written whole, so a full
    // disk leaves an earlier file as it was.
    const qsizetype chosen =
        platform::FilterOfName(r.fileName, filters, std::max<qsizetype>(0, filters.indexOf(r.filter)));
    QByteArray bytes;
    bool encoded = false;
    if (r.outcome == platform::SaveOutcome::Accepted && !r.fileName.isEmpty()) {
        QBuffer buffer(&bytes);
        encoded = buffer.open(QIODevice::WriteOnly) && m_image.save(&buffer, filters[chosen] == png ? "PNG" : "BMP");
    }
    QString reason;
    if (!encoded || !platform::WriteWholeFile(r.fileName, bytes, &reason)) {
        platform::ShowMessage(m_boxes, saveFailedText(r.fileName, reason),
                              platform::ApplicationTitle(), platform::BoxIcon::Critical);
        return;
    }
    RememberFolder(m_settings, kPictureSection, r.fileName);
    m_saveButton.setEnabled(false);
}

}  // namespace na::ui
