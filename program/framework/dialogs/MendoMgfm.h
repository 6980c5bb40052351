// The framework's message dialog: an information icon, a message in simple HTML, a Close button and help.
#pragma once

#include <QDialog>

#include "controls/SkinData.h"

class QLabel;
class QPushButton;

namespace mendo {

class TMendoMsgForm : public QDialog {
    Q_OBJECT
public:
    // Modal results, as the callers test them.
    static constexpr int mrCancel = 2;  // Close
    static constexpr int mrRetry = 4;   // the product's "Go to Options"

    // The skins of the window that opens the dialog are copied into its own holders, never owned.
    // The base class does not show the message; the derived dialog does.
    TMendoMsgForm(QWidget* owner, const SkinData* formSkinData, const SkinData* ctrlSkinData, const QString& message);

protected:
    void showEvent(QShowEvent* event) override;
    // Opens a clicked web link (http or https) in the browser; any other link is ignored.
    void labMsgLinkClick(const QString& href);

    QLabel* imgIcon;
    QLabel* labMsg;
    QPushButton* btnClose;
    SkinData bsFormSkinData;
    SkinData bsCtrlSkinData;
};

}  // namespace mendo
