// The pane's lifecycle: it builds the window from its pages and hands each
// showing and leaving to them.

#include "BrellowPref.h"

#include "HelperSupervisor.h"
#include "PaneText.h"
#include "SettingsPage.h"
#include "TrashPage.h"

#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace brellow {

namespace {

// A page of the tab view that scrolls when the window is smaller than its
// content. It asks for its content's whole size, so that the window opens
// showing everything where the screen allows.
class ScrollingPage final : public QScrollArea {
public:
    static constexpr int kComfortableColumns = 96;

    QSize sizeHint() const override
    {
        if (!widget())
            return QScrollArea::sizeHint();
        const int frame = 2 * frameWidth();
        // Wide enough that the status lines need not wrap.
        const int comfortable = fontMetrics().averageCharWidth() * kComfortableColumns;
        const QSize content = widget()->sizeHint();
        return QSize(std::max(content.width(), comfortable) + frame, content.height() + frame);
    }
};

// content is what the page's code fills in.
QScrollArea* makeScrollingPage(const char* objectName, QWidget* content)
{
    auto* page = new ScrollingPage;
    page->setObjectName(QString::fromLatin1(objectName));
    page->setWidgetResizable(true);
    page->setFrameShape(QFrame::NoFrame);
    content->setObjectName(QString::fromLatin1(objectName) + QStringLiteral("Content"));
    page->setWidget(content);
    return page;
}

} // namespace

BrellowPref::BrellowPref(NotificationCenter& center, QObject* parent)
    : QObject(parent)
    , mContext(center)
    , mHelper(new HelperSupervisor(mContext, this))
    , mSettings(new SettingsPage(mContext, this))
    , mTrash(new TrashPage(mContext, this))
{
    // A pass may have added or expired archives; each list shows what they save.
    connect(mHelper, &HelperSupervisor::helperReady, mTrash, &TrashPage::reloadCompactedTrash);
    connect(mTrash, &TrashPage::archivesListed, mHelper, [this] { mHelper->showSavings(mTrash->savings()); });
}

BrellowPref::~BrellowPref() = default;

BrellowPref* BrellowPref::initWithBundle(const Bundle& bundle)
{
    mContext.findResources(bundle);
    return this;
}

QWidget* BrellowPref::loadMainView(QWidget* parent)
{
    auto* view = new QWidget(parent);
    view->setObjectName(QStringLiteral("BrellowPane"));
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);

    mTabView = new QTabWidget(view);
    mTabView->setObjectName(QStringLiteral("mTabView"));
    mTabView->setDocumentMode(false);
    auto* settings = new QWidget;
    auto* archives = new QWidget;
    mSettings->buildPage(settings, mHelper->buildHelperBox(settings));
    mTrash->buildPage(archives);
    mTabView->addTab(makeScrollingPage("settings", settings), PaneText::tr("&Settings"));
    mTabView->addTab(makeScrollingPage("archives", archives), PaneText::tr("&Trash"));
    layout->addWidget(mTabView);

    mContext.mainView = view;
    return view;
}

void BrellowPref::mainViewDidLoad()
{
    mHelper->mainViewDidLoad();
    mSettings->mainViewDidLoad();
}

void BrellowPref::didSelect()
{
    mContext.chooseDomain();
    mSettings->didSelect();
    mTrash->didSelect();
    mTabView->setCurrentWidget(mTabView->findChild<QWidget*>(QStringLiteral("settings")));
    mHelper->didSelect();
}

void BrellowPref::didUnselect()
{
    mHelper->didUnselect(mSettings->autoRunOn());
}

} // namespace brellow
