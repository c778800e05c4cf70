/*
 * Picks the folder where documents start. Documents gathers its inputs from the environment and
 * the user-dirs.dirs file and hands them to ResolveDocuments, which returns the configured folder
 * if the folder test accepts it and the home folder otherwise. A settings file that is missing,
 * unreadable or too large leaves the text empty, which ends in the same fallback.
 */
#include "platform/UserFolders.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {
constexpr size_t kUserDirsLimit = 64 * 1024;

// The value of XDG_DOCUMENTS_DIR: a quoted absolute path or one relative to $HOME.
std::string DocumentsEntry(const std::string& home, const std::string& text)
{
    std::istringstream lines(text);
    std::string line;
    // Each usable line overwrites this, so the last one wins; a line with a malformed value leaves
    // an earlier result in place.
    std::string found;
    const std::string key = "XDG_DOCUMENTS_DIR=";
    while (std::getline(lines, line)) {
        const size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line.compare(start, key.size(), key) != 0)
            continue;
        std::string value = line.substr(start + key.size());
        while (!value.empty() && (value.back() == '\r' || value.back() == ' ' || value.back() == '\t'))
            value.pop_back();
        if (value.size() < 2 || value.front() != '"' || value.back() != '"')
            continue;
        value = value.substr(1, value.size() - 2);
        // Testing value[5] keeps a name such as $HOMEWORK from being read as $HOME plus a tail.
        // With home /home/user, "$HOME/Docs" gives /home/user/Docs.
        if (value.rfind("$HOME", 0) == 0 && (value.size() == 5 || value[5] == '/'))
            found = home + value.substr(5);
        else if (!value.empty() && value.front() == '/')
            found = value;
    }
    return found;
}
} // namespace

std::string CUserFolders::ResolveDocuments(const std::string& home, const std::string& userDirsText,
                                           const std::function<bool(const std::string&)>& isFolder)
{
    const std::string base = home.empty() ? std::string("/") : home;
    // For the root, home is passed as empty so that $HOME/Docs becomes /Docs and not //Docs.
    const std::string documents = DocumentsEntry(base == "/" ? std::string() : base, userDirsText);
    if (!documents.empty() && documents.find("/../") == std::string::npos && isFolder(documents))
        return documents;
    return base;
}

std::string CUserFolders::Documents()
{
    const char* homeVar = std::getenv("HOME");
    const std::string home = homeVar && homeVar[0] == '/' ? homeVar : "";
    std::string config;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/')
        config = xdg;
    else if (!home.empty())
        config = home + "/.config";
    std::string text;
    if (!config.empty()) {
        std::error_code ec;
        const std::filesystem::path file = std::filesystem::path(config) / "user-dirs.dirs";
        // On an error file_size returns the largest value of its type, which fails the limit test,
        // so the file is not read.
        if (std::filesystem::is_regular_file(file, ec) &&
            std::filesystem::file_size(file, ec) < kUserDirsLimit) {
            std::ifstream in(file);
            std::ostringstream all;
            all << in.rdbuf();
            text = all.str();
        }
    }
    return ResolveDocuments(home, text, [](const std::string& path) {
        std::error_code ec;
        return std::filesystem::is_directory(path, ec);
    });
}
