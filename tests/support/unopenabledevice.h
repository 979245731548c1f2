#pragma once
// Makes an existing file (a pseudo-terminal, or a file standing for a
// device) one that this process may not open for reading and writing while
// the file's group may, for as long as the object lives: as root (who may
// open anything) the process takes the ids of the user nobody, who is in no
// group, and the file gets mode 0660; as another user the file gets mode
// 0060, so its owner has no rights. Each folder on the path must be open to
// others (mode 0755). The file's mode and the ids come back at the end.
//
// Keep it alive only around the step that opens the device: while it lives,
// the process cannot write the test's own files.

#include <QString>

#include <sys/types.h>
#include <vector>

namespace na::platform {

class UnopenableDevice {
public:
    explicit UnopenableDevice(const QString &path);
    ~UnopenableDevice();
    UnopenableDevice(const UnopenableDevice &) = delete;
    UnopenableDevice &operator=(const UnopenableDevice &) = delete;

    // False when the file or the ids could not be changed.
    bool isValid() const { return m_valid; }
    // The name of the file's group, which the advice names.
    QString group() const { return m_group; }
    // The line an open-error box should add for this file, written out:
    // "当前用户没有打开该设备的权限：请把用户加入 GROUP 组（...），然后重新登录。".
    QString advice() const;

private:
    QString m_path;
    QString m_group;
    mode_t m_mode = 0;
    gid_t m_gid = 0;
    bool m_valid = false;
    bool m_modeChanged = false;
    bool m_idsChanged = false;
    std::vector<gid_t> m_groups;
};

}  // namespace na::platform
