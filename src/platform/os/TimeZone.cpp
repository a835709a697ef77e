/*
 * Sets TZ for the process from the system's zone configuration when TZ is not already set, and
 * returns the value in effect.
 */
#include "TimeZone.h"
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

namespace kelo {

namespace {

// The zone name /etc/localtime stands for: the link's target below a
// "zoneinfo" folder, else the name in /etc/timezone; "" when neither says.
std::string systemZoneName()
{
    std::error_code ec;
    const std::filesystem::path link("/etc/localtime");
    if (std::filesystem::is_symlink(link, ec)) {
        const std::string target = std::filesystem::read_symlink(link, ec).string();
        const std::string marker = "zoneinfo/";
        // rfind takes the last "zoneinfo/", so "/usr/share/zoneinfo/America/Guatemala" gives
        // "America/Guatemala".
        const auto at = target.rfind(marker);
        if (!ec && at != std::string::npos) {
            std::string name = target.substr(at + marker.size());
            // "posix/America/Guatemala" and "right/..." name the same zone.
            for (const char* prefix : {"posix/", "right/"})
                if (name.rfind(prefix, 0) == 0) name.erase(0, std::char_traits<char>::length(prefix));
            if (!name.empty()) return name;
        }
    }
    std::ifstream file("/etc/timezone");
    std::string name;
    if (file && std::getline(file, name)) {
        while (!name.empty() && (name.back() == ' ' || name.back() == '\r')) name.pop_back();
        // The name must match a file under /usr/share/zoneinfo and contain no "..", so it cannot
        // point outside that folder.
        if (!name.empty() && name.find("..") == std::string::npos
            && std::filesystem::exists(std::filesystem::path("/usr/share/zoneinfo") / name, ec))
            return name;
    }
    return {};
}

} // namespace

const char* FixProcessTimeZone()
{
    // A TZ already set is kept as it is, and tzset is not called again.
    if (const char* tz = std::getenv("TZ")) return tz;
    const std::string name = systemZoneName();
    // With no name found, TZ points at /etc/localtime itself; the final argument 0 never replaces
    // an existing TZ.
    if (!name.empty()) ::setenv("TZ", name.c_str(), 0);
    else ::setenv("TZ", ":/etc/localtime", 0);
    ::tzset();
    return std::getenv("TZ");
}

} // namespace kelo
