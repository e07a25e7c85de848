/*
 * Collects search folders from the working directory, the running executable's location and the
 * configured install prefix, then returns the first candidate that is a regular file. The
 * two-argument lookup rebuilds the roots on each call, so a changed working directory is seen.
 * Filesystem errors are taken as codes, so a failure only skips that candidate.
 */
#include "platform/sound/DataFiles.h"

#include <system_error>

// TONPARA_INSTALL_PREFIX and TONPARA_DATA_SUBDIR come from the build
// (platform/sound/CMakeLists.txt), so the program looks where it was
// configured to be installed.

namespace platform {
namespace {

bool isRegularFile(const std::filesystem::path& candidate) {
    // The error-code overload turns a missing or unreadable path into false rather than an
    // exception.
    std::error_code error;
    return std::filesystem::is_regular_file(candidate, error);
}

} // namespace

DataSearchRoots processSearchRoots() {
    DataSearchRoots roots;
    std::error_code error;
    roots.workingDir = std::filesystem::current_path(error);
    if (error) {
        roots.workingDir.clear();
    }
    // The link names the running executable; when it cannot be read, neither an exe folder nor a
    // relocated data folder is added.
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error && exe.has_parent_path()) {
        roots.exeDir = exe.parent_path();
        roots.dataDirs.push_back(roots.exeDir.parent_path() / TONPARA_DATA_SUBDIR);
    }
    const std::filesystem::path installed =
        std::filesystem::path(TONPARA_INSTALL_PREFIX) / TONPARA_DATA_SUBDIR;
    // Skips the configured folder when the relocated one already names it, so it is not checked
    // twice.
    if (roots.dataDirs.empty() || roots.dataDirs.front() != installed) {
        roots.dataDirs.push_back(installed);
    }
    return roots;
}

std::filesystem::path findDataFile(std::string_view bareName, std::string_view subdir,
                                   const DataSearchRoots& roots) {
    if (bareName.empty()) {
        return {};
    }
    const std::filesystem::path name(bareName);
    if (bareName.find('/') != std::string_view::npos) {
        return isRegularFile(name) ? name : std::filesystem::path();
    }
    std::vector<std::filesystem::path> candidates;
    for (const auto* dir : {&roots.workingDir, &roots.exeDir}) {
        if (!dir->empty()) {
            candidates.push_back(*dir / name);
        }
    }
    for (const auto& dir : roots.dataDirs) {
        if (!dir.empty()) {
            candidates.push_back(dir / subdir / name);
        }
    }
    for (auto& candidate : candidates) {
        if (isRegularFile(candidate)) {
            return std::move(candidate);
        }
    }
    return {};
}

std::filesystem::path findDataFile(std::string_view bareName, std::string_view subdir) {
    return findDataFile(bareName, subdir, processSearchRoots());
}

} // namespace platform
