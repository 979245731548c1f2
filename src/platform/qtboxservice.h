#pragma once
// The boxes over Qt's dialogs: QMessageBox with fixed Chinese button texts,
// QInputDialog, and Qt's own (not the system's) colour, save and open dialogs.

#include "platform/boxes.h"

namespace na::platform {

class QtBoxService : public BoxService {
public:
    BoxButton message(const MessageBox &box) override;
    QString input(const QString &prompt, const QString &title, const QString &defaultText) override;
    std::optional<QColor> pickColour() override;
    using BoxService::saveFile;
    // Asks before replacing a file only when the box says so; adds the chosen
    // filter's extension (following a change of filter) only when the box
    // says so, otherwise the name comes back exactly as the user left it.
    SaveFileResult saveFile(const FileBox &box) override;
    SaveFileResult openFile(const FileBox &box) override;
};

}  // namespace na::platform
