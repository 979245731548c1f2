#include "plotmapping.h"

#include "numeric/numtext.h"

#include <algorithm>
#include <cmath>

namespace na::plot {

QVector<int> HorizontalGridLines(double H)
{
    const int last = numeric::ToInt16(H - 50);
    QVector<int> ys;
    for (int y = 50; y <= last; y += 500)
        ys.append(y);
    return ys;
}

QVector<int> VerticalGridLines(double W)
{
    QVector<int> xs;
    for (int x = 0; x <= W; x += 500)
        xs.append(x);
    return xs;
}

namespace {

enum class Edge { None, Left, Right, Top, Bottom };

// One boundary of Liang-Barsky: p * t <= q. Narrows [t0, t1] and notes which
// edge set each end; false when the segment lies wholly outside this boundary.
bool ClipEdge(double p, double q, Edge edge, double &t0, Edge &edge0, double &t1, Edge &edge1)
{
    if (p == 0)
        return q >= 0;
    const double t = q / p;
    if (p < 0) {
        if (t > t1)
            return false;
        if (t > t0) {
            t0 = t;
            edge0 = edge;
        }
    } else {
        if (t < t0)
            return false;
        if (t < t1) {
            t1 = t;
            edge1 = edge;
        }
    }
    return true;
}

// The point at t, placed exactly on the edge that cut the segment there (the
// parametric form alone loses the edge to cancellation when the far end lies
// at 1e9 or beyond).
void PointAt(double sx, double sy, double dx, double dy, double t, Edge edge,
             double xmin, double ymin, double xmax, double ymax, double &x, double &y)
{
    x = sx + t * dx;
    y = sy + t * dy;
    switch (edge) {
    case Edge::Left: x = xmin; break;
    case Edge::Right: x = xmax; break;
    case Edge::Top: y = ymin; break;
    case Edge::Bottom: y = ymax; break;
    case Edge::None: break;
    }
    x = std::clamp(x, xmin, xmax);
    y = std::clamp(y, ymin, ymax);
}

}  // namespace

bool ClipSegment(double &x0, double &y0, double &x1, double &y1,
                 double xmin, double ymin, double xmax, double ymax)
{
    const double dx = x1 - x0;
    const double dy = y1 - y0;
    // Also rejects NaN and infinite ends, and ends so far apart that their
    // difference overflows.
    if (!std::isfinite(dx) || !std::isfinite(dy))
        return false;
    double t0 = 0.0;
    double t1 = 1.0;
    Edge edge0 = Edge::None;
    Edge edge1 = Edge::None;
    if (!ClipEdge(-dx, x0 - xmin, Edge::Left, t0, edge0, t1, edge1)
        || !ClipEdge(dx, xmax - x0, Edge::Right, t0, edge0, t1, edge1)
        || !ClipEdge(-dy, y0 - ymin, Edge::Top, t0, edge0, t1, edge1)
        || !ClipEdge(dy, ymax - y0, Edge::Bottom, t0, edge0, t1, edge1))
        return false;
    const double sx = x0;
    const double sy = y0;
    if (edge1 != Edge::None)
        PointAt(sx, sy, dx, dy, t1, edge1, xmin, ymin, xmax, ymax, x1, y1);
    if (edge0 != Edge::None)
        PointAt(sx, sy, dx, dy, t0, edge0, xmin, ymin, xmax, ymax, x0, y0);
    return true;
}

}  // namespace na::plot
