/*
 * Changes the file's mode and then the process's ids in the constructor, and undoes both in
 * reverse in the destructor, because the ids taken on may not own the file. Each change has its
 * own flag, so a constructor that returns early leaves isValid() false while the changes it did
 * make are still undone.
 */
#include "support/unopenabledevice.h"

#include <QFile>
#include <QFileInfo>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace na::platform {

namespace {

constexpr uid_t kNobody = 65534;
constexpr gid_t kNoGroup = 65534;

}  // namespace

UnopenableDevice::UnopenableDevice(const QString &path) : m_path(QFileInfo(path).canonicalFilePath())
{
    struct stat st {};
    const QByteArray file = QFile::encodeName(m_path);
    if (m_path.isEmpty() || ::stat(file.constData(), &st) != 0)
        return;
    // Drops the file type bits and keeps only what chmod takes: 0100644 becomes 0644.
    m_mode = st.st_mode & 07777;
    if (const struct group *g = ::getgrgid(st.st_gid))
        m_group = QString::fromLocal8Bit(g->gr_name);
    const bool root = ::geteuid() == 0;
    if (::chmod(file.constData(), root ? 0660 : 0060) != 0)
        return;
    m_modeChanged = true;
    if (root) {
        // With size 0, getgroups only returns the count, which sizes the buffer for the second
        // call.
        const int count = ::getgroups(0, nullptr);
        m_groups.resize(std::size_t(count > 0 ? count : 0));
        if (count > 0 && ::getgroups(count, m_groups.data()) != count)
            return;
        m_gid = ::getgid();
        // Set before the calls so that a failure partway is undone too. The user id goes last,
        // since giving up root ends the right to change the groups.
        m_idsChanged = true;
        // The saved ids stay root's, so the ids can be taken back.
        if (::setgroups(0, nullptr) != 0 || ::setresgid(kNoGroup, kNoGroup, 0) != 0
            || ::setresuid(kNobody, kNobody, 0) != 0)
            return;
    }
    m_valid = true;
}

QString UnopenableDevice::advice() const
{
    return QStringLiteral("当前用户没有打开该设备的权限：请把用户加入 ") + m_group + QStringLiteral(" 组（sudo usermod -aG ")
           + m_group + QStringLiteral(" $USER），然后重新登录。");
}

UnopenableDevice::~UnopenableDevice()
{
    if (m_idsChanged) {
        // Back to root first: only root may set the group ids.
        [[maybe_unused]] const int u = ::setresuid(0, 0, 0);
        [[maybe_unused]] const int g = ::setresgid(m_gid, m_gid, m_gid);
        [[maybe_unused]] const int s = ::setgroups(m_groups.size(), m_groups.data());
    }
    if (m_modeChanged)
        ::chmod(QFile::encodeName(m_path).constData(), m_mode);
}

}  // namespace na::platform
