// The look the program's small dialogs share: the opener's skins, the skin's style, the font and the pale background.
#pragma once

#include "controls/SkinData.h"

class QDialog;

namespace mendo {

// Copies the skins into the dialog's own holders (never owned) and gives the dialog their look.
void ApplyDialogLook(QDialog& dialog, const SkinData* formSkinData, const SkinData* ctrlSkinData, SkinData& formHolder,
                     SkinData& ctrlHolder);

}  // namespace mendo
