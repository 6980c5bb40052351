// The shared look of the small dialogs.
#include "controls/DialogLook.h"

#include <QColor>
#include <QDialog>
#include <QFont>
#include <QPalette>

#include "MendoUtils.h"

namespace mendo {

// Copies the given skins first and only then reads the form holder, so a holder the caller filled
// earlier still supplies the style sheet when formSkinData is null.
void ApplyDialogLook(QDialog& dialog, const SkinData* formSkinData, const SkinData* ctrlSkinData, SkinData& formHolder,
                     SkinData& ctrlHolder)
{
    if (formSkinData)
        CopySkinData(*formSkinData, formHolder);
    if (ctrlSkinData)
        CopySkinData(*ctrlSkinData, ctrlHolder);
    // An empty stored skin leaves the dialog's current style sheet; the font and pale background
    // below are set in every case.
    if (!formHolder.storedSkin.isEmpty())
        dialog.setStyleSheet(formHolder.storedSkin);
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    dialog.setFont(font);
    QPalette background = dialog.palette();
    background.setColor(QPalette::Window, QColor(238, 247, 255));
    dialog.setPalette(background);
}

}  // namespace mendo
