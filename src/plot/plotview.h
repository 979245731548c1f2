#pragma once
// The plot of the main window: |Z| in the upper half, phase in
// the lower half, both against the frequency point index.
//
// Everything is drawn in twips into a persistent off-screen image kept at the
// widget's device pixel ratio; paintEvent only copies the part of that image
// that changed. Lines are solid, one logical pixel wide, not antialiased, and
// a later line overwrites an earlier one. The trace (the sweep model's
// points), the scale and the colours are read live at every drawing
// operation; a point that arrives is drawn as its segment at once. The grid
// with the trace is kept as a second picture, so that a cursor move on an
// unchanged trace costs the two cursor columns only.

#include "control/sweepmodel.h"
#include "engine/measurement.h"
#include "plot/colourscheme.h"
#include "plot/plotcurve.h"

#include <QImage>
#include <QTimer>
#include <QWidget>

#include <array>
#include <cstdint>
#include <optional>

class QPainter;
class QPen;

namespace na::plot {

class PlotView : public QWidget {
    Q_OBJECT
    static constexpr int kKeyPoints = engine::kLastDrawnPoint + 1;  // the points the redraw reads

public:
    // Follows the model: each point n > 0 that arrives alone (a sweep's
    // point, not a run's mean) is drawn as drawTraceSegment(n).
    PlotView(const control::SweepModel &model, const ColourScheme &colours, QWidget *parent = nullptr);

    // Ohms per division of the |Z| curve (0 until the scale is chosen).
    void setOhmsPerDivision(double ohms) { m_ohmsPerDivision = ohms; }
    double ohmsPerDivision() const { return m_ohmsPerDivision; }

    // Size of the drawing area in twips (default 5100 x 5200), each clamped to
    // 1..32767. The widget's logical size is the twips size / 15 rounded up.
    // A new size starts a blank image in the current background colour.
    void setTwipsSize(int w, int h);
    int twipsWidth() const { return m_twipsWidth; }
    int twipsHeight() const { return m_twipsHeight; }

    // Fills the box with the current background colour (0x00404040 until the
    // first drawGrid).
    void clear();
    // Background := Back_Color and fill, grid in Grid_Color, the phase zero
    // line in Phase_Zero_Color, then the |Z| zero line in Mid_Line_Color.
    void drawGrid();
    // Segment n-1 .. n of |Z| (Wave_Color), then of the phase (Phase_Color).
    // engine::IndexError for n outside 1..110; nothing is drawn then.
    // Repaints the columns from a pixel left of point n-1 to a pixel left of
    // point n; the segment's last columns, which segment n+1 draws over as
    // well, are repainted with it, or kTailDelayMs later when none comes.
    // So the segments of a sweep reach the screen in disjoint strips: a
    // window system that waits before it takes pixels again that it has
    // just been sent (X with shared memory) need not wait within a sweep.
    void drawTraceSegment(int n);
    static constexpr int kTailDelayMs = 40;
    // drawTraceSegment(1..100) in order, without erasing.
    void redrawTrace();
    // The cursor: (50 n, 0) to (50 n, H) in Point_Color.
    void drawCursorLine(int n);
    // The same pixels as drawGrid(), redrawTrace(), drawCursorLine(n). The
    // grid and trace are drawn again only when the trace (points 0..100), the
    // scale, the colours, the size, the pixel ratio or the reference or
    // overlay curve changed since the last call; otherwise the kept picture is reused and only the columns of the
    // old and the new cursor are redrawn and repainted.
    void drawTraceWithCursor(int n);

    // A reference curve, drawn by drawGrid over the grid and zero lines so
    // that the live curves lie over it: |Z| in Wave_Color and the phase in
    // Phase_Color, each dimmed towards Back_Color; samples up to point 100.
    // nullopt (the default) draws none. Seen at the next drawGrid or
    // drawTraceWithCursor.
    void setReferenceCurve(std::optional<PlotCurve> curve)
    {
        m_reference = std::move(curve);
        m_pictureValid = false;  // the kept picture holds the old curve
    }
    const std::optional<PlotCurve> &referenceCurve() const { return m_reference; }
    // An overlay, drawn by redrawTrace over the live curves: |Z| and phase as
    // dashed lines in OverlayColour(); samples up to point 100. nullopt (the
    // default) draws none. Seen at the next redrawTrace or drawTraceWithCursor.
    void setOverlayCurve(std::optional<PlotCurve> curve)
    {
        m_overlay = std::move(curve);
        m_pictureValid = false;  // the kept picture holds the old curve
    }
    const std::optional<PlotCurve> &overlayCurve() const { return m_overlay; }

    // A copy of the persistent image (shared until either side is drawn on).
    QImage image() const { return m_image; }
    // Current background colour, 0x00BBGGRR.
    std::uint32_t backgroundColour() const { return m_background; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Makes sure the image matches the logical size and the current device
    // pixel ratio; a recreated image is blank in the background colour.
    void ensureImage();
    void recreateImage();
    void beginTwips(QPainter &p);
    void drawSegment(QPainter &p, double x0, double y0, double x1, double y1);
    void drawTraceSegment(QPainter &p, const QPen &wave, const QPen &phase, int n);
    QSize logicalSize() const;
    // Everything the grid and the trace are drawn from.
    struct PictureKey {
        std::array<double, kKeyPoints> magnitude{};
        std::array<double, kKeyPoints> phase{};
        double ohmsPerDivision = 0;
        std::array<std::uint32_t, 7> colours{};
        int twipsWidth = 0;
        int twipsHeight = 0;
        qreal ratio = 0;
        bool sameAs(const PictureKey &o) const;
    };
    PictureKey pictureKey() const;
    void drawGridInto(QPainter &p);
    // Device pixel columns that the cursor at n may cover (wider by a
    // pixel each side), clipped to the image; empty when it lies outside.
    QRect cursorColumns(int n) const;
    // The logical rectangle of the widget covering device rectangle r.
    QRect logicalRect(const QRect &deviceRect) const;
    void drawCursorInto(QPainter &p, int n);
    // The cursor's pixels as drawCursorInto draws them, filled directly (a
    // cursor step without a painter); false, nothing drawn, where the
    // pixel ratio or the place is one it does not handle.
    bool fillCursorBand(int n);
    // The extra curves (plotviewcurves.cpp).
    void drawReferenceCurve(QPainter &p);
    void drawOverlayCurve(QPainter &p);
    void drawDashedPolyline(QPainter &p, const QVector<QPointF> &points);

    const control::SweepModel &m_model;
    const ColourScheme &m_colours;
    double m_ohmsPerDivision = 0;
    int m_twipsWidth = 0;
    int m_twipsHeight = 0;
    std::uint32_t m_background = 0x00404040;
    QImage m_image;
    // The grid and trace as m_pictureKey draws them, and the cursor that
    // m_image shows on top of exactly that picture (none when m_image was
    // drawn on in any other way since).
    QImage m_picture;
    PictureKey m_pictureKey;
    bool m_pictureValid = false;
    std::optional<int> m_cursorOnPicture;
    // The last segment's columns not yet repainted (logical pixels).
    QRect m_pendingTail;
    QTimer m_tailTimer;
    std::optional<PlotCurve> m_reference;
    std::optional<PlotCurve> m_overlay;
};

}  // namespace na::plot
