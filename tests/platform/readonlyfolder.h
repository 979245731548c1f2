#pragma once
// Makes a folder read-only for this thread while the object lives: the folder
// and its files lose their write bits; in a root process, which the bits do
// not stop, the thread also takes an unprivileged file-system identity.
// isReadOnly() tells whether it took (no file can be made in the folder).

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/fsuid.h>
#include <unistd.h>

class ReadOnlyFolder {
public:
    // `folder` lies inside `top`, which others are let into (a temporary
    // folder is open to its owner only).
    ReadOnlyFolder(const QString &top, const QString &folder) : m_folder(folder)
    {
        QFile::setPermissions(top, QFile::permissions(top) | QFile::ExeOther | QFile::ReadOther
                                       | QFile::ExeGroup | QFile::ReadGroup);
        for (const QString &name : QDir(folder).entryList(QDir::Files))
            QFile::setPermissions(QDir(folder).filePath(name), ReadOnlyFile);
        QFile::setPermissions(folder, ReadOnlyDir);
        if (::geteuid() == 0) {
            ::setfsuid(65534);
            m_identityTaken = true;
        }
    }
    ~ReadOnlyFolder()
    {
        if (m_identityTaken)
            ::setfsuid(0);
        QFile::setPermissions(m_folder, ReadOnlyDir | QFile::WriteOwner);
        for (const QString &name : QDir(m_folder).entryList(QDir::Files))
            QFile::setPermissions(QDir(m_folder).filePath(name), ReadOnlyFile | QFile::WriteOwner);
    }
    ReadOnlyFolder(const ReadOnlyFolder &) = delete;
    ReadOnlyFolder &operator=(const ReadOnlyFolder &) = delete;

    bool isReadOnly() const
    {
        QFile probe(QDir(m_folder).filePath(QStringLiteral("probe")));
        if (!probe.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return true;
        probe.close();
        probe.remove();
        return false;
    }

private:
    static constexpr QFile::Permissions ReadOnlyFile = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    static constexpr QFile::Permissions ReadOnlyDir = ReadOnlyFile | QFile::ExeOwner | QFile::ExeGroup
                                                      | QFile::ExeOther;
    QString m_folder;
    bool m_identityTaken = false;
};
