// What the update's dialogs share: the opener's skins, a fixed client area, no caption-bar buttons, help on F1, a start once on screen.
#pragma once

#include <QDialog>

#include "controls/SkinData.h"

class QLabel;

namespace mendo {

class TUpdateDialog : public QDialog {
    Q_OBJECT
public:
    // The skins of the window that opens the dialog are copied into its own holders, never owned.
    TUpdateDialog(QWidget* owner, const SkinData* formSkinData, const SkinData* ctrlSkinData, int clientWidth, int clientHeight);

protected:
    // Runs once, from the event the first showing posts, so the dialog is on screen first.
    virtual void AfterShow() {}
    void showEvent(QShowEvent* event) override;
    void customEvent(QEvent* event) override;

    // A label for the dialog's small HTML texts: links open only web pages.
    QLabel* MakeHtmlLabel(const char* name);
    // The 32 by 32 information icon.
    QLabel* MakeInformationIcon(int x, int y);

    SkinData bsFormSkinData;
    SkinData bsCtrlSkinData;

private:
    bool FShown = false;
};

}  // namespace mendo
