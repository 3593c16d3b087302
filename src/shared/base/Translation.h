#pragma once
// The texts the user reads, in the user's language. The core is plain C++:
// the settings window and the command line install Qt's translation and
// QLocale's formats at start (UserLanguage.h). Without them, as in the helper
// (whose texts go only to its log, which stays English) and in the unit tests,
// the English source texts and the core's own number formats are used.
//
// lupdate finds the texts in translate(CONTEXT, TEXT[, DISAMBIGUATION, N])
// calls and in QT_TRANSLATE_NOOP / QT_TRANSLATE_N_NOOP marks, whose text is
// translated later with translate(). A text with a count N holds "%n" (or
// "%Ln", grouped as the locale groups numbers) and marks its English plural
// ending "(s)": "%n item(s)" reads "1 item", "2 items" untranslated too.
// Texts written to the log, to files or on the bus are never translated.

#include <cstdint>
#include <ctime>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <vector>

// The marks Qt defines, with Qt's own definitions, for code without Qt.
#ifndef QT_TRANSLATE_NOOP
#define QT_TRANSLATE_NOOP(scope, x) x
#endif
#ifndef QT_TRANSLATE_N_NOOP
#define QT_TRANSLATE_N_NOOP(scope, x) x
#endif

namespace brellow {

// What a program that speaks the user's language installs; each part may be
// missing, and the English default is used for it.
struct Localization {
    // The translation of source, its "%n" and "%Ln" replaced by n when n >= 0.
    std::string (*translate)(const char* context, const char* source, const char* disambiguation, int n) = nullptr;
    std::string (*number)(std::uint64_t value) = nullptr;
    std::string (*size)(std::uint64_t bytes) = nullptr;
    // A local time "YYYY-MM-DDThh:mm:ss" as the locale writes it; nothing
    // when the text is not such a time.
    std::optional<std::string> (*localTime)(const std::string& timestamp) = nullptr;
    // A moment as the locale writes a date and time, to the second.
    std::string (*dateTime)(std::time_t when) = nullptr;
};

// Installs the localization for the whole program; call at start, before any
// thread that shows texts runs.
void setLocalization(const Localization& localization);

std::string translate(const char* context, const char* source, const char* disambiguation = nullptr, int n = -1);

// The localization installed for the whole program (empty parts when none is).
const Localization& installedLocalization();
// translate and shownSize through a given localization, for the texts a program
// shows in the user's language while its other core texts stay English (the
// helper's desktop notices, beside its log).
std::string translate(const Localization& language, const char* context, const char* source,
                      const char* disambiguation = nullptr, int n = -1);
std::string shownSize(const Localization& language, std::uint64_t bytes);
// A count for translate(): counts beyond what Qt takes are shown as its largest.
int countArgument(std::uint64_t count);

// text with "%1" to "%9" replaced by the arguments, in one pass: an argument
// holding "%2" stays as it is.
std::string withArguments(const std::string& text, std::initializer_list<std::string> arguments);
std::string withArguments(const std::string& text, std::span<const std::string> arguments);

// Parts of a sentence joined as a list: "3 items packed, 1 old archive removed".
std::string joinedList(const std::vector<std::string>& parts);

// A number, size or local time as the user's locale writes it. Untranslated:
// a count with its thousands set apart by spaces ("4 858"), sizes as
// sizeText, times as "2026-12-16 21:30:05".
std::string shownNumber(std::uint64_t value);
std::string shownSize(std::uint64_t bytes);
std::string shownTime(const std::string& timestamp);
// A moment in local time, as the settings window's dates read (a four-digit
// year, the time to the second); untranslated "2026-12-16 21:30:05".
std::string shownDateTime(std::time_t when);

// A count with its thousands set apart by spaces: "4 858".
std::string groupedCount(std::uint64_t count);

} // namespace brellow
