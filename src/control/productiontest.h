#pragma once
// The part test: the limits and bins of the setup last
// opened, the verdict on the last measurement sweep and the counters since
// the last reset. It knows no widget; the 测试结果 window and the status
// panel show what it holds.

#include "analysis/limits.h"
#include "engine/measurement.h"

#include <QObject>

#include <optional>
#include <vector>

namespace na::control {

class ProductionTest : public QObject {
    Q_OBJECT
public:
    // Where the test stands for the part at hand.
    enum class Stage {
        Waiting,    // no measurement sweep since the limits were set
        Measuring,  // a measurement sweep runs
        Judged,     // the last measurement sweep completed: verdict() holds its verdict
        NoVerdict,  // the last measurement sweep was cancelled or failed
    };

    // Parts tested since the last reset.
    struct Tally {
        int tested = 0;
        int passed = 0;
        int invalid = 0;          // judged on a point that cannot be trusted: neither passed nor failed
        std::vector<int> perBin;  // [k]: good parts in bin k (0: in none); empty without bins
        bool operator==(const Tally &) const = default;
    };

    explicit ProductionTest(QObject *parent = nullptr);

    // The limits and bins in force from now on. Other limits or bins than
    // before start afresh: stage Waiting, no verdict, counters at zero.
    void setLimits(std::vector<analysis::Limit> limits, std::optional<analysis::Bins> bins);
    const std::vector<analysis::Limit> &limits() const { return m_limits; }
    const std::optional<analysis::Bins> &bins() const { return m_bins; }
    // True when there is something to judge a part by (a limit or the bins).
    bool isActive() const { return !m_limits.empty() || m_bins.has_value(); }

    // A measurement sweep started: stage Measuring (while active).
    void sweepStarted();
    // The sweep started last was cancelled or failed: stage NoVerdict, nothing counted.
    void sweepAbandoned();
    // The sweep started last completed: its verdict, counted. nullopt (and
    // nothing changes) while inactive, or when no sweep was started since the
    // last verdict, cancel or failure, so the tail of a cancelled sweep is
    // never judged.
    std::optional<analysis::Verdict> judge(const engine::MeasuredSweep &sweep);

    Stage stage() const { return m_stage; }
    // The verdict on the last completed sweep; nullopt in any stage but Judged.
    const std::optional<analysis::Verdict> &verdict() const { return m_verdict; }
    const Tally &tally() const { return m_tally; }
    // 清零: the counters back to zero; the verdict shown stays.
    void resetTally();

signals:
    // Anything above changed.
    void changed();

private:
    Tally emptyTally() const;

    std::vector<analysis::Limit> m_limits;
    std::optional<analysis::Bins> m_bins;
    Stage m_stage = Stage::Waiting;
    std::optional<analysis::Verdict> m_verdict;
    Tally m_tally;
};

}  // namespace na::control
