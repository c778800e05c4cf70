#include "ScreenCapture.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/display.h>
#include <wx/imagpng.h>

wxImage ScreenCapture::Grab(const wxRect& screenRect)
{
    if (screenRect.IsEmpty())
        return wxImage();
    wxBitmap bitmap(screenRect.GetSize());
    {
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
