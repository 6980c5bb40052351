// The main window's links to the maker's pages and its help: the About page's links, the footer and F1.
#include <QAction>
#include <QPushButton>

#include "MendoUtils.h"
#include "controls/LinkLabel.h"
#include "main/MendoMain.h"
#include "text/MendoStrings.h"

namespace mendo {
namespace {

// The maker's home page, behind the About page's logo.
const QString kMakerHomepage = QStringLiteral("https://") + QLatin1String(kMakerHost) + '/';

}  // namespace

void TMendoMainForm::ConnectLinksAndHelp()
{
    connect(labHomepage, &TLinkLabel::Clicked, this, &TMendoMainForm::labHomepageClick);
    connect(labSupportCenter, &TLinkLabel::Clicked, this, &TMendoMainForm::labSupportCenterClick);
    connect(imgLogo, &TLinkLabel::Clicked, this, &TMendoMainForm::imgLogoClick);
    // The footer button and the header's image button lead to the same page.
    connect(btnFacebook, &QPushButton::clicked, this, &TMendoMainForm::btnFacebookClick);
    connect(btnFacebookImage, &QPushButton::clicked, this, &TMendoMainForm::btnFacebookClick);
    connect(btnFeedback, &QPushButton::clicked, this, &TMendoMainForm::btnFeedbackClick);
    connect(btnHelp, &QPushButton::clicked, this, &TMendoMainForm::btnHelpClick);

    HelpContents = new QAction(this);
    HelpContents->setObjectName(QStringLiteral("HelpContents"));
    HelpContents->setShortcut(QKeySequence::HelpContents);
    connect(HelpContents, &QAction::triggered, this, &TMendoMainForm::FormHelp);
    addAction(HelpContents);
}

// Every link carries the installer's tracking code, added after the address is localised.
void TMendoMainForm::OpenLink(const QString& url)
{
    OpenWebAddress(AddTrackingCode(url));
}

// The two labels show their addresses already localised.
void TMendoMainForm::labHomepageClick()
{
    OpenLink(labHomepage->text());
}

void TMendoMainForm::labSupportCenterClick()
{
    OpenLink(labSupportCenter->text());
}

void TMendoMainForm::imgLogoClick()
{
    OpenLink(AppLang->LocalizeURL(kMakerHomepage));
}

// The social-media page has no language editions.
void TMendoMainForm::btnFacebookClick()
{
    OpenLink(FacebookURL);
}

void TMendoMainForm::btnFeedbackClick()
{
    OpenLink(AppLang->LocalizeURL(FeedbackURL));
}

void TMendoMainForm::btnHelpClick()
{
    FormHelp();
}

void TMendoMainForm::FormHelp()
{
    OpenHelpFile(this);
}

}  // namespace mendo
