// Time to show the settings window's Archives tab over a Trash of many
// archives, beside a bare readdir of the same folder; and how often the Trash
// folder is read while the table is scrolled from top to bottom (it should be
// never: the table serves the list it read when the tab came to the front).
//
// Usage: archive_tab_bench [ARCHIVES] [RUNS]   (defaults 10000, 7)
// Runs on Qt's offscreen platform in a temporary home; prints one line per figure.
// With ARCHIVE_TAB_BENCH_EXISTING set, the home the environment names is used
// as it is (bench/scale_bench.sh builds it), and ARCHIVES is what its Trash holds.

#include "BrellowPref.h"
#include "Bundle.h"
#include "NotificationCenter.h"
#include "TrashPage.h"
#include "TrashDiscovery.h"
#include "TrashFolderReader.h"
#include "TrashRows.h"
#include "UniqueFd.h"

#include <QApplication>
#include <QDBusConnection>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <fcntl.h>
#include <sys/inotify.h>
#include <string>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Counts the openings of one folder, by whatever code lists it: inotify
// reports each open of the watched folder itself as an event without a name.
class FolderOpenCounter {
public:
    explicit FolderOpenCounter(const std::string& folder) : mFd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (mFd < 0 || inotify_add_watch(mFd, folder.c_str(), IN_OPEN) < 0) {
            std::perror("inotify");
            std::exit(1);
        }
    }
    ~FolderOpenCounter() { close(mFd); }
    FolderOpenCounter(const FolderOpenCounter&) = delete;
    FolderOpenCounter& operator=(const FolderOpenCounter&) = delete;

    // Openings since the last call.
    int take()
    {
        int opens = 0;
        alignas(inotify_event) char buffer[64 * 1024];
        ssize_t length;
        while ((length = read(mFd, buffer, sizeof buffer)) > 0) {
            for (char* at = buffer; at < buffer + length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                if (event->len == 0 && (event->mask & IN_OPEN))
                    ++opens;
                at += sizeof(inotify_event) + event->len;
            }
        }
        return opens;
    }

private:
    int mFd;
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The bare listing: every name of the folder, nothing else.
std::size_t readFolder(const std::string& folder)
{
    std::size_t names = 0;
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return 0;
    while (readdir(dir))
        ++names;
    closedir(dir);
    return names;
}

// A packed item as the helper leaves it: the archive (hard links of one
// small zip) and its trash info with the item's size before packing.
void makePackedItems(const std::string& trashDirectory, int count)
{
    // An empty zip: its end-of-central-directory record alone.
    static const char kEmptyZip[22] = {'P', 'K', 5, 6};
    const std::string first = trashDirectory + "/files/first.zip";
    for (int i = 0; i < count; ++i) {
        // A file system allows some tens of thousands of links to one file.
        if (i % 50000 == 0) {
            unlink(first.c_str());
            brellow::UniqueFd zip(open(first.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
            if (!zip || write(zip.get(), kEmptyZip, sizeof kEmptyZip) != ssize_t(sizeof kEmptyZip)) {
                std::perror(first.c_str());
                std::exit(1);
            }
        }
        char name[64];
        std::snprintf(name, sizeof name, "Item %06d.txt.%s", i, i % 3 ? "zip" : "7z");
        if (link(first.c_str(), (trashDirectory + "/files/" + name).c_str()) != 0) {
            std::perror("link");
            std::exit(1);
        }
        char info[256];
        const int length = std::snprintf(info, sizeof info,
                                         "[Trash Info]\nPath=/home/user/Documents/Folder%%20%d/Item%%20%06d.txt.%s\n"
                                         "DeletionDate=2026-%02d-%02dT10:%02d:00\nX-Brellow-OriginalSize=%d\n",
                                         i % 40, i, i % 3 ? "zip" : "7z", 1 + i % 12, 1 + i % 28, i % 60, 1000 + i);
        const std::string infoPath = trashDirectory + "/info/" + name + ".trashinfo";
        brellow::UniqueFd file(open(infoPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
        if (!file || write(file.get(), info, std::size_t(length)) != length) {
            std::perror(infoPath.c_str());
            std::exit(1);
        }
    }
    unlink(first.c_str());
}

// The process's resident memory now and at its peak, in MiB.
std::pair<double, double> residentMemory()
{
    std::ifstream status("/proc/self/status");
    double now = 0, peak = 0;
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmRSS:"))
            now = std::atof(line.c_str() + 6) / 1024;
        else if (line.starts_with("VmHWM:"))
            peak = std::atof(line.c_str() + 6) / 1024;
    }
    return {now, peak};
}

} // namespace

int main(int argc, char** argv)
{
    int archives = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 7;
    const bool existing = std::getenv("ARCHIVE_TAB_BENCH_EXISTING") != nullptr;

    QTemporaryDir home;
    const std::string root = existing ? std::string(std::getenv("XDG_DATA_HOME")) : home.path().toStdString() + "/data";
    const std::string trash = root + "/Trash/files";
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (existing) {
        archives = static_cast<int>(brellow::findAllCompactedTrash().size());
    } else {
        const std::string top = home.path().toStdString();
        std::system(("mkdir -p '" + trash + "' '" + root + "/Trash/info' '" + top + "/config'").c_str());
        setenv("HOME", top.c_str(), 1);
        setenv("XDG_DATA_HOME", root.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (top + "/config").c_str(), 1);
        makePackedItems(root + "/Trash", archives);
    }

    QApplication app(argc, argv);
    // A connection to no bus: the pane posts into nothing.
    brellow::NotificationCenter center(QDBusConnection(QStringLiteral("brellow-bench-no-bus")));
    brellow::BrellowPref pane(center);
    pane.initWithBundle(brellow::Bundle(BRELLOW_RESOURCE_DIR));
    QWidget* view = pane.loadMainView();
    pane.mainViewDidLoad();
    view->resize(800, 600);
    view->show();
    app.processEvents();

    // The window's controls by their object names, as the window tests find them.
    auto* table = view->findChild<QTableView*>(QStringLiteral("mTrashTableView"));
    auto* tabs = view->findChild<QTabWidget*>(QStringLiteral("mTabView"));
    if (!table || !tabs) {
        std::fprintf(stderr, "the window has no mTrashTableView or mTabView\n");
        return 1;
    }
    QWidget* archivePage = table->parentWidget();
    while (archivePage && tabs->indexOf(archivePage) < 0)
        archivePage = archivePage->parentWidget();

    std::vector<double> readdirTimes, showTimes, rescanTimes, listTimes;
    FolderOpenCounter opens(trash);
    // The first showing fills an empty table; the later ones read the Trash again.
    double firstRows = -1, firstShow = 0, firstMemory = 0, firstPeak = 0;
    const double memoryBefore = residentMemory().first;
    int readsWhileShowing = 0;
    for (int run = 0; run < runs; ++run) {
        // The archive list alone, as a reload rebuilds it.
        auto rescanStart = Clock::now();
        const std::vector<std::string> list = brellow::findAllCompactedTrash();
        rescanTimes.push_back(millisecondsSince(rescanStart));

        auto start = Clock::now();
        const std::size_t names = readFolder(trash);
        readdirTimes.push_back(millisecondsSince(start));
        if (names < static_cast<std::size_t>(archives)) {
            std::fprintf(stderr, "the folder listing came short\n");
            return 1;
        }

        tabs->setCurrentIndex(0);
        app.processEvents();
        opens.take();
        start = Clock::now();
        tabs->setCurrentWidget(archivePage);
        // The list is read on a worker thread and shown as it arrives.
        while (pane.trashPage().archiveListingRunning()) {
            app.processEvents(QEventLoop::WaitForMoreEvents);
            if (run == 0 && firstRows < 0 && table->model()->rowCount() > 0) {
                view->repaint();
                firstRows = millisecondsSince(start);
            }
        }
        view->repaint(); // paints synchronously, the table's visible rows included
        showTimes.push_back(millisecondsSince(start));
        if (run == 0) {
            firstShow = showTimes.back();
            std::tie(firstMemory, firstPeak) = residentMemory();
        }
        readsWhileShowing += opens.take();
        if (table->model()->rowCount() != archives) {
            std::fprintf(stderr, "the table shows %d rows, not %d\n", table->model()->rowCount(), archives);
            return 1;
        }
    }

    // Scroll page by page to the bottom, painting each page.
    opens.take();
    close(open((trash + "/Added while scrolling.zip").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
    QScrollBar* bar = table->verticalScrollBar();
    int pages = 0;
    const auto scrollStart = Clock::now();
    for (int value = 0; value <= bar->maximum(); value += std::max(1, bar->pageStep())) {
        bar->setValue(value);
        table->viewport()->repaint();
        ++pages;
    }
    const double scrollTime = millisecondsSince(scrollStart);
    const int reads = opens.take();
    const int rows = table->model()->rowCount();

    // What the page's listing thread does, without the window; last, so
    // that its memory is not counted in the page's.
    const auto pageMemory = residentMemory();
    for (int run = 0; run < runs; ++run) {
        const auto listStart = Clock::now();
        brellow::TrashRows rows;
        for (const std::string& folder : brellow::findTrashFolders())
            brellow::TrashFolderReader(folder).forEachItem([&](brellow::TrashItem&& item) { rows.add(item); },
                                                           brellow::TrashFolderReader::usefulReaders());
        listTimes.push_back(millisecondsSince(listStart));
    }

    std::printf("archives in the Trash folder:            %d\n", archives);
    std::printf("bare readdir of the folder (median):     %.2f ms\n", median(readdirTimes));
    std::printf("archive list rebuilt alone (median):     %.2f ms\n", median(rescanTimes));
    std::printf("Trash read into rows alone (median):     %.2f ms\n", median(listTimes));
    std::printf("Archives tab to the front, painted (median of %d): %.2f ms; folder reads per show: %.1f\n", runs,
                median(showTimes), double(readsWhileShowing) / runs);
    std::printf("first showing: first rows painted at %.1f ms, last row at %.1f ms\n", firstRows, firstShow);
    std::printf("resident memory: %.1f MiB before the first showing, %.1f MiB after it (%.1f MiB at its peak), "
                "%.1f MiB at the end, %.1f MiB at the peak\n",
                memoryBefore, firstMemory, firstPeak, pageMemory.first, pageMemory.second);
    std::printf("scrolled %d pages in %.1f ms; Trash folder reads while scrolling: %d; rows %d\n", pages, scrollTime,
                reads, rows);
    return reads == 0 && rows == archives && readsWhileShowing == runs ? 0 : 1;
}
