// The one message-box component of a window: skinned dialogs that ask, warn or inform, and that tests can answer.
#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "controls/SkinData.h"

namespace mendo {

class SkinMessageBox {
public:
    enum class Kind { Information, Warning, Error, Confirmation };
    enum Button : unsigned { Ok = 1, Yes = 2, No = 4, Cancel = 8, NoToAll = 16, YesToAll = 32 };
    enum class Answer { Ok, Yes, No, Cancel, NoToAll, YesToAll, Closed };

    explicit SkinMessageBox(QWidget* owner = nullptr) : m_owner(owner) {}

    // Captions of the buttons and titles come from these texts (the skin's dialog texts).
    void SetTexts(const SkinTexts* texts) { m_texts = texts; }
    void SetSkin(const SkinData* skin) { m_skin = skin; }

    // Shows the text modally and returns the button chosen.
    Answer MessageDlg(const QString& text, Kind kind, unsigned buttons) const;
    // The shapes the windows use: a Yes/No question (true for Yes), a note and an error, each with OK.
    bool Confirm(const QString& question, Kind kind = Kind::Confirmation) const;
    void Inform(const QString& text) const;
    void Error(const QString& text) const;

    // Test hook: the next dialogs answer these without being shown, in order. Every text
    // a dialog would have shown is remembered in ShownTexts().
    static void SetNextAnswers(const QList<Answer>& answers);
    static QStringList& ShownTexts();

private:
    QWidget* m_owner;
    const SkinTexts* m_texts = nullptr;
    const SkinData* m_skin = nullptr;
};

}  // namespace mendo
