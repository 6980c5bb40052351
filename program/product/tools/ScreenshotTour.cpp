// Drives the real window through a repair and saves pictures of it: the Repair tab during and after a repair, the
// result dialog, the Options tab, the search window, the Batch Repair tab after a run and the Repair tab in Arabic.
// Run by scripts/screenshots.sh under a virtual display.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <cstdio>

#include "AppSetup.h"
#include "DialogCloser.h"
#include "MainFrm.h"
#include "MendoUtils.h"
#include "controls/FileDialog.h"
#include "search/SearchFrm.h"
#include "text/AppLang.h"

namespace {

void Save(QWidget* widget, const QString& file)
{
    widget->grab().save(file);
    std::printf("%s\n", qPrintable(file));
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: screenshot_tour OUTPUT_DIR EXAMPLE.wav LONG_SOURCE\n");
        return 2;
    }
    kestrune::ChooseMediaBackend();
    QApplication app(argc, argv);
    kestrune::ApplySkin(app);
    // The language files beside the tour are named after the program, as the program finds them.
    mendo::SetProgramFilePath(QCoreApplication::applicationDirPath() + QStringLiteral("/kestrune"));
    const QString out = QString::fromLocal8Bit(argv[1]);
    const QString example = QFileInfo(QString::fromLocal8Bit(argv[2])).absoluteFilePath();
    const QString longSource = QFileInfo(QString::fromLocal8Bit(argv[3])).absoluteFilePath();
    QDir().mkpath(out);

    kestrune::TMainForm form;
    form.FormCreate({});
    form.show();
    auto* src = form.findChild<QLineEdit*>(QStringLiteral("txtSrcFile"));
    auto* dst = form.findChild<QLineEdit*>(QStringLiteral("txtDstFile"));
    auto* repair = form.findChild<QPushButton*>(QStringLiteral("btnRepair"));

    // During: a long source, pictured a moment into the scan, then stopped.
    src->setText(longSource);
    dst->setText(QDir::temp().filePath(QStringLiteral("kestrune-tour-long.wav")));
    QTimer::singleShot(1500, [&] {
        Save(&form, out + QStringLiteral("/repair-running.png"));
        mendo::SkinMessageBox::SetNextAnswers({mendo::SkinMessageBox::Answer::Yes, mendo::SkinMessageBox::Answer::Ok});
        repair->click();
    });
    repair->click();

    // After: the example repaired, with its result dialog.
    src->setText(example);
    dst->setText(QDir::temp().filePath(QStringLiteral("kestrune-tour-example.wav")));
    QFile::remove(dst->text());
    OnResultDialog([&](kestrune::TMsgForm* dialog) {
        QApplication::processEvents();
        Save(dialog, out + QStringLiteral("/result-dialog.png"));
    });
    repair->click();
    Save(&form, out + QStringLiteral("/repair-done.png"));

    // The search window over the examples' folder, with its results and one of them chosen.
    auto* poll = new QTimer(&form);
    QObject::connect(poll, &QTimer::timeout, [&, poll] {
        auto* search = qobject_cast<mendo::TSearchForm*>(QApplication::activeModalWidget());
        if (!search)
            return;
        poll->stop();
        search->findChild<QComboBox*>(QStringLiteral("cmbDirectory"))->setEditText(QFileInfo(example).path());
        mendo::SkinMessageBox::SetNextAnswers({mendo::SkinMessageBox::Answer::Ok});
        search->findChild<QPushButton*>(QStringLiteral("btnSearch"))->click();
        while (search->InSearch())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (search->fl->topLevelItemCount() > 0)
            search->fl->topLevelItem(0)->setSelected(true);
        QApplication::processEvents();
        Save(search, out + QStringLiteral("/search-window.png"));
        search->findChild<QPushButton*>(QStringLiteral("btnClose"))->click();
    });
    poll->start(20);
    form.findChild<QPushButton*>(QStringLiteral("btnSrcSearch"))->click();

    form.findChild<QPushButton*>(QStringLiteral("btnOptionsTab"))->click();
    QApplication::processEvents();
    Save(&form, out + QStringLiteral("/options.png"));
    QFile::remove(dst->text());

    // A batch: three takes of a card, one of them empty, repaired in one run.
    const QDir card(QDir::temp().filePath(QStringLiteral("card")));
    card.mkpath(QStringLiteral("."));
    QStringList takes;
    for (const char* name : {"ZOOM0001.WAV", "ZOOM0002.WAV", "ZOOM0003.WAV"}) {
        takes << card.filePath(QString::fromLatin1(name));
        QFile::copy(example, takes.back());
    }
    QFile(takes[1]).resize(0);
    form.findChild<QPushButton*>(QStringLiteral("btnBatchRepairTab"))->click();
    mendo::FileDialog::SetNextAnswers({{takes}});
    form.findChild<QPushButton*>(QStringLiteral("btnAddFiles"))->click();
    mendo::SkinMessageBox::SetNextAnswers({mendo::SkinMessageBox::Answer::Ok});
    form.findChild<QPushButton*>(QStringLiteral("btnRepairFiles"))->click();
    QApplication::processEvents();
    Save(&form, out + QStringLiteral("/batch.png"));

    // The window in a language written from right to left, after repairing the example.
    mendo::TAppLang::SetLangComboBoxStr(form.findChild<QComboBox*>(QStringLiteral("cmbLang")), QStringLiteral("ARA"));
    form.findChild<QPushButton*>(QStringLiteral("btnRepairTab"))->click();
    src->setText(example);
    dst->setText(QDir::temp().filePath(QStringLiteral("kestrune-tour-example.wav")));
    OnResultDialog([](kestrune::TMsgForm*) {});
    repair->click();
    Save(&form, out + QStringLiteral("/repair-done-arabic.png"));
    QFile::remove(dst->text());
    form.FormDestroy();
    return 0;
}
