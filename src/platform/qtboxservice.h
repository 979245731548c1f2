#pragma once
// The boxes over Qt's dialogs: QMessageBox with fixed Chinese button texts,
// QInputDialog, and Qt's own (not the system's) colour and save dialogs.

#include "platform/boxes.h"

namespace na::platform {

class QtBoxService : public BoxService {
public:
    BoxButton message(const MessageBox &box) override;
    QString input(const QString &prompt, const QString &title, const QString &defaultText) override;
    std::optional<QColor> pickColour() override;
    // A save dialog that does not ask before replacing a file and adds no
    // extension: the name comes back exactly as the user left it.
    SaveFileResult saveFile(const QString &fileName, const QString &filter) override;
    SaveFileResult openFile(const QString &fileName, const QString &filter) override;
};

}  // namespace na::platform
