/*
 * Takes pictures of the screen for the UI tests and counts the pixels in which two pictures
 * differ. Grab chooses between two readers: the external import program when PATH holds it,
 * otherwise a blit from the wxWidgets screen context. SaveScreen feeds the first display's
 * geometry to Grab and writes the result as a PNG. A failed read travels as an invalid wxImage, so
 * callers test IsOk before they use the pixels.
 */
#include "ScreenCapture.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/display.h>
#include <wx/imagpng.h>

namespace {
// ImageMagick's import reads the X server's pixels directly. wxWidgets' screen device context
// on GTK 3 can hand back an earlier picture of the screen, so it only stands in when import is
// not installed.
bool ImportAvailable()
{
    // PATH is searched once per process; a later change to it is not noticed.
    static const bool available = [] {
        const char* path = std::getenv("PATH");
        std::string paths = path ? path : "";
        size_t start = 0;
        while (start <= paths.size()) {
            // The last entry has no colon after it, so npos is cut to the length. With
            // "/bin:/usr/bin" (13 characters) the entries are 0 to 4 and 5 to 13, then start
            // becomes 14 and the loop ends.
            const size_t end = std::min(paths.find(':', start), paths.size());
            if (end > start && ::access((paths.substr(start, end - start) + "/import").c_str(), X_OK) == 0)
                return true;
            start = end + 1;
        }
        return false;
    }();
    return available;
}

wxImage ImportScreen(const wxRect& r)
{
    char pattern[] = "/tmp/qs-screen-XXXXXX";
    // mkstemp creates the file and writes the unique name into pattern. Only the name is needed,
    // so the descriptor is closed at once.
    const int fd = ::mkstemp(pattern);
    if (fd < 0)
        return wxImage();
    ::close(fd);
    // The temporary name has no extension, so the prefix tells import which format to write.
    const std::string file = std::string("png:") + pattern;
    // A 300 by 200 rectangle at (10, 20) becomes "300x200+10+20".
    const std::string crop = std::to_string(r.width) + "x" + std::to_string(r.height) + "+" +
                             std::to_string(r.x) + "+" + std::to_string(r.y);
    std::vector<std::string> args = {"import", "-silent", "-window", "root", "-crop", crop, file};
    // These pointers lead into the strings of args, which must stay unchanged until the spawn.
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    wxImage image;
    if (::posix_spawnp(&child, "import", nullptr, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        ::waitpid(child, &status, 0);
        // After any other outcome the image stays invalid, which is how the caller learns of it.
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
            if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr)
                wxImage::AddHandler(new wxPNGHandler);
            image.LoadFile(wxString::FromUTF8(pattern), wxBITMAP_TYPE_PNG);
        }
    }
    ::unlink(pattern);
    return image;
}
} // namespace

wxImage ScreenCapture::Grab(const wxRect& screenRect)
{
    if (screenRect.IsEmpty())
        return wxImage();
    if (ImportAvailable())
        return ImportScreen(screenRect);
    wxBitmap bitmap(screenRect.GetSize());
    {
        // Both contexts must be gone before the conversion below, because the bitmap is still
        // selected into the memory context while that lives.
        wxScreenDC screen;
        wxMemoryDC memory(bitmap);
        if (!memory.Blit(0, 0, screenRect.width, screenRect.height, &screen, screenRect.x, screenRect.y))
            return wxImage();
    }
    return bitmap.ConvertToImage();
}

bool ScreenCapture::SaveScreen(const std::string& name)
{
    const wxRect all = wxDisplay(0u).GetGeometry();
    wxImage image = Grab(all);
    if (!image.IsOk())
        return false;
    if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr)
        wxImage::AddHandler(new wxPNGHandler);
    // Beside the test program, in the build folder: the working directory may be a temporary
    // folder of the test environment by now.
    std::error_code ec;
    const std::filesystem::path folder =
        std::filesystem::read_symlink("/proc/self/exe", ec).parent_path() / "screenshots";
    std::filesystem::create_directories(folder, ec);
    return image.SaveFile(wxString::FromUTF8((folder / (name + ".png")).string()), wxBITMAP_TYPE_PNG);
}

// A pixel counts once, however many channels differ. With a tolerance of 5, 100 against 105 is
// equal and 100 against 106 is a difference.
int ScreenCapture::CountDifferences(const wxImage& a, const wxImage& b, int tolerance)
{
    const int w = std::min(a.GetWidth(), b.GetWidth());
    const int h = std::min(a.GetHeight(), b.GetHeight());
    int differences = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            differences += std::abs(a.GetRed(x, y) - b.GetRed(x, y)) > tolerance ||
                           std::abs(a.GetGreen(x, y) - b.GetGreen(x, y)) > tolerance ||
                           std::abs(a.GetBlue(x, y) - b.GetBlue(x, y)) > tolerance;
    return differences;
}
