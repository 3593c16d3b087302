// The core's error carrier: one failure reads in English in the log and in
// the user's language on screen, names its file escaped, and carries what
// lies beneath it.

#include "ArchiveRestore.h"
#include "Error.h"
#include "Removal.h"
#include "Translation.h"
#include "TrashItems.h"
#include "UnitSupport.h"

#include <gtest/gtest.h>

#include <cerrno>

using namespace brellow;
using namespace brellow::test;

namespace {

// A language that marks every text it translates, so a test sees which
// parts went through the translation and which did not.
class MarkedLanguage {
public:
    MarkedLanguage()
    {
        Localization marked;
        marked.translate = [](const char* context, const char* source, const char*, int) {
            return std::string("<") + context + "> " + source;
        };
        marked.size = [](std::uint64_t bytes) { return std::to_string(bytes) + " bytes"; };
        marked.number = [](std::uint64_t value) { return "#" + std::to_string(value); };
        setLocalization(marked);
    }
    ~MarkedLanguage() { setLocalization({}); }
};

} // namespace

TEST(ErrorCarrier, OneFailureReadsInEnglishForTheLogAndTranslatedForTheUser)
{
    const MarkedLanguage language;
    struct Case {
        Error error;
        const char* english;
        const char* shown;
    };
    const Case cases[] = {
        {Error(QT_TRANSLATE_NOOP("brellow::Error", "cannot create %1"), "/tmp/a\nb", EACCES),
         "cannot create /tmp/a&#10;b: Permission denied",
         // The errno's text follows the program's C locale, here the default one.
         "<brellow::Error> cannot create /tmp/a&#10;b: Permission denied"},
        {Error(QT_TRANSLATE_NOOP("brellow::Error", "it unpacks to %2 but only %3 are free in %1"), "/m", 0,
               {ErrorArgument::size(3 << 20), ErrorArgument::size(1024)}),
         "it unpacks to 3.1 MB but only 1.0 kB are free in /m",
         "<brellow::Error> it unpacks to 3145728 bytes but only 1024 bytes are free in /m"},
        {Error(QT_TRANSLATE_NOOP("brellow::Error", "the archive could not be removed afterwards"))
             .because(Error(QT_TRANSLATE_NOOP("brellow::Error", "it is or holds a mount point (%1)"), "/p")),
         "the archive could not be removed afterwards: it is or holds a mount point (/p)",
         "<brellow::Error> the archive could not be removed afterwards: <brellow::Error> it is or holds a mount "
         "point (/p)"},
        {Error(QT_TRANSLATE_NOOP("brellow::Error", "the archiver ended with %2"), {}, 0, {ExitStatus(2).argument()}),
         "the archiver ended with exit status 2",
         "<brellow::Error> the archiver ended with <brellow::Error> exit status 2"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.error.message(), c.english);
        EXPECT_EQ(c.error.shown(), c.shown);
        // A copy carries the whole chain.
        const Error copy = c.error;
        EXPECT_EQ(copy.message(), c.english);
    }
    EXPECT_EQ(errnoText(ENOENT), "No such file or directory");
    EXPECT_EQ(errnoText(123456), "error 123456");
}

TEST(ErrorCarrier, ARefusedRestoreSaysWhyInTheUsersLanguage)
{
    const MarkedLanguage language;
    TempDir dir;
    std::filesystem::create_directories(dir / "files");
    writeFile(dir / "files/notes.txt", "x");
    const ArchiveOutcome outcome = restoreTrashItem((dir / "files/notes.txt").string());
    ASSERT_FALSE(outcome.ok);
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.reason(), "it has no trash info, so where it came from is unknown");
    EXPECT_EQ(outcome.error->shown(), "<brellow::Error> it has no trash info, so where it came from is unknown");
}
