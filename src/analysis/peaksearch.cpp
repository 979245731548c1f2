#include "peaksearch.h"

#include "engine/measurement.h"

namespace na::analysis {

int MaxPeakSearch(const engine::SweepTrace &trace)
{
    double best = 0.0;
    int index = 0;
    for (int i = 0; i <= engine::kLastDrawnPoint; ++i) {
        if (trace.magnitude(i) > best) {
            best = trace.magnitude(i);
            index = i;
        }
    }
    return index;
}

int MinPeakSearch(const engine::SweepTrace &trace)
{
    double best = 1e30;
    int index = 0;
    for (int i = 0; i <= engine::kLastDrawnPoint; ++i) {
        if (trace.magnitude(i) < best) {
            best = trace.magnitude(i);
            index = i;
        }
    }
    return index;
}

}  // namespace na::analysis
