// The settings file as anything may have left it: read into the store and
// into the typed settings. What the store read, written by a store of its
// own and read again, comes back the same.

#include "FuzzSupport.h"

#include "ClockTime.h"
#include "Preferences.h"
#include "Settings.h"

#include <filesystem>

using namespace brellow;

namespace {

constexpr const char* kAppID = "fuzz";

std::filesystem::path freshFolder(const char* name)
{
    const std::filesystem::path folder = std::filesystem::path(fuzz::scratchFolder()) / name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directory(folder);
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto input = freshFolder("in");
    fuzz::writeFile((input / (std::string(kAppID) + ".json")).string(), fuzz::text(data, size));
    Preferences read(input, kAppID);
    const auto values = read.copyAllValues();

    const Settings settings = Settings::read(read);
    settings.timerSeconds();
    settings.limit();
    settings.expiresAt(Clock::now());

    const auto output = freshFolder("out");
    {
        Preferences writer(output, kAppID);
        for (const auto& [key, value] : values)
            writer.setAppValue(key, value);
        FUZZ_CHECK(writer.synchronize());
    }
    Preferences reread(output, kAppID);
    FUZZ_CHECK(reread.copyAllValues() == values);
    return 0;
}
