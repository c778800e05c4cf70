#include "operators/ArtworkDrawing.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

const char* const kLabelFace = "MS Sans Serif";
constexpr int kLabelPixels = 10;
constexpr double kPi = 3.14159265358979;

// A generator: a frame, the waveform in the upper part and the kind written below it. The
// waveform is never mirrored: time runs left to right whichever side the output pin is on.
struct GeneratorArt
{
    ArtPainter& p;
    // The waveform's box, in body pixels.
    int Left() const { return p.W() / 8; }
    int Right() const { return p.W() - p.W() / 8; }
    int Top() const { return p.H() / 8; }
    int Base() const { return p.H() * 9 / 16; }

    void Frame(const std::string& kind)
    {
        p.Rectangle(0, 0, p.W(), p.H());
        const int h = std::max(kLabelPixels, p.H() / 4);
        p.Dc().SetFont(kLabelFace, h);
        p.Text(kind, 1, p.H() - h - p.H() / 16, p.W() - 1, p.H() - p.H() / 16, TextAlign::center);
    }
    // A curve over the waveform box from a function of u in [0, 1] into [-1, 1] (1 at the top).
    void Curve(double (*f)(double), bool centred)
    {
        std::vector<CPoint> points;
        const int n = 24;
        const int mid = centred ? (Top() + Base()) / 2 : Base();
        const int amplitude = centred ? (Base() - Top()) / 2 : Base() - Top();
        for (int i = 0; i <= n; ++i) {
            const double u = static_cast<double>(i) / n;
            const int x = Left() + static_cast<int>(std::lround(u * (Right() - Left())));
            const int y = mid - static_cast<int>(std::lround(f(u) * amplitude));
            points.push_back({x, y});
        }
        p.Polyline(points);
    }
};

} // namespace

void DrawGenImpulseArt(DrawContext& dc, const CRect& body, bool /*mirrored*/)
{
    ArtPainter p(dc, body, false);
    GeneratorArt g{p};
    g.Frame("IMP");
    const int x = (g.Left() + g.Right()) / 2;
    p.Polyline({{g.Left(), g.Base()}, {x, g.Base()}, {x, g.Top()}, {x, g.Base()}, {g.Right(), g.Base()}});
}

void DrawGenStepArt(DrawContext& dc, const CRect& body, bool /*mirrored*/)
{
    ArtPainter p(dc, body, false);
    GeneratorArt g{p};
    g.Frame("STEP");
    const int x = (g.Left() + g.Right()) / 2;
    p.Polyline({{g.Left(), g.Base()}, {x, g.Base()}, {x, g.Top()}, {g.Right(), g.Top()}});
}

void DrawGenRampArt(DrawContext& dc, const CRect& body, bool /*mirrored*/)
{
    ArtPainter p(dc, body, false);
    GeneratorArt g{p};
    g.Frame("RAMP");
    const int x = g.Left() + (g.Right() - g.Left()) / 3;
    p.Polyline({{g.Left(), g.Base()}, {x, g.Base()}, {g.Right(), g.Top()}});
}

void DrawGenSinArt(DrawContext& dc, const CRect& body, bool /*mirrored*/)
{
    ArtPainter p(dc, body, false);
    GeneratorArt g{p};
    g.Frame("SIN");
    g.Curve([](double u) { return std::sin(2.0 * kPi * u); }, true);
}

void DrawGenCosArt(DrawContext& dc, const CRect& body, bool /*mirrored*/)
{
    ArtPainter p(dc, body, false);
    GeneratorArt g{p};
    g.Frame("COS");
    g.Curve([](double u) { return std::cos(2.0 * kPi * u); }, true);
}

void DrawRndUniformArt(DrawContext& dc, const CRect& body, bool /*mirrored*/)
{
    ArtPainter p(dc, body, false);
    GeneratorArt g{p};
    g.Frame("RND U");
    // A jagged trace between two level lines.
    static constexpr double kLevels[] = {0.2, 0.9, 0.4, 0.1, 0.7, 0.5, 1.0, 0.3};
    std::vector<CPoint> points;
    const int n = static_cast<int>(std::size(kLevels));
    for (int i = 0; i < n; ++i)
        points.push_back({g.Left() + i * (g.Right() - g.Left()) / (n - 1),
                          g.Base() - static_cast<int>(kLevels[i] * (g.Base() - g.Top()))});
    p.Polyline(points);
}

void DrawRndNormalArt(DrawContext& dc, const CRect& body, bool /*mirrored*/)
{
    ArtPainter p(dc, body, false);
    GeneratorArt g{p};
    g.Frame("RND N");
    g.Curve([](double u) { return std::exp(-18.0 * (u - 0.5) * (u - 0.5)); }, false);
}
