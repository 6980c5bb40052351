// Message boxes built from the skin's texts, with the test hook that answers them.
#include "controls/SkinMessageBox.h"

#include <QPushButton>

namespace mendo {
namespace {

// A single queue of answers shared by every box in the program. SetNextAnswers fills it, and each
// dialog takes one answer from it.
QList<SkinMessageBox::Answer>& NextAnswers()
{
    static QList<SkinMessageBox::Answer> answers;
    return answers;
}

struct ButtonSpec {
    SkinMessageBox::Button button;
    const char* textName;
    const char* english;
    QMessageBox::ButtonRole role;
    SkinMessageBox::Answer answer;
};

// Buttons are added in this order, whatever order the bits are given in. For example, Yes | No,
// which is 6, adds Yes and then No.
const ButtonSpec kButtons[] = {
    {SkinMessageBox::Ok, "MSG_BTN_OK", "OK", QMessageBox::AcceptRole, SkinMessageBox::Answer::Ok},
    {SkinMessageBox::Yes, "MSG_BTN_YES", "&Yes", QMessageBox::YesRole, SkinMessageBox::Answer::Yes},
    {SkinMessageBox::No, "MSG_BTN_NO", "&No", QMessageBox::NoRole, SkinMessageBox::Answer::No},
    {SkinMessageBox::Cancel, "MSG_BTN_CANCEL", "Cancel", QMessageBox::RejectRole, SkinMessageBox::Answer::Cancel},
    {SkinMessageBox::NoToAll, "MSG_BTN_NOTOALL", "N&o to All", QMessageBox::NoRole, SkinMessageBox::Answer::NoToAll},
    {SkinMessageBox::YesToAll, "MSG_BTN_YESTOALL", "Yes to A&ll", QMessageBox::YesRole, SkinMessageBox::Answer::YesToAll},
};

}  // namespace

void SkinMessageBox::SetNextAnswers(const QList<Answer>& answers)
{
    NextAnswers() = answers;
}

QStringList& SkinMessageBox::ShownTexts()
{
    static QStringList texts;
    return texts;
}

SkinMessageBox::Answer SkinMessageBox::MessageDlg(const QString& text, Kind kind, unsigned buttons) const
{
    // The text is recorded before any queued answer is taken, so a test sees every text, whether
    // it was answered or shown.
    ShownTexts() << text;
    if (!NextAnswers().isEmpty())
        return NextAnswers().takeFirst();

    static const char* const titleNames[] = {"MSG_CAP_INFORMATION", "MSG_CAP_WARNING", "MSG_CAP_ERROR", "MSG_CAP_CONFIRM"};
    static const char* const titles[] = {"Information", "Warning", "Error", "Confirm"};
    static const QMessageBox::Icon icons[] = {QMessageBox::Information, QMessageBox::Warning, QMessageBox::Critical, QMessageBox::Question};
    // The kind's position in its enum indexes the three arrays below, so their order must match
    // the order of Kind.
    const int k = static_cast<int>(kind);
    // The built-in texts are built on every call, even when they are not used because texts were
    // set.
    const SkinTexts defaults = DefaultResStrings();
    const SkinTexts& texts = m_texts ? *m_texts : defaults;

    QMessageBox box(icons[k], texts.Value(titleNames[k], titles[k]), text, QMessageBox::NoButton, m_owner);
    box.setTextFormat(Qt::PlainText);  // the texts carry file names, which may look like markup
    if (m_skin && !m_skin->storedSkin.isEmpty())
        box.setStyleSheet(m_skin->storedSkin);
    // Each added button is paired with its answer, so a click maps back to an answer without
    // comparing captions.
    QList<QPair<QAbstractButton*, Answer>> added;
    for (const ButtonSpec& spec : kButtons)
        if (buttons & spec.button)
            added.push_back({box.addButton(texts.Value(spec.textName, spec.english), spec.role), spec.answer});
    box.exec();
    for (const auto& [button, answer] : added)
        if (box.clickedButton() == button)
            return answer;
    // Returned when no added button was the one clicked, for example when the box was closed some
    // other way.
    return Answer::Closed;
}

bool SkinMessageBox::Confirm(const QString& question, Kind kind) const
{
    // Only Yes counts as true; No and Closed both give false.
    return MessageDlg(question, kind, Yes | No) == Answer::Yes;
}

void SkinMessageBox::Inform(const QString& text) const
{
    MessageDlg(text, Kind::Information, Ok);
}

void SkinMessageBox::Error(const QString& text) const
{
    MessageDlg(text, Kind::Error, Ok);
}

}  // namespace mendo
