// A login item's desktop entry as another program may have written it: its
// values unescaped, its Exec split into arguments, its URL turned into a
// path. What Brellow writes reads back as it was meant: the input taken as a
// value, as a program's argument and as a path.

#include "FuzzSupport.h"

#include "DesktopEntry.h"

#include <algorithm>

using namespace brellow;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input = fuzz::text(data, size);
    if (const auto entry = desktop::parseDesktopEntry(input)) {
        for (const auto& [key, value] : *entry)
            desktop::unescapeValue(value);
        if (const auto exec = entry->find("Exec"); exec != entry->end())
            desktop::splitExec(desktop::unescapeValue(exec->second));
        if (const auto url = entry->find("URL"); url != entry->end())
            desktop::pathForFileURL(desktop::unescapeValue(url->second));
    }

    // The input as a value of an entry Brellow writes: one line, read back whole.
    const std::string escaped = desktop::escapeValue(input);
    FUZZ_CHECK(escaped.find_first_of("\n\r") == std::string::npos);
    FUZZ_CHECK(desktop::unescapeValue(escaped) == input);
    const auto written = desktop::parseDesktopEntry("[Desktop Entry]\nName=" + escaped + "\n");
    FUZZ_CHECK(written && desktop::unescapeValue(written->at("Name")) == input);

    // The input as the program of an Exec line.
    const auto arguments = desktop::splitExec(desktop::unescapeValue(
        desktop::escapeValue(desktop::quoteExecArgument(input) + " " + desktop::quoteExecArgument("%U"))));
    FUZZ_CHECK(arguments && arguments->size() == 2 && (*arguments)[0] == input && (*arguments)[1] == "%U");

    // The input as a path of a file URL.
    const std::string path = "/" + std::string(input);
    const std::string url = desktop::fileURLForPath(path);
    FUZZ_CHECK(std::all_of(url.begin(), url.end(), [](char c) { return c > ' ' && c < '\x7f'; }));
    FUZZ_CHECK(desktop::pathForFileURL(url) == path);
    return 0;
}
