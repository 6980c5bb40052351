// The main window's side of the search window: created once at start-up, shown to pick the files to repair.
#include <QLineEdit>
#include <QPushButton>

#include "controls/DragEdit.h"
#include "main/MendoMain.h"
#include "search/SearchFrm.h"

namespace mendo {

void TMendoMainForm::CreateSearchForm()
{
    // A window of its own, centred on the screen; the main window deletes it.
    SearchForm = new TSearchForm;
    connect(btnSrcSearch, &QPushButton::clicked, this, &TMendoMainForm::btnSrcSearchClick);
    connect(btnSearchFiles, &QPushButton::clicked, this, &TMendoMainForm::btnSearchFilesClick);
}

void TMendoMainForm::CloseSearchForm()
{
    if (SearchForm && SearchForm->isVisible())
        SearchForm->reject();
}

QStringList TMendoMainForm::ShowSearchForm(bool multiSelect)
{
    // Its message boxes speak the language of this window's dialogs.
    SkinData dialogSkin = bsDialogSkinData;
    dialogSkin.resourceTexts = &bsResourceTexts;
    SearchForm->SetSkins(&bsSkinData, &bsSkinData, &dialogSkin);
    SearchForm->SetMultiSelect(multiSelect);
    SearchForm->SetTag(0);
    SearchForm->exec();
    return SearchForm->Tag() != 0 ? SearchForm->SelectedPaths() : QStringList();
}

void TMendoMainForm::btnSrcSearchClick()
{
    if (const QStringList paths = ShowSearchForm(false); !paths.isEmpty())
        txtSrcFile->setText(paths.first());
}

void TMendoMainForm::btnSearchFilesClick()
{
    for (const QString& path : ShowSearchForm(true))
        AddFileToList(path);
}

}  // namespace mendo
